/*
 * Carries out the activation of a tree item, choosing from its kind an editor action, a project
 * load, a job-set window, a tree toggle or an external program. Schematics and boards need more
 * than their kind: ACTIVATION compares the path with the files of the open project or, in a
 * multi-board project, with the folders of its sub-projects. A path reaches an editor either as
 * the parameter of an action or as the payload of a mail.
 */
#include "project_tree_item.h"

#include <wx/filename.h>
#include <wx/treectrl.h>

#include <file_ext.h>
#include <launch_external.h>
#include <mail_type.h>
#include <project_file.h>
#include <qoway.h>
#include <tool/tool_manager.h>

#include <frame/orvil_manager_frame.h>
#include <tools/orvil_manager_actions.h>

#include "project_tree_pane.h"

namespace
{
/// aPath made absolute with "." and ".." resolved: its folder with a trailing separator.
wxString normalisedDir( const wxString& aPath )
{
    wxFileName fn( aPath );
    fn.Normalize( wxPATH_NORM_DOTS | wxPATH_NORM_ABSOLUTE );
    return fn.GetPathWithSep();
}


/// The first sub-project of aContainer whose folder holds aFileDir; null when none does.
const SUB_PROJECT_INFO* subProjectHolding( PROJECT_FILE& aContainer, const wxString& aFileDir )
{
    for( const SUB_PROJECT_INFO& sub : aContainer.SubProjects() )
    {
        // The separator that ends both texts keeps sibling folders apart: a file in /p/ab/ does
        // not start with /p/a/, while one in /p/a/sheets/ does and so belongs to that sub-project.
        if( aFileDir.StartsWith( normalisedDir( aContainer.ResolveSubProjectPath( sub ) ) ) )
            return &sub;
    }

    return nullptr;
}


// Holds the frame and its own copy of the path for one activation. The frame must not be null,
// since the methods use it unchecked.
class ACTIVATION
{
public:
    ACTIVATION( ORVIL_MANAGER_FRAME* aFrame, const wxString& aPath ) : m_frame( aFrame ), m_path( aPath ) {}

    void run( const TOOL_ACTION& aAction )
    {
        if( TOOL_MANAGER* tools = m_frame->GetToolManager() )
            tools->RunAction( aAction );
    }

    // The action gets the address of m_path, so its parameter is valid only as long as this object
    // lives.
    void runWithPath( const TOOL_ACTION& aAction )
    {
        if( TOOL_MANAGER* tools = m_frame->GetToolManager() )
            tools->RunAction( aAction, &m_path );
    }

    void mail( FRAME_T aFrame, MAIL_T aMail )
    {
        std::string payload( m_path.mb_str() );
        m_frame->Qoway().SendMail( aFrame, aMail, payload, nullptr );
    }

    // Sorts a schematic into the project's own hierarchy or a separate editor. If
    // /p/main.orvil_sch is the root and refers to /p/power.orvil_sch, activating the latter brings
    // up the project's editor and mails it that sheet; a schematic the root does not reach goes to
    // editOtherSch.
    void schematic()
    {
        if( PROJECT_FILE* container = m_frame->GetMultiBoardProjectFile() )
        {
            wxString   fileDir = normalisedDir( m_path );
            wxFileName project( m_frame->GetProjectFileName() );

            // GetName leaves out the extension, so main.orvil_sch matches the project file
            // main.orvil_pro. The folder is compared as well because a sub-project elsewhere may
            // use the same name.
            if( wxFileName( m_path ).GetName() == project.GetName() && fileDir == project.GetPathWithSep() )
            {
                run( ORVIL_MANAGER_ACTIONS::editMultiBoardSchematic );
                return;
            }

            if( const SUB_PROJECT_INFO* sub = subProjectHolding( *container, fileDir ) )
                m_frame->SpawnPeerSchematicEditor( sub->uuid );
            else
                runWithPath( ORVIL_MANAGER_ACTIONS::editOtherSch ); // a schematic of no board: its own editor

            return;
        }

        wxString root = m_frame->GetSchematicFileName();

        if( m_path == root )
        {
            run( ORVIL_MANAGER_ACTIONS::editSchematic );
            return;
        }

        // The hierarchy is read from disk at each activation. Without a root file the set stays
        // empty, and the schematic is treated as a separate one.
        std::set<wxString> sheets;

        if( wxFileName::FileExists( root ) )
            CollectSheetFiles( root, sheets );

        if( !sheets.count( m_path ) )
        {
            runWithPath( ORVIL_MANAGER_ACTIONS::editOtherSch );
            return;
        }

        if( !m_frame->Qoway().Player( FRAME_SCH, false ) )
        {
            run( ORVIL_MANAGER_ACTIONS::editSchematic );

            // The action may have failed to bring up the editor; the mail is sent only when there
            // is one to show the sheet.
            if( !m_frame->Qoway().Player( FRAME_SCH, false ) )
                return;
        }

        mail( FRAME_SCH, MAIL_SCH_SHOW_SHEET );
    }

