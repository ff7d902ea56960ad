// GTK 3 window and input helpers, with the pointer constraints of a Wayland display.
#include <qoplatform/ui.h>
#include <qoplatform/wayland_pointer.h>

#include <algorithm>
#include <cstring>

#include <gdk/gdkwayland.h>
#include <gdk/gdkx.h>
#include <gtk/gtk.h>
#include <wayland-client.h>

#include "pointer-constraints-unstable-v1-client-protocol.h"

#include <wx/choice.h>
#include <wx/colour.h>
#include <wx/dialog.h>
#include <wx/log.h>
#include <wx/settings.h>
#include <wx/utils.h>
#include <wx/window.h>

namespace
{
using QOPLATFORM::UI::WAYLAND_POINTER_STATE;

// One state for the whole process, shared by the drag, warp and mouse position functions and by
// the after-paint handler. It has static lifetime, so the address of its locked flag stays valid
// for as long as a lock object may report to it.
WAYLAND_POINTER_STATE                s_pointer;
// Set by handle_global while BindGlobals runs; null means that nothing has been bound yet or that
// the display does not offer the interface. The same holds for s_pointerConstraints.
wl_compositor*                       s_compositor = nullptr;
zwp_pointer_constraints_v1*          s_pointerConstraints = nullptr;

GtkWidget* nativeWidget( const wxWindow* aWindow )
{
    return aWindow ? static_cast<GtkWidget*>( aWindow->GetHandle() ) : nullptr;
}

// Also true for a program that talks X11 inside a Wayland session. Callers combine it with the
// window's own display type to tell that case from a plain X11 session.
bool waylandDisplaySet()
{
    return wxGetenv( wxS( "WAYLAND_DISPLAY" ) ) != nullptr;
}

// Runs once per announced global, during the roundtrip in BindGlobals. Interfaces other than the
// two compared here are only traced.
void handle_global( void* aData, wl_registry* aRegistry, uint32_t aName, const char* aInterface,
                    uint32_t aVersion )
{
    wxLogTrace( ORVIL_WAYLAND, wxS( "handle_global received %s name %u version %u" ), aInterface,
                aName, aVersion );

    // Never bind above the version this client knows: a newer one sends events it cannot read.
    if( strcmp( aInterface, wl_compositor_interface.name ) == 0 )
    {
        // The lower of both versions is bound: with 6 offered and 4 known here the result is 4,
        // with 3 offered it is 3. Asking for more than the offered version is a protocol error.
        uint32_t version = std::min<uint32_t>( aVersion, wl_compositor_interface.version );
        s_compositor = static_cast<wl_compositor*>(
                wl_registry_bind( aRegistry, aName, &wl_compositor_interface, version ) );
    }
    else if( strcmp( aInterface, zwp_pointer_constraints_v1_interface.name ) == 0 )
    {
        uint32_t version = std::min<uint32_t>( aVersion, zwp_pointer_constraints_v1_interface.version );
        s_pointerConstraints = static_cast<zwp_pointer_constraints_v1*>(
                wl_registry_bind( aRegistry, aName, &zwp_pointer_constraints_v1_interface, version ) );
    }
}

// Has to exist although it only traces, because libwayland aborts when an event arrives for an
// empty listener entry.
void handle_global_remove( void* aData, wl_registry* aRegistry, uint32_t aName )
{
    wxLogTrace( ORVIL_WAYLAND, wxS( "handle_global_remove name %u" ), aName );
}

const wl_registry_listener s_registryListener = { handle_global, handle_global_remove };

// aData is the flag handed to Lock(). WaylandWarp clears it before the request and reads it after
// a roundtrip, so a warp counts as done only if this handler ran in between.
void locked_handler( void* aData, zwp_locked_pointer_v1* aLocked )
{
    *static_cast<bool*>( aData ) = true;
    wxLogTrace( ORVIL_WAYLAND, wxS( "Pointer locked" ) );
}

// Leaves the flag as it is; the next warp resets it before locking again.
void unlocked_handler( void* aData, zwp_locked_pointer_v1* aLocked )
{
    wxLogTrace( ORVIL_WAYLAND, wxS( "Pointer unlocked" ) );
}

const zwp_locked_pointer_v1_listener s_lockListener = { locked_handler, unlocked_handler };

void confined_handler( void* aData, zwp_confined_pointer_v1* aConfined )
{
    wxLogTrace( ORVIL_WAYLAND, wxS( "Pointer confined" ) );
}

void unconfined_handler( void* aData, zwp_confined_pointer_v1* aConfined )
{
    wxLogTrace( ORVIL_WAYLAND, wxS( "Pointer unconfined" ) );
}

const zwp_confined_pointer_v1_listener s_confineListener = { confined_handler, unconfined_handler };

// Declared ahead of the class because ConnectAfterPaint needs its address, while its body needs
// the complete class.
void on_frame_clock_after_paint( GdkFrameClock* aClock, GtkWidget* aWidget );


/// The pointer requests for one window of a GDK Wayland display.
class GTK_WAYLAND_IO : public QOPLATFORM::UI::WAYLAND_POINTER_IO
{
public:
    /// For a toolkit window: its drawing window's surface.
    explicit GTK_WAYLAND_IO( wxWindow* aWindow ) :
            m_window( aWindow ),
            m_widget( nativeWidget( aWindow ) ),
            m_gdkWindow( aWindow ? aWindow->GTKGetDrawingWindow() : nullptr ),
            m_clock( nullptr )
    {
        // Runs after the member initialisers, as init() reads m_widget and m_gdkWindow.
        init();
    }

