#ifndef PROJECT_TREE_TRAVERSER_H
#define PROJECT_TREE_TRAVERSER_H

#include <wx/dir.h>
#include <wx/filename.h>
#include <wx/string.h>

class QOWAY_HOLDER;

/// Copies a project folder, walked with wxDir::Traverse, into a new folder under a new project
/// name. The caller creates the destination folder first. Project files are saved again under
/// the new name; with a frame, design files are handed to their editor modules, which write
/// their own copies; lock files and ".history" folders are left out; every other file is copied
/// as it is, the project name in its file name replaced.
class PROJECT_TREE_TRAVERSER : public wxDirTraverser
{
public:
    /// aFrame (the manager frame, may be null) reaches the editor modules; not owned. Folders
    /// are given without a trailing separator.
    PROJECT_TREE_TRAVERSER( QOWAY_HOLDER* aFrame, const wxString& aSrcProjectDirPath,
                            const wxString& aSrcProjectName, const wxString& aNewProjectDirPath,
                            const wxString& aNewProjectName );

    ~PROJECT_TREE_TRAVERSER() override = default;

    wxDirTraverseResult OnFile( const wxString& aSrcFilePath ) override;
    wxDirTraverseResult OnDir( const wxString& aSrcDirPath ) override;

    /// The project file written at the destination's root; empty when there was none.
    wxFileName GetNewProjectFile() const { return m_newProjectFile; }

    /// Every failure of the walk, one message a line; empty when nothing failed.
    const wxString& GetErrors() const { return m_errors; }

private:
    /// Hands aSrcFilePath to the editor module that writes copies of its kind; false when no
    /// module takes files of that kind or the module cannot be had.
    bool handOverToModule( const wxString& aSrcFilePath, const wxString& aExt, const wxString& aName );

    void addError( const wxString& aMessage );

    /// Whether aPath is m_newProjectDirPath or lies below it.
    bool isInDestination( const wxString& aPath ) const;

    QOWAY_HOLDER* m_frame;
    wxString      m_projectDirPath;
    wxString      m_projectName;
    wxString      m_newProjectDirPath;
    wxString      m_newProjectName;
    wxFileName    m_newProjectFile;
    wxString      m_errors;
};

#endif
