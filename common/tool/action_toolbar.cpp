#include <tool/action_toolbar.h>

#include <bitmap_store.h>
#include <toolbar_settings.h>

#include <art/wx_aui_art.h>
#include <eda_base_frame.h>
#include <tool/action_manager.h>
#include <tool/tool_action.h>

ACTION_TOOLBAR::ACTION_TOOLBAR( EDA_BASE_FRAME* aParent, wxWindowID aId, const wxPoint& aPos,
                                const wxSize& aSize, long aStyle ) :
        wxAuiToolBar( aParent, aId, aPos, aSize, aStyle ),
        m_parentFrame( aParent ),
        m_auiManager( nullptr )
{
    WX_AUI_TOOLBAR_ART* art = new WX_AUI_TOOLBAR_ART();
    art->UpdateColoursFromSystem();
    SetArtProvider( art );

    Bind( wxEVT_MENU, &ACTION_TOOLBAR::onToolActivated, this );
    Bind( wxEVT_SIZE, &ACTION_TOOLBAR::onSize, this );
}


ACTION_TOOLBAR::~ACTION_TOOLBAR()
{
    Unbind( wxEVT_MENU, &ACTION_TOOLBAR::onToolActivated, this );
}


const TOOL_ACTION* ACTION_TOOLBAR::FindAction( const std::string& aName )
{
    for( const TOOL_ACTION* action : ACTION_MANAGER::GetActionList() )
    {
        if( action->GetName() == aName )
            return action;
    }

    return nullptr;
}


void ACTION_TOOLBAR::Add( const TOOL_ACTION& aAction, bool aIsToggleEntry )
{
    int            size = WX_AUI_TOOLBAR_ART::ToolbarIconSize();
    BITMAPS        icon = aAction.GetIcon().value_or( BITMAPS::INVALID_BITMAP );
    int            id = aAction.GetUIId();
    BITMAP_STORE*  store = GetBitmapStore();

    AddTool( id, wxEmptyString, store->GetBitmapBundle( icon, size ), store->GetDisabledBitmapBundle( icon, size ),
             aIsToggleEntry ? wxITEM_CHECK : wxITEM_NORMAL, aAction.GetButtonTooltip(), wxEmptyString, nullptr );

    m_actions[id] = &aAction;
}


void ACTION_TOOLBAR::ApplyConfiguration( const TOOLBAR_CONFIGURATION& aConfig )
{
    ClearToolbar();

    for( const TOOLBAR_ITEM& item : aConfig.GetToolbarItems() )
    {
        switch( item.m_Type )
        {
        case TOOLBAR_ITEM_TYPE::TOOL:
            if( const TOOL_ACTION* action = FindAction( item.m_ActionName ) )
                Add( *action );
            else
                wxFAIL_MSG( wxString::Format( wxS( "Unable to find toolbar tool %s" ), item.m_ActionName ) );

            break;

        case TOOLBAR_ITEM_TYPE::TB_GROUP:
            for( const TOOLBAR_ITEM& sub : item.m_GroupItems )
            {
                if( const TOOL_ACTION* action = FindAction( sub.m_ActionName ) )
                {
                    Add( *action );
                    break;
                }
            }

            break;

        case TOOLBAR_ITEM_TYPE::SPACER:
            AddSpacer( item.m_Size );
            break;

        case TOOLBAR_ITEM_TYPE::STRETCH_SPACER:
            AddStretchSpacer( 1 );
            break;

        case TOOLBAR_ITEM_TYPE::CONTROL:
            wxFAIL_MSG( wxString::Format( wxS( "Unable to find control factory for %s" ), item.m_ControlName ) );
            break;

        case TOOLBAR_ITEM_TYPE::SEPARATOR:
            AddSeparator();
            break;
        }
    }

    Realize();
}


void ACTION_TOOLBAR::ClearToolbar()
{
    m_actions.clear();
    ClearTools();
}


const TOOL_ACTION* ACTION_TOOLBAR::GetAction( int aToolId ) const
{
    auto it = m_actions.find( aToolId );
    return it == m_actions.end() ? nullptr : it->second;
}


void ACTION_TOOLBAR::DoSetToolTipText( const wxString& aTip )
{
    wxString tip = aTip;
    tip.Replace( wxS( "\t" ), wxS( "  " ) );
    wxAuiToolBar::DoSetToolTipText( tip );
}


void ACTION_TOOLBAR::onToolActivated( wxCommandEvent& aEvent )
{
    // TODO: run the action through the frame's tool manager. Until then the click goes on to the
    // frame.
    aEvent.Skip();
}


void ACTION_TOOLBAR::onSize( wxSizeEvent& aEvent )
{
    CallAfter(
            [this]()
            {
                SetOverflowVisible( !GetToolBarFits() );
            } );

    aEvent.Skip();
}