    /// For the after-paint step: the widget's own window.
    GTK_WAYLAND_IO( GtkWidget* aWidget, GdkFrameClock* aClock ) :
            m_window( nullptr ),
            m_widget( aWidget ),
            m_gdkWindow( aWidget ? gtk_widget_get_window( aWidget ) : nullptr ),
            m_clock( aClock )
    {
        // Only this constructor sets m_clock, so only an object made for the after-paint step can
        // disconnect the handler.
        init();
    }

    /// For requests that need no window.
    GTK_WAYLAND_IO() :
            m_window( nullptr ),
            m_widget( nullptr ),
            m_gdkWindow( nullptr ),
            m_clock( nullptr )
    {
    }

    // When this returns, HasCompositor() and HasPointerConstraints() give their final answer: the
    // listener is attached first, then the roundtrip waits until the announcements have been
    // delivered to handle_global.
    void BindGlobals() override
    {
        if( !m_display )
            return;

        wl_registry* registry = wl_display_get_registry( m_display );
        wl_registry_add_listener( registry, &s_registryListener, nullptr );
        wl_display_roundtrip( m_display );
    }

    bool HasCompositor() const override { return s_compositor != nullptr; }
    bool HasPointerConstraints() const override { return s_pointerConstraints != nullptr; }

    // Blocks until the compositor has handled the requests sent so far and the resulting events
    // have been dispatched. Without a Wayland display, as in an object built without a window, it
    // does nothing.
    void Roundtrip() override
    {
        if( m_display )
            wl_display_roundtrip( m_display );
    }

    // Measures the top-level window, not the widget itself. Without a GDK window the result is the
    // empty rectangle 0, 0, 0, 0.
    wxRect ToplevelGeometry() override
    {
        gint x = 0, y = 0, width = 0, height = 0;

        if( m_gdkWindow )
            gdk_window_get_geometry( gdk_window_get_toplevel( m_gdkWindow ), &x, &y, &width, &height );

        return wxRect( x, y, width, height );
    }

    // Requires HasCompositor() to be true. The caller owns the region and must hand it back to
    // DestroyRegion().
    void* CreateRegion( const wxRect& aRect ) override
    {
        wl_region* region = wl_compositor_create_region( s_compositor );
        wl_region_add( region, aRect.x, aRect.y, aRect.width, aRect.height );
        return region;
    }

    void DestroyRegion( void* aRegion ) override { wl_region_destroy( static_cast<wl_region*>( aRegion ) ); }

    // Requires HasPointerConstraints() to be true. A one-shot constraint does not come back once
    // the compositor has ended it; a new one has to be requested.
    void* Confine( void* aRegion, bool aListen ) override
    {
        zwp_confined_pointer_v1* confined = zwp_pointer_constraints_v1_confine_pointer(
                s_pointerConstraints, m_surface, m_pointer, static_cast<wl_region*>( aRegion ),
                ZWP_POINTER_CONSTRAINTS_V1_LIFETIME_ONESHOT );

        // The listener only traces, so the confinement works the same without it.
        if( aListen )
            zwp_confined_pointer_v1_add_listener( confined, &s_confineListener, nullptr );

        return confined;
    }

    void DestroyConfined( void* aConfined ) override
    {
        zwp_confined_pointer_v1_destroy( static_cast<zwp_confined_pointer_v1*>( aConfined ) );
    }

