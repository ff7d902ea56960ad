/*
 * Reads EasyEDA Pro ZIP archives and turns their contents into JSON values and selector rows.
 * FindJsonFile stops at the first entry with a wanted name and parses it whole, while
 * IterateZipFiles hands entries one by one to a visitor; both run that work through
 * eproGuardEntry, so a JSON error leaves as an IO_ERROR naming the entry. The two line parsers
 * share eproReadJsonLines, which draws lines from EPRO_LINE_READER and logs a bad line instead of
 * giving up the document. ProjectToSelectorDialog works on JSON already loaded and pairs boards
 * with their PCBs and schematics.
 */
#include <io/easyedapro/easyedapro_import_utils.h>

#include <map>
#include <memory>

#include <nlohmann/json.hpp>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/wfstream.h>
#include <wx/zipstrm.h>

#include <core/utf8.h>
#include <io/easyedapro/easyedapro_parser.h>
#include <io_error.h>
#include <lib_id.h>
#include <string_utils.h>

using nlohmann::json;

namespace
{
const std::set<wxString>& eproDescriptionNames()
{
    static const std::set<wxString> names = { wxS( "project.json" ), wxS( "device.json" ),
                                              wxS( "footprint.json" ), wxS( "symbol.json" ) };
    return names;
}


/// The entry's data, at most EASYEDAPRO_MAX_JSON_BYTES counted as they arrive.
std::string eproReadEntry( wxInputStream& aZip, const wxString& aName )
{
    std::string data;
    char        buffer[16384];

    while( true )
    {
        aZip.Read( buffer, sizeof( buffer ) );
        // A count of 0 means the end of the entry or a failed read; the error check after the loop
        // tells the two apart.
        size_t count = aZip.LastRead();

        if( count == 0 )
            break;

        // Tested before appending, so data never grows past the limit; an entry of exactly
        // 33554432 bytes still passes.
        if( data.size() + count > EASYEDAPRO_MAX_JSON_BYTES )
        {
            throw IO_ERROR( wxString::Format( _( "Entry '%s' is larger than %zu bytes." ), aName,
                                              EASYEDAPRO_MAX_JSON_BYTES ) );
        }

        data.append( buffer, count );
    }

    // Without this check a damaged entry would be returned as if it were merely short.
    // eproGuardEntry turns the exception into an IO_ERROR that names the entry.
    if( aZip.GetLastError() == wxSTREAM_READ_ERROR )
        throw std::runtime_error( "the archive data is damaged" );

    return data;
}


/// Runs aBody and turns the errors of entry aName into IO_ERROR.
template <typename BODY>
auto eproGuardEntry( const wxString& aName, BODY&& aBody )
{
    try
    {
        return aBody();
    }
    catch( const IO_ERROR& )
    {
        // Passed on unchanged, so a message that is already complete, such as the size error of
        // eproReadEntry, is not wrapped a second time.
        throw;
    }
    catch( const json::exception& e )
    {
        // This handler has to stand before the std::exception one, which would otherwise catch
        // JSON errors too, as they derive from it.
        throw IO_ERROR( wxString::Format( _( "JSON error reading '%s': %s" ), aName,
                                          wxString::FromUTF8( e.what() ) ) );
    }
    catch( const std::exception& e )
    {
        throw IO_ERROR( wxString::Format( _( "Error reading '%s': %s" ), aName,
                                          wxString::FromUTF8( e.what() ) ) );
    }
}


/// Reads lines of at most EASYEDAPRO_MAX_JSON_BYTES bytes; "\n", "\r\n" and "\r" end a line,
/// and a line end at the very end of the input starts no further line.
class EPRO_LINE_READER
{
public:
    explicit EPRO_LINE_READER( wxInputStream& aInput ) : m_input( aInput ) {}

