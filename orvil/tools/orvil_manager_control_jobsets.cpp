/*
 * Creates, opens and lists the jobset files of the current project. Creating and opening use a
 * file dialog that starts in the project folder, while the list is built by scanning that folder
 * and offering what it finds. All three end by handing a file name to the frame, which does the
 * actual opening.
 */
#include <tools/orvil_manager_control.h>

#include <algorithm>
#include <vector>

#include <wx/choicdlg.h>
#include <wx/dir.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/msgdlg.h>
#include <wx/translation.h>

#include <display_error.h>
#include <file_ext.h>
#include <project.h>
#include <qoplatform/ui.h>

#include <frame/orvil_manager_frame.h>


int ORVIL_MANAGER_CONTROL::NewJobsetFile( const TOOL_EVENT& aEvent )
{
    const wxString folder = m_frame->Prj().GetProjectPath();

    wxFileDialog dlg( m_frame, _( "Create New Jobset" ), folder, wxEmptyString,
                      wxString::FromUTF8( FILEEXT::JobsetFileWildcard() ), wxFD_SAVE | wxFD_OVERWRITE_PROMPT );
    // Has to be set before ShowModal, since it changes how the dialog is presented.
    QOPLATFORM::UI::EnableNonLocalFileChooser( &dlg );

    if( dlg.ShowModal() == wxID_CANCEL || dlg.GetPath().IsEmpty() )
        return -1;

    // The name is taken as typed: no extension is added.
    const wxFileName file( dlg.GetPath() );

    // The user agreed to replace it; a file that stays would be opened instead of a fresh one.
    if( file.FileExists() && !wxRemoveFile( file.GetFullPath() ) )
        return -1;

    // At this point no file of that name exists: it was either new or has just been removed.
    m_frame->OpenJobsetFile( file, true, true );
    return 0;
}


int ORVIL_MANAGER_CONTROL::OpenJobsetFile( const TOOL_EVENT& aEvent )
{
    const wxString folder = m_frame->Prj().GetProjectPath();

    wxFileDialog dlg( m_frame, _( "Open Jobset" ), folder, wxEmptyString,
                      wxString::FromUTF8( FILEEXT::JobsetFileWildcard() ), wxFD_OPEN | wxFD_FILE_MUST_EXIST );
    QOPLATFORM::UI::EnableNonLocalFileChooser( &dlg );

    if( dlg.ShowModal() == wxID_CANCEL || dlg.GetPath().IsEmpty() )
        return -1;

    m_frame->OpenJobsetFile( wxFileName( dlg.GetPath() ), true, true );
    return 0;
}


// Returns -1 only when no project is open. An empty folder and a cancelled choice both count as
// handled and give 0.
int ORVIL_MANAGER_CONTROL::ViewJobsets( const TOOL_EVENT& aEvent )
{
    if( !m_frame->IsProjectActive() )
    {
        DisplayInfoMessage( m_frame, _( "Open or create a project first." ) );
        return -1;
    }

    const wxString projectPath = m_frame->Prj().GetProjectPath();
    std::vector<wxString> files;
    wxDir                 dir;

    {
        // A folder that cannot be opened raises no log message; the list just stays empty and the
        // user gets the same notice as for a project without jobsets.
        wxLogNull quiet;

        if( dir.Open( projectPath ) )
        {
            wxString name;
            wxString pattern = wxS( "*." ) + wxString::FromUTF8( FILEEXT::OrvilJobsetFileExtension );

            // GetFirst and GetNext give bare names, so the folder is put in front of each. With
            // wxDIR_FILES alone, subfolders are not searched and hidden files are left out.
            for( bool more = dir.GetFirst( &name, pattern, wxDIR_FILES ); more; more = dir.GetNext( &name ) )
                files.push_back( wxFileName( projectPath, name ).GetFullPath() );
        }
    }

    if( files.empty() )
    {
        wxMessageBox( _( "No jobset files (.orvil_jobs) were found in this project.\n"
                         "Use 'New Jobset File...' to create one." ),
                      _( "No Jobsets" ), wxOK | wxICON_INFORMATION, m_frame );
        return 0;
    }

    // wxDir promises no order. Sorting must happen before the labels are built, because the chosen
    // row is used as an index into files.
    std::sort( files.begin(), files.end() );

    wxArrayString labels;

    for( const wxString& file : files )
    {
        // Only the label is shortened: /work/amp/test.orvil_jobs is shown as test.orvil_jobs,
        // while files keeps the full path for opening.
        wxFileName relative( file );
        relative.MakeRelativeTo( projectPath );
        labels.Add( relative.GetFullPath() );
    }

    wxSingleChoiceDialog chooser( m_frame, _( "Choose a jobset to open:" ), _( "View Jobsets" ), labels );
    chooser.SetSelection( 0 );

    if( chooser.ShowModal() == wxID_OK )
    {
        // GetSelection can be wxNOT_FOUND, which is -1, so the row is checked before it is used as
        // an index.
        const int selection = chooser.GetSelection();

        if( selection >= 0 && selection < int( files.size() ) )
            m_frame->OpenJobsetFile( wxFileName( files[selection] ), false, true );
    }

    return 0;
}
