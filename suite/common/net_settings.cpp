/*
 * Keeps net classes and the patterns that assign them to nets, and moves them to and from protobuf
 * messages and the project file's JSON. One table of member and accessor pointers drives both
 * directions of the message conversion. PARAM_NET_SETTINGS reuses that conversion for the file,
 * going through Any and protobuf's JSON printer and parser. The default class is held apart from
 * the named ones, but stored in the same list and recognised on loading by its name. Replacing the
 * classes or adding a pattern clears the caches.
 */
#include <net_settings.h>
#include <netclass.h>

#include <google/protobuf/any.pb.h>
#include <google/protobuf/util/json_util.h>
#include <nlohmann/json.hpp>

#include <json_settings.h>
#include <qoapi/common/project/project_settings.pb.h>

#include "net_settings_param.h"

using NET_CLASS_MESSAGE = qoapi::common::project::NetClass;


// Without aInitWithDefaults none of the sizes is assigned here, which suits a class whose values
// are about to be read from elsewhere.
NETCLASS::NETCLASS( const wxString& aName, bool aInitWithDefaults ) :
        m_name( aName )
{
    if( aInitWithDefaults )
    {
        m_Clearance = 200000;
        m_TrackWidth = 200000;
        m_ViaDiameter = 600000;
        m_ViaDrill = 300000;
        m_MicroViaDiameter = 300000;
        m_MicroViaDrill = 100000;
        m_DiffPairWidth = 200000;
        m_DiffPairGap = 250000;
        m_DiffPairViaGap = 250000;
        m_WireWidth = 6;
        m_BusWidth = 12;
        m_LineStyle = 0;
    }
}


namespace
{
// One row ties an optional member to the message's presence test, getter and setter for the same
// value. All are member pointers, so a row works for any NETCLASS and any message.
struct NETCLASS_LENGTH_FIELD
{
    std::optional<int> NETCLASS::*member;
    bool ( NET_CLASS_MESSAGE::*has )() const;
    int32_t ( NET_CLASS_MESSAGE::*get )() const;
    void ( NET_CLASS_MESSAGE::*set )( int32_t );
};

// Serialize and Deserialize both loop over this table, so a size added here is written and read
// alike. A row that mixes accessors of two fields would still compile, since their types are the
// same.
const NETCLASS_LENGTH_FIELD netclassLengthFields[] = {
    { &NETCLASS::m_Clearance, &NET_CLASS_MESSAGE::has_clearance, &NET_CLASS_MESSAGE::clearance,
      &NET_CLASS_MESSAGE::set_clearance },
    { &NETCLASS::m_TrackWidth, &NET_CLASS_MESSAGE::has_track_width, &NET_CLASS_MESSAGE::track_width,
      &NET_CLASS_MESSAGE::set_track_width },
    { &NETCLASS::m_ViaDiameter, &NET_CLASS_MESSAGE::has_via_diameter, &NET_CLASS_MESSAGE::via_diameter,
      &NET_CLASS_MESSAGE::set_via_diameter },
    { &NETCLASS::m_ViaDrill, &NET_CLASS_MESSAGE::has_via_drill, &NET_CLASS_MESSAGE::via_drill,
      &NET_CLASS_MESSAGE::set_via_drill },
    { &NETCLASS::m_MicroViaDiameter, &NET_CLASS_MESSAGE::has_microvia_diameter,
      &NET_CLASS_MESSAGE::microvia_diameter, &NET_CLASS_MESSAGE::set_microvia_diameter },
    { &NETCLASS::m_MicroViaDrill, &NET_CLASS_MESSAGE::has_microvia_drill, &NET_CLASS_MESSAGE::microvia_drill,
      &NET_CLASS_MESSAGE::set_microvia_drill },
    { &NETCLASS::m_DiffPairWidth, &NET_CLASS_MESSAGE::has_diff_pair_width, &NET_CLASS_MESSAGE::diff_pair_width,
      &NET_CLASS_MESSAGE::set_diff_pair_width },
    { &NETCLASS::m_DiffPairGap, &NET_CLASS_MESSAGE::has_diff_pair_gap, &NET_CLASS_MESSAGE::diff_pair_gap,
      &NET_CLASS_MESSAGE::set_diff_pair_gap },
    { &NETCLASS::m_DiffPairViaGap, &NET_CLASS_MESSAGE::has_diff_pair_via_gap,
      &NET_CLASS_MESSAGE::diff_pair_via_gap, &NET_CLASS_MESSAGE::set_diff_pair_via_gap },
    { &NETCLASS::m_WireWidth, &NET_CLASS_MESSAGE::has_wire_width, &NET_CLASS_MESSAGE::wire_width,
      &NET_CLASS_MESSAGE::set_wire_width },
    { &NETCLASS::m_BusWidth, &NET_CLASS_MESSAGE::has_bus_width, &NET_CLASS_MESSAGE::bus_width,
      &NET_CLASS_MESSAGE::set_bus_width },
    { &NETCLASS::m_LineStyle, &NET_CLASS_MESSAGE::has_line_style, &NET_CLASS_MESSAGE::line_style,
      &NET_CLASS_MESSAGE::set_line_style },
};
} // namespace


