/*
 * Checks where EDA_MSG_PANEL places its entries and where it paints them, and which text
 * FormatItemIdForDisplay() gives for an item id. The panel tests go through the panel's public
 * calls and then read its item list, character size and painted pixels through one access class.
 * Expected x positions are measured with the panel's own text extents, so they do not depend on a
 * particular font. The id test needs no window and tries its settings in child processes.
 */
#include <optional>

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/settings.h>

#include <advanced_config.h>
#include <qoid.h>
#include <qoui.h>
#include <widgets/msgpanel.h>

#include "test_env.h"

class EDA_MSG_PANEL_TEST_ACCESS
{
public:
    // Returns the panel's own list and not a copy, so a reference taken once shows the entries at
    // their new places after a resize.
    static const std::vector<MSG_PANEL_ENTRY>& Items( const EDA_MSG_PANEL& aPanel ) { return aPanel.m_items; }
    static wxSize                              CharSize( const EDA_MSG_PANEL& aPanel ) { return aPanel.m_charSize; }
    static void                                Paint( EDA_MSG_PANEL& aPanel, wxDC& aDC ) { aPanel.paint( aDC ); }
    static wxSize                              BestSize( const EDA_MSG_PANEL& aPanel ) { return aPanel.DoGetBestSize(); }
};

namespace
{
using ACCESS = EDA_MSG_PANEL_TEST_ACCESS;

class GuiMsgPanel : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_frame = new wxFrame( nullptr, wxID_ANY, wxS( "messages" ), wxDefaultPosition, wxSize( 800, 200 ) );
        m_panel = new EDA_MSG_PANEL( m_frame, wxID_ANY, wxDefaultPosition, wxSize( 780, 31 ) );
    }

    // The frame is the parent of the panel, so deleting it deletes the panel as well.
    void TearDown() override { delete m_frame; }

    /// Gives the panel a client height and lets it place its entries again.
    void resize( int aHeight )
    {
        m_panel->SetClientSize( 780, aHeight );
        ASSERT_EQ( m_panel->GetClientSize().y, aHeight );
        // Sent by hand, the size event is handled before this function returns, so no event loop
        // has to run before the new positions are read.
        wxSizeEvent event( m_panel->GetSize(), m_panel->GetId() );
        event.SetEventObject( m_panel );
        m_panel->GetEventHandler()->ProcessEvent( event );
    }

    /// The panel's width of aText with aSpaces blanks after it.
    int paddedWidth( const wxString& aText, int aSpaces = 6 ) const
    {
        return m_panel->GetTextExtent( aText + wxString( ' ', aSpaces ) ).x;
    }

    wxFrame*       m_frame = nullptr;
    EDA_MSG_PANEL* m_panel = nullptr;
};
} // namespace


TEST_F( GuiMsgPanel, CharacterSizeIsTheControlFontsW )
{
    // The character size comes from the control font while the panel itself carries the status
    // font, so the font has to be passed to GetTextExtent() explicitly.
    wxFont font = QOUI::GetControlFont( m_panel );
    int    w = 0;
    int    h = 0;
    m_panel->GetTextExtent( wxS( "W" ), &w, &h, nullptr, nullptr, &font );

    EXPECT_EQ( ACCESS::CharSize( *m_panel ), wxSize( w, h ) );
    // The width is left open with -1; the height has room for two rows of text.
    EXPECT_EQ( ACCESS::BestSize( *m_panel ), wxSize( -1, 2 * h ) );
    EXPECT_EQ( m_panel->GetFont(), QOUI::GetStatusFont( m_panel ) );
}


TEST_F( GuiMsgPanel, EntriesFollowEachOtherByTheirLongerText )
{
    resize( 31 );
    const wxSize ch = ACCESS::CharSize( *m_panel );

    // The second entry is longer above, the third has texts of equal length and narrow below.
    m_panel->AddMessageItem( wxS( "Layer" ), wxS( "F.Cu copper" ) );
    m_panel->AddMessageItem( wxS( "Net class name" ), wxS( "Default" ) );
    m_panel->AddMessageItem( wxS( "WWWW" ), wxS( "iiii" ) );
    m_panel->AddMessageItem( wxEmptyString, wxS( "last" ) );

    const auto& items = ACCESS::Items( *m_panel );
    ASSERT_EQ( items.size(), 4u );

    // An entry starts one character width after the padded width of the longer text before it.
    // "F.Cu copper" wins with 11 characters to 5, "Net class name" with 14 to 7. "WWWW" and "iiii"
    // have 4 each and the lower one is measured, so length means characters, not pixels, and a tie
    // goes to the lower text.
    const int expectedX[] = {
        ch.x,
        ch.x + paddedWidth( wxS( "F.Cu copper" ) ) + ch.x,
        ch.x + paddedWidth( wxS( "F.Cu copper" ) ) + ch.x + paddedWidth( wxS( "Net class name" ) ) + ch.x,
        ch.x + paddedWidth( wxS( "F.Cu copper" ) ) + ch.x + paddedWidth( wxS( "Net class name" ) ) + ch.x
                + paddedWidth( wxS( "iiii" ) ) + ch.x,
    };

    for( size_t i = 0; i < items.size(); ++i )
    {
        SCOPED_TRACE( i );
        EXPECT_EQ( items[i].x, expectedX[i] );
        EXPECT_EQ( items[i].extraSpaces, 6 );
        // Integer division: at height 31 the upper row starts at 15 - ch.y, so it ends at the
        // middle, and the lower row ends at the bottom edge.
        EXPECT_EQ( items[i].upperY, 31 / 2 - ch.y );
        EXPECT_EQ( items[i].lowerY, 31 - ch.y );
    }

    // A new height places every entry again; clearing starts over one character in.
    resize( 48 );
    EXPECT_EQ( items[3].x, expectedX[3] );
    EXPECT_EQ( items[3].upperY, 48 / 2 - ch.y );
    EXPECT_EQ( items[3].lowerY, 48 - ch.y );

    m_panel->ClearItems();
    EXPECT_TRUE( ACCESS::Items( *m_panel ).empty() );
    m_panel->AddMessageItem( wxS( "again" ), wxEmptyString );
    EXPECT_EQ( ACCESS::Items( *m_panel )[0].x, ch.x );
}