    /// False at the end of the input. aTooLong is set for a line over the limit (its bytes
    /// are dropped).
    bool Next( std::string& aLine, bool& aTooLong )
    {
        aLine.clear();
        aTooLong = false;
        // Tells a last line without a line end from the end of the input: "a\nb" gives two lines,
        // and so does "a\nb\n".
        bool any = false;

        while( true )
        {
            int c = get();

            if( c < 0 )
                return any;

            any = true;

            if( c == '\n' )
                return true;

            if( c == '\r' )
            {
                // The "\n" of a "\r\n" pair is consumed here, or it would count as an extra empty
                // line. peek() refills the buffer when the pair is split between two reads.
                if( peek() == '\n' )
                    get();

                return true;
            }

            // A line of exactly the limit is kept; the next byte drops it and frees its memory.
            // Reading goes on to the line end with the flag set, so the following line starts at
            // the right place.
            if( aLine.size() >= EASYEDAPRO_MAX_JSON_BYTES )
            {
                aTooLong = true;
                aLine.clear();
                aLine.shrink_to_fit();
            }

            if( !aTooLong )
                aLine += static_cast<char>( c );
        }
    }

private:
    int peek()
    {
        if( m_pos == m_end && !fill() )
            return -1;

        // The cast keeps bytes from 0x80 up positive, so that none can be mistaken for the -1 that
        // marks the end.
        return static_cast<unsigned char>( m_buffer[m_pos] );
    }

    int get()
    {
        int c = peek();

        if( c >= 0 )
            ++m_pos;

        return c;
    }

    bool fill()
    {
        // Once a read has given nothing the end is final, and the stream is not asked again.
        if( m_done )
            return false;

        // Overwrites the whole buffer, so it may run only when m_pos has reached m_end, as peek()
        // ensures.
        m_input.Read( m_buffer, sizeof( m_buffer ) );
        m_end = m_input.LastRead();
        m_pos = 0;

        if( m_end == 0 )
            m_done = true;

        return m_end > 0;
    }

    // Borrowed, not owned: the stream must outlive the reader. The reader takes blocks of up to
    // 65536 bytes, so the stream's own position runs ahead of the lines handed out.
    wxInputStream& m_input;
    char           m_buffer[65536];
    size_t         m_pos = 0;
    size_t         m_end = 0;
    bool           m_done = false;
};


/// Calls aOnLine( value, empty ) for each good or empty line; warns about bad ones.
template <typename ON_LINE>
void eproReadJsonLines( wxInputStream& aInput, const wxString& aSource, ON_LINE&& aOnLine )
{
    // Kept on the heap because the reader contains its 64 KiB buffer.
    auto             reader = std::make_unique<EPRO_LINE_READER>( aInput );
    std::string      line;
    bool             tooLong = false;
    int              lineNumber = 1;

    while( reader->Next( line, tooLong ) )
    {
        // Has to come before the empty test: a line over the limit arrives with its text cleared
        // and would otherwise pass as a separator.
        if( tooLong )
        {
            wxLogWarning( _( "Cannot parse JSON line %d in '%s': %s" ), lineNumber, aSource,
                          wxString::Format( _( "the line is longer than %zu bytes" ),
                                            EASYEDAPRO_MAX_JSON_BYTES ) );
        }
        else if( line.empty() )
        {
            aOnLine( json(), true );
        }
        else
        {
            try
            {
                // JSON exceptions raised inside aOnLine are caught here as well and logged against
                // this line; other exceptions reach the caller.
                aOnLine( json::parse( line ), false );
            }
            catch( const json::exception& e )
            {
                wxLogWarning( _( "Cannot parse JSON line %d in '%s': %s" ), lineNumber, aSource,
                              wxString::FromUTF8( e.what() ) );
            }
        }

        // Counts empty, bad and oversized lines too, so the number in a warning matches the line
        // in the document.
        ++lineNumber;
    }
}


wxString eproNameOrId( const wxString& aName, const wxString& aId )
{
    return aName.empty() ? aId : aName;
}
} // namespace


