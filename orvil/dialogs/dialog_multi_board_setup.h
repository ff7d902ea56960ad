#ifndef DIALOG_MULTI_BOARD_SETUP_H
#define DIALOG_MULTI_BOARD_SETUP_H

#include <functional>

#include <wx/filename.h>

#include <dialog_shim.h>

class wxButton;
class wxListCtrl;
class wxListEvent;
class PROJECT_FILE;

/// Lists the boards of a multi-board container and lets the user import an existing project,
/// create a board from the "default" template or remove a board. Every change is written to the
/// container's project file at once, and undone in memory when that fails.
class DIALOG_MULTI_BOARD_SETUP : public DIALOG_SHIM
{
public:
    DIALOG_MULTI_BOARD_SETUP( wxWindow* aParent, PROJECT_FILE* aContainerFile, const wxFileName& aContainerPath );
    ~DIALOG_MULTI_BOARD_SETUP() override;

    /// Asks for the project file to import; empty when cancelled.
    using FILE_QUESTION = std::function<wxString()>;

    /// Replaces the file dialog of the import (tests); empty brings it back.
    void SetImportFileQuestion( FILE_QUESTION aQuestion ) { m_askImportFile = std::move( aQuestion ); }

    wxListCtrl* GetBoardList() const { return m_boardList; }

    /// The container folder.
    wxFileName containerDir() const;

    /// The container's "boards" folder, made when missing.
    wxFileName boardsDir() const;

    /// aBase, or aBase_2, aBase_3, ...: the first name that neither a folder under "boards" nor
    /// a board record has.
    wxString uniqueBoardDirName( const wxString& aBase ) const;

    /// Copies the project's visible files into boards/aFolder, renamed after aFolder, and adds it.
    bool importExistingProject( const wxFileName& aSource, const wxString& aFolder );

    /// Makes boards/aFolder from the user's "default" template and adds it.
    bool createNewBoard( const wxString& aFolder );

    /// Writes aFile into aDirectory (or where the open project that owns it lies); shows why
    /// not when that fails. With aRolledBack the message says that the change was not made.
    static bool saveProjectFile( wxWindow* aParent, PROJECT_FILE* aFile, const wxString& aDirectory,
                                 bool aRolledBack = false );

    /// Whether aName can name a board folder: no separator, not "." or "..", no control character.
    static bool IsPlainFolderName( const wxString& aName );

private:
    void buildUI();
    void rebuildList();

    /// Adds aRecord's board, saves, and writes its back reference; undoes the record when the
    /// save fails.
    bool registerBoard( const wxString& aFolder, const wxString& aDisplayName );

    void onImportClicked( wxCommandEvent& aEvent );
    void onCreateClicked( wxCommandEvent& aEvent );
    void onRemoveClicked( wxCommandEvent& aEvent );
    void onListSelectionChanged( wxListEvent& aEvent );
    void onDone( wxCommandEvent& aEvent );

    PROJECT_FILE* m_containerFile;
    wxFileName    m_containerPath;
    wxListCtrl*   m_boardList;
    wxButton*     m_importButton;
    wxButton*     m_createButton;
    wxButton*     m_removeButton;
    FILE_QUESTION m_askImportFile;
};

#endif
