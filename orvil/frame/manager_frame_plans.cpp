/*
 * Turns lists of file names into plans of what to open, and a count into badge text, without
 * opening anything. The results are plain values that the caller carries out, and the functions
 * share no state.
 */
#include <frame/manager_frame_plans.h>

#include <set>

#include <file_ext.h>

#include <app/startup.h>


// With the project file, a schematic and that same schematic again all open, count is 2 and steps
// has two entries: the project file with NONE and the schematic once. If the project file alone is
// open, count stays 0 and the plan comes back empty.
SESSION_RESTORE_PLAN PlanSessionRestore( const std::vector<PROJECT_LOCAL_SETTINGS::FILE_STATE>& aStates )
{
    SESSION_RESTORE_PLAN plan;
    const wxString       projectExt = wxString::FromUTF8( FILEEXT::ProjectFileExtension );

    for( const PROJECT_LOCAL_SETTINGS::FILE_STATE& state : aStates )
    {
        if( state.open && !state.fileName.EndsWith( projectExt ) )
            ++plan.count;
    }

    if( plan.count == 0 )
        return plan;

    std::set<wxString> handled;

    for( const PROJECT_LOCAL_SETTINGS::FILE_STATE& state : aStates )
    {
        // A closed entry is skipped before its name is inserted, so it cannot hide a later open
        // entry with the same name.
        if( !state.open || !handled.insert( state.fileName ).second )
            continue;

        SESSION_RESTORE_PLAN::STEP step{ state.fileName, SESSION_RESTORE_PLAN::EDITOR::NONE };
        std::string                ext = wxFileName( state.fileName ).GetExt().utf8_string();

        if( ext == FILEEXT::LegacySchematicFileExtension || ext == FILEEXT::OrvilSchematicFileExtension )
            step.editor = SESSION_RESTORE_PLAN::EDITOR::SCHEMATIC;
        else if( ext == FILEEXT::LegacyPcbFileExtension || ext == FILEEXT::OrvilPcbFileExtension )
            step.editor = SESSION_RESTORE_PLAN::EDITOR::BOARD;

        plan.steps.push_back( step );
    }

    return plan;
}


DROPPED_FILES_PLAN PlanDroppedFiles( const std::vector<wxFileName>& aFiles )
{
    DROPPED_FILES_PLAN plan;

    // A full pass of its own, so a project file wins wherever it stands in the drop: after two
    // Gerber files it still leaves both lists empty.
    for( const wxFileName& file : aFiles )
    {
        if( ORVIL_STARTUP::IsProjectFileName( file ) )
        {
            plan.projectFile = file.GetFullPath();
            return plan;
        }
    }

    for( const wxFileName& file : aFiles )
    {
        std::string ext = file.GetExt().utf8_string();

        // Each path stays one argument of the viewer: it is never joined into a command text.
        if( ext == FILEEXT::GerberJobFileExtension || ext == FILEEXT::DrillFileExtension
            || FILEEXT::IsGerberFileExtension( ext ) )
        {
            plan.viewerFiles.push_back( file.GetFullPath() );
        }
        else
        {
            plan.otherFiles.push_back( file );
        }
    }

    return plan;
}


wxString PcmBadgeText( int aPendingUpdates )
{
    if( aPendingUpdates < 1 )
        return wxEmptyString;

    return wxString::Format( wxS( "%d" ), aPendingUpdates );
}
