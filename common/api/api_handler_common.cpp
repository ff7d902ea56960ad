/*
 * Answers API commands, each handler turning one request message into an answer message or an API
 * error. Handlers that concern a project pick it with resolveProject; those for net classes then
 * go on to its net settings and fail when there are none. The class map is changed as a copy and
 * handed back whole with SetNetclasses, while text variables are edited directly in the project,
 * which is then saved. Text is UTF-8 in the messages and wxString inside, so it is converted on
 * the way in and out.
 */
#include <api/api_handler_common.h>

#include <wx/filename.h>

#include <api_plugin_manager.h>
#include <build_version.h>
#include <expand_vars.h>
#include <find_orvil_file.h>
#include <net_settings.h>
#include <netclass.h>
#include <paths.h>
#include <pgm_base.h>
#include <project.h>
#include <project_file.h>
#include <settings_manager.h>

using namespace qoapi::common;
using namespace qoapi::common::commands;

namespace
{
constexpr int PROJECT_DOCUMENT_TYPE = 6;

/// Whether aRequest names a document, and that document is a project.
template <typename REQUEST>
bool namesProjectDocument( const REQUEST& aRequest )
{
    // An unset document would read as a default message, so its presence is tested before its
    // type.
    return aRequest.has_document() && aRequest.document().type() == PROJECT_DOCUMENT_TYPE;
}


/// The net settings of aProject; null when it has no project file or the file has none.
NET_SETTINGS* netSettingsOf( PROJECT* aProject )
{
    // The project file keeps ownership of the settings; the pointer is borrowed for the length of
    // one request. The file is tested for first because GetProjectFile is used here without any
    // check of its result.
    if( !aProject || !aProject->HasProjectFile() )
        return nullptr;

    return aProject->GetProjectFile().NetSettings().get();
}


const char* const NET_SETTINGS_MISSING = "Net settings not available";

// The outcome a create or delete answer carries in its own status.
constexpr int NETCLASS_DONE = 1;
// One number for two outcomes: creating a class uses it for a name already taken, deleting one for
// a name not found.
constexpr int NETCLASS_NAME_TAKEN_OR_MISSING = 2;
// For a name the command does not accept at all: the default class's name in both commands, and an
// empty name when creating.
constexpr int NETCLASS_NAME_REFUSED = 3;
} // namespace


// Ties each request type to its answer type and the member that serves it. A new command needs a
// line here besides its declaration; EMPTY is the answer type of commands that have nothing to
// report but success.
API_HANDLER_COMMON::API_HANDLER_COMMON()
{
    registerHandler<GetVersion, GetVersionResponse>( &API_HANDLER_COMMON::handleGetVersion );
    registerHandler<GetOrvilBinaryPath, PathResponse>( &API_HANDLER_COMMON::handleGetOrvilBinaryPath );
    registerHandler<GetNetClasses, NetClassesResponse>( &API_HANDLER_COMMON::handleGetNetClasses );
    registerHandler<SetNetClasses, EMPTY>( &API_HANDLER_COMMON::handleSetNetClasses );
    registerHandler<CreateNetClass, CreateNetClassResponse>( &API_HANDLER_COMMON::handleCreateNetClass );
    registerHandler<DeleteNetClass, DeleteNetClassResponse>( &API_HANDLER_COMMON::handleDeleteNetClass );
    registerHandler<Ping, EMPTY>( &API_HANDLER_COMMON::handlePing );
    registerHandler<GetTextExtents, types::Box2>( &API_HANDLER_COMMON::handleGetTextExtents );
    registerHandler<GetTextAsShapes, GetTextAsShapesResponse>( &API_HANDLER_COMMON::handleGetTextAsShapes );
    registerHandler<ExpandTextVariables, ExpandTextVariablesResponse>(
            &API_HANDLER_COMMON::handleExpandTextVariables );
    registerHandler<GetPluginSettingsPath, StringResponse>( &API_HANDLER_COMMON::handleGetPluginSettingsPath );
    registerHandler<GetTextVariables, project::TextVariables>( &API_HANDLER_COMMON::handleGetTextVariables );
    registerHandler<SetTextVariables, EMPTY>( &API_HANDLER_COMMON::handleSetTextVariables );
    registerHandler<GetNetClassAssignments, GetNetClassAssignmentsResponse>(
            &API_HANDLER_COMMON::handleGetNetClassAssignments );
    registerHandler<SetNetClassAssignments, EMPTY>( &API_HANDLER_COMMON::handleSetNetClassAssignments );
}