TEST_F( GuiMsgPanel, EachTextIsDrawnInItsOwnBand )
{
    const int height = 80;
    resize( height );
    const wxSize ch = ACCESS::CharSize( *m_panel );
    const int    width = 300;

    // Returns whether anything but the face colour lies in rows [aTop, aTop + ch.y).
    auto inked = [&]( const wxImage& aImage, int aTop )
    {
        wxColour face = wxSystemSettings::GetColour( wxSYS_COLOUR_BTNFACE );

        // The band is clipped to the image because upperY is 40 - ch.y here and turns negative
        // with a font taller than 40 pixels.
        for( int y = std::max( aTop, 0 ); y < std::min( aTop + ch.y, aImage.GetHeight() ); ++y )
        {
            for( int x = 0; x < width; ++x )
            {
                if( aImage.GetRed( x, y ) != face.Red() || aImage.GetGreen( x, y ) != face.Green()
                    || aImage.GetBlue( x, y ) != face.Blue() )
                    return true;
            }
        }

        return false;
    };

    // Each row also checks the band that must stay bare: a text painted in the wrong half fails
    // both expectations.
    const std::pair<wxString, wxString> cases[] = {
        { wxS( "upper" ), wxEmptyString },
        { wxEmptyString, wxS( "lower" ) },
        { wxS( "both" ), wxS( "both" ) },
    };

    for( const auto& [upper, lower] : cases )
    {
        SCOPED_TRACE( upper + wxS( "/" ) + lower );
        m_panel->ClearItems();
        m_panel->AddMessageItem( upper, lower );

        wxBitmap   bitmap( width, height );
        wxMemoryDC dc( bitmap );

        // The painted edges blend with what lies below them.
        dc.SetBackground( wxBrush( wxSystemSettings::GetColour( wxSYS_COLOUR_BTNFACE ) ) );
        dc.Clear();
        ACCESS::Paint( *m_panel, dc );
        // The bitmap is taken out of the DC before its pixels are read.
        dc.SelectObject( wxNullBitmap );
        wxImage image = bitmap.ConvertToImage();

        const MSG_PANEL_ENTRY& entry = ACCESS::Items( *m_panel )[0];
        EXPECT_EQ( inked( image, entry.upperY ), !upper.IsEmpty() );
        EXPECT_EQ( inked( image, entry.lowerY ), !lower.IsEmpty() );
    }
}


TEST( MsgPanelItemId, ShownAsTheConfigurationSays )
{
    const QOID id( std::array<uint8_t, 16>{ 0x12, 0x34, 0x56, 0x78, 0x9a, 0xbc, 0xde, 0xf0, 0x01, 0x23, 0x45, 0x67,
                                            0x89, 0xab, 0xcd, 0xef } );
    ASSERT_EQ( id.AsString(), wxS( "12345678-9abc-def0-0123-456789abcdef" ) );

    const std::pair<int, std::optional<wxString>> cases[] = {
        { 0, std::nullopt },
        { -1, std::nullopt },
        { 1, wxS( "12345678-9abc-def0-0123-456789abcdef" ) },
        { 2, wxS( "12345678" ) },
        { 3, wxS( "12345678-9abc-def0-0123-456789abcdef" ) },
    };

    // The setting is read once per process, so each value gets a process of its own.
    for( const auto& [setting, shown] : cases )
    {
        SCOPED_TRACE( setting );
        int result = RunInChild(
                [&]()
                {
                    // The setting has to be in place before the first call of
                    // FormatItemIdForDisplay() in this process.
                    const_cast<ADVANCED_CFG&>( ADVANCED_CFG::GetCfg() ).m_DisplayItemIds = setting;
                    EXPECT_EQ( FormatItemIdForDisplay( id ), shown );

                    // Later changes are not seen.
                    const_cast<ADVANCED_CFG&>( ADVANCED_CFG::GetCfg() ).m_DisplayItemIds = 1 - setting;
                    // 1 - setting crosses between shown and hidden in every row: 0 becomes 1, -1
                    // becomes 2, and 1, 2 and 3 become 0, -1 and -2. Reading the setting a second
                    // time would therefore change the answer.
                    EXPECT_EQ( FormatItemIdForDisplay( id ), shown );
                } );
        EXPECT_EQ( result, 0 );
    }
}
