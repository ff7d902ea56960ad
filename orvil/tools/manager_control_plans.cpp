/*
 * Works out what the project manager does with a chosen file name, the recent templates, a
 * display's area or a container's sub-boards, without opening or creating anything itself. The
 * functions share no state: each returns a plan made from its arguments, except
 * RememberRecentTemplate, which edits the caller's list in place. ORVIL_MANAGER_CONTROL passes the
 * result of its open dialog through PlanChosenProject before the frame opens the project.
 */
#include <tools/manager_control_plans.h>

#include <algorithm>

#include <wx/filename.h>

#include <file_ext.h>
#include <project_file.h>

namespace
{
constexpr int AGENT_WIDTH = 500;
constexpr int NARROW_DISPLAY_WIDTH = 1499; ///< at or below it the agent takes a third
} // namespace


std::optional<wxString> PlanChosenProject( const wxString& aChosen )
{
    if( aChosen.IsEmpty() )
        return std::nullopt;

    wxFileName file( aChosen );
    file.Normalize( wxPATH_NORM_DOTS | wxPATH_NORM_TILDE | wxPATH_NORM_ABSOLUTE );

    if( !file.FileExists() )
        return std::nullopt;

    // The comparison below is case-sensitive, so "motor.PRO" is turned down.
    wxString ext = file.GetExt();

    if( ext != wxString::FromUTF8( FILEEXT::ProjectFileExtension )
        && ext != wxString::FromUTF8( FILEEXT::LegacyProjectFileExtension ) )
    {
        return std::nullopt;
    }

    return file.GetFullPath();
}


wxFileName PlanNewProjectFile( const wxString& aChosen, bool aCreateNewDir )
{
    wxFileName file( aChosen );
    const wxString projectExt = wxString::FromUTF8( FILEEXT::ProjectFileExtension );

    // "motor.rev2" is the project "motor.rev2", not "motor" with an odd extension.
    if( !file.GetExt().IsEmpty() && file.GetExt() != projectExt )
        file.SetName( file.GetName() + wxS( "." ) + file.GetExt() );

    file.SetExt( projectExt );
    file.Normalize( wxPATH_NORM_DOTS | wxPATH_NORM_TILDE | wxPATH_NORM_ABSOLUTE );

    // The folder takes the name without the project extension: "/work/motor.rev2" becomes
    // "/work/motor.rev2/motor.rev2.orvil_pro".
    if( aCreateNewDir )
        file.AppendDir( file.GetName() );

    return file;
}


void RememberRecentTemplate( std::vector<wxString>& aRecent, const wxString& aFolder )
{
    const size_t RECENT_TEMPLATES_KEPT = 5;

    // Erased before the insert, so a known folder moves up instead of doubling: c put into a, b, c
    // gives c, a, b.
    aRecent.erase( std::remove( aRecent.begin(), aRecent.end(), aFolder ), aRecent.end() );
    aRecent.insert( aRecent.begin(), aFolder );

    if( aRecent.size() > RECENT_TEMPLATES_KEPT )
        aRecent.resize( RECENT_TEMPLATES_KEPT );
}


AGENT_LAYOUT PlanAgentLayout( const wxRect& aUsable )
{
    // A width of 1499 gives 499 and 1500 gives 500, so the agent's width does not jump at the
    // limit.
    int agentWidth = aUsable.width <= NARROW_DISPLAY_WIDTH ? aUsable.width / 3 : AGENT_WIDTH;

    AGENT_LAYOUT layout;
    layout.editor = wxRect( aUsable.x, aUsable.y, aUsable.width - agentWidth, aUsable.height );
    layout.agent = wxRect( aUsable.x + aUsable.width - agentWidth, aUsable.y, agentWidth, aUsable.height );
    return layout;
}


wxString SubBoardLabel( const SUB_PROJECT_INFO& aSubBoard )
{
    const wxString& shown = aSubBoard.label.IsEmpty() ? aSubBoard.name : aSubBoard.label;
    return shown + wxS( "   " ) + aSubBoard.relative_path;
}


// The active index stays 0 when nothing matches, and also for a container without sub-boards, so
// look at labels before using it.
SUB_BOARD_CHOICES PlanSubBoardChoices( PROJECT_FILE& aContainer, const wxString& aCurrentProject, bool aMarkActive )
{
    SUB_BOARD_CHOICES choices;
    int               index = 0;

    for( const SUB_PROJECT_INFO& sub : aContainer.SubProjects() )
    {
        wxString label = SubBoardLabel( sub );

        if( aMarkActive && aContainer.ResolveSubProjectPath( sub ) == aCurrentProject )
        {
            label = wxString::FromUTF8( "\xE2\x80\xA2  " ) + label;
            choices.active = index;
        }

        // labels and ids grow in step, so one index picks the matching entry in both.
        choices.labels.push_back( label );
        choices.ids.push_back( sub.uuid );
        ++index;
    }

    return choices;
}
