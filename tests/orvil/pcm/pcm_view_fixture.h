/*
 * Drives the package manager's panels from tests without a user. Two access classes read the
 * controls of a tile and of a list view and hand synthetic events to them or straight to their
 * handlers. The fixture supplies what a view needs: settings, a frame, a bitmap, a package manager
 * and two callbacks. What a view asks for through those callbacks lands in m_requests and
 * m_pinRequests, in order of arrival, for the test to compare.
 */
#ifndef TEST_PCM_VIEW_FIXTURE_H
#define TEST_PCM_VIEW_FIXTURE_H

#include <memory>
#include <vector>

#include <wx/bitmap.h>
#include <wx/frame.h>
#include <wx/grid.h>
#include <wx/html/htmlwin.h>
#include <wx/menu.h>

#include <html_window.h>
#include <orvil_settings.h>
#include <pgm_base.h>
#include <settings_manager.h>
#include <widgets/split_button.h>
#include <widgets/wx_splitter_window.h>
#include <wx_grid.h>

#include <pcm/dialogs/panel_package.h>
#include <pcm/dialogs/panel_packages_view.h>

#include "pcm_repository_fixture.h"


/// Reaches the controls of a package tile.
class PANEL_PACKAGE_TEST_ACCESS
{
public:
    // Keeps a reference, so the tile must outlive this object.
    explicit PANEL_PACKAGE_TEST_ACCESS( PANEL_PACKAGE& aTile ) : m_tile( aTile ) {}

    bool        SplitShown() const { return m_tile.m_stateSplitButton->IsShown(); }
    bool        PlainShown() const { return m_tile.m_stateButton->IsShown(); }
    // The cast gives both branches the common type wxWindow*, since the two buttons are of
    // different classes.
    wxWindow*   Shown() const { return SplitShown() ? static_cast<wxWindow*>( m_tile.m_stateSplitButton ) : m_tile.m_stateButton; }
    wxString    Label() const { return SplitShown() ? m_tile.m_stateSplitButton->GetLabel() : m_tile.m_stateButton->GetLabel(); }
    bool        Enabled() const { return Shown()->IsEnabled(); }
    wxMenuItem* PinItem() const { return m_tile.m_pinItem; }
    wxMenuItem* SecondItem() const { return m_tile.m_secondActionItem; }
    wxString    NameText() const { return m_tile.m_nameText->GetLabelText(); }

    /// A click on the main part of whichever button is shown.
    void ClickMain()
    {
        // The event is built by hand and handled before ProcessEvent() returns, so results can be
        // checked right after the call. It carries the button's id and object, as a real click
        // would. A disabled button is not skipped here; check Enabled() for that.
        wxWindow*      button = Shown();
        wxCommandEvent event( wxEVT_BUTTON, button->GetId() );
        event.SetEventObject( button );
        button->GetEventHandler()->ProcessEvent( event );
    }

    void ClickMenu( wxMenuItem* aItem )
    {
        // A real click toggles a checkable item before its event goes out. The same is done here
        // first, so a handler that reads the item or the event sees the new state.
        if( aItem->IsCheckable() )
            aItem->Check( !aItem->IsChecked() );

        wxCommandEvent event( wxEVT_MENU, aItem->GetId() );

        if( aItem->IsCheckable() )
            event.SetInt( aItem->IsChecked() );

        // Goes to the menu rather than to the button, with the menu as the event's source. The
        // split button must already have a drop-down menu.
        event.SetEventObject( m_tile.m_stateSplitButton->GetDropDownMenu() );
        m_tile.m_stateSplitButton->GetDropDownMenu()->ProcessEvent( event );
    }

    void Uninstall()
    {
        // Calls the handler directly with an event that has no id or source, so no menu item needs
        // to exist.
        wxCommandEvent event;
        m_tile.OnUninstallClick( event );
    }

private:
    PANEL_PACKAGE& m_tile;
};


/// Reaches the controls and handlers of a package list view.
class PANEL_PACKAGES_VIEW_TEST_ACCESS
{
public:
    // Keeps a reference, so the view must outlive this object.
    explicit PANEL_PACKAGES_VIEW_TEST_ACCESS( PANEL_PACKAGES_VIEW& aView ) : m_view( aView ) {}

    /// Identifiers of the shown tiles, top to bottom.
    std::vector<wxString> Shown() const
    {
        std::vector<wxString> ids;

        // Follows the sizer because its order is the order on screen; the list of child windows
        // may be in another order.
        for( wxSizerItem* item : m_view.m_tileList->GetSizer()->GetChildren() )
        {
            // The cast is unchecked: a spacer or another kind of window in this sizer would break
            // the loop.
            auto* tile = static_cast<PANEL_PACKAGE*>( item->GetWindow() );

            if( tile->IsShown() )
                ids.push_back( tile->GetPackageData().package.identifier );
        }

        return ids;
    }

