#include <tool/tool_action.h>

#include <algorithm>

#include <wx/intl.h>
#include <wx/strconv.h>

#include <hotkeys_basic.h>
#include <tool/action_manager.h>

namespace
{
bool isToolbarState( TOOLBAR_STATE aState )
{
    int bit = static_cast<int>( aState );
    return bit >= 0 && bit < 3;
}

/// Narrow text in the current locale's encoding as a wide string.
wxString fromNarrow( const std::string_view& aText )
{
    return wxString( aText.data(), wxConvLibc, aText.size() );
}

/// The catalogue's translation of aText; an empty text stays empty (the catalogue would give its
/// header for it).
wxString translate( const wxString& aText )
{
    if( aText.IsEmpty() )
        return wxEmptyString;

    return wxGetTranslation( aText );
}
} // namespace


TOOL_ACTION_ARGS& TOOL_ACTION_ARGS::ToolbarState( TOOLBAR_STATE aState )
{
    wxASSERT_MSG( isToolbarState( aState ),
                  wxString::Format( wxS( "Invalid toolbar state %d" ), static_cast<int>( aState ) ) );

    if( !isToolbarState( aState ) )
        return *this;

    m_toolbarState = std::bitset<3>().set( static_cast<size_t>( aState ) );
    return *this;
}


TOOL_ACTION_ARGS& TOOL_ACTION_ARGS::ToolbarState( std::initializer_list<TOOLBAR_STATE> aStates )
{
    std::bitset<3> states;

    for( TOOLBAR_STATE state : aStates )
    {
        wxASSERT_MSG( isToolbarState( state ),
                      wxString::Format( wxS( "Invalid toolbar state %d" ), static_cast<int>( state ) ) );

        if( isToolbarState( state ) )
            states.set( static_cast<size_t>( state ) );
    }

    m_toolbarState = states;
    return *this;
}


TOOL_ACTION::TOOL_ACTION( const TOOL_ACTION_ARGS& aArgs ) :
        m_name( aArgs.m_name.value_or( "" ) ),
        m_scope( aArgs.m_scope.value_or( TOOL_ACTION_SCOPE::CONTEXT ) ),
        m_group( aArgs.m_group ),
        m_defaultHotKey( aArgs.m_defaultHotKey.value_or( 0 ) ),
        m_defaultHotKeyAlt( aArgs.m_defaultHotKeyAlt.value_or( 0 ) ),
        m_hotKey( m_defaultHotKey ),
        m_hotKeyAlt( 0 ),
        m_legacyName( aArgs.m_legacyName.value_or( "" ) ),
        m_friendlyName( fromNarrow( aArgs.m_friendlyName.value_or( "" ) ) ),
        m_tooltip( fromNarrow( aArgs.m_tooltip.value_or( "" ) ) ),
        m_icon( aArgs.m_icon ),
        m_id( -1 ),
        m_uiid( aArgs.m_uiid ),
        m_toolbarState( aArgs.m_toolbarState.value_or( std::bitset<3>() ) ),
        m_flags( aArgs.m_flags.value_or( AF_NONE ) ),
        m_param( aArgs.m_param )
{
    wxASSERT_MSG( !m_name.empty(), wxS( "Action built without a name" ) );

    if( aArgs.m_menuText )
        m_menuText = fromNarrow( *aArgs.m_menuText );

    if( aArgs.m_description )
        m_description = fromNarrow( *aArgs.m_description );

    // An action without an icon cannot be shown on a toolbar.
    if( !aArgs.m_icon )
        m_toolbarState.set( static_cast<size_t>( TOOLBAR_STATE::HIDDEN ) );

    ACTION_MANAGER::GetActionList().push_back( this );
}


