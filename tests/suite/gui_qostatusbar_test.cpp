// The status bar's shortened fields: a text is measured again whenever what it was fitted to
// changed (width, font, or the field written by someone else).
#include <cstdlib>

#include <gtest/gtest.h>
#include <wx/stopwatch.h>
#include <wx/frame.h>
#include <wx/utils.h>

#include <qostatusbar.h>

namespace
{
class GuiQoStatusBar : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_frame = new wxFrame( nullptr, wxID_ANY, wxS( "status" ), wxDefaultPosition, wxSize( 300, 200 ) );
        m_bar = new QOSTATUSBAR( 1, m_frame, wxID_ANY, 0 );
        m_frame->SetStatusBar( m_bar );
        m_frame->Show();
        wxYield();
    }

    void TearDown() override { m_frame->Destroy(); }

    /// Resizes the frame and waits for the display to have done it.
    void setWidth( int aWidth )
    {
        m_frame->SetSize( aWidth, 200 );
        wxStopWatch watch;

        while( std::abs( m_bar->GetSize().x - aWidth ) > 50 && watch.Time() < 3000 )
        {
            wxYield();
            wxMilliSleep( 5 );
        }

        ASSERT_LE( std::abs( m_bar->GetSize().x - aWidth ), 50 );
    }

    wxFrame*     m_frame = nullptr;
    QOSTATUSBAR* m_bar = nullptr;
};

const wxString LONG_TEXT = wxS( "/home/someone/projects/a-rather-long-folder-name/board.orvil_pro  ·  Single-Board" );
} // namespace


TEST_F( GuiQoStatusBar, AFieldIsFittedAgainWhenItsWidthFontOrTextChanged )
{
    setWidth( 300 );
    m_bar->SetEllipsedTextField( LONG_TEXT, 0 );
    wxString narrow = m_bar->GetStatusText( 0 );
    EXPECT_LT( narrow.length(), LONG_TEXT.length() );
    EXPECT_EQ( m_bar->GetFullFieldText( 0 ), LONG_TEXT );

    // Written by someone else in between (a menu's help text): the same call shows the text again.
    m_bar->SetStatusText( wxS( "help" ), 0 );
    m_bar->SetEllipsedTextField( LONG_TEXT, 0 );
    EXPECT_EQ( m_bar->GetStatusText( 0 ), narrow );

    // A larger font leaves room for fewer characters.
    const wxFont original = m_bar->GetFont();
    wxFont       font = original;
    font.SetPointSize( font.GetPointSize() * 2 );
    m_bar->SetFont( font );
    m_bar->SetEllipsedTextField( LONG_TEXT, 0 );
    EXPECT_LT( m_bar->GetStatusText( 0 ).length(), narrow.length() );

    // Wide enough for all of it.
    m_bar->SetFont( original );
    setWidth( 1800 );
    m_bar->SetEllipsedTextField( LONG_TEXT, 0 );
    EXPECT_EQ( m_bar->GetStatusText( 0 ), LONG_TEXT );

    // Another text at the same width.
    m_bar->SetEllipsedTextField( wxS( "short" ), 0 );
    EXPECT_EQ( m_bar->GetStatusText( 0 ), wxS( "short" ) );
}
