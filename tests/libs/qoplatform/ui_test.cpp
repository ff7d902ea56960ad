/*
 * Tests the UI helpers on real GTK widgets, and so needs a running display for all but the first
 * test. GuiPlatformUi shows a fresh frame for each test, and settle gives the toolkit and the
 * display server time to catch up before anything is read back. Where a helper changes a widget,
 * the test reads the result through GTK itself. Settings and style providers apply to the whole
 * process or screen, so the tests that change the theme or add a style undo it for those that
 * follow.
 */
#include <gtest/gtest.h>

#include <gdk/gdk.h>
#include <gtk/gtk.h>

#include <wx/choice.h>
#include <wx/dialog.h>
#include <wx/filedlg.h>
#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/scrolwin.h>
#include <wx/settings.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include <qoplatform/ui.h>

#include "test_env.h"

using namespace QOPLATFORM::UI;


TEST( PlatformUi, DarkColourThreshold )
{
    // The limit is a luma of one half, which itself is not dark. With the usual weights of 0.299,
    // 0.587 and 0.114, the colour 22, 206, 0 gives 6.578 + 120.922 = 127.5, exactly half of 255.
    // Pure blue reaches only about 29, while pure green reaches about 150. Among the greys the
    // change falls between 127 and 128.
    const std::pair<wxColour, bool> cases[] = {
        { wxColour( 255, 255, 255 ), false },
        { wxColour( 0, 0, 0 ), true },
        { wxColour( 127, 127, 127 ), true },
        { wxColour( 128, 128, 128 ), false },
        { wxColour( 22, 206, 0 ), false },  // luma exactly one half
        { wxColour( 0, 0, 255 ), true },    // blue weighs least
        { wxColour( 0, 255, 0 ), false },
    };

    for( const auto& [colour, dark] : cases )
        EXPECT_EQ( IsDarkColour( colour ), dark ) << colour.GetAsString( wxC2S_CSS_SYNTAX );
}


namespace
{
// Each round handles the waiting events, then waits until the display server has worked through
// the requests sent so far; what it sends back is handled in the next round. There is no condition
// to wait for, just 20 rounds with 5 ms between them, so at least 100 ms in all.
void settle()
{
    for( int i = 0; i < 20; ++i )
    {
        wxYield();
        gdk_display_sync( gdk_display_get_default() );
        wxMilliSleep( 5 );
    }
}

/// A shown frame with a panel, a text field and a choice on it.
class GuiPlatformUi : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The frame owns the three children, so TearDown destroys only the frame. With more than
        // one child, wxFrame leaves their sizes alone, and the panel keeps its place at the top.
        m_frame = new wxFrame( nullptr, wxID_ANY, wxS( "ui" ), wxPoint( 40, 30 ), wxSize( 400, 300 ) );
        m_panel = new wxPanel( m_frame, wxID_ANY, wxPoint( 0, 0 ), wxSize( 400, 200 ) );
        m_text = new wxTextCtrl( m_frame, wxID_ANY, wxEmptyString, wxPoint( 0, 210 ), wxSize( 200, 30 ) );
        m_choice = new wxChoice( m_frame, wxID_ANY, wxPoint( 210, 210 ), wxSize( 100, 30 ) );
        m_choice->Append( wxS( "a long entry that will not fit" ) );
        m_frame->Show();
        settle();
    }

    void TearDown() override
    {
        // Destroy only schedules the deletion of a top-level window; the events handled in settle
        // let it happen before the next test.
        m_frame->Destroy();
        settle();
    }

    // The window is borrowed and must not be released. The result is null when the pointer is not
    // over a window of this application.
    GdkWindow* windowUnderPointer()
    {
        GdkDisplay* display = gdk_display_get_default();
        GdkDevice*  device = gdk_seat_get_pointer( gdk_display_get_default_seat( display ) );
        return gdk_device_get_window_at_position( device, nullptr, nullptr );
    }

    wxFrame*    m_frame = nullptr;
    wxPanel*    m_panel = nullptr;
    wxTextCtrl* m_text = nullptr;
    wxChoice*   m_choice = nullptr;
};
} // namespace


TEST_F( GuiPlatformUi, WarpPointerOnX11 )
{
    // Without the variable the session counts as plain X11, where endless dragging is possible.
    SCOPED_ENV noWayland( wxS( "WAYLAND_DISPLAY" ) );

    EXPECT_TRUE( InfiniteDragPrepareWindow( m_panel ) );
    InfiniteDragReleaseWindow();

    for( wxPoint target : { wxPoint( 40, 50 ), wxPoint( 100, 20 ) } )
    {
        ASSERT_TRUE( WarpPointer( m_panel, target.x, target.y ) );
        // WarpPointer takes client coordinates, while both position functions answer in screen
        // coordinates.
        wxPoint screen = m_panel->ClientToScreen( target );
        EXPECT_EQ( wxGetMousePosition(), screen );

        // No warp of this kind leaves a fake behind.
        EXPECT_EQ( GetMousePosition(), screen );
    }
}


