/*
 * Lists the zoom factors of the frame's settings as check items and turns a chosen item into a
 * zoom preset event. The item id links the two steps: update() gives factor i the id
 * ID_ZOOM_MENU_FIRST + i, and eventHandler() derives the preset from that id, so both must keep
 * the same numbering.
 */
#include <tool/zoom_menu.h>

#include <cmath>

#include <wx/intl.h>

#include <app_settings.h>
#include <bitmaps.h>
#include <eda_base_frame.h>
#include <gal/graphics_abstraction_layer.h>
#include <tool/actions.h>
#include <tool/view_tools_host.h>


ZOOM_MENU::ZOOM_MENU( VIEW_TOOLS_HOST* aParent ) :
        ACTION_MENU( true ),
        m_parent( aParent )
{
    UpdateTitle();
    SetIcon( BITMAPS::zoom_select );
}


ACTION_MENU* ZOOM_MENU::create() const
{
    return new ZOOM_MENU( m_parent );
}


void ZOOM_MENU::UpdateTitle()
{
    SetTitle( _( "Zoom" ) );
}


OPT_TOOL_EVENT ZOOM_MENU::eventHandler( const wxMenuEvent& aEvent )
{
    // Preset 0 is the fit; entry i is preset i + 1.
    TOOL_EVENT event = ACTIONS::zoomPreset.MakeEvent();
    event.SetParameter( aEvent.GetId() - ID_ZOOM_MENU_FIRST + 1 );
    return OPT_TOOL_EVENT( event );
}


void ZOOM_MENU::update()
{
    Clear();

    // A null parent, or one that is no EDA_BASE_FRAME, ends here as null and leaves the menu
    // empty.
    EDA_BASE_FRAME*    frame = dynamic_cast<EDA_BASE_FRAME*>( m_parent );
    APP_SETTINGS_BASE* cfg = frame ? frame->config() : nullptr;

    if( !cfg )
        return;

    const std::vector<double>& zoomList = cfg->m_Window.zoom_factors;

    // Entries beyond the id range would take the grid menu's ids.
    int count = static_cast<int>( zoomList.size() );

    if( count > ZOOM_MENU_MAX_ENTRIES )
    {
        wxASSERT_MSG( false, wxString::Format( wxS( "Only %d of %d zoom factors fit the zoom menu" ),
                                               ZOOM_MENU_MAX_ENTRIES, count ) );
        count = ZOOM_MENU_MAX_ENTRIES;
    }

    for( int i = 0; i < count; ++i )
        Append( ID_ZOOM_MENU_FIRST + i, wxString::Format( _( "Zoom: %.2f" ), zoomList[i] ), wxEmptyString, wxITEM_CHECK );

    QOGFX::GAL* gal = m_parent->GetCanvasGAL();
    double      zoom = gal ? gal->GetZoomFactor() : 0.0;

    // The tolerance is 10% of the current zoom: at 2.0, a factor of 1.9 is ticked and 1.5 is not.
    // Close factors can be ticked together. Without a graphics layer zoom is 0, the division gives
    // no finite value and nothing is ticked.
    for( int i = 0; i < count; ++i )
        Check( ID_ZOOM_MENU_FIRST + i, std::fabs( zoomList[i] - zoom ) / zoom < 0.1 );
}
