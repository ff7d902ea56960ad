/*
 * Reads the library tables in the user's settings folder and hands their rows to the library
 * manager. Loading takes one table type at a time: it builds the path, reads the whole file,
 * parses it with a lexer and replaces that type's global rows. Parse errors travel as IO_ERROR up
 * to the loader, which logs them and goes on to the next type.
 */
#include <library_manager.h>

#include <fstream>
#include <sstream>

#include <wx/filename.h>
#include <wx/log.h>

#include <dsnlexer.h>
#include <file_ext.h>
#include <paths.h>
#include <pgm_base.h>

namespace
{
/// Skips the rest of the list whose "(" and head were just read.
void skipLibraryTableList( DSNLEXER& aLexer )
{
    // The list's own opening bracket is already read, so counting starts at 1: for "(a (b) c)"
    // after its head, depth goes 1, 2, 1, 0.
    int depth = 1;

    while( depth > 0 )
    {
        int tok = aLexer.NextTok();

        // Expecting has to throw here: at the end of input no bracket can come to bring depth to
        // 0.
        if( tok == DSN_EOF )
            aLexer.Expecting( DSN_RIGHT );
        else if( tok == DSN_LEFT )
            ++depth;
        else if( tok == DSN_RIGHT )
            --depth;
    }
}


/// Reads one "(lib (name …) (uri …) …)" entry after its head.
LIBRARY_TABLE_ROW readLibraryTableRow( DSNLEXER& aLexer )
{
    LIBRARY_TABLE_ROW row;

    for( int tok = aLexer.NextTok(); tok != DSN_RIGHT; tok = aLexer.NextTok() )
    {
        if( tok != DSN_LEFT )
            aLexer.Expecting( DSN_LEFT );

        aLexer.NeedSYMBOL();
        std::string field = aLexer.CurText();

        // Fields may come in any order, and a repeated one overwrites the earlier value.
        if( field == "name" || field == "uri" )
        {
            aLexer.NeedSYMBOLorNUMBER();
            wxString value = wxString::FromUTF8( aLexer.CurText() );
            ( field == "name" ? row.nickname : row.uri ) = value;
            aLexer.NeedRIGHT();
        }
        else
        {
            // Unknown fields are skipped with all their nested lists, so a table with additional
            // fields still loads.
            skipLibraryTableList( aLexer );
        }
    }

    return row;
}
} // namespace


std::vector<LIBRARY_TABLE_ROW> LIBRARY_MANAGER::ParseTable( const std::string& aText, const wxString& aSource )
{
    DSNLEXER                       lexer( aText, {}, aSource );
    std::vector<LIBRARY_TABLE_ROW> rows;

    lexer.NeedLEFT();
    // The head word must be a symbol, but its text is not compared with anything.
    lexer.NeedSYMBOL();

    for( int tok = lexer.NextTok(); tok != DSN_RIGHT; tok = lexer.NextTok() )
    {
        if( tok != DSN_LEFT )
            lexer.Expecting( DSN_LEFT );

        lexer.NeedSYMBOL();

        if( lexer.CurText() != "lib" )
        {
            skipLibraryTableList( lexer );
            continue;
        }

        LIBRARY_TABLE_ROW row = readLibraryTableRow( lexer );

        // Only the name is required; a row without a uri is kept.
        if( row.nickname.IsEmpty() )
            throw IO_ERROR( _( "A library entry has no name" ), aSource, lexer.CurLineNumber(), lexer.CurOffset() );

        rows.push_back( std::move( row ) );
    }

    if( lexer.NextTok() != DSN_EOF )
        lexer.Expecting( DSN_EOF );

    return rows;
}


wxString LIBRARY_MANAGER::GlobalTablePath( LIBRARY_TABLE_TYPE aType )
{
    std::string name;

    switch( aType )
    {
    case LIBRARY_TABLE_TYPE::SYMBOL: name = FILEEXT::SymbolLibraryTableFileName; break;
    case LIBRARY_TABLE_TYPE::FOOTPRINT: name = FILEEXT::FootprintLibraryTableFileName; break;
    case LIBRARY_TABLE_TYPE::DESIGN_BLOCK: name = FILEEXT::DesignBlockLibraryTableFileName; break;
    }

    return wxFileName( PATHS::GetUserSettingsPath(), wxString::FromUTF8( name ) ).GetFullPath();
}


// Returns the number of tables parsed, so a table whose file does not exist adds nothing. An empty
// aTypes means all three types.
int LIBRARY_MANAGER::LoadGlobalTables( const std::vector<LIBRARY_TABLE_TYPE>& aTypes )
{
    PGM_BASE* pgm = PgmOrNull();

    if( !pgm )
        return 0;

    std::vector<LIBRARY_TABLE_TYPE> types = aTypes;

    if( types.empty() )
        types = { LIBRARY_TABLE_TYPE::SYMBOL, LIBRARY_TABLE_TYPE::FOOTPRINT, LIBRARY_TABLE_TYPE::DESIGN_BLOCK };

    LIBRARY_MANAGER& manager = pgm->GetLibraryManager();
    int              loaded = 0;

    for( LIBRARY_TABLE_TYPE type : types )
    {
        wxString      path = GlobalTablePath( type );
        std::ifstream file( path.fn_str(), std::ios::binary );

        // A table the user never made is an empty one; a damaged one keeps the rows read before.
        if( !file )
        {
            if( !wxFileName::FileExists( path ) )
                manager.SetRows( type, LIBRARY_TABLE_SCOPE::GLOBAL, {} );
            else
                wxLogWarning( _( "Could not read the library table %s." ), path );

            continue;
        }

        std::ostringstream text;
        text << file.rdbuf();

        try
        {
            // ParseTable runs before SetRows is entered, so when it throws, no row has been
            // replaced yet.
            manager.SetRows( type, LIBRARY_TABLE_SCOPE::GLOBAL, ParseTable( text.str(), path ) );
            ++loaded;
        }
        catch( const IO_ERROR& error )
        {
            wxLogWarning( _( "Could not load the library table %s: %s" ), path, error.What() );
        }
    }

    return loaded;
}
