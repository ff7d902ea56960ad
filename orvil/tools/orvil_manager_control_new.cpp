/*
 * Creates new projects, either empty from a file dialog or from a template picked in a selector.
 * NewProject first makes sure the user's templates exist; without a usable template folder it
 * falls back to CheckNewProjectFolder and an empty project. Both paths ask for a file with
 * askNewProjectFile, turn the answer into the final path with PlanNewProjectFile and create the
 * folder before anything is written into it. An empty path stands for a cancelled dialog
 * throughout, and the frame loads the project only once its files are in place.
 */
#include <tools/orvil_manager_control.h>

#include <wx/dir.h>
#include <wx/filedlg.h>
#include <wx/filedlgcustomize.h>
#include <wx/msgdlg.h>
#include <wx/translation.h>

#include <display_error.h>
#include <env_vars.h>
#include <file_ext.h>
#include <orvil_settings.h>
#include <paths.h>
#include <pgm_base.h>
#include <project.h>
#include <qoplatform/ui.h>
#include <settings_manager.h>
#include <usage_sync.h>

#include <dialogs/dialog_template_selector.h>
#include <frame/orvil_manager_frame.h>
#include <project/project_template.h>
#include <project/user_templates.h>
#include <tools/manager_control_plans.h>

namespace
{
/// The check box of the new-project file dialogs: a folder of its own for the project.
class FILEDLG_NEW_PROJECT : public wxFileDialogCustomizeHook
{
public:
    // The dialog owns the check box; the hook only keeps a pointer to it. The box starts ticked,
    // matching the default of m_createNewDir.
    void AddCustomControls( wxFileDialogCustomize& aCustomizer ) override
    {
        m_cb = aCustomizer.AddCheckBox( _( "Create a new folder for the project" ) );
        m_cb->SetValue( true );
    }

    void UpdateCustomControls() override {}

    // Runs when the dialog is accepted. The value is copied out because the control must not be
    // read once the dialog has closed.
    void TransferDataFromCustomControls() override { m_createNewDir = m_cb->GetValue(); }

    bool m_createNewDir = true;

private:
    wxFileDialogCheckBox* m_cb = nullptr;
};


/// A template folder from a path variable: normalised, with a trailing separator; empty when unset.
wxString templateFolderFrom( const std::optional<wxString>& aValue )
{
    // An unset variable and an empty one give the same result, so callers need only test for an
    // empty string.
    if( !aValue || aValue->IsEmpty() )
        return wxEmptyString;

    // DirName takes the whole text as a folder, so the last part is not mistaken for a file name.
    // For example, "/a/x/../b" becomes "/a/b/".
    wxFileName folder = wxFileName::DirName( *aValue );
    folder.Normalize( wxPATH_NORM_ENV_VARS | wxPATH_NORM_DOTS | wxPATH_NORM_TILDE | wxPATH_NORM_ABSOLUTE );
    return folder.GetFullPath();
}


wxString folderCreationError( const wxString& aFolder )
{
    return wxString::Format( _( "Folder '%s' could not be created.\n\n"
                                "Make sure you have write permissions and try again." ),
                             aFolder );
}


/// Whether aFolder holds at least one file, hidden ones included; sub-folders do not count.
bool folderHoldsFiles( const wxString& aFolder )
{
    // Opening an unreadable folder would log an error. It is silenced, and such a folder counts as
    // holding no files, so the user gets no question about it.
    wxLogNull quiet;
    wxDir     dir( aFolder );
    wxString  name;
    return dir.IsOpened() && dir.GetFirst( &name, wxEmptyString, wxDIR_FILES | wxDIR_HIDDEN );
}
} // namespace


// Asks where the new project goes and whether it gets its own folder. When m_askNewProject is set
// it answers instead of the dialog, with the same four arguments. Callers detect a cancel by the
// empty path alone.
ORVIL_MANAGER_CONTROL::NEW_PROJECT_ANSWER ORVIL_MANAGER_CONTROL::askNewProjectFile( const wxString& aTitle,
                                                                                   const wxString& aFolder,
                                                                                   const wxString& aName,
                                                                                   bool aAllFiles )
{
    if( m_askNewProject )
        return m_askNewProject( aTitle, aFolder, aName, aAllFiles );

    const wxString wildcard = aAllFiles ? wxString( wxFileSelectorDefaultWildcardStr )
                                        : wxString::FromUTF8( FILEEXT::ProjectFileWildcard() );

    wxFileDialog dlg( m_frame, aTitle, aFolder, aName, wildcard, wxFD_SAVE | wxFD_OVERWRITE_PROMPT );
    dlg.AddShortcut( PATHS::GetDefaultUserProjectsPath() );

    // The dialog keeps using the hook while it is shown, so the hook has to live until ShowModal
    // returns and its m_createNewDir is read below.
    FILEDLG_NEW_PROJECT hook;
    dlg.SetCustomizeHook( hook );
    QOPLATFORM::UI::EnableNonLocalFileChooser( &dlg );

    if( dlg.ShowModal() == wxID_CANCEL )
        return {};

    return { dlg.GetPath(), hook.m_createNewDir };
}


