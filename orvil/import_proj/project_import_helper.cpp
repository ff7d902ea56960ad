/*
 * Finds the files of a foreign project and asks the editors by mail to import them. ImportFiles
 * picks a route by the two type numbers, while ImportPadsFiles serves PADS; the general route
 * copies files into the target folder, mails the path of a copy and removes the copies afterwards.
 * Both start by clearing m_properties, and ImportIntoEditor packs whatever a route has put there
 * into each mail. m_InputFile and m_TargetProj have to be set before either is called, and the
 * target folder has to exist for the copies to arrive.
 */
#include <import_proj/project_import_helper.h>

#include <nlohmann/json.hpp>
#include <wx/dir.h>
#include <wx/filedlg.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/toplevel.h>

#include <dialogs/dialog_import_choose_project.h>
#include <io/easyedapro/easyedapro_import_utils.h>
#include <io/pads/pads_common.h>
#include <io_error.h>
#include <mail_type.h>
#include <qoway.h>

#include <frame/orvil_manager_frame.h>

namespace
{
/// Points aCandidate at the file of its folder whose name differs from it only in the letter case
/// of the extension (the first in name order); false when there is none.
bool findSiblingAnyCase( wxFileName& aCandidate )
{
    // Has to precede the wxDir, whose constructor logs an error for a folder it cannot open.
    wxLogNull quiet;
    wxDir     dir( aCandidate.GetPath() );
    wxString  name;
    wxString  found;

    if( !dir.IsOpened() )
        return false;

    for( bool more = dir.GetFirst( &name, wxEmptyString, wxDIR_FILES | wxDIR_HIDDEN ); more; more = dir.GetNext( &name ) )
    {
        wxFileName entry( aCandidate.GetPath(), name );

        // The base name has to match exactly: for amp.csa, amp.CSA qualifies but Amp.csa does not.
        // Taking the smallest name makes the result independent of the order in which the folder
        // is listed.
        if( entry.GetName() == aCandidate.GetName() && entry.GetExt().CmpNoCase( aCandidate.GetExt() ) == 0
            && ( found.IsEmpty() || name < found ) )
        {
            found = name;
        }
    }

    if( found.IsEmpty() )
        return false;

    aCandidate.SetFullName( found );
    return true;
}
} // namespace


PROJECT_IMPORT_HELPER::PROJECT_IMPORT_HELPER( ORVIL_MANAGER_FRAME* aFrame, const std::vector<wxString>& aSchExtensions,
                                              const std::vector<wxString>& aPcbExtensions, QOWAY* aQoway ) :
        m_frame( aFrame ),
        m_qoway( aQoway ),
        m_schExtensions( aSchExtensions ),
        m_pcbExtensions( aPcbExtensions )
{
    // A switchboard passed in wins over the frame's. With neither, the pointer stays null and the
    // methods that send mail return early.
    if( !m_qoway && m_frame && m_frame->HasQoway() )
        m_qoway = &m_frame->Qoway();
}


void PROJECT_IMPORT_HELPER::makeUniqueTargetDir()
{
    wxString name = m_TargetProj.GetName();
    m_TargetProj.AppendDir( name );

    for( int i = 1; m_TargetProj.DirExists(); ++i )
    {
        // The suffix is built from the plain name, so amp is followed by amp_1 and amp_2, not by
        // amp_1_2. The project file itself keeps the name amp.
        m_TargetProj.RemoveLastDir();
        m_TargetProj.AppendDir( name + wxString::Format( wxS( "_%d" ), i ) );
    }
}


