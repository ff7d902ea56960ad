/*
 * Checks how a program-wide exit request reaches the open frames, and what the version text holds
 * in its plain, brief and HTML forms. The frames stand in for real ones: on a close event they add
 * a line to a log owned by the test, so the log shows who was asked and whether refusal was
 * possible.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/frame.h>

#include <qoway.h>
#include <version_info.h>

namespace
{
/// A frame that records close requests and refuses them when told to.
class CLOSE_RECORDING_FRAME : public wxFrame
{
public:
    // Keeps a reference to aLog, so the log must outlive the frame.
    CLOSE_RECORDING_FRAME( std::vector<std::string>& aLog, const std::string& aName, bool aRefuse ) :
            wxFrame( nullptr, wxID_ANY, wxString( aName ) ),
            m_log( aLog ),
            m_name( aName ),
            m_refuse( aRefuse )
    {
        Bind( wxEVT_CLOSE_WINDOW,
              [this]( wxCloseEvent& aEvent )
              {
                  m_log.push_back( m_name + ( aEvent.CanVeto() ? " asked" : " forced" ) );

                  // The event is not skipped, so the default handler of wxFrame, which would
                  // destroy the window, does not run. The frame survives either way and the test
                  // has to destroy it.
                  if( m_refuse )
                      aEvent.Veto();
                  else
                      Hide();
              } );
    }

private:
    std::vector<std::string>& m_log;
    std::string               m_name;
    bool                      m_refuse;
};
} // namespace


TEST( GuiQowayExit, TheTopFrameIsAskedToCloseElseEveryOtherFrame )
{
    std::vector<std::string> log;
    CLOSE_RECORDING_FRAME*   top = new CLOSE_RECORDING_FRAME( log, "top", true );
    CLOSE_RECORDING_FRAME*   editor = new CLOSE_RECORDING_FRAME( log, "editor", true );

    QOWAY qoway( 0, top );
    qoway.RegisterPlayer( FRAME_SCH, editor );

    // The top frame asks the others itself; the user may refuse.
    qoway.OnOrvilExit();
    EXPECT_EQ( log, std::vector<std::string>{ "top asked" } );

    log.clear();
    // Without a top frame the registered editor is asked directly.
    qoway.SetTop( nullptr );
    qoway.OnOrvilExit();
    EXPECT_EQ( log, std::vector<std::string>{ "editor asked" } );

    // Deregistered first, so that qoway holds no pointer to a frame that is being destroyed.
    qoway.RegisterPlayer( FRAME_SCH, nullptr );
    editor->Destroy();
    top->Destroy();
}


TEST( VersionInfo, NamesTheProgramAndFitsItsForm )
{
    wxString plain = GetVersionInfoData( wxS( "Nuv" ), false, false );
    wxString brief = GetVersionInfoData( wxS( "Nuv" ), false, true );
    wxString html = GetVersionInfoData( wxS( "Nuv" ), true, false );

    EXPECT_TRUE( plain.StartsWith( wxS( "Application: Nuv\n" ) ) ) << plain;
    EXPECT_FALSE( plain.Contains( wxS( "<br>" ) ) );
    EXPECT_TRUE( html.StartsWith( wxS( "Application: Nuv<br>" ) ) ) << html;
    EXPECT_FALSE( html.Contains( wxS( "\n" ) ) );

    // The brief form leaves the build details out and keeps the rest.
    EXPECT_TRUE( plain.Contains( wxS( "Build:" ) ) );
    EXPECT_FALSE( brief.Contains( wxS( "Build:" ) ) );
    EXPECT_TRUE( brief.Contains( wxS( "Libraries:" ) ) && brief.Contains( wxS( "Platform:" ) ) );
}
