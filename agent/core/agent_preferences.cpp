/*
 * Reads and changes single keys of a JSON preferences file. Nothing is cached: each read or write
 * parses the file again, so a reader sees what was last written. Readers turn a missing file,
 * broken JSON or a value of the wrong type into a default, while the writer carries the whole
 * document over and replaces the file by a rename.
 */
#include <core/agent_preferences.h>

#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/stdpaths.h>


const char AGENT_DEFAULT_MODEL[] = "Claude 4.8 Opus";
const char AGENT_CLAUDE_CODE_MODEL[] = "Claude Code (Opus)";


namespace
{
/// The parsed file; discarded when it cannot be read or parsed, null when missing.
nlohmann::json readPreferencesDocument( const wxString& aPath, bool* aOpened )
{
    std::ifstream in( aPath.fn_str(), std::ios::binary );
    *aOpened = in.is_open();

    if( !in.is_open() )
        return nlohmann::json();

    // With exceptions off, broken JSON yields a discarded value. It is not an object, so the
    // readers' is_object() test also covers it.
    return nlohmann::json::parse( in, nullptr, false );
}
} // namespace


wxString AgentPreferencesPath()
{
    wxFileName folder = wxFileName::DirName( wxStandardPaths::Get().GetUserDataDir() );

    // A user data directory /a/b gives /a/orvil/agent_preferences.json; a path without directories
    // has nothing to remove.
    if( folder.GetDirCount() > 0 )
        folder.RemoveLastDir();

    folder.AppendDir( wxS( "orvil" ) );
    return wxFileName( folder.GetPath(), wxS( "agent_preferences" ), wxS( "json" ) ).GetFullPath();
}


std::string ReadAgentModelPreference( const wxString& aPath )
{
    bool           opened = false;
    nlohmann::json doc = readPreferencesDocument( aPath, &opened );

    // The type is tested before get(), which throws on a mismatch such as a number under "model".
    if( doc.is_object() && doc.contains( "model" ) && doc["model"].is_string() )
        return doc["model"].get<std::string>();

    return AGENT_DEFAULT_MODEL;
}


bool ReadAgentCcPromoDismissed( const wxString& aPath )
{
    bool           opened = false;
    nlohmann::json doc = readPreferencesDocument( aPath, &opened );

    if( doc.is_object() && doc.contains( "cc_promo_dismissed" ) && doc["cc_promo_dismissed"].is_boolean() )
        return doc["cc_promo_dismissed"].get<bool>();

    return false;
}


bool WriteAgentPreference( const wxString& aPath, const std::string& aKey, const nlohmann::json& aValue )
{
    wxFileName file( aPath );

    if( !wxFileName::DirExists( file.GetPath() ) )
        wxFileName::Mkdir( file.GetPath(), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL );

    bool           opened = false;
    nlohmann::json doc = readPreferencesDocument( aPath, &opened );

    // A null document becomes an object at the assignment below, but a discarded one would make it
    // throw, hence the empty object.
    if( !opened )
        doc = nlohmann::json();
    else if( doc.is_discarded() )
        doc = nlohmann::json::object();

    if( !doc.is_null() && !doc.is_object() )
    {
        wxLogWarning( wxS( "Agent preferences in %s are not a JSON object; left unchanged" ), aPath );
        return false;
    }

    doc[aKey] = aValue;

    // Invalid UTF-8 in a string is written as the replacement character; the default handler would
    // throw.
    std::string text = doc.dump( 2, ' ', false, nlohmann::json::error_handler_t::replace );

    // A temporary file beside the target, renamed over it: a crash never leaves half a file.
    wxString temp = aPath + wxS( ".tmp" );

    {
        std::ofstream out( temp.fn_str(), std::ios::binary | std::ios::trunc );

        if( !out.is_open() )
            return false;

        out << text;
        // Closing flushes the buffer, so the test below also catches a late failure such as a full
        // disk.
        out.close();

        if( !out )
        {
            wxRemoveFile( temp );
            return false;
        }
    }

    if( !wxRenameFile( temp, aPath, true ) )
    {
        wxRemoveFile( temp );
        return false;
    }

    return true;
}


std::vector<std::string> AgentModelNames( bool aClaudeCodeAvailable )
{
    std::vector<std::string> names = { "Claude 4.8 Opus", "Claude 4.7 Opus", "Claude 4.6 Opus", "Claude 4.6 Sonnet" };

    if( aClaudeCodeAvailable )
        names.push_back( AGENT_CLAUDE_CODE_MODEL );

    return names;
}


// The first hit ends the search; with aHome "/home/u" the last place tried is
// /home/u/.local/bin/claude.
bool FindClaudeCodeProgram( const wxString& aHome )
{
    for( const wxString& path : { wxString( wxS( "/usr/local/bin/claude" ) ), wxString( wxS( "/opt/homebrew/bin/claude" ) ),
                                  aHome + wxS( "/.local/bin/claude" ) } )
    {
        if( wxFileName::FileExists( path ) )
            return true;
    }

    return false;
}
