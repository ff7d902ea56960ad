#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/frame.h>
#include <wx/intl.h>

#include <io_error.h>
#include <pgm_base.h>
#include <qoface.h>
#include <qoway.h>
#include <qoway_holder.h>

#include "assert_recorder.h"
#include "test_env.h"

namespace
{
int moduleCount( QOFACE* aFace, int aWhich )
{
    return *static_cast<int*>( aFace->IfaceOrAddress( aWhich ) );
}
} // namespace


TEST( GuiQoway, LoadsModuleCreatesFrameAndDeliversMail )
{
    QOWAY qoway;
    qoway.SetModuleFile( FACE_SCH, wxS( TEST_MODULE_FILE ) );

    EXPECT_EQ( qoway.Player( FRAME_SCH, false ), nullptr );

    wxWindow* frame = qoway.Player( FRAME_SCH, true );
    ASSERT_NE( frame, nullptr ) << qoway.LastLoadError();

    QOFACE* face = qoway.QoFACE( FACE_SCH, false );
    ASSERT_NE( face, nullptr );
    EXPECT_EQ( moduleCount( face, 0 ), 1 );

    // The live frame is reused, the module started once.
    EXPECT_EQ( qoway.Player( FRAME_SCH, true ), frame );
    EXPECT_EQ( moduleCount( face, 0 ), 1 );

    std::string payload = "ping";
    qoway.SendMail( FRAME_SCH, MAIL_SELECTION, payload );
    EXPECT_EQ( payload, "echo:" + std::to_string( MAIL_SELECTION ) + ":ping" );

    // Mail to a type with no live frame goes nowhere.
    std::string untouched = "same";
    qoway.SendMail( FRAME_PCB_EDITOR, MAIL_SELECTION, untouched );
    EXPECT_EQ( untouched, "same" );

    // Queued mail owns its payload: the sender's string may be gone when it is delivered.
    {
        std::string shortLived = "queued text";
        qoway.SendMail( FRAME_SCH, MAIL_RELOAD_PLUGINS, shortLived, nullptr, true );
        shortLived.assign( 64, 'x' );
    }

    wxTheApp->ProcessPendingEvents();
    EXPECT_EQ( static_cast<wxFrame*>( frame )->GetTitle(), wxS( "queued text" ) );

    qoway.CommonSettingsChanged( 4 );
    EXPECT_EQ( static_cast<wxFrame*>( frame )->GetTitle(), wxS( "settings 4" ) );

    std::vector<wxWindow*> all = qoway.GetAllPlayerFrames( FRAME_SCH );
    ASSERT_EQ( all.size(), 1u );

    wxFrame* peer = new wxFrame( nullptr, wxID_ANY, wxS( "peer" ) );
    qoway.RegisterPeerPlayer( FRAME_SCH, peer->GetId() );
    EXPECT_EQ( qoway.GetAllPlayerFrames( FRAME_SCH ).size(), 2u );
    qoway.UnregisterPeerPlayer( FRAME_SCH, peer->GetId() );
    EXPECT_EQ( qoway.GetAllPlayerFrames( FRAME_SCH ).size(), 1u );
    peer->Destroy();

    qoway.PlayerDidClose( FRAME_SCH );
    EXPECT_EQ( qoway.Player( FRAME_SCH, false ), nullptr );
    frame->Destroy();

    qoway.OnQowayEnd();
    EXPECT_EQ( moduleCount( face, 1 ), 1 );
    EXPECT_EQ( qoway.QoFACE( FACE_SCH, false ), nullptr );
}


