#ifndef DIALOG_MULTI_BOARD_SETUP_H
#define DIALOG_MULTI_BOARD_SETUP_H

#include <dialog_shim.h>

class wxListBox;
class PROJECT_FILE;

/// Lists the sub-boards of a multi-board container and lets the user add and remove them. The
/// changes go into the given project file in memory; the caller saves it.
class DIALOG_MULTI_BOARD_SETUP : public DIALOG_SHIM
{
public:
    DIALOG_MULTI_BOARD_SETUP( wxWindow* aParent, PROJECT_FILE& aContainer, const wxString& aProjectFileName );
    ~DIALOG_MULTI_BOARD_SETUP() override;

    /// Adds the project file aSubProjectFile as a sub-board; false when it is already listed.
    bool AddSubBoard( const wxString& aSubProjectFile );

    /// Removes the sub-board at aIndex of the list.
    void RemoveSubBoard( int aIndex );

private:
    void refreshList();
    void onAdd( wxCommandEvent& aEvent );
    void onRemove( wxCommandEvent& aEvent );

    PROJECT_FILE& m_container;
    wxString      m_projectFileName;
    wxListBox*    m_list;
};

#endif
