/*
 * Carries a foreign project from the choice of its file to a new, loaded Orvil project. Each event
 * handler passes its title, wildcard, extensions and two importer numbers to ImportForeignProject,
 * which checks the input, settles a destination, closes the open project, creates and loads the
 * new one and then lets PROJECT_IMPORT_HELPER send the files to the editors. The questions for
 * paths go through AskImportPath, those of the helper included. The order matters: up to
 * CloseProject the user can cancel and keep the open project, while a failure in the last step
 * leaves the new project in place.
 */
#include <frame/orvil_manager_frame.h>

#include <wx/dirdlg.h>
#include <wx/filedlg.h>
#include <wx/intl.h>

#include <display_error.h>
#include <file_ext.h>
#include <io/pads/pads_common.h>
#include <io_error.h>
#include <qodialog.h>
#include <qoplatform/ui.h>

#include <import_proj/project_import_helper.h>
#include <import_project/import_destination.h>

namespace
{
/// The key of the remembered answer to the not-empty destination question.
const wxString IMPORT_NOT_EMPTY_KEY = wxS( "import_project.destination_not_empty" );

std::vector<wxString> importExtensions( const std::vector<std::string>& aExtensions )
{
    std::vector<wxString> out;

    for( const std::string& ext : aExtensions )
        out.push_back( wxString::FromUTF8( ext ) );

    return out;
}
} // namespace


// The pair 2 and 6 selects the Altium branch of PROJECT_IMPORT_HELPER::ImportFiles.
void ORVIL_MANAGER_FRAME::OnImportAltiumProject( wxCommandEvent& aEvent )
{
    ImportForeignProject( _( "Import Altium Project Files" ),
                          wxString::FromUTF8( FILEEXT::AltiumProjectFilesWildcard() ), { "SchDoc" },
                          { "PcbDoc", "CSPcbDoc", "CMPcbDoc", "SWPcbDoc" }, 2, 6 );
}


// Here 7 is a board type. ImportFiles compares 7 only with the schematic type, so CADSTAR takes
// the general branch and not the EasyEDA Pro one.
void ORVIL_MANAGER_FRAME::OnImportCadstarProject( wxCommandEvent& aEvent )
{
    ImportForeignProject( _( "Import CADSTAR Archive Project Files" ),
                          wxString::FromUTF8( FILEEXT::CadstarArchiveFilesWildcard() ), { "csa" }, { "cpa" }, 3, 7 );
}


// Likewise 8 is a board type here and does not lead to the gEDA branch, which tests the schematic
// type.
void ORVIL_MANAGER_FRAME::OnImportEagleProject( wxCommandEvent& aEvent )
{
    ImportForeignProject( _( "Import Eagle Project Files" ), wxString::FromUTF8( FILEEXT::EagleFilesWildcard() ),
                          { "sch" }, { "brd" }, 5, 8 );
}


void ORVIL_MANAGER_FRAME::OnImportEasyEdaStdProject( wxCommandEvent& aEvent )
{
    ImportForeignProject( _( "Import EasyEDA Std Backup" ), wxString::FromUTF8( FILEEXT::EasyEdaArchiveWildcard() ),
                          { "INPUT" }, { "INPUT" }, 6, 9 );
}


// Either number, 7 or 10, is enough for the archive check in ImportForeignProject and for the id
// lookup in ImportFiles.
void ORVIL_MANAGER_FRAME::OnImportEasyEdaProProject( wxCommandEvent& aEvent )
{
    ImportForeignProject( _( "Import EasyEDA Pro Project" ), wxString::FromUTF8( FILEEXT::EasyEdaProFileWildcard() ),
                          { "INPUT" }, { "INPUT" }, 7, 10 );
}


// ImportForeignProject takes 11 and 17 together as the sign for ImportPadsFiles, which looks for
// both sides itself, starting from the chosen file.
void ORVIL_MANAGER_FRAME::OnImportPadsProject( wxCommandEvent& aEvent )
{
    ImportForeignProject( _( "Import PADS Project Files" ), wxString::FromUTF8( FILEEXT::PADSProjectFilesWildcard() ),
                          { "asc", "txt" }, { "asc", "txt" }, 11, 17 );
}


