/*
 * Checks how a draw frame takes over settings, writes them back and reacts when they change, from
 * units and search data to canvas type, auto save, canvas scale and colour theme. The tests build
 * a TEST_DRAW_FRAME from the fixture's m_qoway, change its own settings object or the common
 * settings, and read the outcome from the frame, its status bar, a journal or the settings. The
 * common settings belong to the whole process, so a value changed in one test can reach the next;
 * the guard here puts back the appearance part only. Some results appear only once the frame is
 * destroyed or pending events are run, which is why scopes and call order matter.
 */
#include <clocale>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/timer.h>

#include <color_settings.h>
#include <common_settings.h>
#include <eda_item.h>
#include <gal/graphics_abstraction_layer.h>
#include <gal/opengl/opengl_gal.h>
#include <gal/zoom_controller.h>
#include <pgm_base.h>
#include <settings_manager.h>
#include <tool/action_manager.h>
#include <tool/actions.h>
#include <view/view.h>

#include "assert_recorder.h"
#include "modal_capture.h"
#include "test_draw_frame.h"
#include "test_env.h"
#include "../tool_manager/tool_test_tools.h"

namespace
{
/// Keeps the common settings the tests change and puts them back after.
class COMMON_GUARD
{
public:
    COMMON_GUARD() : m_common( *Pgm().GetCommonSettings() ), m_saved( m_common.m_Appearance ) {}
    // Runs after the test body, also when an ASSERT leaves it early. Other parts of the common
    // settings, such as m_CanvasBackend or m_Backup, are not covered.
    ~COMMON_GUARD() { m_common.m_Appearance = m_saved; }

private:
    // Must stay declared before m_saved: members are initialised in declaration order, and m_saved
    // is copied through this reference.
    COMMON_SETTINGS&            m_common;
    COMMON_SETTINGS::APPEARANCE m_saved;
};


// The guard is a member, so it is built after DRAW_FRAME_TEST_BASE and destroyed before it. Pgm()
// is therefore asked for its settings only once the base is set up.
class GuiDrawFrameSettings : public ::testing::Test, protected DRAW_FRAME_TEST_BASE
{
protected:
    COMMON_GUARD m_guard;
};


// No tool manager is made here, so the frame has to change the units itself. Inches go to
// millimetres and each other unit in the table goes to inches, so mils do not lead to millimetres
// directly.
TEST_F( GuiDrawFrameSettings, ToggleWithoutUnitsToolFlipsBetweenInchesAndMillimetres )
{
    TEST_DRAW_FRAME frame( &m_qoway );
    std::vector<int> events;
    frame.Bind( EDA_EVT_UNITS_CHANGED, [&]( wxCommandEvent& aEvent ) { events.push_back( aEvent.GetInt() ); } );

    struct CASE
    {
        EDA_UNITS   from;
        EDA_UNITS   to;
        const char* field;
    };

    const std::vector<CASE> cases = { { EDA_UNITS::INCH, EDA_UNITS::MM, "mm" },
                                      { EDA_UNITS::MM, EDA_UNITS::INCH, "inches" },
                                      { EDA_UNITS::MILS, EDA_UNITS::INCH, "inches" },
                                      { EDA_UNITS::DEGREES, EDA_UNITS::INCH, "inches" } };

    for( const CASE& c : cases )
    {
        frame.SetUserUnits( c.from );
        // Drops whatever SetUserUnits reported, so that the list holds only what the toggle sends.
        events.clear();
        frame.ToggleUnitsSystem();

        EXPECT_EQ( frame.GetUserUnits(), c.to );
        // Exactly one event is expected, with the new unit as its integer value. A second
        // notification would make the vectors differ in length.
        EXPECT_EQ( events, std::vector<int>{ static_cast<int>( c.to ) } );
        EXPECT_EQ( frame.GetStatusBar()->GetStatusText( 5 ), wxString( c.field ) );
    }
}


TEST_F( GuiDrawFrameSettings, UnitPairsWithoutUnitsTool )
{
    TEST_DRAW_FRAME frame( &m_qoway );

    struct CASE
    {
        EDA_UNITS user;
        EDA_UNITS primary;
        EDA_UNITS secondary;
    };

    // The secondary unit comes from the other system: inches and mils pair with millimetres, while
    // millimetres pair with mils and not with inches.
    const std::vector<CASE> cases = { { EDA_UNITS::INCH, EDA_UNITS::INCH, EDA_UNITS::MM },
                                      { EDA_UNITS::MILS, EDA_UNITS::MILS, EDA_UNITS::MM },
                                      { EDA_UNITS::MM, EDA_UNITS::MM, EDA_UNITS::MILS } };

    for( const CASE& c : cases )
    {
        frame.SetUserUnits( c.user );
        // UNSCALED is not an expected result in the table, so an output the call left unwritten
        // fails the comparison.
        EDA_UNITS primary = EDA_UNITS::UNSCALED;
        EDA_UNITS secondary = EDA_UNITS::UNSCALED;
        frame.GetPrimaryAndSecondaryUnits( primary, secondary );
        EXPECT_EQ( primary, c.primary );
        EXPECT_EQ( secondary, c.secondary );
    }
}


TEST_F( GuiDrawFrameSettings, UnitsSettingsRunTheUnitsActions )
{
    JOURNAL         journal;
    TEST_DRAW_FRAME frame( &m_qoway );
    TOOL_MANAGER*   manager = frame.MakeToolManager();

    // Makes a handler that writes one fixed word to the journal. The pointer is captured by value,
    // which is enough because the callers pass string literals.
    auto note = []( const char* aText )
    {
        return [aText]( SCRIPTED_TOOL& aTool, const TOOL_EVENT& )
        {
            aTool.Note( aText );
            return 0;
        };
    };

    auto* recorder = new SCRIPTED_TOOL( "test.UnitsRecorder", journal );
    recorder->On( ACTIONS::imperialUnits.MakeEvent(), note( "imperial" ) )
            .On( ACTIONS::mils.MakeEvent(), note( "mils" ) )
            .On( ACTIONS::metricUnits.MakeEvent(), note( "metric" ) );
    manager->RegisterTool( recorder );
    manager->InitTools();

    // 0 and 5 have their own actions. 1 and 3 both end in the metric one, so metric is not tied to
    // a single stored number.
    const std::vector<std::pair<int, std::string>> cases = { { 0, "imperial" }, { 5, "mils" }, { 1, "metric" },
                                                             { 3, "metric" } };

    for( const auto& [units, action] : cases )
    {
        // Emptied for each case, so the comparison below shows that this one call ran exactly one
        // action, with nothing left from start-up or the previous case.
        journal.clear();
        frame.m_settings.m_Units.units = units;
        frame.ApplyUnitsSettings( &frame.m_settings );
        EXPECT_EQ( journal, std::vector<std::string>{ "test.UnitsRecorder: " + action } ) << units;
    }
}


TEST_F( GuiDrawFrameSettings, LoadAppendsAndSaveKeepsTheFirstTenHistoryEntries )
{
    TEST_DRAW_FRAME    frame( &m_qoway );
    APP_SETTINGS_BASE& cfg = frame.m_settings;

    cfg.m_Units.units = 5;
    cfg.m_MaxUndoItems = 12;
    cfg.m_FindReplace.find_string = wxS( "U1" );
    cfg.m_FindReplace.replace_string = wxS( "U2" );
    cfg.m_FindReplace.match_mode = 3;
    cfg.m_FindReplace.match_case = true;
    cfg.m_FindReplace.replace_mode = true;
    cfg.m_FindReplace.find_history = { wxS( "a" ), wxS( "b" ) };
    cfg.m_FindReplace.replace_history = { wxS( "c" ) };

    // Present before loading, so the history must end up with 1 + 2 = 3 entries: "kept", "a", "b".
    // Had loading replaced the list, there would be two.
    frame.m_findHistory.Add( wxS( "kept" ) );
    frame.LoadSettings( &cfg );

    EXPECT_EQ( frame.GetUserUnits(), EDA_UNITS::MILS );
    EXPECT_EQ( frame.GetMaxUndoItems(), 12 );
    EXPECT_EQ( frame.GetSearchData().findText, wxS( "U1" ) );
    EXPECT_EQ( frame.GetSearchData().replaceText, wxS( "U2" ) );
    EXPECT_EQ( frame.GetSearchData().searchMode, EDA_SEARCH_MODE::SEARCH_REGULAR_EXPRESSION );
    EXPECT_TRUE( frame.GetSearchData().caseSensitive );
    EXPECT_TRUE( frame.GetSearchData().replaceMode );
    // An ASSERT, because the lines below index into the history and would read past its end if it
    // were shorter.
    ASSERT_EQ( frame.m_findHistory.size(), 3u );
    EXPECT_EQ( frame.m_findHistory[0], wxS( "kept" ) );
    EXPECT_EQ( frame.m_findHistory[2], wxS( "b" ) );
    EXPECT_EQ( frame.m_replaceHistory.size(), 1u );

    // Save: twelve entries, the first ten kept unchanged, also a text the C locale cannot encode.
    std::string oldLocale = setlocale( LC_CTYPE, nullptr );
    // The old name is copied into a string first, since a later setlocale call may overwrite the
    // buffer the earlier one returned.
    setlocale( LC_CTYPE, "C" );
    frame.m_findHistory.Clear();

    for( int i = 0; i < 12; ++i )
        frame.m_findHistory.Add( wxString::Format( wxS( "net%d" ), i ) );

    // Index 1 lies within the ten entries that are kept, so this text must come through the save.
    // A conversion through the C locale's narrow encoding would lose the first letter.
    frame.m_findHistory[1] = wxString::FromUTF8( "Ω-net" );
    frame.GetSearchData().findText = wxS( "R7" );
    // The search mode and the case flag are set to differ from the loaded 3 and true, so the last
    // two checks can tell that saving left the stored values alone.
    frame.GetSearchData().searchMode = EDA_SEARCH_MODE::SEARCH_PLAIN;
    frame.GetSearchData().caseSensitive = false;
    frame.GetSearchData().replaceMode = false;
    frame.SetUserUnits( EDA_UNITS::INCH );
    frame.SetMaxUndoItems( 40 );

    frame.SaveSettings( &cfg );
    // Put back before the checks: the ASSERT below may leave the test early, and the C locale
    // would then stay in force for later tests.
    setlocale( LC_CTYPE, oldLocale.c_str() );

    // Of net0 to net11 the front is kept, so net10 and net11 are dropped and the last entry saved
    // is net9.
    ASSERT_EQ( cfg.m_FindReplace.find_history.size(), 10u );
    EXPECT_EQ( cfg.m_FindReplace.find_history[0], wxS( "net0" ) );
    EXPECT_EQ( cfg.m_FindReplace.find_history[1], wxString::FromUTF8( "Ω-net" ) );
    EXPECT_EQ( cfg.m_FindReplace.find_history[9], wxS( "net9" ) );
    // "c" was in the settings before the save and in the frame's history through the load. One
    // entry afterwards shows that saving replaces the stored list and does not append to it.
    EXPECT_EQ( cfg.m_FindReplace.replace_history, std::vector<wxString>{ wxS( "c" ) } );
    EXPECT_EQ( cfg.m_FindReplace.find_string, wxS( "R7" ) );
    EXPECT_FALSE( cfg.m_FindReplace.replace_mode );
    EXPECT_EQ( cfg.m_Units.units, 0 );
    EXPECT_EQ( cfg.m_MaxUndoItems, 40 );

    // Match mode and case are not written here.
    EXPECT_EQ( cfg.m_FindReplace.match_mode, 3 );
    EXPECT_TRUE( cfg.m_FindReplace.match_case );
}


TEST_F( GuiDrawFrameSettings, CanvasTypeIsStoredAtDestructionByEditorFramesOnly )
{
    COMMON_SETTINGS* common = Pgm().GetCommonSettings();
    SCOPED_ENV       noVariable( wxS( "ORVIL_SOFTWARE_RENDERING" ) );

    struct CASE
    {
        FRAME_T     type;
        const char* env;
        int         stored; ///< canvas type in the settings afterwards (starting from 1)
    };

    // Starting from 1, a frame that stores its software canvas leaves 2. The calculator frame
    // leaves 1, and so does an editor frame while the variable is set. "0" works like "yes": it
    // matters that the variable is set, not what it says.
    const std::vector<CASE> cases = { { FRAME_PCB_EDITOR, nullptr, 2 },
                                      { FRAME_SCH, nullptr, 2 },
                                      { FRAME_CALCULATOR, nullptr, 1 },
                                      { FRAME_PCB_EDITOR, "0", 1 },
                                      { FRAME_PCB_EDITOR, "yes", 1 } };

    for( const CASE& c : cases )
    {
        // Reset for each case, because an earlier one may have left 2 behind.
        common->m_CanvasBackend = 1;
        // Declared outside the inner block so that the variable is still set while the frame's
        // destructor runs, which is when the type is stored.
        std::unique_ptr<SCOPED_ENV> env;

        if( c.env )
            env = std::make_unique<SCOPED_ENV>( wxS( "ORVIL_SOFTWARE_RENDERING" ), wxString( c.env ) );

        {
            // The block ends the frame's life before the check below. Read any earlier, the
            // setting would still be 1.
            TEST_DRAW_FRAME frame( &m_qoway, c.type );
            frame.MakeCanvas();
            frame.SwitchCanvasType( EDA_DRAW_FRAME::CANVAS_SOFTWARE );
            EXPECT_EQ( frame.GetCanvasType(), EDA_DRAW_FRAME::CANVAS_SOFTWARE );
        }

        EXPECT_EQ( common->m_CanvasBackend, c.stored ) << c.type << " " << ( c.env ? c.env : "" );
    }
}


TEST_F( GuiDrawFrameSettings, FailedAcceleratedSwitchFallsBackForTheWholeProcess )
{
    // The fallback lasts for the life of the process: try it in a child.
    int status = RunInChild(
            [&]()
            {
                SCOPED_ENV       noVariable( wxS( "ORVIL_SOFTWARE_RENDERING" ) );
                COMMON_SETTINGS* common = Pgm().GetCommonSettings();
                common->m_CanvasBackend = 1;
                // Gives the OpenGL feature check an error to report, so the accelerated canvas
                // asked for by backend 1 cannot be started.
                QOGFX::OPENGL_GAL::SetFeatureCheckError( wxS( "no shaders" ) );
                MODAL_CAPTURE    boxes;

                // Created with new so that the test can choose the moment of destruction, after
                // the stored backend has been set to 0.
                auto* first = new TEST_DRAW_FRAME( &m_qoway );
                first->MakeCanvas();
                first->CommonSettingsChanged( 0 );

                EXPECT_TRUE( EDA_DRAW_FRAME::AcceleratedCanvasFailed() );
                EXPECT_EQ( first->GetCanvasType(), EDA_DRAW_FRAME::CANVAS_SOFTWARE );
                EXPECT_EQ( first->GetDrawPanel()->GetBackend(), EDA_DRAW_PANEL_GAL::GAL_TYPE_CAIRO );

                // Another frame picks the software canvas where the settings say accelerated.
                TEST_DRAW_FRAME second( &m_qoway );
                second.pickCanvasType();
                EXPECT_EQ( second.m_backendType, EDA_DRAW_FRAME::CANVAS_SOFTWARE );

                // And no frame stores its canvas type any more.
                common->m_CanvasBackend = 0;
                delete first;
                // A frame that still stored its software canvas would have left 2 here, as in the
                // editor cases of the test above.
                EXPECT_EQ( common->m_CanvasBackend, 0 );
            } );

    // Expectations that fail in the child are recorded in the child's memory, so the exit status
    // has to carry the outcome to this process.
    EXPECT_EQ( status, 0 );
    // The flag was set in the child only. Here it must still be clear, or later tests in this
    // process would no longer get an accelerated canvas.
    EXPECT_FALSE( EDA_DRAW_FRAME::AcceleratedCanvasFailed() );
}


TEST_F( GuiDrawFrameSettings, CommonSettingsChangeRestartsAutoSaveAndReloadsInputSettings )
{
    TEST_DRAW_FRAME frame( &m_qoway );
    frame.MakeCanvas();
    frame.SwitchCanvasType( EDA_DRAW_FRAME::CANVAS_SOFTWARE );

    frame.SetAutoSaveSupported( true );
    frame.StartAutoSaveTimer( 50000 );
    // 2 is the value for the software canvas already in use, so the settings change has no reason
    // to switch it. An auto save interval of 0 must stop the timer started above.
    Pgm().GetCommonSettings()->m_CanvasBackend = 2;
    Pgm().GetCommonSettings()->m_Backup.auto_save_interval = 0;

    // With automatic speed off, the frame needs a constant zoom controller. The speed is scaled by
    // a thousandth: 9 gives 0.009.
    Pgm().GetCommonSettings()->m_ZoomSpeedAuto = false;
    Pgm().GetCommonSettings()->m_ZoomSpeed = 9;
    frame.CommonSettingsChanged( 0 );
    // Set by hand, since the fixture's guard does not cover the zoom settings.
    Pgm().GetCommonSettings()->m_ZoomSpeedAuto = true;

    EXPECT_FALSE( frame.AutoSaveTimerRunning() );
    EXPECT_FALSE( frame.AutoSaveArmed() );
    auto* zoom = dynamic_cast<QOGFX::CONSTANT_ZOOM_CONTROLLER*>(
            frame.GetDrawPanel()->GetViewControls()->GetZoomController() );
    // The cast gives null for any other kind of controller, so this has to stop the test before
    // the scale is read.
    ASSERT_TRUE( zoom );
    EXPECT_DOUBLE_EQ( zoom->GetScale(), 0.009 );
    EXPECT_EQ( frame.GetCanvasType(), EDA_DRAW_FRAME::CANVAS_SOFTWARE );

    Pgm().GetCommonSettings()->m_Backup.auto_save_interval = 7;
    // Starts with 50000 again, so the 7000 checked below can only come from the settings: 7
    // seconds turned into milliseconds.
    frame.StartAutoSaveTimer( 50000 );
    frame.CommonSettingsChanged( 0 );
    EXPECT_TRUE( frame.AutoSaveTimerRunning() );
    EXPECT_EQ( frame.AutoSaveInterval(), 7000 );
    Pgm().GetCommonSettings()->m_Backup.auto_save_interval = 600;
}


TEST_F( GuiDrawFrameSettings, UnitsCheckMarksNeedAnActionManager )
{
    TEST_DRAW_FRAME frame( &m_qoway );

    {
        // Catches the assertion raised because the frame has no action manager yet. It ends with
        // this block, before the call that is expected to work.
        ASSERT_RECORDER recorder;
        frame.setupUIConditions();
        EXPECT_TRUE( recorder.Has( wxS( "setupUIConditions" ), wxS( "mgr" ) ) ) << recorder.Describe();
    }

    TOOL_MANAGER* manager = frame.MakeToolManager();
    frame.setupUIConditions();

    SELECTION  selection;
    // An action without a registered condition counts as unchecked, so the expectations of true
    // also prove that its condition was registered.
    const auto checked = [&]( const TOOL_ACTION& aAction )
    {
        const ACTION_CONDITIONS* cond = manager->GetActionManager()->GetCondition( aAction );
        return cond && cond->checkCondition( selection );
    };

    frame.SetUserUnits( EDA_UNITS::MILS );
    EXPECT_TRUE( checked( ACTIONS::mils ) );
    EXPECT_FALSE( checked( ACTIONS::metricUnits ) );
    EXPECT_FALSE( checked( ACTIONS::imperialUnits ) );

    // setupUIConditions is not called again: the conditions look at the frame's units when they
    // are evaluated, not when they were set up.
    frame.SetUserUnits( EDA_UNITS::MM );
    EXPECT_TRUE( checked( ACTIONS::metricUnits ) );
    EXPECT_FALSE( checked( ACTIONS::mils ) );
}


TEST_F( GuiDrawFrameSettings, ActivationRepaintsTheCanvasLaterAndOnlyIfItStillExists )
{
    TEST_DRAW_FRAME frame( &m_qoway );
    frame.MakeCanvas();
    EDA_DRAW_PANEL_GAL* canvas = frame.GetDrawPanel();

    wxActivateEvent inactive( wxEVT_ACTIVATE, false );
    frame.GetEventHandler()->ProcessEvent( inactive );
    // No event loop runs in the test, so deferred calls have to be run by hand. Without this the
    // zero below would prove nothing about deactivation.
    wxTheApp->ProcessPendingEvents();
    EXPECT_EQ( canvas->GetPaintEventCount(), 0u );

    // The canvas is not on screen: the flag lets the one deferred repaint through.
    wxActivateEvent active( wxEVT_ACTIVATE, true );
    frame.GetEventHandler()->ProcessEvent( active );
    EXPECT_TRUE( canvas->GetForcePaintOnce() );
    // Still zero straight after the event: the handler only sets the flag and queues the repaint,
    // which the next call to ProcessPendingEvents carries out.
    EXPECT_EQ( canvas->GetPaintEventCount(), 0u );

    wxTheApp->ProcessPendingEvents();
    EXPECT_EQ( canvas->GetPaintEventCount(), 1u );
    EXPECT_FALSE( canvas->GetForcePaintOnce() );

    // A canvas gone before the deferred call runs is not touched.
    frame.GetEventHandler()->ProcessEvent( active );
    // Removes the canvas while a repaint is queued for it. The local pointer must not be used from
    // here on; getting to the end without a crash is the result.
    frame.DropCanvas();
    wxTheApp->ProcessPendingEvents();
    SUCCEED();
}


TEST_F( GuiDrawFrameSettings, MoveToAnotherScaleMarksTheCanvasDirty )
{
    TEST_DRAW_FRAME frame( &m_qoway );
    frame.MakeCanvas();
    QOGFX::VIEW*     view = frame.GetDrawPanel()->GetView();
    COMMON_SETTINGS* common = Pgm().GetCommonSettings();

    common->m_Appearance.canvas_scale = 1.0;
    // Takes over scale 1.0 before the first move, so that this move finds nothing changed and must
    // leave the cached target clean.
    frame.GetGalDisplayOptions().ReadCommonConfig( *common, &frame );
    view->ClearTargetsDirty();

    wxMoveEvent move;
    frame.OnFrameMove( move );
    EXPECT_FALSE( view->IsTargetDirty( QOGFX::TARGET_CACHED ) );

    common->m_Appearance.canvas_scale = 2.0;
    frame.OnFrameMove( move );
    EXPECT_EQ( frame.GetGalDisplayOptions().m_scaleFactor, 2.0 );

    // The new scale affects all the targets, not just the cached one checked above.
    for( int target = 0; target < QOGFX::TARGETS_NUMBER; ++target )
        EXPECT_TRUE( view->IsTargetDirty( target ) ) << target;

    common->m_Appearance.canvas_scale = 0.0;
}


TEST_F( GuiDrawFrameSettings, LanguageChangeRecaptionsOnlyExistingPanes )
{
    TEST_DRAW_FRAME frame( &m_qoway );
    frame.ShowChangedLanguage(); // no panes: nothing to do

    // Both panels are children of the frame, which deletes them, so the test must not.
    auto* search = new wxPanel( &frame );
    auto* properties = new wxPanel( &frame );
    frame.GetAuiManager().AddPane( search, wxAuiPaneInfo().Name( wxS( "search" ) ).Caption( wxS( "old" ) ) );
    frame.GetAuiManager().AddPane( properties, wxAuiPaneInfo().Name( wxS( "props" ) ).Caption( wxS( "old" ) ) );
    frame.m_findPane = search;
    frame.m_propertiesPane = properties;

    frame.ShowChangedLanguage();
    EXPECT_EQ( frame.GetAuiManager().GetPane( search ).caption, wxS( "Search" ) );
    EXPECT_EQ( frame.GetAuiManager().GetPane( properties ).caption, wxS( "Properties" ) );
}


TEST_F( GuiDrawFrameSettings, ColourThemeIsFetchedOnceUnlessForced )
{
    TEST_DRAW_FRAME frame( &m_qoway );
    COLOR_SETTINGS* theme = frame.GetColourTheme();
    ASSERT_NE( theme, nullptr );
    EXPECT_EQ( theme->GetFilename(), wxS( "user" ) );
    // The same pointer comes back without force. The forced call must give the object that the
    // settings manager holds for "user".
    EXPECT_EQ( frame.GetColourTheme(), theme );
    EXPECT_EQ( frame.GetColourTheme( true ), Pgm().GetSettingsManager().GetColorSettings( wxS( "user" ) ) );
}
} // namespace
