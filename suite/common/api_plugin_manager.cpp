/*
 * Finds plugins on disk and keeps the list of actions they offer. ReloadPlugins goes through the
 * direct subfolders of one root, reads the plugin.json in each and lets readActions add its
 * entries to m_actions. Both lists are emptied first, so pointers handed out by GetActionsForScope
 * end with the next reload. A description that is damaged or repeats an identifier is skipped with
 * a warning while the others still load.
 */
#include <api_plugin_manager.h>

#include <algorithm>
#include <set>

#include <nlohmann/json.hpp>
#include <wx/dir.h>
#include <wx/ffile.h>
#include <wx/filename.h>
#include <wx/image.h>
#include <wx/translation.h>

#include <paths.h>
#include <reporter.h>

namespace
{
const wxString DESCRIPTION_FILE = wxS( "plugin.json" );


std::optional<nlohmann::json> readDescription( const wxString& aPath )
{
    wxFFile file( aPath, wxS( "rb" ) );
    wxString text;

    if( !file.IsOpened() || !file.ReadAll( &text, wxConvUTF8 ) )
        return std::nullopt;

    nlohmann::json doc = nlohmann::json::parse( text.utf8_string(), nullptr, false );

    if( doc.is_discarded() || !doc.is_object() )
        return std::nullopt;

    return doc;
}


// A missing member and one of another type both read as empty, so callers need a single test.
wxString stringMember( const nlohmann::json& aDoc, const char* aKey )
{
    auto it = aDoc.find( aKey );

    if( it == aDoc.end() || !it->is_string() )
        return wxEmptyString;

    return wxString::FromUTF8( it->get<std::string>() );
}


// Every failure gives an empty bundle, so an action with a bad icon is still listed.
wxBitmapBundle iconMember( const nlohmann::json& aAction, const char* aKey, const wxString& aFolder )
{
    wxString file = stringMember( aAction, aKey );

    if( file.IsEmpty() )
        return wxBitmapBundle();

    wxFileName path( file );

    // A relative name starts from the plugin's folder: "icons/a.png" for a plugin in /p/demo
    // becomes /p/demo/icons/a.png.
    if( !path.IsAbsolute() )
        path.MakeAbsolute( aFolder );

    wxImage image;

    if( !path.FileExists() || !image.LoadFile( path.GetFullPath() ) )
        return wxBitmapBundle();

    return wxBitmapBundle::FromBitmap( wxBitmap( image ) );
}


void readActions( const nlohmann::json& aDoc, const API_PLUGIN_INFO& aPlugin, std::vector<PLUGIN_ACTION>& aActions )
{
    auto list = aDoc.find( "actions" );

    if( list == aDoc.end() || !list->is_array() )
        return;

    for( const nlohmann::json& entry : *list )
    {
        if( !entry.is_object() )
            continue;

        PLUGIN_ACTION action;
        action.identifier = stringMember( entry, "identifier" );

        // InvokeAction finds actions by identifier, so an entry without one could not be reached.
        if( action.identifier.IsEmpty() )
            continue;

        action.name = stringMember( entry, "name" );
        action.plugin = aPlugin.identifier;

        if( auto scopes = entry.find( "scopes" ); scopes != entry.end() && scopes->is_array() )
        {
            for( const nlohmann::json& scope : *scopes )
            {
                // A scope written as 2.0 or "2" is passed over, and the remaining ones still
                // count.
                if( scope.is_number_integer() )
                    action.scopes.push_back( scope.get<int>() );
            }
        }

        // Without a boolean here the default of PLUGIN_ACTION stays.
        if( auto show = entry.find( "show_button" ); show != entry.end() && show->is_boolean() )
            action.show_button = show->get<bool>();

        action.icon_light = iconMember( entry, "icon_light", aPlugin.path );
        action.icon_dark = iconMember( entry, "icon_dark", aPlugin.path );
        aActions.push_back( std::move( action ) );
    }
}
} // namespace


// Results keep the order of m_actions, which follows the sorted folder names. An action without
// scopes is never returned.
std::vector<const PLUGIN_ACTION*> API_PLUGIN_MANAGER::GetActionsForScope( int aScope ) const
{
    std::vector<const PLUGIN_ACTION*> result;

    for( const PLUGIN_ACTION& action : m_actions )
    {
        if( std::find( action.scopes.begin(), action.scopes.end(), aScope ) != action.scopes.end() )
            result.push_back( &action );
    }

    return result;
}


