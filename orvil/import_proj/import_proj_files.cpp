/*
 * Does the file side of importing foreign projects: it builds line-based payloads, copies files
 * without overwriting, and parses Altium and gEDA project files. Both readers take the path of a
 * project file and resolve relative schematic names against its folder. A file above the size
 * limit makes them throw IO_ERROR, but a missing one gives an empty result for Altium and nullopt
 * for gEDA. The functions keep no state between calls.
 */
#include <import_proj/import_proj_files.h>

#include <algorithm>
#include <memory>

#include <wx/dir.h>
#include <wx/fileconf.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/ffile.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/strconv.h>
#include <wx/tokenzr.h>

#include <io_error.h>

// Puts type, path and then each key and value on lines of their own, with no line break at the
// end. Type 6, path "/p/a.PcbDoc" and a property sch0 = "/p/a.SchDoc" give
// "6\n/p/a.PcbDoc\nsch0\n/p/a.SchDoc".
std::string MakeImportFilePayload( int aFileType, const wxString& aPath, const IMPORT_PROPERTIES& aProperties )
{
    std::string payload = std::to_string( aFileType );
    payload += '\n';
    payload += UTF8( aPath ).Bytes();

    for( const auto& [key, value] : aProperties )
    {
        payload += '\n';
        payload += key;
        payload += '\n';
        payload += value.Bytes();
    }

    return payload;
}


// Unlike MakeImportFilePayload, this ends every line with a break, the last included. The base
// folder comes first, so an empty set still yields one line.
std::string MakeAddLocalLibPayload( const wxString& aBaseDir, const std::set<wxString>& aLibraries )
{
    std::string payload = UTF8( aBaseDir ).Bytes() + '\n';

    for( const wxString& library : aLibraries )
        payload += UTF8( ImportAbsolutePath( library, aBaseDir ) ).Bytes() + '\n';

    return payload;
}


wxString ImportAbsolutePath( const wxString& aPath, const wxString& aBaseDir )
{
    wxFileName name( aPath );
    // Resolves "..", a leading "~" and relative paths: "../lib/a.lib" with base "/home/p" becomes
    // "/home/lib/a.lib". An absolute path ignores the base.
    name.Normalize( wxPATH_NORM_DOTS | wxPATH_NORM_TILDE | wxPATH_NORM_ABSOLUTE, aBaseDir );
    return name.GetFullPath();
}


void CheckImportProjectFileSize( const wxString& aPath )
{
    wxLogNull  quiet;
    wxFileName name( aPath );
    wxULongLong size = name.GetSize();

    // A file whose size cannot be found passes, so callers must deal with a missing file
    // themselves. A file of exactly the limit passes too.
    if( size != wxInvalidSize && size > wxULongLong( IMPORT_PROJECT_FILE_MAX_BYTES ) )
    {
        throw IO_ERROR( wxString::Format( _( "Project file '%s' is larger than %zu bytes; it is not read." ),
                                          aPath, IMPORT_PROJECT_FILE_MAX_BYTES ) );
    }
}


bool CopyImportFile( const wxString& aSource, const wxString& aTarget )
{
    wxLogNull quiet; // a failed copy only leaves that side out

    // Anything already at the target, even a folder, counts as a refusal and stays untouched.
    if( wxFileName::Exists( aTarget ) )
        return false;

    wxFileName target( aTarget );
    // The temporary file lies in the target's folder, so the final step is a rename within one
    // folder and a half-written copy never carries the target's name.
    wxString   temp = wxFileName::CreateTempFileName( target.GetPathWithSep() + wxS( "." ) + target.GetFullName()
                                                      + wxS( "." ) );

    if( temp.IsEmpty() )
        return false;

    // CreateTempFileName has already created the file, so the copy must be allowed to overwrite
    // it.
    bool copied = wxCopyFile( aSource, temp, true );

    // The target is tested again because it may have appeared during the copy; the rename is told
    // not to overwrite either.
    if( copied && !wxFileName::Exists( aTarget ) )
        copied = wxRenameFile( temp, aTarget, false );
    else
        copied = false;

    // Whichever step failed, the temporary file must not stay in the user's folder.
    if( !copied )
        wxRemoveFile( temp );

    return copied;
}