void NETCLASS::Serialize( google::protobuf::Any& aContainer ) const
{
    NET_CLASS_MESSAGE message;
    message.set_name( m_name.utf8_string() );
    message.set_priority( m_priority );
    message.set_description( m_description.utf8_string() );

    for( const NETCLASS_LENGTH_FIELD& field : netclassLengthFields )
    {
        // An unset size is not written at all, so the message can tell "not set" from an explicit
        // 0, and Deserialize restores the difference.
        if( const std::optional<int>& value = this->*field.member )
            ( message.*field.set )( *value );
    }

    message.set_board_color( m_BoardColor.utf8_string() );
    message.set_schematic_color( m_SchematicColor.utf8_string() );
    // PackFrom also records the message type, which UnpackTo checks on the way back.
    aContainer.PackFrom( message );
}


bool NETCLASS::Deserialize( const google::protobuf::Any& aContainer )
{
    NET_CLASS_MESSAGE message;

    // Fails when the container holds another message type or damaged data. No member has been
    // touched yet, so the class keeps its old values.
    if( !aContainer.UnpackTo( &message ) )
        return false;

    m_name = wxString::FromUTF8( message.name() );
    m_priority = message.priority();
    m_description = wxString::FromUTF8( message.description() );

    for( const NETCLASS_LENGTH_FIELD& field : netclassLengthFields )
    {
        // A size missing from the message is cleared, not left at its former value. After loading,
        // the class therefore mirrors the message and nothing of its earlier state shows through.
        this->*field.member = ( message.*field.has )() ? std::optional<int>( ( message.*field.get )() )
                                                          : std::nullopt;
    }

    m_BoardColor = wxString::FromUTF8( message.board_color() );
    m_SchematicColor = wxString::FromUTF8( message.schematic_color() );
    return true;
}


NET_SETTINGS::NET_SETTINGS() :
        m_defaultNetClass( std::make_shared<NETCLASS>( NETCLASS_DEFAULT_NAME ) )
{
}


NET_SETTINGS::~NET_SETTINGS() = default;


// Replaces the whole set of named classes. The map holds shared pointers, so the NETCLASS objects
// are shared with the caller, not duplicated. The caches go too, so that nothing worked out from
// the old set outlives it.
void NET_SETTINGS::SetNetclasses( const std::map<wxString, std::shared_ptr<NETCLASS>>& aClasses )
{
    m_netClasses = aClasses;
    ClearAllCaches();
}


// Adds to the end of the list and does not look for an equal pattern, so a repeated call gives a
// second entry. Callers that want a fresh list must clear the assignments first, as SetDefault
// does.
void NET_SETTINGS::SetNetclassPatternAssignment( const wxString& aPattern, const wxString& aClassName )
{
    m_patterns.emplace_back( std::make_unique<EDA_COMBINED_MATCHER>( aPattern, CTX_NETCLASS ), aClassName );
    ClearAllCaches();
}


namespace
{
/// The net settings in the project file: "net_settings": { "classes": [ ... ],
/// "netclass_patterns": [ { "pattern", "netclass" } ] }, each class in the API message's JSON form.
class PARAM_NET_SETTINGS : public PARAM_BASE
{
public:
    // Takes the address of the owner's shared pointer, so settings that are swapped later are seen
    // too. That pointer must outlive this object.
    PARAM_NET_SETTINGS( std::shared_ptr<NET_SETTINGS>* aSettings ) :
            PARAM_BASE( "net_settings" ),
            m_settings( aSettings )
    {
    }

