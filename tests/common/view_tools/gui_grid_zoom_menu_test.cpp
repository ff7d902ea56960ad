// The grid and zoom submenus of a drawing frame: items, check marks and the presets they choose.
#include <gtest/gtest.h>
#include <wx/menu.h>

#include <tool/actions.h>
#include <tool/grid_menu.h>
#include <tool/zoom_menu.h>

#include "assert_recorder.h"
#include "view_test_frame.h"

namespace
{
/// Opens the menus' protected parts to the tests.
template <class MENU>
class OPEN_MENU : public MENU
{
public:
    using MENU::MENU;
    using MENU::eventHandler;
    using MENU::update;
};


/// The items of aMenu as "id:label" with "*" for a check mark, "-" for a separator.
std::vector<wxString> Items( const wxMenu& aMenu )
{
    // The label text comes without mnemonics and accelerators, so the expected strings need
    // neither. An unchecked item and one that can't be checked look the same in the result.
    std::vector<wxString> items;

    for( wxMenuItem* item : aMenu.GetMenuItems() )
    {
        if( item->IsSeparator() )
            items.push_back( wxS( "-" ) );
        else
            items.push_back( wxString::Format( wxS( "%d:%s%s" ), item->GetId(), item->GetItemLabelText(),
                                               item->IsCheckable() && item->IsChecked() ? wxS( "*" ) : wxS( "" ) ) );
    }

    return items;
}


// The event carries nothing but the id, so a menu handler given this event has to work out the
// choice from the number.
wxMenuEvent Choice( int aId )
{
    return wxMenuEvent( wxEVT_MENU, aId );
}


// The tools are started in the constructor, before a test can fill in the settings. Menus are
// local to the tests and so are destroyed before the frame they point to.
class GuiGridZoomMenu : public ::testing::Test
{
protected:
    GuiGridZoomMenu() { m_frame.StartTools(); }

    VIEW_TEST_FRAME m_frame;
};
} // namespace


TEST_F( GuiGridZoomMenu, GridMenuListsTheGridsAndChecksTheOneInUse )
{
    // Each grid is a name and its x and y sizes as text in millimetres. An empty name leaves the
    // label with the sizes only.
    m_frame.Window().grid.grids = { { wxEmptyString, wxS( "1" ), wxS( "1" ) },
                                    { wxS( "Fine" ), wxS( "0.0254" ), wxS( "0.0254" ) },
                                    { wxEmptyString, wxS( "0.5" ), wxS( "0.25" ) } };
    m_frame.Window().grid.last_size_idx = 1;

    OPEN_MENU<GRID_MENU> menu( &m_frame ); // filled at construction

    std::vector<wxString> items = Items( menu );
    // The item for the grid origin, a separator and one item for each of the three grids.
    ASSERT_EQ( items.size(), 5u );
    EXPECT_TRUE( items[0].StartsWith( wxString::Format( wxS( "%d:" ), ACTIONS::editGridOrigin.GetUIId() ) ) ) << items[0];
    EXPECT_EQ( items[1], wxS( "-" ) );
    // Grid ids count up from 6255 in list order, so index 1 is 6256 and carries the check mark.
    // The second unit is mils: 1 / 0.0254 = 39.3701. Differing x and y sizes are both shown, as in
    // the third grid.
    EXPECT_EQ( items[2], wxS( "6255:1 mm (39.3701 mils)" ) );
    EXPECT_EQ( items[3], wxS( "6256:Fine: 0.0254 mm (1 mils)*" ) );
    EXPECT_EQ( items[4], wxS( "6257:0.5 x 0.25 mm (19.685 x 9.8425 mils)" ) );
    EXPECT_EQ( menu.GetTitle(), wxS( "Grid" ) );

    // The next update follows the settings; an index outside the list marks nothing.
    m_frame.Window().grid.grids.pop_back();
    m_frame.Window().grid.last_size_idx = 5;
    menu.update();
    items = Items( menu );
    ASSERT_EQ( items.size(), 4u );
    EXPECT_EQ( items[2], wxS( "6255:1 mm (39.3701 mils)" ) );
    EXPECT_EQ( items[3], wxS( "6256:Fine: 0.0254 mm (1 mils)" ) );

    // Without grids, the origin item and the separator remain.
    m_frame.Window().grid.grids.clear();
    menu.update();
    EXPECT_EQ( Items( menu ).size(), 2u );
}


TEST_F( GuiGridZoomMenu, ZoomMenuChecksTheFactorsNearThePresentZoom )
{
    struct CASE
    {
        std::vector<double>   factors;
        double                zoom;
        std::vector<wxString> items;
    };

    // In the first row, 1.02 is 0.02 away from 1.00 and 0.03 away from 1.05, and both are checked,
    // so several marks at once are allowed. The second row shows that the factors keep their given
    // order and aren't sorted. A zoom of zero matches no factor.
    const CASE cases[] = {
        { { 1.0, 1.05, 2.0 }, 1.02, { wxS( "6156:Zoom: 1.00*" ), wxS( "6157:Zoom: 1.05*" ), wxS( "6158:Zoom: 2.00" ) } },
        { { 1.5, 0.25 }, 0.25, { wxS( "6156:Zoom: 1.50" ), wxS( "6157:Zoom: 0.25*" ) } },
        { { 1.0, 2.0 }, 0.0, { wxS( "6156:Zoom: 1.00" ), wxS( "6157:Zoom: 2.00" ) } },
        { {}, 1.0, {} },
    };

    OPEN_MENU<ZOOM_MENU> menu( &m_frame );
    EXPECT_TRUE( Items( menu ).empty() ); // empty until its first update
    EXPECT_EQ( menu.GetTitle(), wxS( "Zoom" ) );

    // One menu serves all cases, so update() has to drop the earlier items: the last case expects
    // an empty menu right after one with two items.
    for( const CASE& c : cases )
    {
        m_frame.Window().zoom_factors = c.factors;
        m_frame.m_gal.SetZoomFactor( c.zoom );
        menu.update();
        EXPECT_EQ( Items( menu ), c.items ) << "zoom " << c.zoom;
    }
}


