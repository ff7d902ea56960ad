/*
 * Builds toolbar layouts through chained append calls and stores them as JSON. A configuration is
 * an ordered list of items, and each append returns a small reference object through which more
 * items can be added to the same list. The settings class registers one parameter that loads and
 * stores the layouts by location, and its lookup prefers a stored layout over the default when
 * custom ones are allowed. Item types and locations are saved as integers, so changing their
 * numeric values changes the meaning of existing files.
 */
#include <toolbar_settings.h>

#include <nlohmann/json.hpp>

namespace
{
constexpr int TOOLBAR_SCHEMA_VERSION = 1;
constexpr int LOCATION_COUNT = 4;

// Writes the type number and just the fields that this type uses, under the same keys that
// itemFromJson reads. Separators and stretch spacers need only the type. Groups recurse into their
// items.
nlohmann::json itemToJson( const TOOLBAR_ITEM& aItem )
{
    nlohmann::json js = nlohmann::json::object();
    js["type"] = static_cast<int>( aItem.m_Type );

    switch( aItem.m_Type )
    {
    case TOOLBAR_ITEM_TYPE::TOOL:    js["action"] = aItem.m_ActionName; break;
    case TOOLBAR_ITEM_TYPE::SPACER:  js["size"] = aItem.m_Size; break;
    case TOOLBAR_ITEM_TYPE::CONTROL: js["control"] = aItem.m_ControlName; break;

    case TOOLBAR_ITEM_TYPE::TB_GROUP:
        // The JSON library expects strings in UTF-8, hence the explicit conversion here and the
        // reverse one on loading.
        js["group_name"] = std::string( aItem.m_GroupName.ToUTF8() );
        js["group_items"] = nlohmann::json::array();

        for( const TOOLBAR_ITEM& sub : aItem.m_GroupItems )
            js["group_items"].push_back( itemToJson( sub ) );

        break;

    default:
        break;
    }

    return js;
}

TOOLBAR_ITEM itemOfType( TOOLBAR_ITEM_TYPE aType )
{
    TOOLBAR_ITEM item;
    item.m_Type = aType;
    return item;
}

TOOLBAR_ITEM toolItem( const std::string& aActionName )
{
    TOOLBAR_ITEM item = itemOfType( TOOLBAR_ITEM_TYPE::TOOL );
    item.m_ActionName = aActionName;
    return item;
}

/// An item from the file; false for anything that is not a well-formed item.
bool itemFromJson( const nlohmann::json& aJs, TOOLBAR_ITEM& aItem )
{
    // The key is tested first because operator[] on a const JSON object requires it to exist.
    if( !aJs.is_object() || !aJs.contains( "type" ) || !aJs["type"].is_number_integer() )
        return false;

    int type = aJs["type"].get<int>();

    // Numbers above SEPARATOR are refused, so a type added after it needs this bound raised before
    // it can be loaded.
    if( type < 0 || type > static_cast<int>( TOOLBAR_ITEM_TYPE::SEPARATOR ) )
        return false;

    // Resets the caller's object, so fields that this type does not use hold their defaults.
    aItem = TOOLBAR_ITEM();
    aItem.m_Type = static_cast<TOOLBAR_ITEM_TYPE>( type );

    // The empty optional tells a missing or non-string value apart from an empty string, which is
    // accepted.
    auto text = [&]( const char* aKey ) -> std::optional<std::string>
    {
        if( aJs.contains( aKey ) && aJs[aKey].is_string() )
            return aJs[aKey].get<std::string>();

        return std::nullopt;
    };

    switch( aItem.m_Type )
    {
    case TOOLBAR_ITEM_TYPE::TOOL:
        if( !text( "action" ) )
            return false;

        aItem.m_ActionName = *text( "action" );
        return true;

    case TOOLBAR_ITEM_TYPE::SPACER:
        if( !aJs.contains( "size" ) || !aJs["size"].is_number_integer() )
            return false;

        aItem.m_Size = aJs["size"].get<int>();
        return true;

    case TOOLBAR_ITEM_TYPE::CONTROL:
        if( !text( "control" ) )
            return false;

        aItem.m_ControlName = *text( "control" );
        return true;

    case TOOLBAR_ITEM_TYPE::TB_GROUP:
        // A missing group name is tolerated and becomes empty, whereas a tool without an action or
        // a control without a name is rejected.
        aItem.m_GroupName = wxString::FromUTF8( text( "group_name" ).value_or( "" ) );

        if( aJs.contains( "group_items" ) && aJs["group_items"].is_array() )
        {
            for( const nlohmann::json& sub : aJs["group_items"] )
            {
                TOOLBAR_ITEM subItem;

                // A malformed member is skipped and the rest of the group is kept.
                if( itemFromJson( sub, subItem ) )
                    aItem.m_GroupItems.push_back( std::move( subItem ) );
            }
        }

        return true;

    default:
        return true;
    }
}

/// The "toolbars" list of the file: one entry per stored location. Locations without a stored
/// layout are written with the frame's default, so the file shows the layout in use.
class PARAM_TOOLBARS : public PARAM_BASE
{
public:
    explicit PARAM_TOOLBARS( TOOLBAR_SETTINGS* aOwner ) :
            PARAM_BASE( "toolbars" ),
            m_owner( aOwner )
    {
    }

