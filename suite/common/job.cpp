/*
 * Stores jobs as JSON, works out their output path and creates them by type name. Each special job
 * calls JOB's ToJson or FromJson first and then handles its own keys. JOB keeps everything but the
 * output path as JSON text in m_otherSettings and merges it back on saving, so settings it does
 * not know survive a load and save. JOB_REGISTRY maps a type name to a factory, and a name without
 * one becomes a plain JOB.
 */
#include <job.h>

#include <nlohmann/json.hpp>
#include <wx/filename.h>
#include <wx/intl.h>

#include <expand_vars.h>
#include <project.h>

#include "wx_text_conv.h"

namespace
{
// A missing key and a value of another type both give the default, so "overwrite": 1 counts as not
// set.
bool flag( const nlohmann::json& aObject, const char* aKey, bool aDefault )
{
    auto it = aObject.find( aKey );
    return it != aObject.end() && it->is_boolean() ? it->get<bool>() : aDefault;
}
} // namespace


JOB::JOB( const std::string& aType ) :
        m_type( aType )
{
}


JOB::~JOB() = default;


wxString JOB::GetFullOutputPath( const PROJECT* aProject ) const
{
    // A temporary directory takes precedence over the project, and the output path is appended
    // without expanding variables: "/tmp/x" and "out.pdf" give "/tmp/x/out.pdf".
    if( !m_tempOutputDirectory.IsEmpty() )
    {
        wxFileName dir = wxFileName::DirName( m_tempOutputDirectory );

        if( m_outputPath.IsEmpty() )
            return dir.GetPathWithSep();

        return dir.GetPathWithSep() + m_outputPath;
    }

    wxString   path = ExpandEnvVarSubstitutions( m_outputPath, aProject );
    wxFileName name( path );

    // Without a real project there is no base folder, so a relative path stays relative.
    if( aProject && !aProject->IsNullProject() )
        name.MakeAbsolute( aProject->GetProjectPath() );

    return name.GetFullPath();
}


void JOB::ToJson( nlohmann::json& aSettings ) const
{
    if( !m_otherSettings.empty() )
    {
        // With exceptions turned off, malformed text gives a discarded value, which is not an
        // object and is therefore ignored.
        nlohmann::json other = nlohmann::json::parse( m_otherSettings, nullptr, false );

        if( other.is_object() )
            aSettings.update( other );
    }

    // Written after the merge, so the current value wins.
    aSettings["output_path"] = utf8( m_outputPath );
}


void JOB::FromJson( const nlohmann::json& aSettings )
{
    m_outputPath = text( aSettings, "output_path" );

    if( aSettings.is_object() )
    {
        nlohmann::json other = aSettings;
        // Only this key is removed, so the keys of a derived job stay in m_otherSettings too, with
        // the values they had on loading.
        other.erase( "output_path" );
        // An empty object is stored as an empty string, which ToJson takes as nothing to merge.
        m_otherSettings = other.empty() ? std::string() : other.dump();
    }
}


JOB_SPECIAL_EXECUTE::JOB_SPECIAL_EXECUTE() :
        JOB( "special_execute" ),
        m_ignoreExitStatus( false ),
        m_saveOutput( false )
{
}


void JOB_SPECIAL_EXECUTE::ToJson( nlohmann::json& aSettings ) const
{
    // Has to come first: the merge in it brings back the command and flags as loaded, and the
    // lines below replace them with the current ones.
    JOB::ToJson( aSettings );
    aSettings["command"] = utf8( m_command );
    aSettings["ignore_exit_status"] = m_ignoreExitStatus;
    aSettings["save_output"] = m_saveOutput;
}


void JOB_SPECIAL_EXECUTE::FromJson( const nlohmann::json& aSettings )
{
    JOB::FromJson( aSettings );
    m_command = text( aSettings, "command" );
    m_ignoreExitStatus = flag( aSettings, "ignore_exit_status", false );
    m_saveOutput = flag( aSettings, "save_output", false );
}


JOB_SPECIAL_COPYFILES::JOB_SPECIAL_COPYFILES() :
        JOB( "special_copyfiles" ),
        m_errorIfNoneCopied( false ),
        m_overwrite( true )
{
}


void JOB_SPECIAL_COPYFILES::ToJson( nlohmann::json& aSettings ) const
{
    JOB::ToJson( aSettings );
    aSettings["source"] = utf8( m_source );
    aSettings["dest"] = utf8( m_destSubfolder );
    aSettings["generate_error_if_none_copied"] = m_errorIfNoneCopied;
    aSettings["overwrite"] = m_overwrite;
}


void JOB_SPECIAL_COPYFILES::FromJson( const nlohmann::json& aSettings )
{
    JOB::FromJson( aSettings );
    m_source = text( aSettings, "source" );
    m_destSubfolder = text( aSettings, "dest" );
    m_errorIfNoneCopied = flag( aSettings, "generate_error_if_none_copied", false );
    // The fallback is true, as in the constructor, so a missing key gives the same behaviour as a
    // new job.
    m_overwrite = flag( aSettings, "overwrite", true );
}


JOB_REGISTRY::REGISTRY_MAP& JOB_REGISTRY::getRegistry()
{
    // Built on first use, so Add can run from static initialisers in other files whatever their
    // order. The labels are translated at that moment, in the language then active.
    static REGISTRY_MAP registry = {
        { "special_execute",
          { _( "Execute Command" ), false, FACE_JOB_MANAGER, [] { return new JOB_SPECIAL_EXECUTE(); } } },
        { "special_copyfiles",
          { _( "Copy Files" ), false, FACE_JOB_MANAGER, [] { return new JOB_SPECIAL_COPYFILES(); } } },
    };

    return registry;
}


// An existing entry of the same name is replaced. The constant result lets a static variable's
// initialiser make the call.
bool JOB_REGISTRY::Add( const std::string& aName, const JOB_REGISTRY_ENTRY& aEntry )
{
    getRegistry()[aName] = aEntry;
    return true;
}


FACE_T JOB_REGISTRY::GetQofaceType( const std::string& aName )
{
    auto it = getRegistry().find( aName );
    return it == getRegistry().end() ? FACE_UNKNOWN : it->second.face;
}


// The caller owns the returned object. An unknown name, or an entry without a factory, gives a
// plain JOB that still keeps its settings through m_otherSettings.
JOB* JOB_REGISTRY::CreateInstance( const std::string& aName )
{
    auto it = getRegistry().find( aName );

    if( it != getRegistry().end() && it->second.createFunc )
        return it->second.createFunc();

    return new JOB( aName );
}