    // Counts hidden tiles too, unlike Shown(), so a test can tell a filtered tile from a removed
    // one.
    size_t TileWindows() const { return m_view.m_tileList->GetChildren().size(); }

    wxString Selected() const
    {
        // An empty string stands for no selection.
        return m_view.m_selectedTile ? m_view.m_selectedTile->GetPackageData().package.identifier : wxString();
    }

    PANEL_PACKAGE* Tile( const wxString& aId ) const { return m_view.m_tiles.at( aId ); }

    wxButton*           UpdateAll() const { return m_view.m_updateAllButton; }
    wxButton*           Download() const { return m_view.m_downloadButton; }
    wxButton*           Action() const { return m_view.m_actionButton; }
    wxCheckBox*         ShowAll() const { return m_view.m_showAllCheck; }
    WX_GRID*            Grid() const { return m_view.m_gridVersions; }
    WX_SPLITTER_WINDOW* Splitter() const { return m_view.m_listDetailsSplitter; }
    bool                PageShown() const { return m_view.m_metadataPage->IsShown(); }

    /// Column 0 of every grid row.
    std::vector<wxString> Rows() const
    {
        // Reads the cell texts from the top row down; a grid without rows gives an empty list.
        std::vector<wxString> rows;

        for( int row = 0; row < Grid()->GetNumberRows(); ++row )
            rows.push_back( Grid()->GetCellValue( row, 0 ) );

        return rows;
    }

    std::vector<int> SelectedRows() const
    {
        wxArrayInt       selected = Grid()->GetSelectedRows();
        std::vector<int> rows( selected.begin(), selected.end() );
        return rows;
    }

    void SetFilter( const wxString& aText )
    {
        // ChangeValue() sends no text event, so the handler runs once, through the call below.
        // SetValue() would send an event of its own as well.
        m_view.m_filterField->ChangeValue( aText );
        wxCommandEvent event( wxEVT_TEXT );
        m_view.OnFilterChanged( event );
    }

    static void Click( wxWindow* aButton )
    {
        // A check box announces a click with another event type than a button, so the type is
        // picked from the control's class at run time.
        wxCommandEvent event( aButton->IsKindOf( wxCLASSINFO( wxCheckBox ) ) ? wxEVT_CHECKBOX : wxEVT_BUTTON,
                              aButton->GetId() );
        event.SetEventObject( aButton );

        // Copies the state the box has now; nothing here toggles it. Set the value first, as
        // ToggleShowAll() does.
        if( auto* check = dynamic_cast<wxCheckBox*>( aButton ) )
            event.SetInt( check->GetValue() );

        aButton->GetEventHandler()->ProcessEvent( event );
    }

    void ToggleShowAll()
    {
        // SetValue() sends no event, so the view hears of the change through Click().
        ShowAll()->SetValue( !ShowAll()->GetValue() );
        Click( ShowAll() );
    }

    void ClickCell( int aRow )
    {
        // Handed straight to the view, so the grid's own click handling does not run and any
        // change seen afterwards comes from the handler.
        wxGridEvent event( Grid()->GetId(), wxEVT_GRID_CELL_LEFT_CLICK, Grid(), aRow, 0 );
        m_view.OnVersionCellClick( event );
    }

    void ClickTile( const wxString& aId )
    {
        // Goes to the tile's handler directly; the event holds no position or modifier keys.
        wxMouseEvent event( wxEVT_LEFT_DOWN );
        Tile( aId )->OnTileClick( event );
    }

    void ClickLink( const wxString& aHref )
    {
        // Has a target but no link text, and names no window as its source.
        wxHtmlLinkInfo  info( aHref );
        wxHtmlLinkEvent event( wxID_ANY, info );
        m_view.OnMetadataLinkClicked( event );
    }

    void SplitterIdle()
    {
        // Delivers one idle event at once, so work that waits for idle time can be tested without
        // running an event loop.
        wxIdleEvent event;
        m_view.m_listDetailsSplitter->ProcessWindowEvent( event );
    }

private:
    PANEL_PACKAGES_VIEW& m_view;
};


namespace pcm_test
{
/// One request a view sent.
struct VIEW_REQUEST
{
    // The three values in the order the action callback receives them, which the aggregate
    // initialisation in SetUp() relies on.
    wxString           id;
    PCM_PACKAGE_ACTION action;
    wxString           version;