TEST( GuiQoway, AModuleThatCannotLoadIsRaisedInWords )
{
    TEMP_DIR dir;

    struct CASE
    {
        wxString file;      ///< module file given to the switchboard; empty: searched for
        FRAME_T  frame;
        wxString message;   ///< the raised text begins with it
        wxString errorPart; ///< in the load error
    };

    // A text file is no module; no schematic or board module is installed anywhere searched.
    WriteTextFile( dir.File( wxS( "bad.qoface" ) ), "not a module" );

    const CASE cases[] = {
        { dir.File( wxS( "missing.qoface" ) ), FRAME_SCH, wxS( "The schematic editor could not be loaded: " ),
          wxS( "Cannot load" ) },
        { dir.File( wxS( "bad.qoface" ) ), FRAME_SCH, wxS( "The schematic editor could not be loaded: " ),
          wxS( "Cannot load" ) },
        { wxEmptyString, FRAME_SCH, wxS( "The schematic editor is not installed." ), wxS( "not found" ) },
        { wxEmptyString, FRAME_SYMBOL_EDITOR, wxS( "The schematic editor is not installed." ), wxS( "not found" ) },
        { wxEmptyString, FRAME_PCB_EDITOR, wxS( "The board editor is not installed." ), wxS( "not found" ) },
    };

    for( const CASE& c : cases )
    {
        QOWAY qoway;

        if( !c.file.IsEmpty() )
            qoway.SetModuleFile( FACE_SCH, c.file );

        wxString raised;

        try
        {
            qoway.Player( c.frame, true );
        }
        catch( const IO_ERROR& error )
        {
            raised = error.What();
        }

        EXPECT_TRUE( raised.StartsWith( c.message ) ) << raised;
        EXPECT_TRUE( qoway.LastLoadError().Contains( c.errorPart ) ) << qoway.LastLoadError();

        // Only asking for a frame that exists loads nothing and raises nothing.
        EXPECT_EQ( qoway.Player( c.frame, false ), nullptr );
    }

    // A frame type no module serves is simply not there.
    QOWAY qoway;
    EXPECT_EQ( qoway.Player( FRAME_CALCULATOR, true ), nullptr );
}


namespace
{
/// A frame that answers a close as told: closes, hides itself and vetoes, or vetoes in view.
class CLOSE_ANSWERING_FRAME : public wxFrame
{
public:
    enum ANSWER
    {
        CLOSES,
        HIDES,
        REFUSES
    };

    CLOSE_ANSWERING_FRAME( const wxString& aTitle, ANSWER aAnswer, std::vector<wxString>& aLog ) :
            wxFrame( nullptr, wxID_ANY, aTitle )
    {
        Bind( wxEVT_CLOSE_WINDOW,
              [this, aAnswer, &aLog]( wxCloseEvent& aEvent )
              {
                  aLog.push_back( GetTitle() );

                  if( aAnswer == CLOSES || !aEvent.CanVeto() )
                  {
                      Destroy();
                      return;
                  }

                  if( aAnswer == HIDES )
                      Hide();

                  aEvent.Veto();
              } );
        Show();
    }
};
} // namespace


TEST( GuiQoway, AWindowThatHidesItselfCountsAsClosedOneInViewStopsTheClose )
{
    using FRAME = CLOSE_ANSWERING_FRAME;

    struct CASE
    {
        FRAME::ANSWER agent;
        FRAME::ANSWER editor;
        bool          closed;
        wxString      refusal;
        bool          agentStays;
    };

    const CASE cases[] = {
        { FRAME::HIDES, FRAME::CLOSES, true, wxEmptyString, true },
        { FRAME::CLOSES, FRAME::CLOSES, true, wxEmptyString, false },
        { FRAME::HIDES, FRAME::REFUSES, false, wxS( "Schematic" ), true },
        { FRAME::REFUSES, FRAME::CLOSES, false, wxS( "Agent" ), true },
    };

    for( const CASE& c : cases )
    {
        std::vector<wxString> log;
        QOWAY                 qoway;
        FRAME*                agent = new FRAME( wxS( "Agent" ), c.agent, log );
        FRAME*                editor = new FRAME( wxS( "Schematic" ), c.editor, log );
        const int             agentId = agent->GetId();
        const int             editorId = editor->GetId();

        // The agent is asked first: the map is ordered by frame type.
        qoway.RegisterPlayer( FRAME_SCH, editor );
        qoway.RegisterPlayer( FRAME_AGENT, agent );

        EXPECT_EQ( qoway.CloseAllPlayers( false ), c.closed ) << c.refusal;
        EXPECT_EQ( qoway.LastCloseRefusal(), c.refusal );

        // The hidden window is still the switchboard's: shown again, not made anew.
        EXPECT_EQ( qoway.Player( FRAME_AGENT, false ) != nullptr, c.agentStays ) << c.refusal;

        // Forced, every window goes.
        EXPECT_TRUE( qoway.CloseAllPlayers( true ) );
        wxTheApp->ProcessIdle();
        EXPECT_EQ( wxWindow::FindWindowById( agentId ), nullptr );
        EXPECT_EQ( wxWindow::FindWindowById( editorId ), nullptr );
    }
}