// Looks one level deep and adds each subfolder of aDir that directly holds at least one "*.sym"
// file. Text already in aText is kept, with a line break put between entries but none after the
// last.
void AppendSymbolFolders( wxString& aText, const wxString& aDir )
{
    wxLogNull quiet;
    wxDir     dir( aDir );

    if( !dir.IsOpened() )
        return;

    wxString name;

    for( bool more = dir.GetFirst( &name, wxEmptyString, wxDIR_DIRS ); more; more = dir.GetNext( &name ) )
    {
        wxString sub = aDir + wxFileName::GetPathSeparator() + name;
        wxDir    subDir( sub );
        wxString symbol;

        if( !subDir.IsOpened() || !subDir.GetFirst( &symbol, wxS( "*.sym" ), wxDIR_FILES | wxDIR_HIDDEN ) )
            continue;

        if( !aText.IsEmpty() )
            aText += wxS( "\n" );

        aText += sub;
    }
}


namespace
{
/// The whole of a project file, at most IMPORT_PROJECT_FILE_MAX_BYTES; nothing when it cannot
/// be read.
std::optional<std::string> readImportProjectBytes( const wxString& aPath )
{
    wxLogNull quiet;
    wxFFile   file;

    if( !wxFileName::FileExists( aPath ) || !file.Open( aPath, wxS( "rb" ) ) )
        return std::nullopt;

    std::string data;
    char        buffer[65536];

    while( !file.Eof() )
    {
        size_t count = file.Read( buffer, sizeof( buffer ) );

        if( file.Error() )
            return std::nullopt;

        // Tested before appending, so data never grows past the limit, even if the file grows
        // while it is read.
        if( data.size() + count > IMPORT_PROJECT_FILE_MAX_BYTES )
        {
            throw IO_ERROR( wxString::Format( _( "Project file '%s' is larger than %zu bytes; it is not read." ),
                                              aPath, IMPORT_PROJECT_FILE_MAX_BYTES ) );
        }

        data.append( buffer, count );

        // Ends the loop if a read delivers nothing without reporting an error or the end of the
        // file.
        if( count == 0 )
            break;
    }

    return data;
}


/// The board editor's importer for an Altium board document's extension; 0 for other documents.
int altiumPcbType( const wxString& aExt )
{
    static const std::pair<const char*, int> types[] = {
        { "PcbDoc", 6 }, { "CSPcbDoc", 5 }, { "CMPcbDoc", 4 }, { "SWPcbDoc", 14 }
    };

    for( const auto& [ext, type] : types )
    {
        // Case is ignored, so "pcbdoc" and "PCBDOC" both give 6.
        if( aExt.CmpNoCase( ext ) == 0 )
            return type;
    }

    return 0;
}
} // namespace