    void Load( const nlohmann::json& aDocument ) override
    {
        // Resetting first means that a file without this section ends up with defaults instead of
        // what was loaded before. It also empties the pattern list, to which the loop below only
        // appends.
        SetDefault();

        auto section = aDocument.find( "net_settings" );

        if( section == aDocument.end() || !section->is_object() || !*m_settings )
            return;

        NET_SETTINGS&                                 settings = **m_settings;
        std::map<wxString, std::shared_ptr<NETCLASS>> classes;

        if( auto list = section->find( "classes" ); list != section->end() && list->is_array() )
        {
            for( const nlohmann::json& entry : *list )
            {
                NET_CLASS_MESSAGE message;

                // A class that is not an object or does not match the message is skipped and the
                // others still load. With the parser's default options a key unknown to the
                // message counts as a mismatch.
                if( !entry.is_object()
                    || !google::protobuf::util::JsonStringToMessage( entry.dump(), &message ).ok() )
                {
                    continue;
                }

                // Deserialize reads only from an Any, so the parsed message is wrapped once more.
                google::protobuf::Any any;
                any.PackFrom( message );
                wxString name = wxString::FromUTF8( message.name() );

                // The default class is filled in place and never enters the map; an entry without
                // a name is dropped.
                if( name == NETCLASS_DEFAULT_NAME )
                {
                    settings.GetDefaultNetclass()->Deserialize( any );
                }
                else if( !name.IsEmpty() )
                {
                    auto netclass = std::make_shared<NETCLASS>( name, false );
                    netclass->Deserialize( any );
                    // When two entries share a name, the later one wins.
                    classes[name] = netclass;
                }
            }
        }

        // Runs even when the list is missing or empty; the named classes are then simply none.
        settings.SetNetclasses( classes );

        if( auto list = section->find( "netclass_patterns" ); list != section->end() && list->is_array() )
        {
            for( const nlohmann::json& entry : *list )
            {
                // The null fallback makes a missing key fail the string test. That matters because
                // operator[] on a const JSON object requires the key to exist, so the reads below
                // depend on this check.
                if( entry.is_object() && entry.value( "pattern", nlohmann::json() ).is_string()
                    && entry.value( "netclass", nlohmann::json() ).is_string() )
                {
                    settings.SetNetclassPatternAssignment(
                            wxString::FromUTF8( entry["pattern"].get<std::string>() ),
                            wxString::FromUTF8( entry["netclass"].get<std::string>() ) );
                }
            }
        }
    }

    void Store( nlohmann::json& aDocument ) const override
    {
        // With no settings to store, the document's section is left as it was.
        if( !*m_settings )
            return;

        const NET_SETTINGS& settings = **m_settings;
        nlohmann::json      classes = nlohmann::json::array();

        auto storeClass = [&]( const NETCLASS& aClass )
        {
            google::protobuf::Any any;
            NET_CLASS_MESSAGE     message;
            std::string           text;

            aClass.Serialize( any );

            // The class goes from Any to message to JSON text and is then parsed again to fit into
            // the document's tree. One that fails to convert is left out and the rest are still
            // stored.
            if( any.UnpackTo( &message ) && google::protobuf::util::MessageToJsonString( message, &text ).ok() )
                classes.push_back( nlohmann::json::parse( text ) );
        };

        storeClass( *settings.GetDefaultNetclass() );

        for( const auto& [name, netclass] : settings.GetNetclasses() )
            storeClass( *netclass );

        nlohmann::json patterns = nlohmann::json::array();

        for( const auto& [matcher, className] : settings.GetNetclassPatternAssignments() )
        {
            // Each inner pair starts with a string, so the JSON library builds an object with two
            // keys here and not nested arrays.
            patterns.push_back( { { "pattern", matcher->GetPattern().utf8_string() },
                                  { "netclass", className.utf8_string() } } );
        }

        // Assigning the key replaces the whole section, so classes and patterns deleted since the
        // last save vanish from the file. Other sections are not touched.
        aDocument["net_settings"] = { { "classes", classes }, { "netclass_patterns", patterns } };
    }

    // Assigns new values into the existing default class instead of replacing the object, so
    // whoever shares that pointer sees the reset as well. The caches are cleared last, after
    // everything they could depend on has changed.
    void SetDefault() override
    {
        if( !*m_settings )
            return;

        *( *m_settings )->GetDefaultNetclass() = NETCLASS( NETCLASS_DEFAULT_NAME );
        ( *m_settings )->ClearNetclasses();
        ( *m_settings )->ClearNetclassPatternAssignments();
        ( *m_settings )->ClearAllCaches();
    }

private:
    std::shared_ptr<NET_SETTINGS>* m_settings;
};
} // namespace


std::unique_ptr<PARAM_BASE> MakeNetSettingsParam( std::shared_ptr<NET_SETTINGS>* aSettings )
{
    return std::make_unique<PARAM_NET_SETTINGS>( aSettings );
}