// With schematic type 8, ImportFiles goes by the extension of the chosen file: project, board or
// loose schematic.
void ORVIL_MANAGER_FRAME::OnImportGedaProject( wxCommandEvent& aEvent )
{
    ImportForeignProject( _( "Import gEDA / Lepton EDA Project Files" ),
                          wxString::FromUTF8( FILEEXT::GedaProjectFilesWildcard() ), { "prj", "sch" }, { "pcb" }, 8,
                          12 );
}


wxString ORVIL_MANAGER_FRAME::AskImportPath( IMPORT_DIALOG aKind, const wxString& aTitle, const wxString& aFolder,
                                             const wxString& aWildcard )
{
    // A function set in m_askImport replaces the dialogs for every kind. An empty result means
    // cancelled either way.
    if( m_askImport )
        return m_askImport( aKind, aTitle, aFolder, aWildcard );

    if( aKind == IMPORT_DIALOG::DESTINATION )
    {
        wxDirDialog dlg( this, aTitle, aFolder, wxDD_DEFAULT_STYLE, wxDefaultPosition, wxDefaultSize );
        return dlg.ShowModal() == wxID_OK ? dlg.GetPath() : wxString();
    }

    wxFileDialog dlg( this, aTitle, aFolder, wxEmptyString, aWildcard, wxFD_OPEN | wxFD_FILE_MUST_EXIST );

    if( aKind == IMPORT_DIALOG::FOREIGN_FILE )
        QOPLATFORM::UI::EnableNonLocalFileChooser( &dlg );

    return dlg.ShowModal() == wxID_OK ? dlg.GetPath() : wxString();
}