    // Lets a test compare m_requests with an expected list in one step.
    bool operator==( const VIEW_REQUEST& aOther ) const
    {
        return id == aOther.id && action == aOther.action && version == aOther.version;
    }
};


// Lets googletest print a request when a comparison fails; the action appears as its number.
inline std::ostream& operator<<( std::ostream& aStream, const VIEW_REQUEST& aRequest )
{
    return aStream << aRequest.id.utf8_string() << " " << int( aRequest.action ) << " "
                   << aRequest.version.utf8_string();
}


// One call of the pin callback. It has no comparison operator, so tests check it field by field.
struct PIN_REQUEST
{
    wxString          id;
    PCM_PACKAGE_STATE state;
    bool              pinned;
};


inline PCM_PACKAGE_VERSION MakeVersion( const wxString& aVersion, bool aCompatible,
                                        PCM_PACKAGE_VERSION_STATUS aStatus = PVS_STABLE )
{
    // Fields not named in the parameters keep their defaults.
    PCM_PACKAGE_VERSION version;
    version.version = aVersion;
    version.compatible = aCompatible;
    version.status = aStatus;
    return version;
}


// Makes a plugin package. Without aName the identifier doubles as the name, so a test that looks
// at identifiers alone can leave it out.
inline PCM_PACKAGE MakePackage( const wxString& aId, std::vector<PCM_PACKAGE_VERSION> aVersions,
                                const wxString& aName = wxEmptyString )
{
    PCM_PACKAGE package;
    package.identifier = aId;
    package.name = aName.IsEmpty() ? aId : aName;
    package.description = wxS( "short" );
    package.type = PT_PLUGIN;
    package.versions = std::move( aVersions );
    return package;
}


/// A frame holding the views of a test, with callbacks that record what reaches them.
class VIEW_FIXTURE : public PCM_FIXTURE
{
protected:
    void SetUp() override
    {
        PCM_FIXTURE::SetUp();

        // The program's manager settings, made for this test when there are none yet.
        SETTINGS_MANAGER& manager = Pgm().GetSettingsManager();

        // Remembered so that TearDown() gives back what this test registered and leaves settings
        // that were there before.
        if( !manager.GetAppSettings<ORVIL_SETTINGS>() )
            m_ownSettings = manager.RegisterSettings( new ORVIL_SETTINGS, false );

        // A fixed size gives the views the same room in each test, whatever the platform's default
        // would be.
        m_frame = new wxFrame( nullptr, wxID_ANY, wxS( "views" ), wxDefaultPosition, wxSize( 1200, 700 ) );
        m_bitmap = wxBitmap( 32, 32 );
        // Both callbacks capture the fixture itself, so a view must not call them once the fixture
        // is gone.
        m_actions = [this]( const PACKAGE_VIEW_DATA& aData, PCM_PACKAGE_ACTION aAction, const wxString& aVersion )
        {
            m_requests.push_back( { aData.package.identifier, aAction, aVersion } );
        };
        m_pins = [this]( const wxString& aId, PCM_PACKAGE_STATE aState, bool aPinned )
        {
            m_pinRequests.push_back( { aId, aState, aPinned } );
        };
    }

    void TearDown() override
    {
        // The views are children of the frame and go with it, so tests must not delete them.
        m_frame->Destroy();
        m_frame = nullptr;
        m_pcm.reset();

        // Null when SetUp() found settings already registered; those stay for whoever made them.
        if( m_ownSettings )
            Pgm().GetSettingsManager().FlushAndRelease( m_ownSettings, false );

        PCM_FIXTURE::TearDown();
    }

    // Defaults describe an available, unpinned package with no installed version and no update.
    PACKAGE_VIEW_DATA Data( const PCM_PACKAGE& aPackage, PCM_PACKAGE_STATE aState = PCM_STATE_AVAILABLE,
                            bool aPinned = false, const wxString& aCurrent = wxEmptyString,
                            const wxString& aUpdate = wxEmptyString )
    {
        PACKAGE_VIEW_DATA data;
        data.package = aPackage;
        // Points at the fixture's bitmap, so the returned data must not be used after the fixture
        // has gone.
        data.bitmap = &m_bitmap;
        data.state = aState;
        data.pinned = aPinned;
        data.current_version = aCurrent;
        data.update_version = aUpdate;
        return data;
    }

    /// A view in the frame over a manager that reads the installed list as it is now.
    PANEL_PACKAGES_VIEW* MakeView()
    {
        // Made on the first call and shared by later views. A test that needs certain packages
        // installed must write them before that call, or set m_pcm itself.
        if( !m_pcm )
            m_pcm = std::make_shared<TEST_PCM>();

        // The frame owns the view; the returned pointer is for access, not for deletion.
        auto* view = new PANEL_PACKAGES_VIEW( m_frame, m_pcm, m_actions, m_pins );
        // Sized by hand, since nothing in the fixture lays out the children of the frame. Code
        // that depends on the splitter's width then has a real width to work with.
        view->SetSize( m_frame->GetClientSize() );
        return view;
    }

    // Null unless SetUp() had to register settings of its own.
    ORVIL_SETTINGS*                  m_ownSettings = nullptr;
    wxFrame*                         m_frame = nullptr;
    wxBitmap                         m_bitmap;
    PCM_ACTION_CALLBACK              m_actions;
    PCM_PIN_CALLBACK                 m_pins;
    std::vector<VIEW_REQUEST>        m_requests;
    std::vector<PIN_REQUEST>         m_pinRequests;
    std::shared_ptr<TEST_PCM>        m_pcm;
};
} // namespace pcm_test

#endif
