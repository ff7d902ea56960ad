/*
 * Tells what changed in the schematic between two JSON snapshots, as text lines.
 * TakeSchematicSnapshot stores a baseline in m_lastSchematicSnapshot; GetUserEditsSummary fetches
 * a fresh snapshot through the same callback, compares the two and returns one bullet per change.
 * The baseline must exist before a summary can be made. It moves forward only when changes are
 * reported, so the same edit is not reported twice, and it stays in place when the fresh snapshot
 * is unusable.
 */
#include <core/chat_controller.h>

#include <cstdio>

#include <wx/log.h>

using nlohmann::json;

namespace
{
// Group returns references to this object, so it has to outlive the calls; a local empty object
// would dangle.
const json EMPTY_OBJECT = json::object();

/// The object under aKey; an empty object when missing or of another type.
const json& Group( const json& aSnapshot, const char* aKey )
{
    auto it = aSnapshot.find( aKey );
    return it != aSnapshot.end() && it->is_object() ? *it : EMPTY_OBJECT;
}

// A missing count reads as 0. The JSON library throws when aSnapshot is not an object, which
// GetUserEditsSummary rules out before calling.
int64_t WireCount( const json& aSnapshot )
{
    return aSnapshot.value( "wire_count", int64_t( 0 ) );
}

bool HasContent( const json& aSnapshot )
{
    return !Group( aSnapshot, "symbols" ).empty() || !Group( aSnapshot, "labels" ).empty()
           || WireCount( aSnapshot ) > 0;
}

std::string Quoted( const std::string& aText )
{
    return "\"" + aText + "\"";
}

// Missing coordinates read as 0, so an entry with x 1.5 and no y gives "(1.50, 0.00)".
std::string At( const json& aEntry )
{
    return "(" + CHAT_CONTROLLER::FormatTwoDecimals( aEntry.value( "x", 0.0 ) ) + ", "
           + CHAT_CONTROLLER::FormatTwoDecimals( aEntry.value( "y", 0.0 ) ) + ")";
}

// Compares the raw numbers, not the printed ones: a shift from 1.001 to 1.002 counts as a move
// although both print as 1.00.
bool Moved( const json& aBefore, const json& aNow )
{
    return aBefore.value( "x", 0.0 ) != aNow.value( "x", 0.0 ) || aBefore.value( "y", 0.0 ) != aNow.value( "y", 0.0 );
}

/// The changes between two snapshots, in the order of the groups. Throws the JSON library's
/// errors for entries of an unexpected type.
std::vector<std::string> Compare( const json& aBefore, const json& aNow )
{
    std::vector<std::string> changes;
    const json&              symbolsBefore = Group( aBefore, "symbols" );
    const json&              symbolsNow = Group( aNow, "symbols" );

    for( const auto& [id, now] : symbolsNow.items() )
    {
        // Symbols are matched by their key, not by reference, so renaming R1 to R2 shows up as a
        // changed reference instead of one removal and one addition.
        auto before = symbolsBefore.find( id );

        if( before == symbolsBefore.end() )
        {
            changes.push_back( "Added " + now.value( "ref", std::string( "?" ) ) + " ("
                               + now.value( "lib", std::string() ) + ") at " + At( now ) );
            continue;
        }

        // Collects the differences of one symbol so that they share a line, such as "R1: moved to
        // (1.00, 2.00), rotated to 90°".
        std::vector<std::string> parts;

        if( Moved( *before, now ) )
            parts.push_back( "moved to " + At( now ) );

        int angle = now.value( "ang", 0 );

        if( before->value( "ang", 0 ) != angle )
            parts.push_back( "rotated to " + std::to_string( angle ) + "\xC2\xB0" );

        if( before->value( "val", std::string() ) != now.value( "val", std::string() ) )
            parts.push_back( "value changed to " + Quoted( now.value( "val", std::string() ) ) );

        if( before->value( "ref", std::string() ) != now.value( "ref", std::string() ) )
        {
            parts.push_back( "reference changed from " + before->value( "ref", std::string( "?" ) ) + " to "
                             + now.value( "ref", std::string( "?" ) ) );
        }

        // An unchanged symbol must add no line, since an empty list is how the caller recognises
        // that nothing happened.
        if( parts.empty() )
            continue;

        std::string line = now.value( "ref", std::string( "?" ) ) + ": ";

        for( size_t i = 0; i < parts.size(); ++i )
            line += ( i ? ", " : "" ) + parts[i];

        changes.push_back( line );
    }

    // The first loop walks the new symbols and cannot see deleted ones, so this one walks the old
    // ones.
    for( const auto& [id, before] : symbolsBefore.items() )
    {
        if( !symbolsNow.contains( id ) )
        {
            changes.push_back( "Removed " + before.value( "ref", std::string( "?" ) ) + " ("
                               + before.value( "lib", std::string() ) + ")" );
        }
    }

    const json& labelsBefore = Group( aBefore, "labels" );
    const json& labelsNow = Group( aNow, "labels" );

    for( const auto& [id, now] : labelsNow.items() )
    {
        std::string name = now.value( "name", std::string() );
        auto        before = labelsBefore.find( id );

        if( before == labelsBefore.end() )
        {
            changes.push_back( "Added label " + Quoted( name ) + " at " + At( now ) );
            continue;
        }

        std::string oldName = before->value( "name", std::string() );

        // A rename takes precedence: a label that was renamed and also moved gets the rename line
        // alone.
        if( oldName != name )
            changes.push_back( "Label renamed from " + Quoted( oldName ) + " to " + Quoted( name ) );
        else if( Moved( *before, now ) )
            changes.push_back( "Label " + Quoted( name ) + " moved to " + At( now ) );
    }

    for( const auto& [id, before] : labelsBefore.items() )
    {
        if( !labelsNow.contains( id ) )
            changes.push_back( "Removed label " + Quoted( before.value( "name", std::string() ) ) );
    }

    // Wires are known by number alone, so this is a net figure: 10 before and 7 now gives "3
    // wire(s) removed", while two added and two deleted give no line.
    int64_t wiresBefore = WireCount( aBefore );
    int64_t wiresNow = WireCount( aNow );

    if( wiresNow > wiresBefore )
        changes.push_back( std::to_string( wiresNow - wiresBefore ) + " wire(s) added" );
    else if( wiresNow < wiresBefore )
        changes.push_back( std::to_string( wiresBefore - wiresNow ) + " wire(s) removed" );

    return changes;
}
} // namespace


