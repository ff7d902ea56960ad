#include <tool/grid_menu.h>

#include <wx/arrstr.h>
#include <wx/intl.h>

#include <app_settings.h>
#include <bitmaps.h>
#include <eda_base_frame.h>
#include <tool/actions.h>
#include <tool/view_tools_host.h>


GRID_MENU::GRID_MENU( VIEW_TOOLS_HOST* aParent ) :
        ACTION_MENU( true ),
        m_parent( aParent )
{
    UpdateTitle();
    SetIcon( BITMAPS::grid_select );
    update();
}


ACTION_MENU* GRID_MENU::create() const
{
    return new GRID_MENU( m_parent );
}


void GRID_MENU::UpdateTitle()
{
    SetTitle( _( "Grid" ) );
}


OPT_TOOL_EVENT GRID_MENU::eventHandler( const wxMenuEvent& aEvent )
{
    TOOL_EVENT event = ACTIONS::gridPreset.MakeEvent();
    event.SetParameter( aEvent.GetId() - ID_GRID_MENU_FIRST );
    return OPT_TOOL_EVENT( event );
}


void GRID_MENU::update()
{
    EDA_BASE_FRAME*  frame = dynamic_cast<EDA_BASE_FRAME*>( m_parent );
    WINDOW_SETTINGS* settings = frame && frame->config() ? frame->GetWindowStateSettings( frame->config() ) : nullptr;
    wxArrayString    gridsList;
    int              markedId = settings ? ID_GRID_MENU_FIRST + settings->grid.last_size_idx : wxID_NONE;

    if( settings )
        BuildChoiceList( &gridsList, settings, m_parent );

    Clear();

    Add( ACTIONS::editGridOrigin );
    AppendSeparator();

    for( unsigned int i = 0; i < gridsList.GetCount(); ++i )
    {
        int id = ID_GRID_MENU_FIRST + static_cast<int>( i );
        Append( id, gridsList[i], wxEmptyString, wxITEM_CHECK );
        Check( id, id == markedId );
    }
}


void GRID_MENU::BuildChoiceList( wxArrayString* aGridsList, WINDOW_SETTINGS* aCfg, VIEW_TOOLS_HOST* aParent )
{
    EDA_BASE_FRAME* frame = dynamic_cast<EDA_BASE_FRAME*>( aParent );

    if( !aGridsList || !aCfg || !frame )
        return;

    EDA_UNITS primaryUnit;
    EDA_UNITS secondaryUnit;
    aParent->GetPrimarySecondaryUnits( primaryUnit, secondaryUnit );

    EDA_IU_SCALE scale = frame->GetIuScale();

    for( const GRID& grid : aCfg->grid.grids )
    {
        wxString name = grid.name.IsEmpty() ? wxString() : grid.name + wxS( ": " );
        wxString primary = grid.MessageText( scale, primaryUnit, true );
        wxString secondary = grid.MessageText( scale, secondaryUnit, true );

        aGridsList->Add( wxString::Format( _( "%s%s (%s)" ), name, primary, secondary ) );
    }
}