template <typename REQUEST>
PROJECT* API_HANDLER_COMMON::resolveProject( const REQUEST& aRequest )
{
    SETTINGS_MANAGER& manager = Pgm().GetSettingsManager();

    // A path that is empty or that GetProject does not find is no error: the request then works on
    // the active project, as does one whose document is of another type. Callers that must not
    // fall back like this test namesProjectDocument themselves first.
    if( namesProjectDocument( aRequest ) )
    {
        wxString path = wxString::FromUTF8( aRequest.document().project().path() );

        if( !path.IsEmpty() )
        {
            if( PROJECT* project = manager.GetProject( path ) )
                return project;
        }
    }

    return &manager.Prj();
}


HANDLER_RESULT<API_HANDLER_COMMON::EMPTY> API_HANDLER_COMMON::handlePing( const HANDLER_CONTEXT<Ping>& aCtx )
{
    return EMPTY();
}


HANDLER_RESULT<GetVersionResponse> API_HANDLER_COMMON::handleGetVersion( const HANDLER_CONTEXT<GetVersion>& aCtx )
{
    GetVersionResponse answer;
    const auto& [major, minor, patch] = GetMajorMinorPatchTuple();

    answer.mutable_version()->set_major( major );
    answer.mutable_version()->set_minor( minor );
    answer.mutable_version()->set_patch( patch );
    answer.mutable_version()->set_full_version( GetBuildVersion().utf8_string() );
    return answer;
}


HANDLER_RESULT<PathResponse>
API_HANDLER_COMMON::handleGetOrvilBinaryPath( const HANDLER_CONTEXT<GetOrvilBinaryPath>& aCtx )
{
    // Only the file name counts: a client cannot reach outside the suite's programs.
    wxString name = wxFileName( wxString::FromUTF8( aCtx.Request.binary_name() ) ).GetFullName();

    PathResponse answer;
    answer.set_path( FindOrvilFile( name ).utf8_string() );
    return answer;
}


HANDLER_RESULT<NetClassesResponse>
API_HANDLER_COMMON::handleGetNetClasses( const HANDLER_CONTEXT<GetNetClasses>& aCtx )
{
    NET_SETTINGS* settings = netSettingsOf( resolveProject( aCtx.Request ) );

    if( !settings )
        return badRequest( NET_SETTINGS_MISSING );

    NetClassesResponse answer;

    // A net class writes itself only into an Any, so each one is packed there and unpacked into a
    // new entry of the answer.
    auto add = [&]( const NETCLASS& aClass )
    {
        google::protobuf::Any any;
        aClass.Serialize( any );
        any.UnpackTo( answer.add_net_classes() );
    };

    // The default class is held apart from the map of the others, so it has to be added by itself,
    // and comes first.
    add( *settings->GetDefaultNetclass() );

    for( const auto& [name, netclass] : settings->GetNetclasses() )
        add( *netclass );

    return answer;
}


HANDLER_RESULT<API_HANDLER_COMMON::EMPTY>
API_HANDLER_COMMON::handleSetNetClasses( const HANDLER_CONTEXT<SetNetClasses>& aCtx )
{
    NET_SETTINGS* settings = netSettingsOf( resolveProject( aCtx.Request ) );

    if( !settings )
        return badRequest( NET_SETTINGS_MISSING );

    // Clearing must come before the map is copied, or the old classes would be in the copy and
    // return with SetNetclasses. With A and B stored and C sent, replacing leaves C beside the
    // default class, while merging leaves A, B and C.
    if( aCtx.Request.merge_mode() == MMM_REPLACE )
        settings->ClearNetclasses();

    // The map is copied but the classes in it are shared pointers: reading a message into an
    // existing class changes the stored object at once, whereas a new class becomes known only
    // through SetNetclasses below.
    std::map<wxString, std::shared_ptr<NETCLASS>> classes = settings->GetNetclasses();

    for( const project::NetClass& message : aCtx.Request.net_classes() )
    {
        google::protobuf::Any any;
        any.PackFrom( message );
        wxString name = wxString::FromUTF8( message.name() );

        // The default class is updated in place and skips the rest of the loop, which would
        // otherwise add a second class of that name to the map.
        if( name == NETCLASS_DEFAULT_NAME )
        {
            settings->GetDefaultNetclass()->Deserialize( any );
            continue;
        }

        // A name that occurs twice in the request creates one class, and the later message is read
        // into it after the earlier one.
        if( !classes.contains( name ) )
            classes[name] = std::make_shared<NETCLASS>( name, false );

        classes[name]->Deserialize( any );
    }

    settings->SetNetclasses( classes );
    return EMPTY();
}