json ReadProjectOrDeviceFile( const wxString& aZipFileName )
{
    json description = FindJsonFile( aZipFileName, eproDescriptionNames() );

    // Null also stands for a file that could not be opened and for an entry whose whole content is
    // the JSON word null; all of them end in this error.
    if( description.is_null() )
    {
        throw IO_ERROR( wxString::Format( _( "'%s' does not appear to be a valid EasyEDA (JLCEDA) "
                                             "Pro project or library file. Cannot find "
                                             "project.json or device.json." ),
                                          aZipFileName ) );
    }

    return description;
}


json FindJsonFile( const wxString& aZipFileName, const std::set<wxString>& aFileNames )
{
    wxLogNull          quiet; // a damaged archive is reported by the result, not by the toolkit
    wxFFileInputStream file( aZipFileName, wxS( "rb" ) );

    if( !file.IsOk() )
        return json();

    wxZipInputStream zip( file );

    while( std::unique_ptr<wxZipEntry> entry{ zip.GetNextEntry() } )
    {
        // The name includes its folders, so an entry inside a folder does not match a bare
        // "project.json".
        wxString name = entry->GetName( wxPATH_NATIVE );

        if( aFileNames.count( name ) == 0 )
            continue;

        return eproGuardEntry( name,
                               [&]
                               {
                                   std::string data = eproReadEntry( zip, name );
                                   return json::parse( data );
                               } );
    }

    return json();
}


void IterateZipFiles( const wxString& aFileName, const EASYEDAPRO_ZIP_VISITOR& aCallback )
{
    // Built up front because opening the file, checking the archive and the end of the walk all
    // report it.
    const wxString problem = wxString::Format( _( "Cannot read ZIP archive '%s'" ), aFileName );
    // Declared outside the quiet block since the ZIP stream reads from it during the whole walk;
    // being declared earlier, it is also destroyed after that stream.
    std::unique_ptr<wxFFileInputStream> file;

    {
        wxLogNull quiet;
        file = std::make_unique<wxFFileInputStream>( aFileName, wxS( "rb" ) );
    }

    if( !file->IsOk() )
        throw IO_ERROR( problem );

    wxZipInputStream zip( *file );

    if( !zip.IsOk() )
        throw IO_ERROR( problem );

    while( true )
    {
        std::unique_ptr<wxZipEntry> entry;

        {
            // Silence covers only the step to the next entry, so warnings logged by the visitor,
            // such as those of ParseJsonLines, still appear.
            wxLogNull quiet;
            entry.reset( zip.GetNextEntry() );
        }

        if( !entry )
            break;

        wxString name = entry->GetName( wxPATH_NATIVE );
        // Both separators are cut, whichever the platform uses: "SHEET/ab12.1.esch" gives "ab12".
        wxString baseName = name.AfterLast( '\\' ).AfterLast( '/' ).BeforeFirst( '.' );

        bool stop = eproGuardEntry( name, [&] { return aCallback( name, baseName, zip ); } );

        // Ending early counts as success; the read error check after the loop applies only to a
        // walk that ran out of entries.
        if( stop )
            return;
    }

    // A walk that ends on a read error (no archive at all, or a damaged one) is no success.
    if( zip.GetLastError() == wxSTREAM_READ_ERROR )
        throw IO_ERROR( problem );
}


std::vector<json> ParseJsonLines( wxInputStream& aInput, const wxString& aSource )
{
    std::vector<json> lines;

    // The empty flag is not needed, as an empty line already arrives as null. Bad lines are left
    // out, so an index in the result need not match a line number.
    eproReadJsonLines( aInput, aSource,
                       [&]( json&& aValue, bool ) { lines.push_back( std::move( aValue ) ); } );

    return lines;
}


std::vector<std::vector<json>> ParseJsonLinesWithSeparation( wxInputStream& aInput,
                                                             const wxString& aSource )
{
    // Starts with one group so that back() is valid for the first value. The lines [1], empty, [2]
    // give two groups of one value; two empty lines in a row leave an empty group between them.
    std::vector<std::vector<json>> groups( 1 );

    eproReadJsonLines( aInput, aSource,
                       [&]( json&& aValue, bool aEmpty )
                       {
                           if( aEmpty )
                               groups.emplace_back();
                           else
                               groups.back().push_back( std::move( aValue ) );
                       } );

    return groups;
}