    // The null region sets no limit of its own within the surface. aLockedFlag is written from a
    // later event, so it must outlive the lock object.
    void* Lock( bool* aLockedFlag ) override
    {
        zwp_locked_pointer_v1* locked = zwp_pointer_constraints_v1_lock_pointer(
                s_pointerConstraints, m_surface, m_pointer, nullptr,
                ZWP_POINTER_CONSTRAINTS_V1_LIFETIME_ONESHOT );
        // Events are delivered only when the queue is dispatched, so a listener added right after
        // the request cannot miss the locked event.
        zwp_locked_pointer_v1_add_listener( locked, &s_lockListener, aLockedFlag );
        return locked;
    }

    void DestroyLocked( void* aLocked ) override
    {
        zwp_locked_pointer_v1_destroy( static_cast<zwp_locked_pointer_v1*>( aLocked ) );
    }

    // Coordinates are relative to the surface and travel as fixed-point numbers in 1/256 steps, so
    // 25 is sent as 6400. The hint stays pending until the surface is next committed, which is why
    // a warp also queues a redraw.
    void SetCursorHint( void* aLocked, int aSurfaceX, int aSurfaceY ) override
    {
        zwp_locked_pointer_v1_set_cursor_position_hint( static_cast<zwp_locked_pointer_v1*>( aLocked ),
                                                        wl_fixed_from_int( aSurfaceX ),
                                                        wl_fixed_from_int( aSurfaceY ) );
    }

    // Returns 0, the value that stands for no handler, when there is no window or clock. The
    // widget is passed as user data, from which the handler builds its own IO object.
    unsigned long ConnectAfterPaint() override
    {
        GdkFrameClock* clock = m_gdkWindow ? gdk_window_get_frame_clock( m_gdkWindow ) : nullptr;

        if( !clock )
            return 0;

        // Connecting "after" places this handler behind those connected the ordinary way, so it
        // sees the frame once they are done with it.
        return g_signal_connect_after( clock, "after-paint", G_CALLBACK( on_frame_clock_after_paint ),
                                       m_widget );
    }

    void DisconnectAfterPaint( unsigned long aHandler ) override
    {
        if( m_clock && aHandler )
            g_signal_handler_disconnect( m_clock, aHandler );
    }

    void QueueDraw() override
    {
        if( m_widget )
            gtk_widget_queue_draw( m_widget );
    }

    // Where the widget's origin lies within its top-level window. For a widget 20 right and 50
    // down, a warp to 5, 5 becomes the surface position 25, 55.
    wxPoint WindowOffset() override
    {
        gint tx = 0, ty = 0;

        if( m_widget )
            gtk_widget_translate_coordinates( m_widget, gtk_widget_get_toplevel( m_widget ), 0, 0, &tx, &ty );

        return wxPoint( tx, ty );
    }

    // Without a wxWindow, the point is returned unconverted.
    wxPoint ClientToScreen( int aX, int aY ) override
    {
        return m_window ? m_window->ClientToScreen( wxPoint( aX, aY ) ) : wxPoint( aX, aY );
    }

    wxPoint RealMousePosition() override { return wxGetMousePosition(); }

private:
    // Fetches the Wayland objects behind the GDK ones. GDK owns them, so nothing here releases
    // them.
    void init()
    {
        GdkDisplay* display = m_widget ? gtk_widget_get_display( m_widget ) : gdk_display_get_default();

        // On any other display the three pointers stay null, which turns BindGlobals() and
        // Roundtrip() into no-ops.
        if( !display || !GDK_IS_WAYLAND_DISPLAY( display ) )
            return;

        // A seat may have no pointer device, hence the null check before its wl_pointer is taken.
        GdkDevice* device = gdk_seat_get_pointer( gdk_display_get_default_seat( display ) );
        m_display = gdk_wayland_display_get_wl_display( display );
        m_surface = m_gdkWindow ? gdk_wayland_window_get_wl_surface( m_gdkWindow ) : nullptr;
        m_pointer = device ? gdk_wayland_device_get_wl_pointer( device ) : nullptr;
    }