    void Load( const nlohmann::json& aDocument ) override
    {
        // Cleared before the checks, so a document without a usable list leaves no stored layouts
        // and lookups fall back to the defaults.
        m_owner->m_Toolbars.clear();

        if( !aDocument.is_object() || !aDocument.contains( m_path ) || !aDocument[m_path].is_array() )
            return;

        for( const nlohmann::json& entry : aDocument[m_path] )
        {
            if( !entry.is_object() || !entry.contains( "location" ) || !entry["location"].is_number_integer()
                || !entry.contains( "items" ) || !entry["items"].is_array() )
            {
                continue;
            }

            int location = entry["location"].get<int>();

            // Locations run from 0 to 3, so an entry with 4 is ignored.
            if( location < 0 || location >= LOCATION_COUNT )
                continue;

            TOOLBAR_CONFIGURATION config;

            for( const nlohmann::json& itemJs : entry["items"] )
            {
                TOOLBAR_ITEM item;

                if( itemFromJson( itemJs, item ) )
                    config.GetToolbarItems().push_back( std::move( item ) );
            }

            // If a location appears twice, the later entry wins. An entry with no valid items is
            // still stored as an empty layout and hides the default.
            m_owner->m_Toolbars[static_cast<TOOLBAR_LOC>( location )] = std::move( config );
        }
    }

    void Store( nlohmann::json& aDocument ) const override
    {
        nlohmann::json list = nlohmann::json::array();

        for( int location = 0; location < LOCATION_COUNT; ++location )
        {
            // Asks the owner and not the map, which is how the defaults get in. A location with
            // neither a stored nor a default layout is left out.
            std::optional<TOOLBAR_CONFIGURATION> config =
                    m_owner->GetToolbarConfig( static_cast<TOOLBAR_LOC>( location ), true );

            if( !config )
                continue;

            nlohmann::json items = nlohmann::json::array();

            for( const TOOLBAR_ITEM& item : config->GetToolbarItems() )
                items.push_back( itemToJson( item ) );

            // The inner pairs each start with a string, so the JSON library makes this an object
            // and not a nested array.
            list.push_back( { { "location", location }, { "items", std::move( items ) } } );
        }

        // Replaces the whole list, so entries that were skipped on loading are not written back.
        aDocument[m_path] = std::move( list );
    }

    void SetDefault() override { m_owner->m_Toolbars.clear(); }

private:
    // Not owned: the settings object passes itself in and must outlive this parameter.
    TOOLBAR_SETTINGS* m_owner;
};
} // namespace