TOOL_ACTION::TOOL_ACTION( const std::string& aName, TOOL_ACTION_SCOPE aScope, int aDefaultHotKey,
                          const std::string& aLegacyHotKeyName, const wxString& aMenuText,
                          const wxString& aTooltip, BITMAPS aIcon, TOOL_ACTION_FLAGS aFlags ) :
        m_name( aName ),
        m_scope( aScope ),
        m_defaultHotKey( aDefaultHotKey ),
        m_defaultHotKeyAlt( 0 ),
        m_hotKey( aDefaultHotKey ),
        m_hotKeyAlt( 0 ),
        m_legacyName( aLegacyHotKeyName ),
        m_menuText( aMenuText ),
        m_tooltip( aTooltip ),
        m_icon( aIcon ),
        m_id( -1 ),
        m_flags( aFlags )
{
    wxASSERT_MSG( !m_name.empty(), wxS( "Action built without a name" ) );

    ACTION_MANAGER::GetActionList().push_back( this );
}


TOOL_ACTION::TOOL_ACTION() :
        m_scope( TOOL_ACTION_SCOPE::GLOBAL ),
        m_defaultHotKey( 0 ),
        m_defaultHotKeyAlt( 0 ),
        m_hotKey( 0 ),
        m_hotKeyAlt( 0 ),
        m_id( -1 ),
        m_flags( AF_NONE )
{
}


TOOL_ACTION::~TOOL_ACTION()
{
    ACTION_MANAGER::GetActionList().remove( this );
}


bool TOOL_ACTION::CheckToolbarState( TOOLBAR_STATE aState ) const
{
    wxASSERT_MSG( isToolbarState( aState ),
                  wxString::Format( wxS( "Invalid toolbar state %d" ), static_cast<int>( aState ) ) );

    return isToolbarState( aState ) && m_toolbarState.test( static_cast<size_t>( aState ) );
}


wxString TOOL_ACTION::GetFriendlyName() const
{
    return translate( m_friendlyName );
}


wxString TOOL_ACTION::GetMenuLabel() const
{
    if( m_menuText )
        return translate( *m_menuText );

    return GetFriendlyName();
}


wxString TOOL_ACTION::GetMenuItem() const
{
    wxString label = GetMenuLabel();
    label.Replace( wxS( "&" ), wxS( "&&" ) );
    return AppendHotkeyToText( label, m_hotKey, HK_ACCELERATOR );
}


wxString TOOL_ACTION::GetTooltip( bool aIncludeHotkey ) const
{
    wxString tooltip = translate( m_tooltip );

    if( aIncludeHotkey && m_hotKey )
        tooltip += wxString::Format( wxS( "  (%s)" ), KeyCodeToText( m_hotKey ) );

    return tooltip;
}


wxString TOOL_ACTION::GetDescription() const
{
    if( m_description )
        return translate( *m_description );

    return GetTooltip( false );
}


wxString TOOL_ACTION::GetButtonTooltip() const
{
    wxString tooltip = GetFriendlyName();

    if( m_hotKey )
        tooltip += wxString::Format( wxS( "\t(%s)" ), KeyCodeToText( m_hotKey ) );

    wxString description = GetTooltip( false );

    if( !description.IsEmpty() )
        tooltip += wxS( "\n" ) + description;

    return tooltip;
}


std::string TOOL_ACTION::GetToolName() const
{
    switch( std::count( m_name.begin(), m_name.end(), '.' ) )
    {
    case 1: return m_name;
    case 2: return m_name.substr( 0, m_name.rfind( '.' ) );
    default: return std::string();
    }
}


TOOL_EVENT TOOL_ACTION::MakeEvent() const
{
    TOOL_EVENT_CATEGORY category = TC_COMMAND;
    TOOL_EVENT_KIND     kind = TA_ACTION;

    if( m_flags & AF_ACTIVATE )
    {
        kind = TA_ACTIVATE;
    }
    else if( m_flags & AF_MESSAGE )
    {
        category = TC_MESSAGE;
        kind = TA_NONE;
    }

    TOOL_EVENT event( category, kind, m_name, m_scope );

    if( m_group )
        event.SetActionGroup( *m_group );

    if( m_param.has_value() )
        event.SetParameter( m_param );

    return event;
}