TEST_F( GuiPlatformUi, WarpPointerInsideAWaylandSession )
{
    // An X11 connection with WAYLAND_DISPLAY set: no endless drag, and the warp hides the
    // pointer image and gives the window back the cursor it had.
    ASSERT_TRUE( WarpPointer( m_panel, 10, 10 ) );
    // The warp above puts the pointer over the panel, and GDK must have noticed before it is asked
    // for the window there.
    settle();
    GdkWindow* under = windowUnderPointer();
    ASSERT_NE( under, nullptr );

    SCOPED_ENV wayland( wxS( "WAYLAND_DISPLAY" ), wxS( "wayland-0" ) );
    EXPECT_FALSE( InfiniteDragPrepareWindow( m_panel ) );

    GdkCursor* cross = gdk_cursor_new_for_display( gdk_display_get_default(), GDK_CROSSHAIR );
    // A cursor of the window's own, so the comparison after the warp can tell the restored one
    // from any other.
    gdk_window_set_cursor( under, cross );

    ASSERT_TRUE( WarpPointer( m_panel, 60, 70 ) );
    EXPECT_EQ( wxGetMousePosition(), m_panel->ClientToScreen( wxPoint( 60, 70 ) ) );
    EXPECT_EQ( gdk_window_get_cursor( under ), cross );

    // The second case is a window with no cursor of its own: it must get null back, not a leftover
    // from the warp.
    gdk_window_set_cursor( under, nullptr );
    ASSERT_TRUE( WarpPointer( m_panel, 20, 30 ) );
    EXPECT_EQ( wxGetMousePosition(), m_panel->ClientToScreen( wxPoint( 20, 30 ) ) );
    EXPECT_EQ( gdk_window_get_cursor( under ), nullptr );

    g_object_unref( cross );
}


TEST_F( GuiPlatformUi, DarkTheme )
{
    GtkSettings* settings = gtk_settings_get_default();
    gboolean     before = FALSE;
    gchar*       theme = nullptr;
    // Reading the theme name returns a copy, which is freed at the end of the test.
    g_object_get( settings, "gtk-application-prefer-dark-theme", &before, "gtk-theme-name", &theme, nullptr );

    for( gboolean dark : { gboolean( TRUE ), gboolean( FALSE ) } )
    {
        // The toolkit drops its cached colours when the theme name changes.
        g_object_set( settings, "gtk-application-prefer-dark-theme", dark, nullptr );
        // Passing through another theme makes the name really change, even where Adwaita is
        // already in use.
        g_object_set( settings, "gtk-theme-name", "HighContrast", nullptr );
        g_object_set( settings, "gtk-theme-name", "Adwaita", nullptr );
        settle();
        EXPECT_EQ( UsesDarkTheme(), (bool) dark ) << wxSystemSettings::GetColour( wxSYS_COLOUR_WINDOW ).GetAsString();
        // Ties the answer to the window colour, so the two helpers cannot disagree.
        EXPECT_EQ( UsesDarkTheme(), IsDarkColour( wxSystemSettings::GetColour( wxSYS_COLOUR_WINDOW ) ) );
    }

    g_object_set( settings, "gtk-application-prefer-dark-theme", before, "gtk-theme-name", theme, nullptr );
    g_free( theme );
}


TEST_F( GuiPlatformUi, InfoBarColours )
{
    struct CASE
    {
        const char* css;
        wxColour    foreground;
        wxColour    background;
    };

    // In the first row the bar has an opaque background, so its own colours win over those of the
    // inner box. In the second row they must both come from the box, the text colour too, although
    // the bar sets one.
    const CASE cases[] = {
        { "infobar.info { color: #010203; background-color: #a0b0c0; }"
          "infobar.info revealer box { color: #111111; background-color: #222222; }",
          wxColour( 1, 2, 3 ), wxColour( 0xa0, 0xb0, 0xc0 ) },
        // The bar itself is transparent: the inner box has the colours.
        { "infobar.info { color: #010203; background-color: transparent; }"
          "infobar.info revealer box { color: #405060; background-color: #708090; }",
          wxColour( 0x40, 0x50, 0x60 ), wxColour( 0x70, 0x80, 0x90 ) },
    };

    GdkScreen* screen = gdk_screen_get_default();

    for( const CASE& c : cases )
    {
        SCOPED_TRACE( c.css );
        GtkCssProvider* provider = gtk_css_provider_new();
        ASSERT_TRUE( gtk_css_provider_load_from_data( provider, c.css, -1, nullptr ) );
        // User priority ranks above the theme and the application, so the colours of the row take
        // effect whatever theme is active.
        gtk_style_context_add_provider_for_screen( screen, GTK_STYLE_PROVIDER( provider ),
                                                   GTK_STYLE_PROVIDER_PRIORITY_USER );

        wxColour foreground, background;
        GetInfoBarColours( foreground, background );
        // GetRGBA includes the alpha value, so a transparent result would not pass for an opaque
        // one.
        EXPECT_EQ( foreground.GetRGBA(), c.foreground.GetRGBA() ) << foreground.GetAsString();
        EXPECT_EQ( background.GetRGBA(), c.background.GetRGBA() ) << background.GetAsString();

        // Must go before the next row, or the rules of both rows would apply together.
        gtk_style_context_remove_provider_for_screen( screen, GTK_STYLE_PROVIDER( provider ) );
        g_object_unref( provider );
    }
}


