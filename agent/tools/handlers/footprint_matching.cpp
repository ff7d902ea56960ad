/*
 * Turns a package description from the component database into values the generator can use, and
 * looks for a stock footprint that already fits it. PackageData::Fill reads the JSON, and
 * MatchStandardFootprint then uses the package type to choose a library folder and compares the
 * file names in it with the pin count, body size and pitch. BuildFootprintName composes the name
 * of a new footprint in the same style. Both depend on FormatMm, because a length has to be
 * spelled exactly as it is in file names for the text comparison to succeed. Nothing is cached, so
 * each search reads the disk again.
 */
#include <tools/handlers/footprint_generator.h>

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include <wx/dir.h>
#include <wx/filename.h>
#include <wx/log.h>

#include <tools/tool_registry.h>

using nlohmann::json;


namespace
{
/// Stock library of a package family, by words in the upper-cased package type.
struct FP_FAMILY
{
    // Must be upper case, because they are searched for in the upper-cased package type.
    std::vector<const char*> words;
    // Folder name without ".pretty"; it is also the part before the colon in a stock id.
    const char*              library;
};

// Scanned from top to bottom, and the first family with a matching word wins. A word may sit
// anywhere in the type, so "VQFN-32" finds "QFN" and gives Package_DFN_QFN.
const FP_FAMILY FP_FAMILIES[] = {
    { { "QFN", "DFN" }, "Package_DFN_QFN" },
    { { "SOIC", "SOP", "TSSOP", "MSOP", "SSOP" }, "Package_SO" },
    { { "QFP", "LQFP", "TQFP" }, "Package_QFP" },
    { { "BGA" }, "Package_BGA" },
};


// Changes only the ASCII letters a to z, so the result does not depend on the locale and UTF-8
// bytes pass through untouched.
std::string fpUpper( std::string aText )
{
    for( char& c : aText )
    {
        if( c >= 'a' && c <= 'z' )
            c = static_cast<char>( c - 'a' + 'A' );
    }

    return aText;
}


bool fpContains( const std::string& aText, const std::string& aPart )
{
    return aText.find( aPart ) != std::string::npos;
}


// Empty when no family word occurs in the type, which ends the stock search before the disk is
// touched.
std::string fpStockLibrary( const std::string& aPackageType )
{
    std::string upper = fpUpper( aPackageType );

    for( const FP_FAMILY& family : FP_FAMILIES )
    {
        for( const char* word : family.words )
        {
            if( fpContains( upper, word ) )
                return family.library;
        }
    }

    return std::string();
}


/// The number at the start of aText (blanks skipped first), as strtod reads it but with a "."
/// point whatever the locale; false when there is none or it is out of range.
bool fpLeadingNumber( const std::string& aText, double& aValue )
{
    size_t start = aText.find_first_not_of( " \t\n\v\f\r" );

    if( start == std::string::npos )
        return false;

    // std::from_chars does not accept a leading plus sign, so it is stepped over here.
    if( aText[start] == '+' )
        ++start;

    const char*            first = aText.data() + start;
    // Parsing stops at the first character that cannot belong to the number, so text after it does
    // no harm.
    std::from_chars_result parsed = std::from_chars( first, aText.data() + aText.size(), aValue );
    return parsed.ec == std::errc() && parsed.ptr != first;
}


/// The stock libraries' folders to look in, in order.
std::vector<std::string> fpSearchDirectories()
{
    std::vector<std::string> dirs;

    // A folder named by the environment comes first and so takes precedence over the fixed
    // locations; an empty variable counts as unset.
    if( const char* env = std::getenv( "ORVIL9_FOOTPRINT_DIR" ); env && *env )
        dirs.push_back( env );

    dirs.push_back( "/Applications/Nuv.app/Contents/SharedSupport/footprints" );
    // Built on every call, so it follows the registry's current project path.
    dirs.push_back( TOOL_REGISTRY::Instance().GetProjectPath() + "/../../libraries/orvil-footprints" );
    return dirs;
}


// The key only serves the error text. Numeric strings such as "0.5" are refused, not converted.
double fpNumber( const json& aValue, const char* aKey )
{
    if( !aValue.is_number() )
        throw std::runtime_error( std::string( aKey ) + " must be a number" );

    return aValue.get<double>();
}


// Accepts more JSON types than the lengths do: true and false count as 1 and 0, and a fraction is
// cut off.
int32_t fpPinCount( const json& aValue )
{
    if( aValue.is_boolean() )
        return aValue.get<bool>() ? 1 : 0;

    if( aValue.is_number_unsigned() )
        return static_cast<int32_t>( static_cast<uint32_t>( aValue.get<uint64_t>() ) );

    if( aValue.is_number_integer() )
        return static_cast<int32_t>( static_cast<uint32_t>( aValue.get<int64_t>() ) );

    if( aValue.is_number_float() )
    {
        // Cuts toward zero, so 8.9 becomes 8. The range test below is written as a negated
        // "inside" check so that NaN, which fails both comparisons, is refused as well.
        double value = std::trunc( aValue.get<double>() );

        // Beyond the 32-bit range the conversion would be undefined.
        if( !( value >= std::numeric_limits<int32_t>::min() && value <= std::numeric_limits<int32_t>::max() ) )
            throw std::out_of_range( "pin_count out of range" );

        return static_cast<int32_t>( value );
    }

    throw std::runtime_error( "pin_count must be a number" );
}
} // namespace


