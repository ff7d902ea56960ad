/*
 * Presses the buttons of the maintenance page and checks what is cleared, saved and reported, in
 * memory, in the settings file and in the info bar. Each page test first builds a private program
 * object, which keeps its settings in a temporary folder; pages, dialogs and frames made
 * afterwards have to be gone before it ends. Clicks are handled at once, except that the full
 * reset queues its follow-up events. A modal hook answers a question box, and whether that box
 * appears tells if its answer was still remembered. The last test calls QOWAY directly.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <wx/app.h>
#include <wx/button.h>
#include <wx/frame.h>
#include <wx/modalhook.h>
#include <wx/richmsgdlg.h>
#include <wx/spinctrl.h>

#include <common_settings.h>
#include <dialogs/paged_dialog.h>
#include <dialogs/wx_treebook.h>
#include <file_history.h>
#include <pgm_base.h>
#include <preferences/panel_maintenance.h>
#include <qodialog.h>
#include <qoway.h>
#include <settings_manager.h>
#include <widgets/wx_infobar.h>

#include "../frame/state_test_frame.h"
#include "../widgets/widget_test_utils.h"
#include "test_env.h"

namespace
{
/// A program object of its own, with its settings in a private folder, for the life of the object.
class MAINT_PRIVATE_PGM
{
public:
    // Members are initialised in declaration order: the folder exists before XDG_CONFIG_HOME is
    // pointed at it, and both are ready before InitPgm() runs. The previous program object,
    // possibly null, is remembered before SetPgm() replaces it.
    MAINT_PRIVATE_PGM() :
            m_env( wxS( "XDG_CONFIG_HOME" ), m_config.Path() ),
            m_previous( PgmOrNull() )
    {
        m_pgm.InitPgm( false );
        SetPgm( &m_pgm );
    }

    // The old program object is put back first, so this one can no longer be reached through the
    // global while it is destroyed. The members then go in reverse order: the program, the
    // environment variable, and the folder last.
    ~MAINT_PRIVATE_PGM()
    {
        SetPgm( m_previous );
        m_pgm.Destroy();
    }

    PGM_BASE& Get() { return m_pgm; }

    wxString CommonFile() const
    {
        return m_pgm.GetSettingsManager().GetUserSettingsPath() + wxS( "/common.json" );
    }

    nlohmann::json CommonJson() const { return nlohmann::json::parse( ReadTextFile( CommonFile() ), nullptr, false ); }

private:
    TEMP_DIR   m_config;
    SCOPED_ENV m_env;
    PGM_BASE*  m_previous;
    PGM_BASE   m_pgm;
};


class OPEN_MAINTENANCE_PAGE : public PANEL_MAINTENANCE
{
public:
    using PANEL_MAINTENANCE::PANEL_MAINTENANCE;
    using PANEL_MAINTENANCE_BASE::m_cacheDuration;
    using PANEL_MAINTENANCE_BASE::m_clearFileHistory;
    using PANEL_MAINTENANCE_BASE::m_resetAll;
    using PANEL_MAINTENANCE_BASE::m_resetDialogStates;
    using PANEL_MAINTENANCE_BASE::m_resetDontShowAgain;

    void Press( wxButton* aButton )
    {
        wxCommandEvent click( wxEVT_BUTTON, aButton->GetId() );
        click.SetEventObject( aButton );
        aButton->GetEventHandler()->ProcessEvent( click );
    }
};


/// Answers message boxes with aAnswer, ticking their "do not show again" box, and counts them.
class MAINT_TICKING_HOOK : public wxModalDialogHook
{
public:
    explicit MAINT_TICKING_HOOK( int aAnswer ) : m_answer( aAnswer ) { Register(); }
    ~MAINT_TICKING_HOOK() override { Unregister(); }

    int shown = 0;

protected:
    // wxWidgets calls this before a modal dialog shows; a return value other than wxID_NONE
    // becomes the result of ShowModal() and no window appears. The box is ticked by setting its
    // check box again with the same text and the value true.
    int Enter( wxDialog* aDialog ) override
    {
        ++shown;

        if( wxRichMessageDialog* box = dynamic_cast<wxRichMessageDialog*>( aDialog ) )
            box->ShowCheckBox( box->GetCheckBoxText(), true );

        return m_answer;
    }

    void Exit( wxDialog* ) override {}

private:
    int m_answer;
};


/// How many times the remembered question is shown when asked once.
int askRemembered()
{
    // Gives 1 if the box came up and 0 if a remembered answer took its place. Asking also changes
    // the state: the hook ticks the box, so the answer is remembered from then on. Right after a
    // clear, two calls in a row give 1 and then 0.
    MAINT_TICKING_HOOK hook( wxID_YES );
    QODIALOG           box( nullptr, wxS( "Overwrite?" ), wxS( "Confirm" ), wxYES_NO );
    box.DoNotShowCheckbox( wxS( "maintenance-test-question" ) );
    box.ShowModal();
    return hook.shown;
}


/// Records the command events that reach it, tagged with its name, into a shared list.
class EVENT_RECORDER : public wxEvtHandler
{
public:
    EVENT_RECORDER( const std::string& aName, std::vector<std::string>* aLog ) : m_name( aName ), m_log( aLog ) {}

    // Does not call Skip(), so a recorded event counts as handled and travels no further up the
    // parents.
    void Record( wxCommandEvent& aEvent )
    {
        m_log->push_back( m_name + ":" + std::to_string( aEvent.GetId() ) );
    }

private:
    std::string               m_name;
    std::vector<std::string>* m_log;
};


class GuiMaintenancePage : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_exitOnFrameDelete = wxTheApp->GetExitOnFrameDelete();
        wxTheApp->SetExitOnFrameDelete( false );
        // The remembered answers outlast a single test, so they are cleared before and after each
        // one; otherwise askRemembered() could start at 0.
        QODIALOG::ClearDoNotShowAgainDialogs();
    }

    void TearDown() override
    {
        QODIALOG::ClearDoNotShowAgainDialogs();
        wxTheApp->SetExitOnFrameDelete( m_exitOnFrameDelete );
    }

    /// A preferences dialog (not shown) holding the page, for aFrame.
    OPEN_MAINTENANCE_PAGE* pageInDialog( EDA_BASE_FRAME* aFrame )
    {
        // The dialog owns the page. As m_dialog is a fixture member it outlives the locals of a
        // test, so tests reset it by hand before their frame and program object go.
        m_dialog = std::make_unique<PAGED_DIALOG>( nullptr, wxS( "Preferences" ), true, false );
        auto* page = new OPEN_MAINTENANCE_PAGE( m_dialog->GetTreebook(), aFrame );
        m_dialog->GetTreebook()->AddPage( page, wxS( "Maintenance" ) );
        page->TransferDataToWindow();
        return page;
    }

    LOG_RECORDER                  m_log; ///< nothing logged may open a message box
    std::unique_ptr<PAGED_DIALOG> m_dialog;
    bool                          m_exitOnFrameDelete = true;
};
} // namespace


TEST_F( GuiMaintenancePage, CacheAgeRunsFromZeroToOneHundredTwentyAndIsSavedOnStore )
{
    MAINT_PRIVATE_PGM pgm;
    COMMON_SETTINGS*  common = pgm.Get().GetCommonSettings();
    ASSERT_TRUE( common );

    wxFrame                frame( nullptr, wxID_ANY, wxS( "host" ) );
    OPEN_MAINTENANCE_PAGE* page = new OPEN_MAINTENANCE_PAGE( &frame, nullptr );

    EXPECT_EQ( page->m_cacheDuration->GetMin(), 0 );
    EXPECT_EQ( page->m_cacheDuration->GetMax(), 120 );
    EXPECT_EQ( page->m_cacheDuration->GetValue(), 30 );

    common->m_Clear3DCacheAfterDays = 7;
    page->TransferDataToWindow();
    EXPECT_EQ( page->m_cacheDuration->GetValue(), 7 );

    // The reset shows the default and writes nothing; storing writes the shown value to the file.
    if( wxFileExists( pgm.CommonFile() ) )
        wxRemoveFile( pgm.CommonFile() );

    // The file was just removed, so its absence afterwards proves that the reset saved nothing:
    // the control shows 30 while the setting is still 7.
    page->ResetPanel();
    EXPECT_EQ( page->m_cacheDuration->GetValue(), 30 );
    EXPECT_EQ( common->m_Clear3DCacheAfterDays, 7 );
    EXPECT_FALSE( wxFileExists( pgm.CommonFile() ) );

    // Zero, the lower limit, is stored as a value of its own and not replaced with the default.
    page->m_cacheDuration->SetValue( 0 );
    EXPECT_TRUE( page->TransferDataFromWindow() );
    EXPECT_EQ( common->m_Clear3DCacheAfterDays, 0 );
    EXPECT_EQ( pgm.CommonJson()["system"]["clear_3d_cache_interval"], 0 );
}


TEST_F( GuiMaintenancePage, EachButtonActsSavesAndReportsAtEveryPress )
{
    MAINT_PRIVATE_PGM pgm;
    COMMON_SETTINGS*  common = pgm.Get().GetCommonSettings();
    ASSERT_TRUE( common );

    auto* history = pgm.Get().GetSettingsManager().RegisterSettings( new STATE_TEST_SETTINGS, false );

    QOWAY             qoway;
    STATE_TEST_FRAME* frame = new STATE_TEST_FRAME( &qoway );
    frame->LoadSettings( history );

    // Gives each button something to clear. The recent files are set twice, in the settings and in
    // the frame's own list, because the history button has to empty both.
    auto dirty = [&]()
    {
        history->m_System.files = { wxS( "/p/a.orvil_pro" ), wxS( "/p/b.orvil_pro" ) };
        frame->GetFileHistory()->AddFileToHistory( wxS( "/p/c.orvil_pro" ) );
        common->m_SuppressedPrompts.zone_fill_warning = true;
        common->m_SuppressedPrompts.library_table_migration_prompt = true;
        common->m_SavedDialogStates["DIALOG_X"]["m_check"] = true;
        // This call may or may not show the box, as the answer can be left from the round before.
        // Either way the answer is remembered afterwards, so the second call must give 0.
        askRemembered();
        ASSERT_EQ( askRemembered(), 0 ); // the ticked answer is remembered
    };

    // Looks at the saved file as well as at memory, so a press that changed the settings without
    // saving them is noticed. The last check asks the question again and so leaves a newly
    // remembered answer behind.
    auto promptsCleared = [&]()
    {
        nlohmann::json stored = pgm.CommonJson()["do_not_show_again"];
        EXPECT_EQ( stored["zone_fill_warning"], false );
        EXPECT_EQ( stored["library_table_migration_prompt"], false );
        EXPECT_FALSE( common->m_SuppressedPrompts.zone_fill_warning );
        EXPECT_FALSE( common->m_SuppressedPrompts.library_table_migration_prompt );
        EXPECT_EQ( askRemembered(), 1 );
    };

    OPEN_MAINTENANCE_PAGE* page = pageInDialog( frame );
    WX_INFOBAR*            bar = m_dialog->GetInfoBar();

    struct CASE
    {
        wxButton*             button;
        wxString              message;
        std::function<void()> check;
    };

    // The checks also pin the limits of a button: clearing the history leaves the dialog state,
    // and resetting the prompts leaves both that and the two recent files. The dialog reset does
    // the work of the prompt reset too.
    const CASE cases[] = {
        { page->m_clearFileHistory, wxS( "File history cleared." ),
          [&]()
          {
              EXPECT_TRUE( history->m_System.files.empty() );
              EXPECT_EQ( frame->GetFileHistory()->GetCount(), 0u );
              EXPECT_EQ( common->m_SavedDialogStates.size(), 1u );
          } },
        { page->m_resetDontShowAgain, wxS( "\"Don't show again\" dialogs reset." ),
          [&]()
          {
              promptsCleared();
              EXPECT_EQ( common->m_SavedDialogStates.size(), 1u );
              EXPECT_EQ( history->m_System.files.size(), 2u );
          } },
        { page->m_resetDialogStates, wxS( "All dialogs reset to defaults." ),
          [&]()
          {
              promptsCleared();
              EXPECT_TRUE( common->m_SavedDialogStates.empty() );
              EXPECT_TRUE( pgm.CommonJson()["dialogs"]["saved_states"].empty() );
          } },
    };

    for( const CASE& c : cases )
    {
        SCOPED_TRACE( c.message.ToStdString() );

        for( int press = 0; press < 2; ++press )
        {
            dirty();
            // Writes the dirty values to the file first, so cleared values read from it later can
            // come from the press alone.
            pgm.Get().GetSettingsManager().Save();
            bar->Hide();

            page->Press( c.button );

            EXPECT_TRUE( bar->IsShown() );
            EXPECT_EQ( bar->GetMessage(), c.message );
            EXPECT_EQ( bar->GetAutoHideTime(), 6000 );
            c.check();
        }
    }

    // The page was given the frame, and the program object ends with this scope, so the dialog
    // goes first.
    m_dialog.reset();
    delete frame;
}


TEST_F( GuiMaintenancePage, ResetAllQueuesCancelThenPreferencesAndLeavesDefaults )
{
    MAINT_PRIVATE_PGM pgm;
    COMMON_SETTINGS*  common = pgm.Get().GetCommonSettings();
    ASSERT_TRUE( common );

    std::vector<std::string> log;
    QOWAY                    qoway;
    STATE_TEST_FRAME*        frame = new STATE_TEST_FRAME( &qoway );
    wxFrame                  host( nullptr, wxID_ANY, wxS( "host" ) );
    wxPanel*                 parent = new wxPanel( &host );

    EVENT_RECORDER parentRecorder( "parent", &log );
    EVENT_RECORDER frameRecorder( "frame", &log );
    // The parent records button events of any id, the frame just menu events with
    // wxID_PREFERENCES. Both recorders write to one list, so the order across the two windows is
    // kept.
    parent->Bind( wxEVT_BUTTON, &EVENT_RECORDER::Record, &parentRecorder );
    frame->Bind( wxEVT_MENU, &EVENT_RECORDER::Record, &frameRecorder, wxID_PREFERENCES );

    common->m_FileHistoryLength = 3;
    common->m_SuppressedPrompts.data_collection_prompt = true;
    common->m_SavedDialogStates["DIALOG_Y"]["m_text"] = "kept?";
    askRemembered();

    OPEN_MAINTENANCE_PAGE* page = new OPEN_MAINTENANCE_PAGE( parent, frame );
    page->Press( page->m_resetAll );

    // Nothing is sent at once; the two events arrive in this order.
    EXPECT_TRUE( log.empty() );
    // Delivers the queued events without a main loop. By now the button's handler has returned, so
    // neither event is handled from inside the page that asked for it.
    wxTheApp->ProcessPendingEvents();
    EXPECT_EQ( log, ( std::vector<std::string>{ "parent:5101", "frame:5022" } ) );

    COMMON_SETTINGS defaults;
    EXPECT_EQ( common->m_FileHistoryLength, defaults.m_FileHistoryLength );
    EXPECT_FALSE( common->m_SuppressedPrompts.data_collection_prompt );
    EXPECT_TRUE( common->m_SavedDialogStates.empty() );
    EXPECT_EQ( askRemembered(), 1 );
    EXPECT_EQ( pgm.CommonJson()["system"]["file_history_size"], defaults.m_FileHistoryLength );

    // Without a frame only the dialog is cancelled.
    log.clear();
    OPEN_MAINTENANCE_PAGE* orphan = new OPEN_MAINTENANCE_PAGE( parent, nullptr );
    orphan->Press( orphan->m_resetAll );
    wxTheApp->ProcessPendingEvents();
    EXPECT_EQ( log, ( std::vector<std::string>{ "parent:5101" } ) );

    // The recorders are declared after the host and so are destroyed before it; unbinding keeps
    // the windows from holding handlers that are gone.
    parent->Unbind( wxEVT_BUTTON, &EVENT_RECORDER::Record, &parentRecorder );
    frame->Unbind( wxEVT_MENU, &EVENT_RECORDER::Record, &frameRecorder, wxID_PREFERENCES );
    delete frame;
}


TEST_F( GuiMaintenancePage, MissingCommonSettingsDialogOrRouterLeaveTheRestWorking )
{
    {
        MAINT_PRIVATE_PGM pgm;
        SETTINGS_MANAGER& manager = pgm.Get().GetSettingsManager();

        // No common settings in the manager: the remembered answers still go, the message shows.
        manager.FlushAndRelease( manager.GetCommonSettings(), false );
        ASSERT_EQ( manager.GetCommonSettings(), nullptr );

        OPEN_MAINTENANCE_PAGE* page = pageInDialog( nullptr );

        for( wxButton* button : { page->m_resetDontShowAgain, page->m_resetDialogStates } )
        {
            askRemembered();
            m_dialog->GetInfoBar()->Hide();
            page->Press( button );
            EXPECT_EQ( askRemembered(), 1 );
            EXPECT_TRUE( m_dialog->GetInfoBar()->IsShown() );
        }

        m_dialog.reset();
    }

    {
        // Outside a preferences dialog, from a frame without a router: the settings' history is
        // cleared, the frame's own list is left, and nothing asserts.
        MAINT_PRIVATE_PGM pgm;
        SETTINGS_MANAGER& manager = pgm.Get().GetSettingsManager();
        auto* history = manager.RegisterSettings( new STATE_TEST_SETTINGS, false );
        history->m_System.files = { wxS( "/p/a.orvil_pro" ) };

        STATE_TEST_FRAME* frame = new STATE_TEST_FRAME( nullptr );
        frame->LoadSettings( history );
        frame->GetFileHistory()->AddFileToHistory( wxS( "/p/b.orvil_pro" ) );
        size_t kept = frame->GetFileHistory()->GetCount();

        wxFrame                host( nullptr, wxID_ANY, wxS( "host" ) );
        OPEN_MAINTENANCE_PAGE* page = new OPEN_MAINTENANCE_PAGE( &host, frame );
        page->Press( page->m_clearFileHistory );

        EXPECT_TRUE( history->m_System.files.empty() );
        EXPECT_EQ( frame->GetFileHistory()->GetCount(), kept );
        delete frame;
    }
}


TEST( GuiSwitchboardFileHistory, OnlyTheRoutersOwnFramesForgetTheirRecentFiles )
{
    LOG_RECORDER        log;
    STATE_TEST_SETTINGS settings;
    QOWAY               mine;
    QOWAY               other;

    STATE_TEST_FRAME* withHistory = new STATE_TEST_FRAME( &mine );
    // LoadSettings() is not called for this one, so its GetFileHistory() stays nullptr and it
    // stands for a frame without a list.
    STATE_TEST_FRAME* withoutHistory = new STATE_TEST_FRAME( &mine );
    STATE_TEST_FRAME* elsewhere = new STATE_TEST_FRAME( &other );

    // Both frames load the same settings object, so the different counts at the end come from
    // their routers and not from what they loaded.
    for( STATE_TEST_FRAME* frame : { withHistory, elsewhere } )
    {
        frame->LoadSettings( &settings );
        frame->GetFileHistory()->AddFileToHistory( wxS( "/p/a.orvil_pro" ) );
    }

    // The frame without a list is passed over without an assertion.
    mine.ClearFileHistory();

    EXPECT_EQ( withHistory->GetFileHistory()->GetCount(), 0u );
    EXPECT_EQ( elsewhere->GetFileHistory()->GetCount(), 1u );
    EXPECT_EQ( withoutHistory->GetFileHistory(), nullptr );

    // Deleted by hand while both routers still exist, because the frames were constructed with
    // pointers to them.
    delete withHistory;
    delete withoutHistory;
    delete elsewhere;
}
