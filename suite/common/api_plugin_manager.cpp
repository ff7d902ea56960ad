#include <api_plugin_manager.h>

#include <algorithm>
#include <set>

#include <nlohmann/json.hpp>
#include <wx/dir.h>
#include <wx/ffile.h>
#include <wx/filename.h>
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


wxString stringMember( const nlohmann::json& aDoc, const char* aKey )
{
    auto it = aDoc.find( aKey );

    if( it == aDoc.end() || !it->is_string() )
        return wxEmptyString;

    return wxString::FromUTF8( it->get<std::string>() );
}
} // namespace


wxString API_PLUGIN_MANAGER::UserPluginsPath()
{
    return PATHS::GetDocumentsPath() + wxS( "/plugins" );
}


void API_PLUGIN_MANAGER::ReloadPlugins( std::optional<wxString> aDirectory, std::shared_ptr<REPORTER> aReporter )
{
    m_plugins.clear();

    wxString root = aDirectory.value_or( UserPluginsPath() );
    wxDir    dir;

    if( !wxDir::Exists( root ) || !dir.Open( root ) )
        return;

    std::vector<wxString> folders;
    wxString              name;

    for( bool more = dir.GetFirst( &name, wxEmptyString, wxDIR_DIRS ); more; more = dir.GetNext( &name ) )
        folders.push_back( name );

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

        if( !description.FileExists() )
            continue;

        std::optional<nlohmann::json> doc = readDescription( description.GetFullPath() );
        wxString identifier = doc ? stringMember( *doc, "identifier" ) : wxString();

        if( identifier.IsEmpty() )
        {
            warn( wxString::Format( _( "The plugin in %s has no usable description." ), description.GetPath() ) );
            continue;
        }

        if( !identifiers.insert( identifier ).second )
        {
            warn( wxString::Format( _( "The plugin in %s repeats the identifier %s." ), description.GetPath(),
                                    identifier ) );
            continue;
        }

        wxString shownName = stringMember( *doc, "name" );
        m_plugins.push_back( { identifier, shownName.IsEmpty() ? identifier : shownName, description.GetPath() } );
    }
}
