/*
 * These tests cover the drawing helpers for toolbars, notebook tabs and docking panes. The rules
 * that need no window, such as background lightness, overflow entry texts and command capture, are
 * called directly with tables of cases. The suites whose names begin with "Gui" use device
 * contexts, menus or a frame, and compare sizes, menu entries and drawn pixels. The lightness
 * figures appear twice, once as the return value of the rule and once as the colour really drawn,
 * so a change to them has to be made in both tables.
 */
#include <memory>

#include <gtest/gtest.h>
#include <wx/aui/auibook.h>
#include <wx/aui/framemanager.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/settings.h>

#include <common_settings.h>
#include <pgm_base.h>

#include <qoplatform/ui.h>

#include <art/wx_aui_art.h>
#include <panel_notebook_base.h>

namespace
{
constexpr int HOVER = wxAUI_BUTTON_STATE_HOVER;
constexpr int PRESSED = wxAUI_BUTTON_STATE_PRESSED;
constexpr int DISABLED = wxAUI_BUTTON_STATE_DISABLED;
constexpr int CHECKED = wxAUI_BUTTON_STATE_CHECKED;

// An empty optional means that no background is to be drawn at all, which is different from any
// lightness value.
struct LIGHTNESS_CASE
{
    const char*        what;
    int                state;
    bool               sticky;
    std::optional<int> dark;
    std::optional<int> light;
};

/// The toolbar icon size of the common settings, set for one test.
class SCOPED_ICON_SIZE
{
public:
    // m_old is read through m_settings, so m_settings must stay declared first: members are
    // initialised in the order of their declaration.
    explicit SCOPED_ICON_SIZE( int aSize ) :
            m_settings( Pgm().GetCommonSettings() ),
            m_old( m_settings->m_ToolbarIconSize )
    {
        m_settings->m_ToolbarIconSize = aSize;
    }

    // Restores the old size even when a test ends early, as the settings object is shared by the
    // whole program.
    ~SCOPED_ICON_SIZE() { m_settings->m_ToolbarIconSize = m_old; }

private:
    COMMON_SETTINGS* m_settings;
    int              m_old;
};

// The bitmap is 16 by 16, unlike the icon size of 32 set in the size test, so a result of 32 there
// comes from the setting and not from the bitmap.
wxAuiToolBarItem makeItem( int aId, int aKind, const wxString& aShortHelp, const wxString& aLabel = wxEmptyString,
                           int aState = 0 )
{
    wxAuiToolBarItem item;
    item.SetId( aId );
    item.SetKind( aKind );
    item.SetShortHelp( aShortHelp );
    item.SetLabel( aLabel );
    item.SetState( aState );
    item.SetHasDropDown( false );
    item.SetBitmap( wxBitmapBundle( wxBitmap( 16, 16 ) ) );
    return item;
}
} // namespace


// The cases fix which state wins: disabled over the rest, then pressed, then hover or sticky.
// Checked adds 10 to hover or sticky (40 becomes 50 in the dark theme), changes nothing when
// pressed, and alone looks like hover.
TEST( ToolbarArt, ButtonBackgroundFollowsStateAndTheme )
{
    const LIGHTNESS_CASE cases[] = {
        { "pressed", PRESSED, false, 20, 150 },
        { "pressed and checked", PRESSED | CHECKED, false, 20, 150 },
        { "hover", HOVER, false, 40, 170 },
        { "sticky", 0, true, 40, 170 },
        { "hover and checked", HOVER | CHECKED, false, 50, 180 },
        { "sticky and checked", CHECKED, true, 50, 180 },
        { "checked only", CHECKED, false, 40, 170 },
        { "plain", 0, false, std::nullopt, std::nullopt },
        { "disabled and checked", DISABLED | CHECKED, false, std::nullopt, std::nullopt },
        { "disabled while pressed", DISABLED | PRESSED | HOVER, true, std::nullopt, std::nullopt },
    };

    for( const LIGHTNESS_CASE& c : cases )
    {
        EXPECT_EQ( WX_AUI_TOOLBAR_ART::BackgroundLightness( c.state, c.sticky, true ), c.dark ) << c.what;
        EXPECT_EQ( WX_AUI_TOOLBAR_ART::BackgroundLightness( c.state, c.sticky, false ), c.light ) << c.what;
    }
}