// Rounds to two places, so 2.5 becomes "2.50". The write is bounded by the buffer, and a number
// too long for it is cut off.
std::string CHAT_CONTROLLER::FormatTwoDecimals( double aValue )
{
    char buffer[32];
    std::snprintf( buffer, sizeof( buffer ), "%.2f", aValue );
    return buffer;
}


void CHAT_CONTROLLER::TakeSchematicSnapshot()
{
    // Tested before the callback is touched, so it is not run during destruction.
    if( m_destroying )
    {
        wxLogInfo( "CHAT_CONTROLLER::TakeSchematicSnapshot - skipped (destroying)" );
        return;
    }

    if( !m_schematicSnapshotCallback )
        return;

    m_lastSchematicSnapshot = m_schematicSnapshotCallback();
    wxLogInfo( "CHAT_CONTROLLER::TakeSchematicSnapshot - captured %zu bytes", m_lastSchematicSnapshot.size() );
}


std::string CHAT_CONTROLLER::GetUserEditsSummary()
{
    // Without a baseline there is nothing to compare with, and the callback is not run.
    if( !m_schematicSnapshotCallback || m_lastSchematicSnapshot.empty() )
        return std::string();

    if( m_destroying )
    {
        wxLogInfo( "CHAT_CONTROLLER::GetUserEditsSummary - skipped (destroying)" );
        return std::string();
    }

    std::string current = m_schematicSnapshotCallback();

    // A cheap test that spares the parser text which cannot be a snapshot object.
    if( current.empty() || current[0] != '{' )
        return std::string();

    std::vector<std::string> changes;

    try
    {
        // Exceptions are left on, so malformed text ends in the handler below; comments in the
        // JSON count as errors.
        json before = json::parse( m_lastSchematicSnapshot, nullptr, true, false );
        json now = json::parse( current, nullptr, true, false );

        // Both parse as objects here only when the texts were objects; anything else reads as
        // no change.
        if( !before.is_object() || !now.is_object() )
            return std::string();

        // Content that vanished completely is taken for a failed read, not for a mass deletion.
        // Returning before the baseline is replaced lets the next successful read be compared with
        // the last good state.
        if( !HasContent( now ) && HasContent( before ) )
        {
            wxLogWarning( "CHAT_CONTROLLER::GetUserEditsSummary - current snapshot is empty but previous had "
                          "content; likely API read failure (dialog open?). Skipping edit injection and keeping "
                          "old snapshot." );
            return std::string();
        }

        changes = Compare( before, now );
    }
    catch( const std::exception& e )
    {
        // The provider writes fixed types; anything else is no usable snapshot.
        wxLogInfo( "CHAT_CONTROLLER::GetUserEditsSummary - unreadable snapshot: %s", e.what() );
        return std::string();
    }

    if( changes.empty() )
        return std::string();

    // The reported state becomes the new baseline. Moving the text is fine because the comparison
    // is finished and the changes own their strings.
    m_lastSchematicSnapshot = std::move( current );

    std::string summary;

    for( const std::string& change : changes )
        summary += "- " + change + "\n";

    wxLogInfo( "CHAT_CONTROLLER::GetUserEditsSummary - detected %zu changes", changes.size() );
    return summary;
}