// Returns the project file to create, with its folder present on disk, or an empty wxFileName when
// the user cancels, declines a folder with files in it, or the folder cannot be made. It does not
// write the project file itself.
wxFileName ORVIL_MANAGER_CONTROL::CheckNewProjectFolder( const wxString& aDefaultName, bool aAllFiles )
{
    NEW_PROJECT_ANSWER answer = askNewProjectFile( _( "Create New Project" ), m_frame->Prj().GetProjectPath(),
                                                   aDefaultName, aAllFiles );

    if( answer.path.IsEmpty() )
        return wxFileName();

    // The folder checks below must use the planned path, not the dialog's answer, since the check
    // box can affect the folder.
    const wxFileName file = PlanNewProjectFile( answer.path, answer.createNewDir );
    const wxString   folder = file.GetPath();

    if( wxFileName::DirExists( folder ) )
    {
        // The question comes up only if there are files: a folder with nothing but sub-folders is
        // accepted silently.
        if( folderHoldsFiles( folder )
            && wxMessageBox( _( "The selected folder is not empty.  It is recommended that you create projects in "
                                "their own empty folder.\n\nDo you want to continue?" ),
                             _( "Confirmation" ), wxYES_NO | wxICON_QUESTION, m_frame )
                       != wxYES )
        {
            return wxFileName();
        }

        return file;
    }

    {
        wxLogNull quiet;

        // wxMkdir makes one level only, so the parent folder must already exist. The block ends
        // the log silence before the error box is shown.
        if( wxMkdir( folder ) )
            return file;
    }

    DisplayErrorMessage( m_frame, folderCreationError( folder ) );
    return wxFileName();
}