// Only the first line of the short help is used, and the brackets round the shortcut go only if
// both are there. An empty pair also takes the tab with it.
TEST( ToolbarArt, OverflowEntryTextKeepsNameAndShortcut )
{
    struct CASE
    {
        const char* shortHelp;
        const char* label;
        const char* expected;
    };

    // The label stands in only when the short help is empty as a whole. In the last case it is
    // not, so the empty first line wins over the label. With neither text the result is a single
    // space.
    const CASE cases[] = {
        { "Save\t(Ctrl+S)\nWrite the document", "", "Save\tCtrl+S" },
        { "Save\tCtrl+S", "", "Save\tCtrl+S" },
        { "Save\t(Ctrl+S", "", "Save\t(Ctrl+S" },
        { "Zoom\t()", "", "Zoom" },
        { "Plain name", "Label", "Plain name" },
        { "", "Label only", "Label only" },
        { "", "", " " },
        { "\nsecond line", "Label", "" },
    };

    for( const CASE& c : cases )
    {
        EXPECT_EQ( WX_AUI_TOOLBAR_ART::OverflowEntryText( wxString::FromUTF8( c.shortHelp ),
                                                          wxString::FromUTF8( c.label ) ),
                   wxString::FromUTF8( c.expected ) )
                << c.shortHelp;
    }
}


TEST( ToolbarArt, CommandCaptureKeepsMenuIdsAndPassesOthersOn )
{
    // Stands at the end of the handler chain and claims whatever reaches it, noting the event type
    // as proof that it was passed on.
    class RECORDER : public wxEvtHandler
    {
    public:
        bool ProcessEvent( wxEvent& aEvent ) override
        {
            m_seen = aEvent.GetEventType();
            return true;
        }

        wxEventType m_seen = wxEVT_NULL;
    };

    ToolbarCommandCapture capture;
    wxCommandEvent        menu( wxEVT_MENU, 4711 );
    EXPECT_TRUE( capture.ProcessEvent( menu ) );
    EXPECT_EQ( capture.GetCommandId(), 4711 );

    wxCommandEvent button( wxEVT_BUTTON, 12 );
    // An event that is not a menu command is not swallowed: without a next handler the result is
    // false.
    EXPECT_FALSE( capture.ProcessEvent( button ) ) << "no next handler: unhandled";

    RECORDER next;
    capture.SetNextHandler( &next );
    EXPECT_TRUE( capture.ProcessEvent( button ) );
    EXPECT_EQ( next.m_seen, wxEVT_BUTTON );
    EXPECT_EQ( capture.GetCommandId(), 4711 ) << "other events leave the id alone";
    // The recorder is declared later and therefore destroyed first, so the link is cut while both
    // objects still exist.
    capture.SetNextHandler( nullptr );
}


TEST( GuiToolbarArt, ToolSizeFollowsIconSizeLabelsAndDropDown )
{
    // Set before the art object is created, so that it finds the test's size whenever it reads the
    // setting.
    SCOPED_ICON_SIZE iconSize( 32 );

    WX_AUI_TOOLBAR_ART art;
    wxBitmap           canvas( 10, 10 );
    wxMemoryDC         dc( canvas );
    // The art's own font has to be selected, or the widths measured here would not match those
    // GetToolSize works with.
    dc.SetFont( art.GetFont() );

    int sampleW = 0;
    int sampleH = 0;
    // The height of a label below the icon is expected to be that of this sample and not of the
    // label itself, so tools in a row get equal heights whatever letters they show.
    dc.GetTextExtent( wxS( "ABCDHgj" ), &sampleW, &sampleH );

    wxAuiToolBarItem narrow = makeItem( 1, wxITEM_NORMAL, wxEmptyString, wxS( "a" ) );
    wxAuiToolBarItem wide = makeItem( 2, wxITEM_NORMAL, wxEmptyString, wxS( "A rather long tool label" ) );
    wxAuiToolBarItem unlabelled = makeItem( 3, wxITEM_NORMAL, wxEmptyString );

    int wideW = 0;
    int wideH = 0;
    dc.GetTextExtent( wide.GetLabel(), &wideW, &wideH );

    // Labels off: the icon size, labelled or not.
    art.SetFlags( 0 );
    EXPECT_EQ( art.GetToolSize( dc, nullptr, wide ), wxSize( 32, 32 ) );

    art.SetFlags( wxAUI_TB_TEXT );
    art.SetTextOrientation( wxAUI_TBTOOL_TEXT_BOTTOM );
    EXPECT_EQ( art.GetToolSize( dc, nullptr, unlabelled ), wxSize( 32, 32 ) );
    // The label is narrower than the icon, so the icon sets the width. The wide label below sets
    // it itself, with 6 added.
    EXPECT_EQ( art.GetToolSize( dc, nullptr, narrow ), wxSize( 32, 32 + sampleH ) ) << "at least the icon wide";
    EXPECT_EQ( art.GetToolSize( dc, nullptr, wide ), wxSize( wideW + 6, 32 + sampleH ) );

    art.SetTextOrientation( wxAUI_TBTOOL_TEXT_RIGHT );
    // Beside the icon the widths add up with a gap of 6, and the height is the larger of icon and
    // label, not their sum.
    EXPECT_EQ( art.GetToolSize( dc, nullptr, wide ), wxSize( 32 + 6 + wideW, std::max( 32, wideH ) ) );

    wide.SetHasDropDown( true );
    int dropDown = art.GetElementSize( wxAUI_TBART_DROPDOWN_SIZE );
    // A drop-down adds its own element size and 4 more to the width only. Were that size 10, a
    // tool without a label would be 32 + 10 + 4 = 46 wide.
    EXPECT_EQ( art.GetToolSize( dc, nullptr, wide ), wxSize( 32 + 6 + wideW + dropDown + 4, std::max( 32, wideH ) ) );

    art.SetFlags( 0 );
    EXPECT_EQ( art.GetToolSize( dc, nullptr, wide ), wxSize( 32 + dropDown + 4, 32 ) );
}