TEST_F( GuiGridZoomMenu, ZoomFactorsBeyondTheIdRangeAreRefused )
{
    // Zoom ids start at 6156 and must stay below the grid ids, which start at 6255. That leaves
    // 6255 - 6156 = 99 ids, so 21 of the 120 factors get no item.
    m_frame.Window().zoom_factors.assign( 120, 1.0 );
    OPEN_MENU<ZOOM_MENU> menu( &m_frame );
    ASSERT_RECORDER      recorder;

    menu.update();

    EXPECT_TRUE( recorder.Has( wxS( "update" ), wxS( "false" ), wxS( "Only 99 of 120 zoom factors" ) ) ) << recorder.Describe();
    EXPECT_EQ( menu.GetMenuItemCount(), 99u );
    // The id just below the first grid id belongs to the last zoom item. One more item would take
    // an id that the grid menu uses.
    EXPECT_EQ( menu.FindItem( ID_GRID_MENU_FIRST ), nullptr );
    EXPECT_NE( menu.FindItem( ID_GRID_MENU_FIRST - 1 ), nullptr );
}


TEST_F( GuiGridZoomMenu, ChoicesMakeThePresetEvents )
{
    struct CASE
    {
        int                id;
        const TOOL_ACTION* action;
        int                param;
    };

    // The grid parameter is the id less 6255, so 6257 gives index 2. The zoom parameter is the id
    // less 6155, so 6160 gives 5 and the lowest one is 1.
    const CASE cases[] = {
        { 6255, &ACTIONS::gridPreset, 0 },
        { 6257, &ACTIONS::gridPreset, 2 },
        { 6156, &ACTIONS::zoomPreset, 1 }, // the first factor, not a fit
        { 6160, &ACTIONS::zoomPreset, 5 },
    };

    OPEN_MENU<GRID_MENU> grid( &m_frame );
    // Never updated here, so it has no items: the handler makes its event from the id alone.
    OPEN_MENU<ZOOM_MENU> zoom( &m_frame );

    for( const CASE& c : cases )
    {
        OPT_TOOL_EVENT event = c.action == &ACTIONS::gridPreset ? grid.eventHandler( Choice( c.id ) )
                                                                : zoom.eventHandler( Choice( c.id ) );
        // An ASSERT, because the lines below dereference the event.
        ASSERT_TRUE( event.has_value() ) << c.id;
        EXPECT_TRUE( event->IsAction( c.action ) ) << c.id;
        EXPECT_EQ( event->Parameter<int>(), c.param ) << c.id;
    }
}


TEST_F( GuiGridZoomMenu, ChosenPresetsReachTheViewTool )
{
    m_frame.Window().grid.grids = { { wxEmptyString, wxS( "1" ), wxS( "1" ) }, { wxEmptyString, wxS( "2" ), wxS( "2" ) } };
    m_frame.Window().zoom_factors = { 3.0, 6.0 };
    // The fixture started the tools before these lists were set, so the tools are reset to take up
    // the new grids and factors.
    m_frame.Manager()->ResetTools( TOOL_BASE::REDRAW );

    OPEN_MENU<GRID_MENU> grid( &m_frame );
    OPEN_MENU<ZOOM_MENU> zoom( &m_frame );

    // Id 6256 is grid index 1, and id 6156 is the first zoom factor, 3.0.
    m_frame.Manager()->ProcessEvent( *grid.eventHandler( Choice( 6256 ) ) );
    m_frame.Manager()->ProcessEvent( *zoom.eventHandler( Choice( 6156 ) ) );

    EXPECT_EQ( m_frame.Window().grid.last_size_idx, 1 );
    // The chosen grid is 2 mm, and the frame's scale has 1000 internal units to the millimetre.
    EXPECT_EQ( m_frame.m_gal.GetGridSize(), VECTOR2D( 2000, 2000 ) );
    EXPECT_DOUBLE_EQ( m_frame.m_view.GetScale(), 3.0 );
}


TEST_F( GuiGridZoomMenu, CopiesAreMenusOfTheSameKind )
{
    m_frame.Window().grid.grids = { { wxEmptyString, wxS( "1" ), wxS( "1" ) } };
    m_frame.Window().zoom_factors = { 1.0 };

    GRID_MENU grid( &m_frame );
    ZOOM_MENU zoom( &m_frame );
    // The zoom menu is empty until it is updated. Without this call, the comparison at the end
    // would only set two empty menus side by side.
    zoom.UpdateAll();

    // Clone() hands over a raw pointer that the caller must delete, hence the unique_ptr.
    std::unique_ptr<ACTION_MENU> gridCopy( grid.Clone() );
    std::unique_ptr<ACTION_MENU> zoomCopy( zoom.Clone() );

    EXPECT_NE( dynamic_cast<GRID_MENU*>( gridCopy.get() ), nullptr );
    EXPECT_NE( dynamic_cast<ZOOM_MENU*>( zoomCopy.get() ), nullptr );
    EXPECT_EQ( Items( *gridCopy ), Items( grid ) );
    EXPECT_EQ( Items( *zoomCopy ), Items( zoom ) );
}