void PROJECT_IMPORT_HELPER::ImportFiles( int aImportedSchFileType, int aImportedPcbFileType )
{
    m_properties.clear();

    if( aImportedSchFileType == 7 || aImportedPcbFileType == 10 )
    {
        // The board and schematic ids have to be in m_properties before the first file is sent.
        ImportEasyEdaProProject();
        ImportSingleFile( SCHEMATIC_T, aImportedSchFileType );
        ImportSingleFile( PCB_T, aImportedPcbFileType );
    }
    else if( aImportedSchFileType == 2 || aImportedPcbFileType == 6 )
    {
        ImportAltiumProject();
    }
    else if( aImportedSchFileType == 8 )
    {
        wxString ext = m_InputFile.GetExt();

        if( ext.CmpNoCase( wxS( "prj" ) ) == 0 )
        {
            GedaProjectHandler();
        }
        else if( ext.CmpNoCase( wxS( "pcb" ) ) == 0 )
        {
            ImportSingleFile( PCB_T, aImportedPcbFileType );
        }
        else
        {
            // A loose schematic: its own folder and the symbol folders below it.
            wxString searchPaths = m_InputFile.GetPath();
            AppendSymbolFolders( searchPaths, m_InputFile.GetPath() );
            m_properties["sym_search_paths"] = UTF8( searchPaths );

            ImportIntoEditor( m_InputFile.GetFullPath(), FRAME_SCH, aImportedSchFileType );
            ImportSingleFile( PCB_T, aImportedPcbFileType );
        }
    }
    else
    {
        ImportSingleFile( SCHEMATIC_T, aImportedSchFileType );
        ImportSingleFile( PCB_T, aImportedPcbFileType );
    }
}


// Copies the matches of all listed extensions into the target folder but sends just the first; a
// type other than schematic or board does nothing.
void PROJECT_IMPORT_HELPER::ImportSingleFile( ORVIL_T aFT, int aImportedFileType )
{
    const std::vector<wxString>* extensions = nullptr;
    FRAME_T                      frameType;

    if( aFT == SCHEMATIC_T )
    {
        extensions = &m_schExtensions;
        frameType = FRAME_SCH;
    }
    else if( aFT == PCB_T )
    {
        extensions = &m_pcbExtensions;
        frameType = FRAME_PCB_EDITOR;
    }
    else
    {
        return;
    }

    wxString              found;
    std::vector<wxString> copies;

    for( const wxString& extension : *extensions )
    {
        wxFileName candidate( m_InputFile );
        // "INPUT" stands for the extension of the chosen file, so that one archive can serve both
        // editors.
        candidate.SetExt( extension == wxS( "INPUT" ) ? m_InputFile.GetExt() : extension );

        if( !candidate.FileExists() && !findSiblingAnyCase( candidate ) )
            continue;

        wxFileName target( m_TargetProj.GetPath(), candidate.GetFullName() );

        // A file already in the target folder is neither overwritten nor noted in copies, so the
        // removal below leaves it alone. That also covers an input chosen from the target folder
        // itself: it is sent in place and stays.
        if( !target.Exists() && CopyImportFile( candidate.GetFullPath(), target.GetFullPath() ) )
            copies.push_back( target.GetFullPath() );

        if( found.IsEmpty() && target.FileExists() )
            found = target.GetFullPath();
    }

    if( !found.IsEmpty() )
        ImportIntoEditor( found, frameType, aImportedFileType );

    // The copies go as soon as the mail call has returned, so the editor has to have read its file
    // by then. A copy that cannot be removed stays without a message.
    wxLogNull quiet;

    for( const wxString& copy : copies )
        wxRemoveFile( copy );
}


void PROJECT_IMPORT_HELPER::ImportEasyEdaProProject()
{
    wxString ext = m_InputFile.GetExt();

    if( ext != wxS( "epro" ) && ext != wxS( "zip" ) )
        return;

    std::vector<IMPORT_PROJECT_COMBINATION> rows = ReadEasyEdaProCombinations( m_InputFile.GetFullPath() );

    if( rows.size() > 1 )
        rows = DIALOG_IMPORT_CHOOSE_PROJECT::RunModal( m_frame, rows );

    // Both keys are written in either case; ids are taken only when exactly one combination
    // remains after the choice.
    if( rows.size() == 1 )
    {
        m_properties["pcb_id"] = UTF8( rows[0].pcbId );
        m_properties["sch_id"] = UTF8( rows[0].schematicId );
    }
    else
    {
        m_properties["pcb_id"] = UTF8( "" );
        m_properties["sch_id"] = UTF8( "" );
    }
}