TEST( GuiQoway, NothingIsMadeOnceTheTopFrameIsGoing )
{
    // A window queued to be made (a preload) that comes after the quit would keep the program
    // running with nothing on screen.
    QOWAY    qoway;
    wxFrame* top = new wxFrame( nullptr, wxID_ANY, wxS( "manager" ) );
    qoway.SetTop( top );
    qoway.SetModuleFile( FACE_SCH, wxS( TEST_MODULE_FILE ) );

    wxWindow* made = qoway.Player( FRAME_SCH, true );
    ASSERT_NE( made, nullptr ) << qoway.LastLoadError();
    EXPECT_FALSE( qoway.IsShuttingDown() );

    top->Destroy();
    EXPECT_TRUE( qoway.IsShuttingDown() );

    // A live frame is still found; none is made.
    EXPECT_EQ( qoway.Player( FRAME_SCH, true ), made );
    qoway.PlayerDidClose( FRAME_SCH );
    made->Destroy();
    EXPECT_EQ( qoway.Player( FRAME_SCH, true ), nullptr );

    // Gone for good: no dangling top frame, and still nothing is made.
    wxTheApp->ProcessIdle();
    EXPECT_EQ( qoway.GetTop(), nullptr );
    EXPECT_TRUE( qoway.IsShuttingDown() );
    EXPECT_EQ( qoway.Player( FRAME_SCH, true ), nullptr );

    // A program with no top frame of its own (a test, a headless run) makes frames as before.
    qoway.SetTop( nullptr );
    EXPECT_FALSE( qoway.IsShuttingDown() );
    made = qoway.Player( FRAME_SCH, true );
    EXPECT_NE( made, nullptr );
    qoway.PlayerDidClose( FRAME_SCH );
    made->Destroy();
    wxTheApp->ProcessIdle();
    qoway.OnQowayEnd();
}


TEST( QowayHolder, NullSwitchboardAssertsAndStaysUsable )
{
    QOWAY_HOLDER holder( nullptr, QOWAY_HOLDER::FRAME );
    ASSERT_RECORDER recorder;

    QOWAY& qoway = holder.Qoway();
    EXPECT_TRUE( recorder.Has( wxS( "Qoway" ), wxS( "m_qoway" ) ) ) << recorder.Describe();

    std::string payload = "x";
    qoway.SendMail( FRAME_SCH, MAIL_SELECTION, payload );
    EXPECT_EQ( payload, "x" );
}


namespace
{
/// A frame that counts the language changes it is told of.
class LANGUAGE_FRAME : public wxFrame, public QOWAY_LINKED_FRAME
{
public:
    LANGUAGE_FRAME() : wxFrame( nullptr, wxID_ANY, wxS( "language" ) ) {}
    void ShowChangedLanguage() override { ++m_told; }
    int  m_told = 0;
};
} // namespace


TEST( GuiQoway, SetLanguageSwitchesTheLanguageAndTellsTheTopFrameAndThePlayers )
{
    LANGUAGE_FRAME* top = new LANGUAGE_FRAME;
    LANGUAGE_FRAME* editor = new LANGUAGE_FRAME;
    QOWAY           qoway( 0, top );
    qoway.RegisterPlayer( FRAME_SCH, editor );

    // Menu ids of the "Set Language" items: 6103 the system's language, 6104 English.
    qoway.SetLanguage( 6104 );
    EXPECT_EQ( Pgm().GetSelectedLanguageIdentifier(), wxLANGUAGE_ENGLISH );
    EXPECT_EQ( top->m_told, 1 );
    EXPECT_EQ( editor->m_told, 1 );

    qoway.SetLanguage( 6103 );
    EXPECT_EQ( Pgm().GetSelectedLanguageIdentifier(), wxLANGUAGE_DEFAULT );
    EXPECT_EQ( top->m_told, 2 );

    qoway.RegisterPlayer( FRAME_SCH, nullptr );
    editor->Destroy();
    top->Destroy();
}