ALTIUM_PROJECT_DOCUMENTS ReadAltiumProjectDocuments( const wxString& aProjectFile )
{
    // Comes first because wxFileConfig loads the whole file.
    CheckImportProjectFileSize( aProjectFile );

    ALTIUM_PROJECT_DOCUMENTS documents;
    wxString                 projectDir = wxFileName( aProjectFile ).GetPath();
    wxLogNull                quiet; // the step reports nothing of a malformed file

    if( !wxFileName::FileExists( aProjectFile ) )
        return documents;

    // Without the no-escape flag, the backslashes of Windows paths in the values would be taken as
    // escapes.
    wxFileConfig config( wxEmptyString, wxEmptyString, aProjectFile, wxEmptyString,
                         wxCONFIG_USE_LOCAL_FILE | wxCONFIG_USE_NO_ESCAPE_CHARACTERS );
    wxString     group;
    long         index = 0;

    for( bool more = config.GetFirstGroup( group, index ); more; more = config.GetNextGroup( group, index ) )
    {
        wxString number;

        // StartsWith leaves the rest of the name in number, which must be digits only:
        // "Document12" is accepted, "Document" and "DocumentA1" are not.
        if( !group.StartsWith( wxS( "Document" ), &number ) || number.IsEmpty()
            || !std::all_of( number.begin(), number.end(),
                             []( wxUniChar aChar ) { return aChar >= '0' && aChar <= '9'; } ) )
        {
            continue;
        }

        wxString path = config.Read( group + wxS( "/DocumentPath" ), wxEmptyString );

        if( path.IsEmpty() )
            continue;

        // Parsed as a Windows path on every platform, so that "\" separates folders:
        // "Sub\Main.SchDoc" in a project in "/p" becomes "/p/Sub/Main.SchDoc" on Unix.
        wxFileName name( path, wxPATH_WIN );

        if( !name.IsAbsolute() )
            name.Normalize( wxPATH_NORM_DOTS | wxPATH_NORM_TILDE | wxPATH_NORM_ABSOLUTE, projectDir );

        wxString fullPath = name.GetFullPath();
        wxString ext = name.GetExt();

        if( int pcbType = altiumPcbType( ext ) )
        {
            // The first board listed wins; later ones are passed over, whatever their type.
            if( documents.pcb.IsEmpty() )
            {
                documents.pcb = fullPath;
                documents.pcbType = pcbType;
            }
        }
        else if( ext.CmpNoCase( wxS( "SCHDOC" ) ) == 0 )
        {
            documents.schematics.insert( fullPath );
        }
        else if( ext.CmpNoCase( wxS( "PCBLIB" ) ) == 0 )
        {
            documents.pcbLibraries.insert( fullPath );
        }
        else if( ext.CmpNoCase( wxS( "SCHLIB" ) ) == 0 )
        {
            documents.schematicLibraries.insert( fullPath );
        }
    }

    return documents;
}


std::optional<GEDA_PROJECT_FILE> ReadGedaProjectFile( const wxString& aProjectFile )
{
    std::optional<std::string> bytes = readImportProjectBytes( aProjectFile );

    if( !bytes )
        return std::nullopt;

    // wxConvAuto picks the encoding from a byte order mark and tries UTF-8 when there is none.
    wxString   text( bytes->data(), wxConvAuto(), bytes->size() );
    wxString   projectDir = wxFileName( aProjectFile ).GetPath();
    GEDA_PROJECT_FILE project;

    // "\n", "\r\n" and "\r" end a line.
    text.Replace( wxS( "\r\n" ), wxS( "\n" ) );
    text.Replace( wxS( "\r" ), wxS( "\n" ) );

    wxStringTokenizer lines( text, wxS( "\n" ), wxTOKEN_RET_EMPTY_ALL );

    while( lines.HasMoreTokens() )
    {
        wxString line = lines.GetNextToken();
        line.Trim( true ).Trim( false );

        if( line.IsEmpty() || line.StartsWith( wxS( "#" ) ) || line.StartsWith( wxS( ";" ) ) )
            continue;

        // "#" starts a comment anywhere in a line, while ";" does so only at its beginning.
        line = line.BeforeFirst( '#' );
        line.Trim( true ).Trim( false );

        if( line.IsEmpty() )
            continue;

        // wxTOKEN_STRTOK treats a run of blanks as one separator, so no empty names come out.
        // "schematics one.sch  sub/two.sch" in "/p" gives "/p/one.sch" and "/p/sub/two.sch";
        // repeated schematics lines add to the list.
        wxStringTokenizer tokens( line, wxS( " \t\r\n" ), wxTOKEN_STRTOK );
        wxString          keyword = tokens.GetNextToken();

        if( keyword.CmpNoCase( wxS( "schematics" ) ) == 0 )
        {
            while( tokens.HasMoreTokens() )
                project.schematics.push_back( ImportAbsolutePath( tokens.GetNextToken(), projectDir ) );
        }
        else if( keyword.CmpNoCase( wxS( "output-name" ) ) == 0 )
        {
            // Takes the rest of the line rather than one token, so "output-name my board" keeps
            // its inner space. This works because the trimmed line begins with the keyword. A
            // later line replaces an earlier one.
            project.outputName = line.Mid( keyword.length() ).Trim( true ).Trim( false );
        }
        else if( keyword.CmpNoCase( wxS( "elements-dir" ) ) == 0 )
        {
            // Kept as written, not resolved against projectDir as the schematics are.
            project.elementsDir = line.Mid( keyword.length() ).Trim( true ).Trim( false );
        }
    }

    return project;
}