HANDLER_RESULT<CreateNetClassResponse>
API_HANDLER_COMMON::handleCreateNetClass( const HANDLER_CONTEXT<CreateNetClass>& aCtx )
{
    NET_SETTINGS* settings = netSettingsOf( resolveProject( aCtx.Request ) );

    if( !settings )
        return badRequest( NET_SETTINGS_MISSING );

    wxString               name = wxString::FromUTF8( aCtx.Request.net_class().name() );
    CreateNetClassResponse answer;

    // A local copy for the duplicate test and the insertion. The refusals below leave the settings
    // untouched and are reported in the answer's status, so to the client the command itself still
    // succeeds.
    std::map<wxString, std::shared_ptr<NETCLASS>> classes = settings->GetNetclasses();

    if( name.IsEmpty() )
    {
        answer.set_status( NETCLASS_NAME_REFUSED );
        answer.set_message( "Net class name cannot be empty" );
    }
    else if( name == NETCLASS_DEFAULT_NAME )
    {
        answer.set_status( NETCLASS_NAME_REFUSED );
        answer.set_message( "Cannot create net class with reserved name 'Default'" );
    }
    else if( classes.contains( name ) )
    {
        answer.set_status( NETCLASS_NAME_TAKEN_OR_MISSING );
        answer.set_message( "A net class with this name already exists" );
    }
    else
    {
        // The class is filled from the message before it enters the map, so the settings never
        // hold it half read.
        auto                  netclass = std::make_shared<NETCLASS>( name, false );
        google::protobuf::Any any;
        any.PackFrom( aCtx.Request.net_class() );
        netclass->Deserialize( any );

        classes[name] = netclass;
        settings->SetNetclasses( classes );
        answer.set_status( NETCLASS_DONE );
    }

    return answer;
}


HANDLER_RESULT<DeleteNetClassResponse>
API_HANDLER_COMMON::handleDeleteNetClass( const HANDLER_CONTEXT<DeleteNetClass>& aCtx )
{
    NET_SETTINGS* settings = netSettingsOf( resolveProject( aCtx.Request ) );

    if( !settings )
        return badRequest( NET_SETTINGS_MISSING );

    wxString               name = wxString::FromUTF8( aCtx.Request.name() );
    DeleteNetClassResponse answer;

    std::map<wxString, std::shared_ptr<NETCLASS>> classes = settings->GetNetclasses();

    // Tested before the lookup, so that the default class is reported as refused and not as
    // missing from the map.
    if( name == NETCLASS_DEFAULT_NAME )
    {
        answer.set_status( NETCLASS_NAME_REFUSED );
        answer.set_message( "Cannot delete the Default net class" );
    }
    else if( !classes.contains( name ) )
    {
        answer.set_status( NETCLASS_NAME_TAKEN_OR_MISSING );
        answer.set_message( "Net class not found" );
    }
    else
    {
        classes.erase( name );
        settings->SetNetclasses( classes );
        answer.set_status( NETCLASS_DONE );
    }

    return answer;
}


HANDLER_RESULT<GetNetClassAssignmentsResponse>
API_HANDLER_COMMON::handleGetNetClassAssignments( const HANDLER_CONTEXT<GetNetClassAssignments>& aCtx )
{
    NET_SETTINGS* settings = netSettingsOf( resolveProject( aCtx.Request ) );

    if( !settings )
        return badRequest( NET_SETTINGS_MISSING );

    GetNetClassAssignmentsResponse answer;

    // Entries keep the order of the stored list, and each matcher gives back its pattern text, so
    // the answer can be sent again as the assignments of a set request.
    for( const auto& [matcher, className] : settings->GetNetclassPatternAssignments() )
    {
        NetClassAssignment* entry = answer.add_assignments();
        entry->set_pattern( matcher->GetPattern().utf8_string() );
        entry->set_net_class( className.utf8_string() );
    }

    return answer;
}


HANDLER_RESULT<API_HANDLER_COMMON::EMPTY>
API_HANDLER_COMMON::handleSetNetClassAssignments( const HANDLER_CONTEXT<SetNetClassAssignments>& aCtx )
{
    NET_SETTINGS* settings = netSettingsOf( resolveProject( aCtx.Request ) );

    if( !settings )
        return badRequest( NET_SETTINGS_MISSING );

    // There is no merge mode here: the request is the complete new list, and an empty one removes
    // every assignment.
    settings->ClearNetclassPatternAssignments();

    for( const NetClassAssignment& entry : aCtx.Request.assignments() )
    {
        settings->SetNetclassPatternAssignment( wxString::FromUTF8( entry.pattern() ),
                                                wxString::FromUTF8( entry.net_class() ) );
    }

    // Comes after the last assignment, so that nothing cached under the old patterns, or while the
    // list was half filled, stays in use.
    settings->ClearAllCaches();
    return EMPTY();
}


