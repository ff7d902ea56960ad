/*
 * Finds pop-up menus still on the display by scanning GTK's top-level windows for visible ones
 * whose child is a menu.
 */
#include "menu_test_support.h"

#include <gtk/gtk.h>


bool KEY_TYPIST::CloseShownMenus( bool aClose )
{
    bool   shown = false;
    GList* windows = gtk_window_list_toplevels();

    for( GList* it = windows; it; it = it->next )
    {
        GtkWidget* window = GTK_WIDGET( it->data );
        GtkWidget* child = GTK_IS_BIN( window ) ? gtk_bin_get_child( GTK_BIN( window ) ) : nullptr;

        if( !child || !GTK_IS_MENU( child ) || !gtk_widget_get_visible( window ) )
            continue;

        shown = true;

        if( aClose )
            gtk_menu_popdown( GTK_MENU( child ) );
    }

    // Frees only the list's links; the windows still belong to GTK.
    g_list_free( windows );
    return shown;
}
