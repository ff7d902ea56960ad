#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/frame.h>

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


TEST( GuiQoway, MissingOrBrokenModulesGiveNull )
{
    TEMP_DIR dir;

    struct CASE
    {
        wxString file;
        wxString errorPart;
    };

    // A text file is no module, and the test binary's own support library has no QOFACE_1.
    WriteTextFile( dir.File( wxS( "bad.qoface" ) ), "not a module" );

    const CASE cases[] = {
        { dir.File( wxS( "missing.qoface" ) ), wxS( "Cannot load" ) },
        { dir.File( wxS( "bad.qoface" ) ), wxS( "Cannot load" ) },
    };

    for( const CASE& c : cases )
    {
        QOWAY qoway;
        qoway.SetModuleFile( FACE_SCH, c.file );
        EXPECT_EQ( qoway.Player( FRAME_SCH, true ), nullptr );
        EXPECT_TRUE( qoway.LastLoadError().Contains( c.errorPart ) ) << qoway.LastLoadError();
    }

    QOWAY qoway;
    // Nothing is installed for the agent in the test folder's search paths.
    EXPECT_EQ( qoway.Player( FRAME_CALCULATOR, true ), nullptr );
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