// Returns 0 once a project has been handed to the frame, and -1 when the user cancels or a step
// fails.
int ORVIL_MANAGER_CONTROL::NewProject( const TOOL_EVENT& aEvent )
{
    // The default template must be in place before the selector lists the folder. Its result also
    // decides whether templates can be used at all; the multi-board template's result is not
    // checked.
    const wxString   userDir = UserTemplateDir();
    const wxFileName defaultTemplate = EnsureDefaultUserTemplate( userDir );
    EnsureMultiBoardTemplate( userDir );

    // Without a usable user template folder the project starts empty.
    if( !defaultTemplate.IsOk() || defaultTemplate.GetFullPath().IsEmpty() )
    {
        wxFileName file = CheckNewProjectFolder();

        if( !file.IsOk() )
            return -1;

        m_frame->CreateNewProject( file, true );
        m_frame->LoadProject( file );
        return 0;
    }

    const ENV_VAR_MAP& env = Pgm().GetLocalEnvVariables();
    auto               userIt = env.find( wxS( "ORVIL_USER_TEMPLATE_DIR" ) );
    const wxString     userTemplates = templateFolderFrom(
            userIt == env.end() ? std::nullopt : std::optional<wxString>( userIt->second ) );
    const wxString stockTemplates = templateFolderFrom( ENV_VAR::GetVersionedEnvVarValue( env, wxS( "TEMPLATE_DIR" ) ) );

    // Settings may be null. The selector then gets default geometry and an empty recent list, and
    // nothing is stored afterwards.
    ORVIL_SETTINGS* settings = Pgm().GetSettingsManager().GetAppSettings<ORVIL_SETTINGS>();
    wxPoint         position = settings ? wxPoint( settings->m_TemplateSelectorX, settings->m_TemplateSelectorY )
                                        : wxDefaultPosition;
    wxSize          size = settings ? wxSize( settings->m_TemplateSelectorWidth, settings->m_TemplateSelectorHeight )
                                    : wxDefaultSize;
    std::vector<wxString> recent = settings ? settings->m_RecentTemplates : std::vector<wxString>();

    int      result = wxID_CANCEL;
    wxString projectToOpen;
    wxString chosenFolder;

    // The lambda writes to the locals by reference, and the code below reads them straight away,
    // so it must have finished when runOnMainStack returns.
    runOnMainStack(
            [&]()
            {
                DIALOG_TEMPLATE_SELECTOR selector( m_frame, position, size, userTemplates, stockTemplates, recent );
                result = selector.ShowModal();
                position = selector.GetPosition();
                size = selector.GetSize();
                projectToOpen = selector.GetProjectToOpen();

                if( PROJECT_TEMPLATE* chosen = selector.GetSelectedTemplate() )
                {
                    // The template's folder is one level above the folder of its HTML page: a page
                    // at /t/demo/meta/info.html gives /t/demo. Only this string leaves the lambda,
                    // because the selector is destroyed at its end.
                    wxFileName folder = chosen->GetHtmlFile();
                    folder.RemoveLastDir();
                    chosenFolder = folder.GetPath( wxPATH_GET_VOLUME );
                }
            } );

    // The window's place and size are kept even when the selector was cancelled.
    if( settings )
    {
        settings->m_TemplateSelectorX = position.x;
        settings->m_TemplateSelectorY = position.y;
        settings->m_TemplateSelectorWidth = size.x;
        settings->m_TemplateSelectorHeight = size.y;
    }

    // wxID_APPLY means an existing project was picked to be opened, so no template is involved. A
    // file that has vanished meanwhile ends the command without a message.
    if( result == wxID_APPLY )
    {
        if( projectToOpen.IsEmpty() || !wxFileName::FileExists( projectToOpen ) )
            return -1;

        m_frame->LoadProject( wxFileName( projectToOpen ) );
        return 0;
    }

    if( result != wxID_OK )
        return -1;

    if( chosenFolder.IsEmpty() )
    {
        wxMessageBox( _( "No project template was selected.  Cannot generate new project." ), _( "Error" ),
                      wxOK | wxICON_ERROR, m_frame );
        return -1;
    }

    PROJECT_TEMPLATE tmpl( chosenFolder );
    // Case is ignored, so "Multi_Board" counts too. The result decides at the end how the project
    // is opened.
    const bool multiBoard = tmpl.GetPrjDirName().CmpNoCase( wxS( "multi_board" ) ) == 0;

    NEW_PROJECT_ANSWER answer = askNewProjectFile( _( "New Project Folder" ), m_frame->Prj().GetProjectPath(),
                                                   wxEmptyString, false );

    if( answer.path.IsEmpty() )
        return -1;

    const wxFileName file = PlanNewProjectFile( answer.path, answer.createNewDir );
    const wxString   folder = file.GetPath();

    if( !wxFileName::DirExists( folder ) )
    {
        wxLogNull quiet;

        if( !wxMkdir( folder ) )
        {
            DisplayErrorMessage( m_frame, folderCreationError( folder ) );
            return -1;
        }
    }

    // Checked for existing and new folders alike, before the template starts copying.
    if( !wxFileName::IsDirWritable( folder ) )
    {
        DisplayErrorMessage( m_frame,
                             wxString::Format( _( "Insufficient permissions to write to folder '%s'." ), folder ) );
        return -1;
    }

    // Collects the names of files the template would overwrite, each after a line break: two
    // clashes give "\na\nb". An empty string therefore means no clash and no question. This has to
    // happen before CreateProject writes anything.
    std::vector<wxFileName> destinations;
    wxString                existing;

    if( tmpl.GetDestinationFiles( file, destinations ) > 0 )
    {
        for( const wxFileName& destination : destinations )
        {
            if( destination.FileExists() )
                existing += wxS( "\n" ) + destination.GetFullName();
        }
    }

    if( !existing.IsEmpty() )
    {
        wxMessageDialog ask( m_frame, _( "Similar files already exist in the destination folder." ),
                             _( "Confirmation" ), wxOK | wxCANCEL | wxICON_WARNING );
        ask.SetExtendedMessage( _( "Overwriting files:" ) + wxS( "\n" ) + existing );
        ask.SetOKCancelLabels( _( "Overwrite" ), wxID_CANCEL );

        if( ask.ShowModal() == wxID_CANCEL )
            return -1;
    }

    wxString errors;

    if( !tmpl.CreateProject( file, &errors ) )
    {
        DisplayErrorMessage( m_frame, _( "A problem occurred creating new project from template." ), errors );
        return -1;
    }

    // Reached only after the project was created, so a cancelled or failed attempt leaves the
    // recent templates as they were.
    if( settings )
    {
        settings->m_LastUsedTemplate = chosenFolder;
        RememberRecentTemplate( settings->m_RecentTemplates, chosenFolder );
    }

    // A multi-board project is opened directly. Any other goes through CreateNewProject first and
    // is then loaded, and only that branch records the usage event.
    if( multiBoard )
    {
        m_frame->OpenProject( file );
    }
    else
    {
        m_frame->CreateNewProject( wxFileName( file.GetFullPath() ), true );
        m_frame->LoadProject( file );
        USAGE_SYNC::Instance().TrackEvent( "project.create", "orvil" );
    }

    return 0;
}