void API_PLUGIN_MANAGER::InvokeAction( const wxString& aIdentifier, std::shared_ptr<REPORTER> aReporter )
{
    // Repeats are checked for plugin identifiers, not for action identifiers, so the first match
    // in list order is taken.
    for( const PLUGIN_ACTION& action : m_actions )
    {
        if( action.identifier == aIdentifier )
        {
            m_invoked.push_back( aIdentifier );
            return;
        }
    }

    if( aReporter )
        aReporter->Report( wxString::Format( _( "No plugin action %s." ), aIdentifier ), RPT_SEVERITY_ERROR );
}


wxString API_PLUGIN_MANAGER::UserPluginsPath()
{
    return PATHS::GetDocumentsPath() + wxS( "/plugins" );
}


void API_PLUGIN_MANAGER::ReloadPlugins( std::optional<wxString> aDirectory, std::shared_ptr<REPORTER> aReporter )
{
    m_plugins.clear();
    m_actions.clear();

    wxString root = aDirectory.value_or( UserPluginsPath() );
    wxDir    dir;

    // A root that is missing or cannot be opened leaves both lists empty, without a warning.
    if( !wxDir::Exists( root ) || !dir.Open( root ) )
        return;

    std::vector<wxString> folders;
    wxString              name;

    // Without wxDIR_HIDDEN, folders whose name begins with a dot are not listed.
    for( bool more = dir.GetFirst( &name, wxEmptyString, wxDIR_DIRS ); more; more = dir.GetNext( &name ) )
        folders.push_back( name );

    // A directory lists its entries in no fixed order. Sorting makes the order of the actions, and
    // which of two equal identifiers is kept, the same on every run.
    std::sort( folders.begin(), folders.end() );

    auto warn = [&]( const wxString& aText )
    {
        if( aReporter )
            aReporter->Report( aText, RPT_SEVERITY_WARNING );
    };

    std::set<wxString> identifiers;

    for( const wxString& folder : folders )
    {
        wxFileName description( root, DESCRIPTION_FILE );
        description.AppendDir( folder );

        // A folder with no description is not taken for a plugin and gets no warning.
        if( !description.FileExists() )
            continue;

        std::optional<nlohmann::json> doc = readDescription( description.GetFullPath() );
        wxString identifier = doc ? stringMember( *doc, "identifier" ) : wxString();

        if( identifier.IsEmpty() )
        {
            warn( wxString::Format( _( "The plugin in %s has no usable description." ), description.GetPath() ) );
            continue;
        }

        // insert() reports false for an identifier already present, so the first folder keeps it
        // and the later one is left out with its actions.
        if( !identifiers.insert( identifier ).second )
        {
            warn( wxString::Format( _( "The plugin in %s repeats the identifier %s." ), description.GetPath(),
                                    identifier ) );
            continue;
        }

        wxString shownName = stringMember( *doc, "name" );
        m_plugins.push_back( { identifier, shownName.IsEmpty() ? identifier : shownName, description.GetPath() } );
        // back() is the entry just added; its path is the folder from which icon names are
        // resolved.
        readActions( *doc, m_plugins.back(), m_actions );
    }
}


// Accepts non-empty words of ASCII letters, digits, "-" and "_", separated by dots. wordStarted
// says whether the current word has a character yet: "org.demo-1" passes, ".demo" and "a..b" fail
// at a dot, and "demo." fails at the end.
bool API_PLUGIN::IsValidIdentifier( const wxString& aIdentifier )
{
    if( aIdentifier.IsEmpty() )
        return false;

    bool wordStarted = false;

    for( wxUniChar c : aIdentifier )
    {
        if( c == '.' )
        {
            if( !wordStarted )
                return false;

            wordStarted = false;
            continue;
        }

        bool plain = ( c >= 'a' && c <= 'z' ) || ( c >= 'A' && c <= 'Z' ) || ( c >= '0' && c <= '9' ) || c == '-'
                     || c == '_';

        if( !plain )
            return false;

        wordStarted = true;
    }

    return wordStarted;
}