// The nine items become six entries: the separator at the start is dropped, the two in a row
// become one, and the drop-down item is left out.
TEST( GuiToolbarArt, OverflowMenuListsToolsWithChecksAndShortcuts )
{
    wxAuiToolBarItemArray items;
    items.Add( makeItem( 0, wxITEM_SEPARATOR, wxEmptyString ) );
    items.Add( makeItem( 101, wxITEM_NORMAL, wxS( "Save\t(Ctrl+S)\nWrite the document" ) ) );
    items.Add( makeItem( 0, wxITEM_SEPARATOR, wxEmptyString ) );
    items.Add( makeItem( 0, wxITEM_SEPARATOR, wxEmptyString ) );
    items.Add( makeItem( 102, wxITEM_CHECK, wxS( "Grid" ) ) );
    items.Add( makeItem( 103, wxITEM_CHECK, wxS( "Snap" ), wxEmptyString, CHECKED ) );
    items.Add( makeItem( 104, wxITEM_RADIO, wxS( "Millimetres" ), wxEmptyString, CHECKED ) );
    items.Add( makeItem( 105, wxITEM_DROPDOWN, wxS( "Not an entry" ) ) );
    items.Add( makeItem( 106, wxITEM_NORMAL, wxEmptyString, wxS( "Labelled" ) ) );

    // The menu is handed over to the caller, so the test owns and deletes it.
    std::unique_ptr<wxMenu> menu( WX_AUI_TOOLBAR_ART::BuildOverflowMenu( items, nullptr ) );
    const wxMenuItemList&   entries = menu->GetMenuItems();
    ASSERT_EQ( entries.size(), 6u ) << "one separator, five tools";

    auto entry = [&]( size_t aIndex ) { return entries[aIndex]; };

    EXPECT_EQ( entry( 0 )->GetId(), 101 );
    EXPECT_EQ( entry( 0 )->GetItemLabel(), wxS( "Save\tCtrl+S" ) );
    // The help text keeps the full short help, second line and brackets included, while the label
    // is shortened.
    EXPECT_EQ( entry( 0 )->GetHelp(), wxS( "Save\t(Ctrl+S)\nWrite the document" ) );
    EXPECT_TRUE( entry( 0 )->GetBitmapBundle().IsOk() );

    EXPECT_TRUE( entry( 1 )->IsSeparator() );

    EXPECT_EQ( entry( 2 )->GetId(), 102 );
    EXPECT_EQ( entry( 2 )->GetKind(), wxITEM_NORMAL ) << "an unchecked check tool is a plain entry";
    EXPECT_TRUE( entry( 2 )->GetBitmapBundle().IsOk() );

    EXPECT_EQ( entry( 3 )->GetKind(), wxITEM_CHECK );
    EXPECT_TRUE( entry( 3 )->IsChecked() );
    // A checked entry carries its check mark instead of a bitmap; the unchecked check tool above
    // keeps its bitmap.
    EXPECT_FALSE( entry( 3 )->GetBitmapBundle().IsOk() );

    EXPECT_EQ( entry( 4 )->GetKind(), wxITEM_RADIO );
    EXPECT_TRUE( entry( 4 )->IsChecked() );

    EXPECT_EQ( entry( 5 )->GetId(), 106 );
    EXPECT_EQ( entry( 5 )->GetItemLabel(), wxS( "Labelled" ) );
}