std::vector<IMPORT_PROJECT_COMBINATION> PROJECT_IMPORT_HELPER::ReadEasyEdaProCombinations( const wxString& aPath )
{
    nlohmann::json project = ReadProjectOrDeviceFile( aPath );

    // A library archive has a description too, but no boards or schematics.
    try
    {
        return ProjectToSelectorDialog( project, false, false );
    }
    catch( const nlohmann::json::exception& e )
    {
        // Turned into an IO_ERROR because that is the type ImportForeignProject catches.
        throw IO_ERROR( wxString::Format( _( "'%s' does not hold an EasyEDA (JLCEDA) Pro project (%s)." ), aPath,
                                          wxString::FromUTF8( e.what() ) ) );
    }
}


// Null covers both a helper without a switchboard and an editor that cannot be made, so callers
// need one test before they use m_qoway.
wxWindow* PROJECT_IMPORT_HELPER::editorFrame( FRAME_T aFrameType )
{
    if( !m_qoway )
        return nullptr;

    try
    {
        return m_qoway->Player( aFrameType, true );
    }
    catch( const IO_ERROR& e )
    {
        // That side is left out; the other one still goes.
        wxLogTrace( wxS( "ORVIL_IMPORT" ), wxS( "No editor of frame type %d: %s" ), (int) aFrameType, e.What() );
        return nullptr;
    }
}


void PROJECT_IMPORT_HELPER::ImportIntoEditor( const wxString& aFile, FRAME_T aFrameType, int aImportedFileType )
{
    wxWindow* frame = editorFrame( aFrameType );

    if( !frame )
        return;

    std::string payload = MakeImportFilePayload( aImportedFileType, aFile, m_properties );
    m_qoway->SendMail( aFrameType, MAIL_IMPORT_FILE, payload, m_frame, false );

    // The mail has gone out whatever kind of window this is; only showing and raising it need a
    // top-level one.
    if( wxTopLevelWindow* window = dynamic_cast<wxTopLevelWindow*>( frame ) )
    {
        if( !window->IsShown() )
            window->Show( true );

        if( window->IsIconized() )
            window->Iconize( false );

        window->Raise();
    }
}


void PROJECT_IMPORT_HELPER::AddLibrariesToEditor( const std::set<wxString>& aLibs, FRAME_T aFrameType )
{
    if( !editorFrame( aFrameType ) )
        return;

    // Relative library paths are resolved against the folder of the foreign file, not that of the
    // new project.
    std::string payload = MakeAddLocalLibPayload( m_InputFile.GetPath(), aLibs );
    m_qoway->SendMail( aFrameType, MAIL_ADD_LOCAL_LIB, payload, m_frame, false );
}


void PROJECT_IMPORT_HELPER::ImportPadsFiles()
{
    m_properties.clear();

    PADS_FILE_PAIR pair = PadsFindProjectFiles( m_InputFile.GetFullPath() );

    if( pair.schematicFile.IsEmpty() && pair.boardFile.IsEmpty() )
        return;

    std::vector<wxString> copies;

    const struct
    {
        wxString file;
        FRAME_T  frameType;
        int      fileType;
    } sides[] = { { pair.schematicFile, FRAME_SCH, 11 }, { pair.boardFile, FRAME_PCB_EDITOR, 17 } };

    for( const auto& side : sides )
    {
        if( side.file.IsEmpty() )
            continue;

        wxFileName target( m_TargetProj.GetPath(), wxFileName( side.file ).GetFullName() );

        // Same rule as in ImportSingleFile: only copies made here are noted for removal, while a
        // file already there is sent as it is.
        if( !target.Exists() && CopyImportFile( side.file, target.GetFullPath() ) )
            copies.push_back( target.GetFullPath() );

        if( target.FileExists() )
            ImportIntoEditor( target.GetFullPath(), side.frameType, side.fileType );
    }

    wxLogNull quiet;

    for( const wxString& copy : copies )
        wxRemoveFile( copy );
}


wxString PROJECT_IMPORT_HELPER::locateFile( const wxString& aTitle, const wxString& aWildcard,
                                            const wxString& aFolder )
{
    // A question set with SetLocateQuestion replaces the dialog entirely, so its answer need not
    // be an existing file.
    if( m_locate )
        return m_locate( aTitle, aWildcard, aFolder );

    wxFileDialog dialog( m_frame, aTitle, aFolder, wxEmptyString, aWildcard, wxFD_OPEN | wxFD_FILE_MUST_EXIST );
    return dialog.ShowModal() == wxID_OK ? dialog.GetPath() : wxString();
}