// Members are read one after another straight into the fields, so when one throws, those read
// before it have already been changed.
void PackageData::Fill( const json& aPackage )
{
    if( !aPackage.is_object() )
        throw std::runtime_error( "a package must be an object" );

    // Gives nullptr for both an absent and a null member, which is what lets the callers below
    // leave the field as it was.
    auto member = [&]( const char* aKey ) -> const json*
    {
        auto it = aPackage.find( aKey );
        return it == aPackage.end() || it->is_null() ? nullptr : &*it;
    };

    if( const json* v = member( "package_type" ) )
        package_type = v->get<std::string>();

    if( const json* v = member( "pin_count" ) )
        pin_count = fpPinCount( *v );

    const std::pair<const char*, double*> lengths[] = { { "length_mm", &length_mm },
                                                        { "width_mm", &width_mm },
                                                        { "pin_pitch_mm", &pin_pitch_mm } };

    for( const auto& [key, field] : lengths )
    {
        if( const json* v = member( key ) )
            *field = fpNumber( *v, key );
    }

    if( const json* v = member( "has_thermal_pad" ) )
        has_thermal_pad = v->get<bool>();

    const std::pair<const char*, double*> pads[] = { { "thermal_pad_width_mm", &thermal_pad_width_mm },
                                                     { "thermal_pad_length_mm", &thermal_pad_length_mm },
                                                     { "terminal_width_mm", &terminal_width_mm },
                                                     { "terminal_length_mm", &terminal_length_mm },
                                                     { "pad_width_mm", &pad_width_mm },
                                                     { "pad_length_mm", &pad_length_mm } };

    for( const auto& [key, field] : pads )
    {
        if( const json* v = member( key ) )
            *field = fpNumber( *v, key );
    }
}


// Uses std::to_chars because its output ignores the locale. For example, 0.65 is first "0.650" and
// then "0.65", while 10 goes from "10.000" through "10." to "10". A value too long for the buffer
// gives "0".
std::string FormatMm( double aValue )
{
    char                 buffer[64];
    std::to_chars_result done = std::to_chars( buffer, buffer + sizeof( buffer ), aValue, std::chars_format::fixed, 3 );

    if( done.ec != std::errc() )
        return "0";

    std::string text( buffer, done.ptr );

    if( text.find( '.' ) != std::string::npos )
    {
        // The search from the end stops at the point at the latest, so zeros of the whole part, as
        // in "10", are never removed.
        text.erase( text.find_last_not_of( '0' ) + 1 );

        if( text.back() == '.' )
            text.pop_back();
    }

    return text;
}


// Knows two prefixes, DFN and, for every other type, QFN. A 32-pin QFN of 5 x 5 mm with 0.5 mm
// pitch and a 3.1 x 3.1 mm thermal pad becomes "QFN-32-1EP_5x5mm_P0.5mm_EP3.1x3.1mm".
std::string FOOTPRINT_GENERATOR::BuildFootprintName( const PackageData& aPackage )
{
    std::string name = fpContains( fpUpper( aPackage.package_type ), "DFN" ) ? "DFN" : "QFN";
    name += "-" + std::to_string( aPackage.pin_count );

    if( aPackage.has_thermal_pad )
        name += "-1EP";

    name += "_" + FormatMm( aPackage.length_mm ) + "x" + FormatMm( aPackage.width_mm ) + "mm";
    name += "_P" + FormatMm( aPackage.pin_pitch_mm ) + "mm";

    // "-1EP" above needs only the flag, but the size suffix also needs both dimensions, so a
    // thermal pad of unknown size is named without it.
    if( aPackage.has_thermal_pad && aPackage.thermal_pad_width_mm > 0 && aPackage.thermal_pad_length_mm > 0 )
    {
        name += "_EP" + FormatMm( aPackage.thermal_pad_width_mm ) + "x" + FormatMm( aPackage.thermal_pad_length_mm )
                + "mm";
    }

    return name;
}