std::vector<IMPORT_PROJECT_COMBINATION> ProjectToSelectorDialog( const json& aProject,
                                                                 bool aPcbOnly, bool aSchematicOnly )
{
    // Both maps are working copies: entries claimed by a board are erased, and what remains gets
    // rows of its own. With board B on PCB p1 and schematic s1, plus a PCB p2, the rows are B and
    // then p2.
    auto schematics = aProject.at( "schematics" ).get<std::map<wxString, EPRO_SCHEMATIC>>();
    auto boards = aProject.at( "boards" ).get<std::map<wxString, EPRO_BOARD>>();

    std::map<wxString, wxString> pcbTitles;

    for( const auto& [id, value] : EproObjectMembers( aProject.at( "pcbs" ) ) )
    {
        // A PCB is described either by its bare title or by an object with a "title"; entries of
        // other kinds are skipped.
        if( value.is_string() )
            pcbTitles[id] = wxString::FromUTF8( value.get_ref<const std::string&>() );
        else if( value.is_object() )
            pcbTitles[id] = wxString::FromUTF8( value.at( "title" ).get_ref<const std::string&>() );
    }

    std::vector<IMPORT_PROJECT_COMBINATION> rows;

    for( const auto& [key, board] : boards )
    {
        IMPORT_PROJECT_COMBINATION row;
        row.combinationName = key;
        row.combinationId = key;
        row.pcbId = board.pcb;
        row.schematicId = board.schematic;

        if( auto it = pcbTitles.find( row.pcbId ); it != pcbTitles.end() )
        {
            // The title has to be read before the erase, which invalidates the iterator.
            row.pcbName = eproNameOrId( it->second, row.pcbId );
            pcbTitles.erase( it );
        }

        if( auto it = schematics.find( row.schematicId ); it != schematics.end() )
        {
            row.schematicName = eproNameOrId( it->second.name, row.schematicId );
            schematics.erase( it );
        }

        rows.push_back( row );
    }

    // The two flags hold back only the unclaimed entries; board rows are returned whatever they
    // say.
    if( !aSchematicOnly )
    {
        for( const auto& [id, title] : pcbTitles )
        {
            IMPORT_PROJECT_COMBINATION row;
            row.pcbId = id;
            row.pcbName = eproNameOrId( title, id );
            rows.push_back( row );
        }
    }

    if( !aPcbOnly )
    {
        for( const auto& [id, schematic] : schematics )
        {
            IMPORT_PROJECT_COMBINATION row;
            row.schematicId = id;
            row.schematicName = eproNameOrId( schematic.name, id );
            rows.push_back( row );
        }
    }

    return rows;
}


wxString ShortenLibraryName( const wxString& aProjectName )
{
    wxString name = aProjectName;
    // The prefixes go before the cut, so they use up none of the ten characters:
    // "ProProject_PowerSupplyUnit" becomes "PowerSuppl-easyedapro".
    name.Replace( wxS( "ProProject_" ), wxEmptyString );
    name.Replace( wxS( "ProDocument_" ), wxEmptyString );
    name = name.Left( 10 ) + wxS( "-easyedapro" );

    return LIB_ID::FixIllegalChars( UTF8( name ), true ).ToWxString();
}


LIB_ID MakeLibraryItemId( const wxString& aLibName, const wxString& aLibItemName )
{
    // The same character replacement as in ShortenLibraryName, so a name made there and one passed
    // here are treated alike.
    wxString library = LIB_ID::FixIllegalChars( UTF8( aLibName ), true ).ToWxString();
    wxString item = EscapeString( aLibItemName, CTX_LIBID );
    // The colon separates library from item, so it is added after both parts have been cleaned up,
    // and left out when there is no library.
    wxString text = library.empty() ? item : library + wxS( ":" ) + item;

    LIB_ID id;
    id.Parse( UTF8( text ), true );
    return id;
}