// The new item goes to the end of the configuration, not behind the referenced item, and the
// result refers to the new one.
TOOLBAR_ITEM_REF TOOLBAR_ITEM_REF::AppendAction( const std::string& aActionName )
{
    return m_config.AppendAction( aActionName );
}


TOOLBAR_ITEM_REF TOOLBAR_ITEM_REF::AppendSeparator()
{
    return m_config.AppendSeparator();
}


TOOLBAR_ITEM_REF TOOLBAR_ITEM_REF::AppendSpacer( int aSize )
{
    return m_config.AppendSpacer( aSize );
}


TOOLBAR_ITEM_REF TOOLBAR_ITEM_REF::AppendStretchSpacer()
{
    return m_config.AppendStretchSpacer();
}


// The item is looked up by index on each call, so the reference object keeps working after later
// appends. at() throws if the index is out of range.
TOOLBAR_ITEM& TOOLBAR_ITEM_REF::Item() const
{
    return m_config.GetToolbarItems().at( m_index );
}


// The append calls all end here. The index is taken after the push and so names the item just
// added.
TOOLBAR_ITEM_REF TOOLBAR_CONFIGURATION::append( TOOLBAR_ITEM aItem )
{
    m_toolbarItems.push_back( std::move( aItem ) );
    return TOOLBAR_ITEM_REF( *this, m_toolbarItems.size() - 1 );
}


TOOLBAR_ITEM_REF TOOLBAR_CONFIGURATION::AppendAction( const std::string& aActionName )
{
    return append( toolItem( aActionName ) );
}


TOOLBAR_ITEM_REF TOOLBAR_CONFIGURATION::AppendSeparator()
{
    return append( itemOfType( TOOLBAR_ITEM_TYPE::SEPARATOR ) );
}


TOOLBAR_ITEM_REF TOOLBAR_CONFIGURATION::AppendSpacer( int aSize )
{
    TOOLBAR_ITEM item = itemOfType( TOOLBAR_ITEM_TYPE::SPACER );
    item.m_Size = aSize;
    return append( std::move( item ) );
}


TOOLBAR_ITEM_REF TOOLBAR_CONFIGURATION::AppendStretchSpacer()
{
    return append( itemOfType( TOOLBAR_ITEM_TYPE::STRETCH_SPACER ) );
}


TOOLBAR_ITEM_REF TOOLBAR_CONFIGURATION::AppendControl( const std::string& aControlName )
{
    TOOLBAR_ITEM item = itemOfType( TOOLBAR_ITEM_TYPE::CONTROL );
    item.m_ControlName = aControlName;
    return append( std::move( item ) );
}


// The whole group is one item of the toolbar; its actions become nested tool items in the order
// given.
TOOLBAR_ITEM_REF TOOLBAR_CONFIGURATION::AppendGroup( const wxString& aName,
                                                     const std::vector<std::string>& aActionNames )
{
    TOOLBAR_ITEM item = itemOfType( TOOLBAR_ITEM_TYPE::TB_GROUP );
    item.m_GroupName = aName;

    for( const std::string& name : aActionNames )
        item.m_GroupItems.push_back( toolItem( name ) );

    return append( std::move( item ) );
}


TOOLBAR_SETTINGS::TOOLBAR_SETTINGS( const wxString& aFilename ) :
        JSON_SETTINGS( aFilename, TOOLBAR_SCHEMA_VERSION )
{
    addParam( std::make_unique<PARAM_TOOLBARS>( this ) );
}


// Returns a copy, so changing the result does not alter the stored layout. Without aAllowCustom
// the stored layouts are ignored.
std::optional<TOOLBAR_CONFIGURATION> TOOLBAR_SETTINGS::GetToolbarConfig( TOOLBAR_LOC aLocation,
                                                                         bool aAllowCustom )
{
    if( aAllowCustom )
    {
        if( auto it = m_Toolbars.find( aLocation ); it != m_Toolbars.end() )
            return it->second;
    }

    return DefaultToolbarConfiguration( aLocation );
}