    void board()
    {
        if( PROJECT_FILE* container = m_frame->GetMultiBoardProjectFile() )
        {
            if( const SUB_PROJECT_INFO* sub = subProjectHolding( *container, normalisedDir( m_path ) ) )
                m_frame->SpawnPeerPcbEditor( sub->uuid );
            else
                runWithPath( ORVIL_MANAGER_ACTIONS::editOtherPCB );

            return;
        }

        // The project's board counts as its own under the current or the legacy file name.
        if( m_path == m_frame->GetBoardFileName() || m_path == m_frame->GetLegacyBoardFileName() )
            run( ORVIL_MANAGER_ACTIONS::editPCB );
        else
            runWithPath( ORVIL_MANAGER_ACTIONS::editOtherPCB );
    }

private:
    ORVIL_MANAGER_FRAME* m_frame;
    wxString             m_path;
};
} // namespace


void PROJECT_TREE_ITEM::Activate( PROJECT_TREE_PANE* aTreePane )
{
    ORVIL_MANAGER_FRAME* frame = aTreePane ? aTreePane->GetManagerFrame() : nullptr;

    if( !frame )
        return;

    // A local copy, because the tree owns this item and a command started below may delete it.
    wxString   path = m_file;
    ACTIVATION activation( frame, path );

    switch( m_type )
    {
    case TREE_FILE_TYPE::LEGACY_PROJECT:
    case TREE_FILE_TYPE::PROJECT:
        // The root item is the project already open, so activating it does nothing.
        if( !m_parent || GetId() != m_parent->GetRootItem() )
            frame->LoadProject( wxFileName( path ) );

        break;

    case TREE_FILE_TYPE::LEGACY_SCHEMATIC:
    case TREE_FILE_TYPE::SCHEMATIC:
        activation.schematic();
        break;

    case TREE_FILE_TYPE::LEGACY_PCB:
    case TREE_FILE_TYPE::PCB:
        activation.board();
        break;

    case TREE_FILE_TYPE::GERBER:
    case TREE_FILE_TYPE::GERBER_JOB:
    case TREE_FILE_TYPE::DRILL:
    case TREE_FILE_TYPE::DRILL_NC:
    case TREE_FILE_TYPE::DRILL_XNC:
        activation.runWithPath( ORVIL_MANAGER_ACTIONS::viewGerbers );
        break;

    case TREE_FILE_TYPE::HTML:
        LaunchBrowser( path );
        break;

    case TREE_FILE_TYPE::PDF:
        OpenPDF( path );
        break;

    case TREE_FILE_TYPE::TEXT:
    case TREE_FILE_TYPE::MARKDOWN:
    case TREE_FILE_TYPE::NETLIST:
    case TREE_FILE_TYPE::REPORT:
        activation.runWithPath( ORVIL_MANAGER_ACTIONS::openTextEditor );
        break;

    case TREE_FILE_TYPE::DIRECTORY:
        if( m_parent )
        {
            if( m_parent->IsExpanded( GetId() ) )
                m_parent->Collapse( GetId() );
            else
                m_parent->Expand( GetId() );
        }

        break;

    case TREE_FILE_TYPE::DRAWING_SHEET:
        activation.runWithPath( ORVIL_MANAGER_ACTIONS::editDrawingSheet );
        break;

    case TREE_FILE_TYPE::FOOTPRINT:
        // The action carries no path. It runs first so that the editor is there when the mail
        // names the file.
        activation.run( ORVIL_MANAGER_ACTIONS::editFootprints );
        activation.mail( FRAME_FOOTPRINT_EDITOR, MAIL_FOOTPRINT_EDIT );
        break;

    case TREE_FILE_TYPE::LEGACY_SYMBOL_LIB:
    case TREE_FILE_TYPE::SYMBOL_LIB:
        activation.run( ORVIL_MANAGER_ACTIONS::editSymbols );
        activation.mail( FRAME_SYMBOL_EDITOR, MAIL_SYMBOL_LIB_EDIT );
        break;

    case TREE_FILE_TYPE::JOBSET:
        frame->OpenJobsetFile( wxFileName( path ), false, true );
        break;

    case TREE_FILE_TYPE::MULTI_BOARD_SCHEMATIC:
        activation.run( ORVIL_MANAGER_ACTIONS::editMultiBoardSchematic );
        break;

    // Kinds without a case of their own, such as ARCHIVE, go to the external launcher.
    default:
        LaunchExternal( path );
        break;
    }
}