void ORVIL_MANAGER_FRAME::ImportForeignProject( const wxString& aTitle, const wxString& aWildcard,
                                                const std::vector<std::string>& aSchFileExtensions,
                                                const std::vector<std::string>& aPcbFileExtensions,
                                                int aSchFileType, int aPcbFileType )
{
    const wxString chosen = AskImportPath( IMPORT_DIALOG::FOREIGN_FILE, aTitle, m_mruPath, aWildcard );

    if( chosen.IsEmpty() )
        return;

    const bool       pads = aSchFileType == 11 && aPcbFileType == 17;
    const wxFileName inputFile( chosen );

    // Rejected before a destination is asked for, while the open project is still untouched.
    if( pads && PadsDetectFileType( chosen ) == PADS_FILE_FORMAT::UNKNOWN )
    {
        DisplayErrorMessage( this, _( "The selected file does not appear to be a PADS ASCII schematic or PCB." ) );
        return;
    }

    // An EasyEDA Pro archive is read before anything closes: a broken one changes nothing.
    if( ( aSchFileType == 7 || aPcbFileType == 10 )
        && ( inputFile.GetExt() == wxS( "epro" ) || inputFile.GetExt() == wxS( "zip" ) ) )
    {
        try
        {
            // Called for its exception alone; the result is dropped, and the helper reads the
            // archive again once the new project is loaded.
            PROJECT_IMPORT_HELPER::ReadEasyEdaProCombinations( chosen );
        }
        catch( const IO_ERROR& e )
        {
            DisplayErrorMessage( this, e.What() );
            return;
        }
    }

    PROJECT_IMPORT_HELPER importer( this, importExtensions( aSchFileExtensions ),
                                    importExtensions( aPcbFileExtensions ) );
    importer.m_InputFile = inputFile;
    importer.SetLocateQuestion(
            [this]( const wxString& aLocateTitle, const wxString& aLocateWildcard, const wxString& aFolder )
            {
                // Folder and wildcard change places here: a locate question gets the wildcard
                // before the folder, AskImportPath the folder first.
                return AskImportPath( IMPORT_DIALOG::LOCATE_FILE, aLocateTitle, aFolder, aLocateWildcard );
            } );

    wxString created; // a destination folder made here

    // Goes round until there is a folder to import into: break means settled, continue asks again
    // after a failure, and a cancelled folder dialog ends the import.
    while( true )
    {
        wxString destination = AskImportPath( IMPORT_DIALOG::DESTINATION, _( "Orvil Project Destination" ),
                                              inputFile.GetPath( wxPATH_GET_VOLUME ), wxEmptyString );

        if( destination.IsEmpty() )
            return;

        // Set anew on each pass, which drops a sub-folder that makeUniqueTargetDir added in a
        // failed one. For amp.prj and the folder /work, the project file is amp with the project
        // extension, in /work.
        importer.m_TargetProj.SetPath( destination );
        importer.m_TargetProj.SetName( inputFile.GetName() );
        importer.m_TargetProj.SetExt( wxString::FromUTF8( FILEEXT::ProjectFileExtension ) );
        importer.m_TargetProj.Normalize( wxPATH_NORM_DOTS | wxPATH_NORM_TILDE | wxPATH_NORM_ABSOLUTE );

        const wxString targetDir = importer.m_TargetProj.GetPath();
        const wxString cannotCreate = wxString::Format( _( "Folder '%s' could not be created.\n\n"
                                                           "Make sure you have write permissions and try again." ),
                                                        targetDir );

        IMPORT_DESTINATION state = ClassifyImportDestination( targetDir );

        if( state == IMPORT_DESTINATION::MISSING )
        {
            // One level only: for /work/new/amp without /work/new this fails, and the folder is
            // asked for again.
            if( CreateImportDestination( targetDir ) )
            {
                created = targetDir;
                break;
            }

            DisplayErrorMessage( this, cannotCreate );
            continue;
        }

        // No project can be written there: as good as a folder that cannot be made.
        if( state == IMPORT_DESTINATION::NOT_WRITABLE )
        {
            DisplayErrorMessage( this, cannotCreate );
            continue;
        }

        if( state == IMPORT_DESTINATION::EMPTY )
            break;

        QODIALOG question( this,
                           _( "The selected directory is not empty.  We recommend you create projects in their own "
                              "clean directory.\n\nDo you want to create a new empty directory for the project?" ),
                           _( "Confirmation" ), wxYES_NO | wxCANCEL | wxICON_WARNING );
        question.DoNotShowCheckbox( IMPORT_NOT_EMPTY_KEY );

        int answer = question.ShowModal();

        if( answer == wxID_YES )
        {
            importer.makeUniqueTargetDir();

            // makeUniqueTargetDir has changed the path, so it is read again; targetDir still names
            // the folder that is not empty.
            if( CreateImportDestination( importer.m_TargetProj.GetPath() ) )
            {
                created = importer.m_TargetProj.GetPath();
                break;
            }

            QODIALOG error( this,
                            _( "Error creating new directory. Please try a different path. The project cannot be "
                               "imported." ),
                            _( "Error" ), wxOK | wxICON_ERROR );
            error.ShowModal();
            continue;
        }

        // The answer No imports beside the existing files and leaves created empty, so that folder
        // is not removed later. Cancel matches neither answer and leads back to the folder dialog.
        if( answer == wxID_NO )
            break;
    }

    // The open project closes only once there is somewhere to import to; when it stays open, a
    // folder made for the import goes again (it is still empty).
    if( !CloseProject( true ) )
    {
        // Rmdir without flags removes only an empty folder, so files that got there meanwhile are
        // kept.
        if( !created.IsEmpty() )
            wxFileName::Rmdir( created );

        return;
    }

    const wxString projectFile = importer.m_TargetProj.GetFullPath();

    CreateNewProject( importer.m_TargetProj, false );

    // The file on disk is the test of success, as no result of CreateNewProject is used.
    if( !wxFileName::FileExists( projectFile ) )
    {
        DisplayErrorMessage( this, wxString::Format( _( "Project file '%s' could not be created." ), projectFile ) );
        return;
    }

    if( !LoadProject( importer.m_TargetProj ) )
    {
        m_activeProject = false;
        DisplayErrorMessage( this, wxString::Format( _( "Project file '%s' could not be loaded." ), projectFile ) );
        return;
    }

    try
    {
        if( pads )
            importer.ImportPadsFiles();
        else
            importer.ImportFiles( aSchFileType, aPcbFileType );
    }
    catch( const IO_ERROR& e )
    {
        // The new project is there and loaded; only the editors did not get the files.
        DisplayErrorMessage( this, _( "The project could not be imported." ), e.What() );
    }

    // Reached after a caught import error too, because the new project is loaded in both cases.
    ReCreateTreePrj();
    m_activeProject = true;
}