HANDLER_RESULT<project::TextVariables>
API_HANDLER_COMMON::handleGetTextVariables( const HANDLER_CONTEXT<GetTextVariables>& aCtx )
{
    // Has to precede resolveProject, which would answer a document of another type with the active
    // project. The net class handlers leave this test out and accept that fallback.
    if( !namesProjectDocument( aCtx.Request ) )
        return apiError( AS_UNHANDLED );

    PROJECT* project = resolveProject( aCtx.Request );

    // resolveProject never returns a null pointer, but the active project may be the null project
    // that stands for none being loaded.
    if( project->IsNullProject() )
        return apiError( AS_NOT_READY, "no valid project is loaded, cannot get text variables" );

    project::TextVariables answer;

    for( const auto& [name, value] : project->GetTextVars() )
        ( *answer.mutable_variables() )[name.utf8_string()] = value.utf8_string();

    return answer;
}


HANDLER_RESULT<API_HANDLER_COMMON::EMPTY>
API_HANDLER_COMMON::handleSetTextVariables( const HANDLER_CONTEXT<SetTextVariables>& aCtx )
{
    if( !namesProjectDocument( aCtx.Request ) )
        return apiError( AS_UNHANDLED );

    PROJECT* project = resolveProject( aCtx.Request );

    if( project->IsNullProject() )
        return apiError( AS_NOT_READY, "no valid project is loaded, cannot set text variables" );

    // A reference, so the changes below act on the project's own variables. With A=1 and B=2
    // stored and B=3 sent, merging gives A=1 and B=3, replacing gives B=3 alone.
    std::map<wxString, wxString>& vars = project->GetTextVars();

    if( aCtx.Request.merge_mode() == MMM_REPLACE )
        vars.clear();

    for( const auto& [name, value] : aCtx.Request.variables().variables() )
        vars[wxString::FromUTF8( name )] = wxString::FromUTF8( value );

    // Saved once, after all variables are in place, so the file gets the complete set.
    Pgm().GetSettingsManager().SaveProject( wxEmptyString, project );
    return EMPTY();
}


HANDLER_RESULT<ExpandTextVariablesResponse>
API_HANDLER_COMMON::handleExpandTextVariables( const HANDLER_CONTEXT<ExpandTextVariables>& aCtx )
{
    if( !namesProjectDocument( aCtx.Request ) )
        return apiError( AS_UNHANDLED );

    PROJECT*                    project = resolveProject( aCtx.Request );
    ExpandTextVariablesResponse answer;

    // One result for each text, in the order of the request, so the client can match them by
    // index.
    for( const std::string& text : aCtx.Request.text() )
        answer.add_text( ExpandTextVars( wxString::FromUTF8( text ), project, 0 ).utf8_string() );

    return answer;
}


HANDLER_RESULT<StringResponse>
API_HANDLER_COMMON::handleGetPluginSettingsPath( const HANDLER_CONTEXT<GetPluginSettingsPath>& aCtx )
{
    wxString identifier = wxString::FromUTF8( aCtx.Request.identifier() );

    if( identifier.IsEmpty() )
        return badRequest( "plugin identifier is missing" );

    // Must pass before the identifier is used, because it becomes a directory name below.
    if( !API_PLUGIN::IsValidIdentifier( identifier ) )
        return badRequest( "plugin identifier is invalid" );

    // DirName takes the whole string as a directory; otherwise the last part would count as a file
    // name and be lost from GetPath.
    wxFileName path = wxFileName::DirName( PATHS::GetUserSettingsPath() );
    path.AppendDir( wxS( "plugins" ) );
    // Called before the identifier is appended, so only the common plugins directory is ensured
    // here; the plugin's own directory is named in the answer but not created by this handler.
    PATHS::EnsurePathExists( path.GetPath() );
    path.AppendDir( identifier );

    StringResponse answer;
    answer.set_response( path.GetPath().utf8_string() );
    return answer;
}



// The requests that name their project.
template PROJECT* API_HANDLER_COMMON::resolveProject( const GetNetClasses& );
// The template's body is in this source file, so other files can use resolveProject only for the
// request types instantiated in this list. A request type added to it needs a document field,
// which namesProjectDocument reads.
template PROJECT* API_HANDLER_COMMON::resolveProject( const SetNetClasses& );
template PROJECT* API_HANDLER_COMMON::resolveProject( const CreateNetClass& );
template PROJECT* API_HANDLER_COMMON::resolveProject( const DeleteNetClass& );
template PROJECT* API_HANDLER_COMMON::resolveProject( const GetNetClassAssignments& );
template PROJECT* API_HANDLER_COMMON::resolveProject( const SetNetClassAssignments& );
template PROJECT* API_HANDLER_COMMON::resolveProject( const GetTextVariables& );
template PROJECT* API_HANDLER_COMMON::resolveProject( const SetTextVariables& );
template PROJECT* API_HANDLER_COMMON::resolveProject( const ExpandTextVariables& );