    wxWindow*      m_window;
    GtkWidget*     m_widget;
    GdkWindow*     m_gdkWindow;
    GdkFrameClock* m_clock;
    wl_display*    m_display = nullptr;
    wl_surface*    m_surface = nullptr;
    wl_pointer*    m_pointer = nullptr;
};


// The emitting clock is passed on because the handler must be disconnected from that same object.
void on_frame_clock_after_paint( GdkFrameClock* aClock, GtkWidget* aWidget )
{
    GTK_WAYLAND_IO io( aWidget, aClock );
    QOPLATFORM::UI::WaylandAfterPaint( s_pointer, io );
}


GdkDisplay* displayOf( const wxWindow* aWindow )
{
    GtkWidget* widget = nativeWidget( aWindow );
    return widget ? gtk_widget_get_display( widget ) : nullptr;
}


bool isWaylandDisplay( wxWindow* aWindow )
{
    GdkDisplay* display = displayOf( aWindow );
    return display && GDK_IS_WAYLAND_DISPLAY( display );
}


// Scales channels from 0..1 to 0..255 with rounding, so 0.5 becomes 128. Null gives an invalid
// wxColour, which callers can detect with IsOk().
wxColour fromRGBA( const GdkRGBA* aColour )
{
    if( !aColour )
        return wxColour();

    return wxColour( (unsigned char) wxRound( aColour->red * 255 ),
                     (unsigned char) wxRound( aColour->green * 255 ),
                     (unsigned char) wxRound( aColour->blue * 255 ),
                     (unsigned char) wxRound( aColour->alpha * 255 ) );
}


// Replaces both colours, and either may come back invalid if the style yields no value.
void readInfoBarColours( GtkStyleContext* aContext, wxColour& aForeground, wxColour& aBackground )
{
    GdkRGBA* background = nullptr;
    GdkRGBA* foreground = nullptr;

    // The getter allocates a copy of each colour that the caller must free. The final nullptr ends
    // the variable argument list.
    gtk_style_context_get( aContext, GTK_STATE_FLAG_NORMAL, "background-color", &background, "color",
                           &foreground, nullptr );

    aBackground = fromRGBA( background );
    aForeground = fromRGBA( foreground );

    if( background )
        gdk_rgba_free( background );

    if( foreground )
        gdk_rgba_free( foreground );
}
} // namespace


