/*
 * Recognises PADS text files by their header line, finds the board or schematic that belongs to a
 * chosen file, and holds small helpers for identifiers, numbers and names. PadsFindProjectFiles
 * runs PadsDetectFileType on the chosen file and then on the neighbours that pass padsIsCandidate,
 * so a file's content and not its name decides its kind. The parse helpers return the caller's
 * default on bad input instead of throwing.
 */
#include <io/pads/pads_common.h>

#include <cerrno>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

#include <wx/dir.h>
#include <wx/filename.h>
#include <wx/log.h>

#include <qoid.h>

namespace
{
const std::vector<wxString>& padsCandidateExtensions()
{
    static const std::vector<wxString> extensions = { wxS( "asc" ), wxS( "ASC" ), wxS( "txt" ),
                                                      wxS( "TXT" ) };
    return extensions;
}


bool padsIsCandidate( const wxFileName& aFile )
{
    wxString extension = aFile.GetExt().Lower();

    for( const wxString& candidate : padsCandidateExtensions() )
    {
        if( extension == candidate.Lower() )
            return true;
    }

    return false;
}


uint64_t padsFnv1a( const std::string& aPrefix, const std::string& aText )
{
    uint64_t hash = 0xcbf29ce484222325ULL;

    for( const std::string* part : { &aPrefix, &aText } )
    {
        for( unsigned char c : *part )
        {
            // Xor before multiply is what makes this FNV-1a, and unsigned overflow wraps by
            // definition. A change to either step alters the identifiers that
            // PadsMakeDeterministicId builds.
            hash ^= c;
            hash *= 0x100000001b3ULL;
        }
    }

    return hash;
}


struct PADS_FILE_CLOSER
{
    // unique_ptr calls its deleter only for a non-null pointer, so a failed fopen never reaches
    // fclose.
    void operator()( FILE* aFile ) const { fclose( aFile ); }
};
} // namespace


PADS_FILE_FORMAT PadsDetectFileType( const wxString& aPath )
{
    static const struct
    {
        const char*      header;
        PADS_FILE_FORMAT format;
    } headers[] = {
        { "*PADS-POWERPCB", PADS_FILE_FORMAT::BOARD },
        { "!PADS-POWERPCB", PADS_FILE_FORMAT::BOARD },
        { "*PADS2000", PADS_FILE_FORMAT::BOARD },
        { "!PADS2000", PADS_FILE_FORMAT::BOARD },
        { "*PADS-POWERLOGIC", PADS_FILE_FORMAT::SCHEMATIC },
        { "!PADS-POWERLOGIC", PADS_FILE_FORMAT::SCHEMATIC },
        { "*PADS-LOGIC", PADS_FILE_FORMAT::SCHEMATIC },
        { "!PADS-LOGIC", PADS_FILE_FORMAT::SCHEMATIC },
    };

    // Regular files only: a folder reads nothing and a pipe or device could block forever.
    if( !wxFileName::FileExists( aPath ) )
        return PADS_FILE_FORMAT::UNKNOWN;

    std::unique_ptr<FILE, PADS_FILE_CLOSER> file( fopen( aPath.fn_str(), "rb" ) );

    if( !file )
        return PADS_FILE_FORMAT::UNKNOWN;

    // Only the start of the first line matters; a file without line feeds is never read whole.
    std::string line;
    // An int, so that the byte 0xFF stays distinct from EOF.
    int         c;

    while( line.size() < PADS_MAX_HEADER_BYTES && ( c = fgetc( file.get() ) ) != EOF && c != '\n' )
        line += static_cast<char>( c );

    for( const auto& [header, format] : headers )
    {
        // A prefix test: "*PADS-LOGIC-V9" counts as a schematic, while a line shorter than the
        // header cannot match.
        if( line.compare( 0, strlen( header ), header ) == 0 )
            return format;
    }

    return PADS_FILE_FORMAT::UNKNOWN;
}


PADS_FILE_PAIR PadsFindProjectFiles( const wxString& aPath )
{
    PADS_FILE_PAIR pair;
    wxFileName     chosen( aPath );

    if( !chosen.IsOk() || !chosen.FileExists() )
        return pair;

    PADS_FILE_FORMAT format = PadsDetectFileType( aPath );

    if( format == PADS_FILE_FORMAT::UNKNOWN )
        return pair;

    if( format == PADS_FILE_FORMAT::BOARD )
        pair.boardFile = aPath;
    else
        pair.schematicFile = aPath;

    wxString folder = chosen.GetPathWithSep();
    wxString baseName = chosen.GetName();
    wxDir    dir;

    {
        wxLogNull quiet;

        if( !dir.Open( chosen.GetPath() ) )
            return pair;
    }

    wxString entry;
    // Folders are listed too; one called "x.asc" drops out because PadsDetectFileType answers
    // UNKNOWN for it.
    bool     more = dir.GetFirst( &entry, wxEmptyString, wxDIR_FILES | wxDIR_DIRS | wxDIR_HIDDEN );

    for( ; more; more = dir.GetNext( &entry ) )
    {
        wxFileName candidate( folder, entry );
        wxString   candidatePath = candidate.GetFullPath();

        if( candidatePath == aPath || !padsIsCandidate( candidate ) )
            continue;

        PADS_FILE_FORMAT candidateFormat = PadsDetectFileType( candidatePath );
        bool             sameName = candidate.GetName() == baseName;

        if( format == PADS_FILE_FORMAT::BOARD && candidateFormat == PADS_FILE_FORMAT::SCHEMATIC )
        {
            // The first schematic found fills the gap, and a later one replaces it only when it
            // shares the base name. With main.asc chosen, other.txt followed by main.txt ends at
            // main.txt; in the reverse order main.txt stays.
            if( pair.schematicFile.empty() || sameName )
                pair.schematicFile = candidatePath;
        }
        else if( format == PADS_FILE_FORMAT::SCHEMATIC && candidateFormat == PADS_FILE_FORMAT::BOARD )
        {
            if( pair.boardFile.empty() || sameName )
                pair.boardFile = candidatePath;
        }
    }

    return pair;
}


