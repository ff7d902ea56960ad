#ifndef PROJECT_FILE_H
#define PROJECT_FILE_H

#include <map>
#include <memory>
#include <vector>

#include <app_settings.h>
#include <json_settings.h>
#include <qoid.h>

class NET_SETTINGS;
class PROJECT;
struct WINDOW_SETTINGS;

/// One sub-board of a multi-board container.
struct SUB_PROJECT_INFO
{
    QOID     uuid;
    wxString name;
    wxString relative_path; ///< the sub-board's project file, relative to the container's folder, "/" separated
    wxString label;         ///< shown in place of the name when not empty
    wxString kind = wxS( "standard" );
};

/// One net that joins pins of two or more sub-boards.
struct CROSS_BOARD_NET
{
    wxString name;
};

/// The project file (".orvil_pro").
class PROJECT_FILE : public JSON_SETTINGS
{
public:
    explicit PROJECT_FILE( const wxString& aFullPath );

    void     SetProject( PROJECT* aProject ) { m_project = aProject; }
    PROJECT* GetProject() const { return m_project; }

    bool IsContainer() const { return m_isContainer; }
    void SetContainer( bool aContainer ) { m_isContainer = aContainer; }

    std::vector<SUB_PROJECT_INFO>& SubProjects() { return m_subProjects; }

    /// Appends a sub-board record (the container is saved by the caller).
    void AddSubProject( const SUB_PROJECT_INFO& aRecord ) { m_subProjects.push_back( aRecord ); }

    /// Removes the sub-board record with identity aId; false when there is none.
    bool RemoveSubProject( const QOID& aId );

    /// The container this sub-board belongs to, relative to this file's folder ("/" separated);
    /// empty for a project that is no sub-board.
    const wxString& GetContainerRef() const { return m_containerRef; }
    void            SetContainerRef( const wxString& aRef ) { m_containerRef = aRef; }

    /// The sub-board with identity aId; null when there is none.
    const SUB_PROJECT_INFO* GetSubProject( const QOID& aId ) const;

    /// Project-file name of a sub-project, resolved against the container's folder.
    wxString ResolveSubProjectPath( const SUB_PROJECT_INFO& aRecord ) const;

    /// The nets between sub-boards, as last extracted from the multi-board schematic.
    std::vector<CROSS_BOARD_NET>& CrossBoardNets() { return m_crossBoardNets; }

    /// File name of a container's multi-board schematic, relative to its folder; empty when unset.
    const wxString& GetMbsFileName() const { return m_mbsFileName; }
    void            SetMbsFileName( const wxString& aName ) { m_mbsFileName = aName; }

    bool ShouldWrite() const { return m_write; }
    void SetWrite( bool aWrite ) { m_write = aWrite; }

    /// The project file's own write guard (beside the common one of every settings file).
    bool IsSaveHeld() const { return m_saveHeld; }
    void SetSaveHeld( bool aHeld ) { m_saveHeld = aHeld; }

    /// Writes the whole document into aDirectory as aFile (base name, without extension), which
    /// becomes this file's name; false when it cannot be written.
    bool SaveAs( const wxString& aDirectory, const wxString& aFile );

    /// The project's net classes and their pattern assignments; null in a file that has none.
    std::shared_ptr<NET_SETTINGS>& NetSettings() { return m_NetSettings; }

    /// The project's text variables, by name.
    std::map<wxString, wxString> m_TextVars;

private:
    std::shared_ptr<NET_SETTINGS> m_NetSettings;

    PROJECT*                 m_project;
    bool                     m_isContainer;
    bool                     m_write;
    bool                     m_saveHeld = false;
    std::vector<SUB_PROJECT_INFO> m_subProjects;
    std::vector<CROSS_BOARD_NET>  m_crossBoardNets;
    wxString                      m_containerRef;
    wxString                      m_mbsFileName;
};

/// Per-user, per-project state (".orvil_prl"): open documents and job sets.
class PROJECT_LOCAL_SETTINGS : public JSON_SETTINGS
{
public:
    PROJECT_LOCAL_SETTINGS( PROJECT* aProject, const wxString& aFilename );

    struct FILE_STATE
    {
        wxString         fileName; ///< relative to the project folder
        bool             open = false;
        bool             hasWindow = false; ///< window holds the document's window placement
        WINDOW_PLACEMENT window{};
    };

    std::vector<wxString>   m_OpenJobSets;
    std::vector<FILE_STATE> m_files;

    /// Git of this project: integration switched off, user name and SSH key file of the remote.
    bool     m_GitIntegrationDisabled = false;
    wxString m_GitRepoUsername;
    wxString m_GitSSHKey;
    wxString m_GitRepoType; ///< connection of the remote: "https", "ssh" or "local"

    /// Records one document's state; aWindow may be null.
    void SaveFileState( const wxString& aFileName, const WINDOW_SETTINGS* aWindow, bool aOpen );
    const FILE_STATE* GetFileState( const wxString& aFileName ) const;
    void ClearFileState();

    /// The local settings' own write guard (beside the common one of every settings file).
    bool IsSaveHeld() const { return m_saveHeld; }
    void SetSaveHeld( bool aHeld ) { m_saveHeld = aHeld; }

    /// Writes the whole document into aDirectory as aFile (base name, without extension), which
    /// becomes this file's name; false when it cannot be written.
    bool SaveAs( const wxString& aDirectory, const wxString& aFile );

private:
    PROJECT* m_project;
    bool     m_saveHeld = false;
};

/// The main schematic and board files of a sub-board: its project file with the editors' extensions.
wxString MultiBoardMainSchematic( const wxString& aProjectFile );
wxString MultiBoardMainPcb( const wxString& aProjectFile );

/**
 * Makes sure the multi-board schematic of a container exists beside its project file: an empty
 * file "<aName>.orvil_mbs" is created when missing.
 *
 * @return the full name of that file; empty when the container has no project or it cannot be made.
 */
wxString EnsureMbsFile( PROJECT_FILE& aContainer, const wxString& aName );

/**
 * Records in the sub-board's project file aSubProjectFile which container it belongs to (the
 * container's project file aContainerFile, stored relative to the sub-board's folder). The rest
 * of the sub-board's file is kept.
 *
 * @return false when the sub-board's file cannot be read or written.
 */
bool MultiBoardWriteContainerBackRef( const wxString& aSubProjectFile, const wxString& aContainerFile );

/// What writing the cross-board nets into the sub-boards' board files did.
struct CROSS_BOARD_SYNC_RESULT
{
    wxString              message;       ///< one text for the user
    std::vector<wxString> updatedBoards; ///< board files that were written
    std::vector<wxString> skippedBoards; ///< board files that could not be written
};

/**
 * Writes the container's cross-board nets into the board file of each sub-board. The board
 * editor that knows the connector pads is not part of this suite: every board is reported as
 * skipped and nothing is written.
 */
CROSS_BOARD_SYNC_RESULT ApplyCrossBoardNetsToSubProjectPCBs( PROJECT_FILE& aContainer, bool aDryRun );

#endif