namespace QOPLATFORM
{
namespace UI
{
// aWindow must not be null. SetFocus() picks the widget inside the window; presenting the
// top-level ancestor then asks the window manager to bring it forward.
void ForceFocusAndRaise( wxWindow* aWindow )
{
    aWindow->SetFocus();

    wxWindow* top = aWindow;

    while( top && !top->IsTopLevel() )
        top = top->GetParent();

    if( !top )
        return;

    GtkWidget* widget = nativeWidget( top );

    if( widget && GTK_IS_WINDOW( widget ) )
        gtk_window_present( GTK_WINDOW( widget ) );
}


// Sends the buffered requests without waiting for replies. Without a widget, the default display
// is flushed.
void FlushDisplay( wxWindow* aWindow )
{
    GtkWidget*  widget = nativeWidget( aWindow );
    GdkDisplay* display = widget ? gtk_widget_get_display( widget ) : gdk_display_get_default();

    if( display )
        gdk_display_flush( display );
}


// Does not climb to the parent: a child window gives false even when the top-level window around
// it is active.
bool IsTopLevelActive( wxWindow* aWindow )
{
    GtkWidget* widget = nativeWidget( aWindow );

    if( !widget || !GTK_IS_WINDOW( widget ) )
        return false;

    return gtk_window_is_active( GTK_WINDOW( widget ) );
}


// Takes off both bars whether or not they are showing: with 15 pixel bars, 800 x 600 gives 785 x
// 585.
wxSize GetClientSizeWithoutScrollbars( wxWindow* aWindow )
{
    wxSize size = aWindow->GetSize();
    return wxSize( size.x - wxSystemSettings::GetMetric( wxSYS_VSCROLL_X, aWindow ),
                   size.y - wxSystemSettings::GetMetric( wxSYS_HSCROLL_Y, aWindow ) );
}


// Has an effect only if the window's own handle is a GtkScrolledWindow; other windows are left
// alone.
void EnableOverlayScrollbars( wxWindow* aWindow, bool aEnable )
{
    GtkWidget* widget = nativeWidget( aWindow );

    if( widget && GTK_IS_SCROLLED_WINDOW( widget ) )
        gtk_scrolled_window_set_overlay_scrolling( GTK_SCROLLED_WINDOW( widget ), aEnable );
}


bool SystemShowsMenuIcons()
{
    // The preset value is the answer when there is no settings object, so icons count as shown by
    // default.
    gboolean     show = TRUE;
    GtkSettings* settings = gtk_settings_get_default();

    if( settings )
        g_object_get( settings, "gtk-menu-images", &show, nullptr );

    return show;
}


void ConfigureCanvasWindow( EDA_DRAW_PANEL_GAL* aCanvas )
{
}


// Only takes the focus out of the input context; no focus-in follows here.
void ResetImeFocus( wxWindow* aWindow )
{
    if( aWindow && aWindow->m_imContext )
        gtk_im_context_focus_out( aWindow->m_imContext );
}


// With local-only off, the chooser may also return URIs that have no local path.
void EnableNonLocalFileChooser( wxDialog* aDialog )
{
    GtkWidget* widget = nativeWidget( aDialog );

    if( widget && GTK_IS_FILE_CHOOSER( widget ) )
        gtk_file_chooser_set_local_only( GTK_FILE_CHOOSER( widget ), FALSE );
}


// True tells the caller that the pointer can be warped during the drag. On Wayland this means that
// the compositor offers the needed interfaces and the confinement was set up or deferred.
bool InfiniteDragPrepareWindow( wxWindow* aWindow )
{
    wxLogTrace( ORVIL_WAYLAND, wxS( "InfiniteDragPrepareWindow" ) );

    if( isWaylandDisplay( aWindow ) )
    {
        GTK_WAYLAND_IO io( aWindow );
        return WaylandDragPrepare( s_pointer, io );
    }

    // A plain X11 session can warp; an X11 connection inside a Wayland session cannot.
    return !waylandDisplaySet();
}


void InfiniteDragReleaseWindow()
{
    wxLogTrace( ORVIL_WAYLAND, wxS( "InfiniteDragReleaseWindow" ) );

    // No window is needed, since the destroy requests act on the objects kept in s_pointer. With
    // no display set, nothing waits for a roundtrip either.
    GTK_WAYLAND_IO io;
    WaylandDragRelease( s_pointer, io );
}


// Coordinates are relative to aWindow. On Wayland, true means that the lock was confirmed; in the
// X11 branches, only that the jump was requested.
bool WarpPointer( wxWindow* aWindow, int aX, int aY )
{
    if( !waylandDisplaySet() )
    {
        aWindow->WarpPointer( aX, aY );
        return true;
    }

    GdkDisplay* display = displayOf( aWindow );

    if( !display )
        return false;

    if( GDK_IS_WAYLAND_DISPLAY( display ) )
    {
        GTK_WAYLAND_IO io( aWindow );
        return WaylandWarp( s_pointer, io, aX, aY );
    }

    if( GDK_IS_X11_DISPLAY( display ) )
    {
        // The X server inside a Wayland session moves only its own pointer image: hide it
        // during the jump.
        GdkDevice* device = gdk_seat_get_pointer( gdk_display_get_default_seat( display ) );
        // Null when the pointer is not over one of this program's windows; there is then no cursor
        // to hide.
        GdkWindow* under = device ? gdk_device_get_window_at_position( device, nullptr, nullptr ) : nullptr;
        GdkCursor* blank = gdk_cursor_new_for_display( display, GDK_BLANK_CURSOR );

        if( under )
        {
            // The getter hands out no reference, and setting the blank cursor makes the window
            // drop its own. The extra reference keeps the old cursor alive until it is put back.
            GdkCursor* previous = gdk_window_get_cursor( under );

            if( previous )
                g_object_ref( previous );

            gdk_window_set_cursor( under, blank );
            aWindow->WarpPointer( aX, aY );
            // A null cursor is restored as null, which makes the window use its parent's cursor
            // again.
            gdk_window_set_cursor( under, previous );

            if( previous )
                g_object_unref( previous );
        }
        else
        {
            aWindow->WarpPointer( aX, aY );
        }

        g_object_unref( blank );
        return true;
    }

    return false;
}


// Reading may change the state: once the real position differs from the recorded warp origin, the
// faked position is dropped.
wxPoint GetMousePosition()
{
    return FakedMousePosition( s_pointer, wxGetMousePosition() );
}


// Weighs the channels by perceived brightness. Pure green gives 0.587 and is not dark, pure red
// 0.299 is; for greys the border runs between 127 (0.498) and 128 (0.502).
bool IsDarkColour( const wxColour& aColour )
{
    double luma = 0.299 * aColour.Red() / 255.0 + 0.587 * aColour.Green() / 255.0
                  + 0.114 * aColour.Blue() / 255.0;
    return luma < 0.5;
}


bool UsesDarkTheme()
{
    return IsDarkColour( wxSystemSettings::GetColour( wxSYS_COLOUR_WINDOW ) );
}


// Reads the colours from the theme without creating a widget, by describing an info bar as a
// widget path and asking a style context about it.
void GetInfoBarColours( wxColour& aForeground, wxColour& aBackground )
{
    GtkWidgetPath* path = gtk_widget_path_new();
    gint           node = gtk_widget_path_append_type( path, GTK_TYPE_WINDOW );
    gtk_widget_path_iter_set_object_name( path, node, "infobar" );
    gtk_widget_path_iter_add_class( path, node, "info" );

    GtkStyleContext* context = gtk_style_context_new();
    gtk_style_context_set_path( context, path );
    gtk_style_context_set_state( context, GTK_STATE_FLAG_NORMAL );
    readInfoBarColours( context, aForeground, aBackground );

    // Some themes paint the bar on an inner node.
    if( aBackground.IsOk() && aBackground.Alpha() == 0 )
    {
        node = gtk_widget_path_append_type( path, G_TYPE_NONE );
        gtk_widget_path_iter_set_object_name( path, node, "revealer" );
        node = gtk_widget_path_append_type( path, G_TYPE_NONE );
        gtk_widget_path_iter_set_object_name( path, node, "box" );

        // The context holds its own copy of the path, so the appended nodes count only after it is
        // set again. The second reading replaces both colours.
        gtk_style_context_set_path( context, path );
        gtk_style_context_set_state( context, GTK_STATE_FLAG_NORMAL );
        readInfoBarColours( context, aForeground, aBackground );
    }

    gtk_widget_path_unref( path );
    g_object_unref( context );
}


// Changes only the first cell renderer; text too long for the control then ends in an ellipsis.
void SetChoiceTextEllipsis( wxChoice* aChoice )
{
    GtkWidget* widget = nativeWidget( aChoice );

    if( !widget || !GTK_IS_CELL_LAYOUT( widget ) )
        return;

    GList* cells = gtk_cell_layout_get_cells( GTK_CELL_LAYOUT( widget ) );

    if( cells && cells->data )
        g_object_set( G_OBJECT( cells->data ), "ellipsize", PANGO_ELLIPSIZE_END, nullptr );

    // Only the list belongs to the caller; the renderers still belong to the widget.
    g_list_free( cells );
}


// Widget scale factors exist from GTK 3.10 on. gtk_check_version() returns null when the running
// library is new enough, so null is the good case here.
double WidgetScaleFactor( const wxWindow* aWindow )
{
    GtkWidget* widget = nativeWidget( aWindow );

    if( widget && gtk_check_version( 3, 10, 0 ) == nullptr )
        return gtk_widget_get_scale_factor( widget );

    return 1.0;
}


double ContentScaleFactor( const wxWindow* aWindow )
{
    return WidgetScaleFactor( aWindow );
}


wxColour SystemButtonFaceColour()
{
    return wxSystemSettings::GetColour( wxSYS_COLOUR_BTNFACE );
}


// Walks from the combo box through its popup menu to the cell area of each item and blocks the
// handlers there that have the menu as their user data. A step that yields an unexpected type ends
// the walk or skips the item.
void BlockChoicePopupCellHandlers( wxChoice* aChoice )
{
    GtkWidget* widget = nativeWidget( aChoice );

    if( !widget || !GTK_IS_COMBO_BOX( widget ) )
        return;

    // The accessible object serves as the way to the popup menu, which the combo box does not hand
    // out directly.
    AtkObject* accessible = gtk_combo_box_get_popup_accessible( GTK_COMBO_BOX( widget ) );

    if( !accessible || !GTK_IS_ACCESSIBLE( accessible ) )
        return;

    GtkWidget* menu = gtk_accessible_get_widget( GTK_ACCESSIBLE( accessible ) );

    if( !menu || !GTK_IS_MENU( menu ) )
        return;

    GList* items = gtk_container_get_children( GTK_CONTAINER( menu ) );

    for( GList* item = items; item; item = item->next )
    {
        if( !GTK_IS_BIN( item->data ) )
            continue;

        GtkWidget* child = gtk_bin_get_child( GTK_BIN( item->data ) );

        if( !child || !GTK_IS_CELL_LAYOUT( child ) )
            continue;

        GtkCellArea* area = gtk_cell_layout_get_area( GTK_CELL_LAYOUT( child ) );

        // Matches by user data alone, so other handlers on the area keep running. Blocked handlers
        // stay connected.
        if( area )
            g_signal_handlers_block_matched( area, G_SIGNAL_MATCH_DATA, 0, 0, nullptr, nullptr, menu );
    }

    g_list_free( items );
}
} // namespace UI
} // namespace QOPLATFORM
