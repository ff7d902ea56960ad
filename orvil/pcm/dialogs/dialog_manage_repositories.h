#ifndef DIALOG_MANAGE_REPOSITORIES_H
#define DIALOG_MANAGE_REPOSITORIES_H

#include <memory>
#include <utility>
#include <vector>

#include <pcm/dialogs/dialog_manage_repositories_base.h>

class GRID_TRICKS;
class PLUGIN_CONTENT_MANAGER;

/**
 * Edits the ordered list of package repositories, each a name and the address of its
 * repository.json. A repository is added by address: it is fetched and checked at once and named
 * after its own name, made unique. Save ends with wxID_SAVE; the caller applies the list.
 */
class DIALOG_MANAGE_REPOSITORIES : public DIALOG_MANAGE_REPOSITORIES_BASE
{
public:
    using REPOSITORY_PAIRS = std::vector<std::pair<wxString, wxString>>;

    DIALOG_MANAGE_REPOSITORIES( wxWindow* aParent, std::shared_ptr<PLUGIN_CONTENT_MANAGER> aPcm );
    ~DIALOG_MANAGE_REPOSITORIES() override;

    void             SetData( const REPOSITORY_PAIRS& aData );
    REPOSITORY_PAIRS GetData();

    void OnAddButtonClicked( wxCommandEvent& aEvent );
    void OnAddDefaultClicked( wxCommandEvent& aEvent );

protected:
    void OnGridCellClicked( wxGridEvent& aEvent ) override;
    void OnMoveUpButtonClicked( wxCommandEvent& aEvent ) override;
    void OnMoveDownButtonClicked( wxCommandEvent& aEvent ) override;
    void OnRemoveButtonClicked( wxCommandEvent& aEvent ) override;
    void OnSaveButtonClicked( wxCommandEvent& aEvent ) override;

private:
    friend class DIALOG_MANAGE_REPOSITORIES_TEST_ACCESS;

    void addRepository( const wxString& aUrl );
    int  findRow( int aColumn, const wxString& aText );
    void selectRow( int aRow );
    void fitColumnWidths();

    std::shared_ptr<PLUGIN_CONTENT_MANAGER> m_pcm;
    GRID_TRICKS*                            m_gridTricks;
};

#endif