TEST( GuiTabArt, HidesCloseButtonOfPagesThatMayNotClose )
{
    wxFrame              frame( nullptr, wxID_ANY, wxS( "tabs" ) );
    // The three panels are children of the frame, which destroys them, so they are not deleted
    // here.
    PANEL_NOTEBOOK_BASE* fixed = new PANEL_NOTEBOOK_BASE( &frame );
    PANEL_NOTEBOOK_BASE* closable = new PANEL_NOTEBOOK_BASE( &frame );
    wxPanel*             plain = new wxPanel( &frame );
    closable->SetClosable( true );

    auto stateFor = [&]( wxWindow* aWindow )
    {
        wxAuiNotebookPage page;
        page.window = aWindow;
        return WX_AUI_TAB_ART::CloseButtonStateFor( page, wxAUI_BUTTON_STATE_NORMAL );
    };

    // This panel was never told that it may close, so hiding the button is the default for its
    // type.
    EXPECT_EQ( stateFor( fixed ), wxAUI_BUTTON_STATE_HIDDEN );
    EXPECT_EQ( stateFor( closable ), wxAUI_BUTTON_STATE_NORMAL );
    // A window of another type says nothing about closing, so the state passed in is kept.
    EXPECT_EQ( stateFor( plain ), wxAUI_BUTTON_STATE_NORMAL );

    WX_AUI_TAB_ART           art;
    std::unique_ptr<wxAuiTabArt> clone( art.Clone() );
    // A notebook gives clones of its art to its tab controls, so a clone of the base type would
    // lose the rule for the close button.
    EXPECT_NE( dynamic_cast<WX_AUI_TAB_ART*>( clone.get() ), nullptr );
}


TEST( GuiDockArt, FlatCaptionsInButtonTextColour )
{
    WX_AUI_DOCK_ART art;
    wxColour        text = wxSystemSettings::GetColour( wxSYS_COLOUR_BTNTEXT );

    EXPECT_EQ( art.GetColour( wxAUI_DOCKART_ACTIVE_CAPTION_TEXT_COLOUR ), text );
    EXPECT_EQ( art.GetColour( wxAUI_DOCKART_INACTIVE_CAPTION_TEXT_COLOUR ), text );
    EXPECT_EQ( art.GetMetric( wxAUI_DOCKART_GRADIENT_TYPE ), wxAUI_GRADIENT_NONE );
}


TEST( GuiToolbarArt, ButtonBackgroundIsDrawnOnlyForActiveStates )
{
    // Opens up the protected highlight colour, from which the expected background colours are
    // worked out.
    class READABLE_ART : public WX_AUI_TOOLBAR_ART
    {
    public:
        wxColour Highlight() const { return m_highlightColour; }
    };

    READABLE_ART art;
    // The art follows the theme in use, so the test must pick the matching column to pass under
    // either theme.
    bool         dark = QOPLATFORM::UI::UsesDarkTheme();

    struct CASE
    {
        const char* what;
        int         state;
        int         lightLightness; // 0: nothing drawn
        int         darkLightness;
    };

    const CASE cases[] = {
        { "plain", 0, 0, 0 },
        { "disabled and checked", DISABLED | CHECKED, 0, 0 },
        { "hover", HOVER, 170, 40 },
        { "hover and checked", HOVER | CHECKED, 180, 50 },
        { "pressed", PRESSED, 150, 20 },
    };

    for( const CASE& c : cases )
    {
        wxAuiToolBarItem item;
        item.SetKind( wxITEM_NORMAL );
        item.SetState( c.state );
        // Sticky would count like hover and give the plain case a background.
        item.SetSticky( false );

        wxBitmap   canvas( 24, 24, 24 );
        wxMemoryDC dc( canvas );
        // White marks untouched pixels, so "nothing drawn" can be read off the canvas.
        dc.SetBackground( *wxWHITE_BRUSH );
        dc.Clear();
        art.DrawButton( dc, nullptr, item, wxRect( 0, 0, 24, 24 ) );
        // The bitmap is released from the device context first, because it should not be read
        // while it is still selected there.
        dc.SelectObject( wxNullBitmap );

        wxImage  image = canvas.ConvertToImage();
        // The centre lies clear of any outline, and the item has no bitmap or label that could
        // cover it, so this pixel shows the background alone.
        wxColour centre( image.GetRed( 12, 12 ), image.GetGreen( 12, 12 ), image.GetBlue( 12, 12 ) );
        int      lightness = dark ? c.darkLightness : c.lightLightness;

        if( lightness == 0 )
            EXPECT_EQ( centre.GetAsString( wxC2S_HTML_SYNTAX ), wxS( "#FFFFFF" ) ) << c.what;
        else
            EXPECT_EQ( centre.GetAsString( wxC2S_HTML_SYNTAX ),
                       art.Highlight().ChangeLightness( lightness ).GetAsString( wxC2S_HTML_SYNTAX ) )
                    << c.what;
    }
}