QOID PadsMakeDeterministicId( const std::string& aIdentifier )
{
    // Two prefixes give two separate 64-bit hashes of one text, because a single hash cannot fill
    // the 122 free bits of a version 4 identifier.
    uint64_t first = padsFnv1a( "PADS1:", aIdentifier );
    uint64_t second = padsFnv1a( "PADS2:", aIdentifier );

    char text[40];
    // The free bits come from first (32 + 16 + 12) and second (14 + 48). 0x4000 sets the version
    // digit 4 and 0x8000 the variant, so the fourth group begins with 8, 9, a or b. The text is 36
    // characters plus a terminator, within the 40 bytes.
    snprintf( text, sizeof( text ), "%08x-%04x-%04x-%04x-%012llx",
              static_cast<unsigned>( first >> 32 ),
              static_cast<unsigned>( ( first >> 16 ) & 0xFFFF ),
              static_cast<unsigned>( 0x4000 | ( first & 0x0FFF ) ),
              static_cast<unsigned>( 0x8000 | ( ( second >> 48 ) & 0x3FFF ) ),
              static_cast<unsigned long long>( second & 0xFFFFFFFFFFFFULL ) );

    return QOID( std::string( text ) );
}


int ParseInt( const std::string& aText, int aDefault, const std::string& aContext )
{
    const char* start = aText.c_str();
    char*       end = nullptr;
    // strtol sets errno on overflow but never resets it, so an old ERANGE would otherwise look
    // like a failure of this call.
    errno = 0;
    long value = strtol( start, &end, 10 );

    // end == start means that no digits were read. The range test matters where long is wider than
    // int: 3000000000 fits a 64-bit long yet yields aDefault. Trailing text is accepted, so "12mm"
    // gives 12.
    if( end == start || errno == ERANGE || value < std::numeric_limits<int>::min()
        || value > std::numeric_limits<int>::max() )
    {
        if( !aContext.empty() )
        {
            wxLogTrace( wxS( "PADS" ), wxS( "Parse error in %s: '%s' is not a valid integer" ),
                        wxString::FromUTF8( aContext ), wxString::FromUTF8( aText ) );
        }

        return aDefault;
    }

    return static_cast<int>( value );
}


double ParseDouble( const std::string& aText, double aDefault, const std::string& aContext )
{
    // std::from_chars, unlike strtod, ignores the locale's decimal separator.
    const char* start = aText.c_str();
    const char* stop = start + strlen( start );

    while( start < stop && isspace( static_cast<unsigned char>( *start ) ) )
        ++start;

    // from_chars accepts no leading plus, so it is stepped over like the white space above. The
    // plus in "+-5" is kept so that from_chars rejects the text; skipping it would return -5.
    if( start < stop && *start == '+' && ( start + 1 == stop || start[1] != '-' ) )
        ++start;

    double value = 0.0;
    auto [end, error] = std::from_chars( start, stop, value );

    // Covers text without a number and values beyond the range of a double. Trailing text is
    // ignored, so " +1.5mm" gives 1.5.
    if( error != std::errc() )
    {
        if( !aContext.empty() )
        {
            wxLogTrace( wxS( "PADS" ), wxS( "Parse error in %s: '%s' is not a valid number" ),
                        wxString::FromUTF8( aContext ), wxString::FromUTF8( aText ) );
        }

        return aDefault;
    }

    return value;
}


wxString PadsNameToText( const std::string& aName )
{
    if( aName.empty() )
        return wxString();

    if( aName[0] == '/' )
        return wxS( "~{" ) + wxString::FromUTF8( aName.substr( 1 ) ) + wxS( "}" );

    return wxString::FromUTF8( aName );
}


// Codes -5 to -1 map to 4 to 0, which is -1 - aCode; 0 maps to 1, as -2 does, and other codes give
// 0.
int PadsMapSignedCode( int8_t aCode )
{
    switch( aCode )
    {
    case -5: return 4;
    case -4: return 3;
    case -3: return 2;
    case -2: return 1;
    case -1: return 0;
    case 0: return 1;
    default: return 0;
    }
}