TEST_F( GuiPlatformUi, WidgetAdjustments )
{
    // Menu icons follow the desktop setting.
    GtkSettings* settings = gtk_settings_get_default();

    // Both values are tried, so a constant answer cannot pass.
    for( gboolean show : { gboolean( FALSE ), gboolean( TRUE ) } )
    {
        g_object_set( settings, "gtk-menu-images", show, nullptr );
        EXPECT_EQ( SystemShowsMenuIcons(), (bool) show );
    }

    // Overlay scrollbars on a scrolled window; other windows are left alone.
    auto* scrolled = new wxScrolledWindow( m_frame, wxID_ANY, wxDefaultPosition, wxSize( 50, 50 ),
                                           wxHSCROLL | wxVSCROLL );
    GtkWidget* scrolledWidget = static_cast<GtkWidget*>( scrolled->GetHandle() );
    ASSERT_TRUE( GTK_IS_SCROLLED_WINDOW( scrolledWidget ) );

    for( bool overlay : { false, true } )
    {
        EnableOverlayScrollbars( scrolled, overlay );
        EXPECT_EQ( (bool) gtk_scrolled_window_get_overlay_scrolling( GTK_SCROLLED_WINDOW( scrolledWidget ) ),
                   overlay );
    }

    // Nothing is asserted: the call just has to get along with a widget that is no
    // GtkScrolledWindow.
    EnableOverlayScrollbars( m_text, false );

    // File dialogs may reach network locations.
    wxFileDialog fileDialog( m_frame );
    GtkWidget*   chooser = static_cast<GtkWidget*>( fileDialog.GetHandle() );
    ASSERT_TRUE( GTK_IS_FILE_CHOOSER( chooser ) );
    // Forced to TRUE first, so that the FALSE below is the work of the helper and not a default.
    gtk_file_chooser_set_local_only( GTK_FILE_CHOOSER( chooser ), TRUE );
    EnableNonLocalFileChooser( &fileDialog );
    EXPECT_FALSE( gtk_file_chooser_get_local_only( GTK_FILE_CHOOSER( chooser ) ) );

    wxDialog plain( m_frame, wxID_ANY, wxS( "plain" ) );
    EnableNonLocalFileChooser( &plain );

    // Long choice texts end in an ellipsis.
    SetChoiceTextEllipsis( m_choice );
    // The list is the caller's but the renderers in it are not, so only the list is freed.
    GList* cells = gtk_cell_layout_get_cells( GTK_CELL_LAYOUT( m_choice->GetHandle() ) );
    ASSERT_NE( cells, nullptr );
    PangoEllipsizeMode mode = PANGO_ELLIPSIZE_NONE;
    g_object_get( cells->data, "ellipsize", &mode, nullptr );
    EXPECT_EQ( mode, PANGO_ELLIPSIZE_END );
    g_list_free( cells );
    BlockChoicePopupCellHandlers( m_choice );

    // Room for both scrollbars is taken off the full size even though this panel shows none.
    EXPECT_EQ( GetClientSizeWithoutScrollbars( m_panel ),
               m_panel->GetSize() - wxSize( wxSystemSettings::GetMetric( wxSYS_VSCROLL_X, m_panel ),
                                            wxSystemSettings::GetMetric( wxSYS_HSCROLL_Y, m_panel ) ) );
    EXPECT_EQ( WidgetScaleFactor( m_frame ), 1.0 );
    EXPECT_EQ( ContentScaleFactor( nullptr ), 1.0 );
    EXPECT_EQ( SystemButtonFaceColour(), wxSystemSettings::GetColour( wxSYS_COLOUR_BTNFACE ) );
}


TEST_F( GuiPlatformUi, FocusAndActivity )
{
    ForceFocusAndRaise( m_text );
    settle();
    GtkWidget* frameWidget = static_cast<GtkWidget*>( m_frame->GetHandle() );
    // This is the focus inside the frame, which GTK keeps whether or not the frame is the active
    // window.
    GtkWidget* focus = gtk_window_get_focus( GTK_WINDOW( frameWidget ) );
    ASSERT_NE( focus, nullptr );
    // The focus may lie on the control's own widget or on one nested in it.
    EXPECT_TRUE( focus == m_text->GetHandle() || gtk_widget_is_ancestor( focus, (GtkWidget*) m_text->GetHandle() ) );

    EXPECT_FALSE( IsTopLevelActive( nullptr ) );
    EXPECT_FALSE( IsTopLevelActive( m_panel ) ); // not a top-level window
    // Whether the frame becomes active is up to the window manager, so the test compares with
    // GTK's answer instead of expecting true.
    EXPECT_EQ( IsTopLevelActive( m_frame ), (bool) gtk_window_is_active( GTK_WINDOW( frameWidget ) ) );

    ResetImeFocus( nullptr );
    ResetImeFocus( m_text );
}