// Filters by file name only and never opens a footprint. Without a thermal pad the first name that
// passes is taken; with one, all candidates are compared and the closest pad size wins if it is
// close enough.
std::string FOOTPRINT_GENERATOR::MatchStandardFootprint( const PackageData& aPackage )
{
    std::string library = fpStockLibrary( aPackage.package_type );

    if( library.empty() )
        return std::string();

    wxString libraryDir;

    for( const std::string& dir : fpSearchDirectories() )
    {
        wxString candidate = wxString::FromUTF8( dir + "/" + library + ".pretty" );

        if( wxDir::Exists( candidate ) )
        {
            // The first folder that holds the library is the only one searched; later ones are not
            // tried even if no file in it fits.
            libraryDir = candidate;
            break;
        }
    }

    if( libraryDir.empty() )
    {
        wxLogTrace( "Agent", "FOOTPRINT_GENERATOR: Could not find %s.pretty library", library );
        return std::string();
    }

    wxArrayString files;
    wxDir::GetAllFiles( libraryDir, &files, wxS( "*.orvil_mod" ), wxDIR_FILES );

    // For 32 pins, a 5 x 5 mm body and 0.5 mm pitch the tokens are "32", "5x5mm" and "P0.5mm"; a
    // name must contain all three.
    std::string pinToken = std::to_string( aPackage.pin_count );
    std::string bodyToken = FormatMm( aPackage.length_mm ) + "x" + FormatMm( aPackage.width_mm ) + "mm";
    std::string pitchToken = "P" + FormatMm( aPackage.pin_pitch_mm ) + "mm";

    wxLogTrace( "Agent", "FOOTPRINT_GENERATOR: Searching for %s-pin, %s, %s", pinToken, bodyToken, pitchToken );

    std::string best;
    double      bestDelta = 999;

    for( const wxString& file : files )
    {
        std::string name = wxFileName( file ).GetName().utf8_string();

        if( !fpContains( name, pinToken ) || !fpContains( name, bodyToken ) || !fpContains( name, pitchToken )
            || fpContains( name, "ThermalVias" ) )
        {
            continue;
        }

        // Ends the search at once, so among several fitting names the order in which the directory
        // listing returns them decides.
        if( !aPackage.has_thermal_pad )
            return library + ":" + name;

        // Finds the pad size and not the "-1EP" marker, which has no underscore before "EP". Names
        // without a size cannot be compared and are skipped.
        size_t ep = name.find( "_EP" );

        if( ep == std::string::npos )
            continue;

        std::string rest = name.substr( ep + 3 );
        size_t      x = rest.find( 'x' );
        size_t      mm = rest.find( "mm" );

        if( x == std::string::npos || mm == std::string::npos )
            continue;

        double      epW = 0;
        double      epL = 0;
        // From "_EP3.1x3.45mm" the rest is "3.1x3.45mm" with x at 3 and mm at 8, so four
        // characters from position 4 give the length "3.45". The width stands before the x.
        std::string lengthText = mm > x ? rest.substr( x + 1, mm - x - 1 ) : rest.substr( x + 1 );

        if( !fpLeadingNumber( rest.substr( 0, x ), epW ) || !fpLeadingNumber( lengthText, epL ) )
            continue;

        // Sum of both deviations in mm: a 3.1 x 3.45 pad against a wanted 3.3 x 3.3 gives 0.2 +
        // 0.15 = 0.35, which is accepted below.
        double delta = std::fabs( epL - aPackage.thermal_pad_length_mm )
                       + std::fabs( epW - aPackage.thermal_pad_width_mm );

        // Strictly smaller, so on a tie the name found first stays.
        if( delta < bestDelta )
        {
            best = name;
            bestDelta = delta;
        }
    }

    if( best.empty() )
        return std::string();

    if( bestDelta <= 0.5 )
        return library + ":" + best;

    wxLogTrace( "Agent", "FOOTPRINT_GENERATOR: Closest match %s but EP delta=%.2f > 0.5", wxString::FromUTF8( best ),
                bestDelta );
    return std::string();
}
