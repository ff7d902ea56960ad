/*
 * These tests drive the common API handler the way a client would: a command is packed into a
 * request envelope, handed to the handler's table, and the answer unpacked and compared. The
 * fixture keeps one active and one other loaded project in a temporary folder, so a test can tell
 * which of them a command read or changed. Results are checked at three places: in the answer, in
 * the live project objects, and in the project files on disk. One test sends its request through a
 * running server instead, and one runs without the fixture to see the refusals when no project is
 * loaded. The project tests depend on projects being unloaded again when each fixture ends.
 */
#include <chrono>
#include <clocale>
#include <functional>
#include <future>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <wx/filename.h>

#include <api_server.h>
#include <build_version.h>
#include <find_orvil_file.h>
#include <net_settings.h>
#include <netclass.h>
#include <paths.h>
#include <pgm_base.h>
#include <project.h>
#include <project_file.h>
#include <settings_manager.h>

#include <api/api_handler_common.h>

#include "api_test_client.h"
#include "assert_recorder.h"
#include "test_env.h"

using namespace qoapi::common;
using namespace qoapi::common::commands;

namespace
{
/// A request envelope holding aMessage.
template <typename MESSAGE>
ApiRequest envelopeOf( const MESSAGE& aMessage, const std::string& aClient = "script" )
{
    // PackFrom stores the message's type name beside its bytes, and that name is what the
    // handler's table is keyed by. The client name travels in the header and shows up again in the
    // spy's record.
    ApiRequest request;
    request.mutable_header()->set_client_name( aClient );
    request.mutable_message()->PackFrom( aMessage );
    return request;
}


/// The common handler with access to its table, and a spy in place of one command when asked.
class OPEN_HANDLER : public API_HANDLER_COMMON
{
public:
    using API_HANDLER_COMMON::m_handlers;

    // The base class has already registered this command, so calling this raises the
    // duplicate-handler assertion. Callers hold an ASSERT_RECORDER around it. The later
    // registration replaces the earlier one, which is what puts the spy in place.
    void SpyOnPluginPath()
    {
        registerHandler<GetPluginSettingsPath, StringResponse>( &OPEN_HANDLER::spy );
    }

    // Records client and identifier joined by a colon, for example "script:tool", so one
    // comparison shows that both the header and the unpacked message arrived.
    HANDLER_RESULT<StringResponse> spy( const HANDLER_CONTEXT<GetPluginSettingsPath>& aCtx )
    {
        m_spyCalls.push_back( aCtx.ClientName + ":" + aCtx.Request.identifier() );
        StringResponse answer;
        answer.set_response( "spied" );
        return answer;
    }

    // One entry per call that reached the spy; it stays empty when the wrapper refuses a request
    // first.
    std::vector<std::string> m_spyCalls;
};


// The tests pass 6 for a project document and 3 for a board document. An empty path still leaves
// the project part of the specifier present, just without a name.
types::DocumentSpecifier document( int aType, const wxString& aPath )
{
    types::DocumentSpecifier spec;
    spec.set_type( aType );
    spec.mutable_project()->set_path( aPath.utf8_string() );
    return spec;
}


// A clearance of 0 means "send none": the field is then left unset in the message, so netClass(
// "A" ) carries a name only.
project::NetClass netClass( const std::string& aName, int aClearance = 0 )
{
    project::NetClass message;
    message.set_name( aName );

    if( aClearance )
        message.set_clearance( aClearance );

    return message;
}


/// Two loaded projects, "a" (active) and "b", in a folder of their own; unloaded at the end.
class ApiHandlerCommon : public ::testing::Test
{
protected:
    // Project b is loaded first and a last, which leaves a as the active project; swapping the two
    // loads would turn round the expectations about the fallback project. The project files need
    // not exist to be loaded, but the folders must be there before a test saves into them.
    ApiHandlerCommon()
    {
        SETTINGS_MANAGER& manager = Pgm().GetSettingsManager();
        manager.LoadProject( m_dir.File( wxS( "b/b.orvil_pro" ) ) );
        manager.LoadProject( m_dir.File( wxS( "a/a.orvil_pro" ) ) );
        wxFileName::Mkdir( m_dir.File( wxS( "a" ) ), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL );
        wxFileName::Mkdir( m_dir.File( wxS( "b" ) ), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL );
    }

    // The body runs before the members are destroyed, so the projects are unloaded while their
    // temporary folder still exists. Leaving them loaded would break the test that demands a null
    // project at its start.
    ~ApiHandlerCommon() override
    {
        SETTINGS_MANAGER& manager = Pgm().GetSettingsManager();

        // Each project is looked up by its path again, and one that is no longer loaded is simply
        // passed over.
        for( const char* name : { "a/a.orvil_pro", "b/b.orvil_pro" } )
        {
            if( PROJECT* project = manager.GetProject( m_dir.File( name ) ) )
                manager.UnloadProject( project, false );
        }
    }

    // Looked up afresh on each call rather than kept as a pointer; the result is null once the
    // project is not loaded.
    PROJECT* projectA() { return Pgm().GetSettingsManager().GetProject( m_dir.File( wxS( "a/a.orvil_pro" ) ) ); }
    PROJECT* projectB() { return Pgm().GetSettingsManager().GetProject( m_dir.File( wxS( "b/b.orvil_pro" ) ) ); }

    /// The answer envelope of aMessage through the handler's table.
    template <typename MESSAGE>
    ApiResponse ask( const MESSAGE& aMessage )
    {
        // The table can answer with an envelope or with a bare error status. An error is wrapped
        // in an otherwise empty envelope here, so that tests read status() the same way in both
        // cases.
        API_HANDLER::API_RESULT result = m_handler.Handle( envelopeOf( aMessage ) );

        if( !result )
        {
            ApiResponse refused;
            *refused.mutable_status() = result.error();
            return refused;
        }

        return *result;
    }

    template <typename RESPONSE, typename MESSAGE>
    RESPONSE answerOf( const MESSAGE& aMessage )
    {
        // The checks are non-fatal: after a refusal the caller gets a default-constructed answer
        // and the test runs on, with the server's error text in the failure output. RESPONSE comes
        // first in the template list so that it can be named while MESSAGE is deduced.
        ApiResponse response = ask( aMessage );
        RESPONSE    answer;
        EXPECT_EQ( response.status().status(), AS_OK ) << response.status().error_message();
        EXPECT_TRUE( response.message().UnpackTo( &answer ) );
        return answer;
    }

    // Keeps the order of the answer, since the tests also check how the classes are sorted.
    std::vector<std::string> classNames( const types::DocumentSpecifier& aDocument )
    {
        GetNetClasses request;
        *request.mutable_document() = aDocument;
        std::vector<std::string> names;
        NetClassesResponse       answer = answerOf<NetClassesResponse>( request );

        for( const project::NetClass& netclass : answer.net_classes() )
            names.push_back( netclass.name() );

        return names;
    }

    // Declared before the handler, so it is built first and removed last; the constructor body
    // already needs it for the project paths.
    TEMP_DIR     m_dir;
    OPEN_HANDLER m_handler;
};
} // namespace


// Pins the exact set of commands and then shows that registering a type twice is reported but
// still takes effect.
TEST_F( ApiHandlerCommon, RegistersTheFifteenCommandsAndALaterRegistrationWins )
{
    std::vector<std::string> names;

    for( const auto& [name, wrapper] : m_handler.m_handlers )
        names.push_back( name );

    std::vector<std::string> expected = {
        "qoapi.common.commands.CreateNetClass",        "qoapi.common.commands.DeleteNetClass",
        "qoapi.common.commands.ExpandTextVariables",   "qoapi.common.commands.GetNetClassAssignments",
        "qoapi.common.commands.GetNetClasses",         "qoapi.common.commands.GetOrvilBinaryPath",
        "qoapi.common.commands.GetPluginSettingsPath", "qoapi.common.commands.GetTextAsShapes",
        "qoapi.common.commands.GetTextExtents",        "qoapi.common.commands.GetTextVariables",
        "qoapi.common.commands.GetVersion",            "qoapi.common.commands.Ping",
        "qoapi.common.commands.SetNetClassAssignments", "qoapi.common.commands.SetNetClasses",
        "qoapi.common.commands.SetTextVariables",
    };
    // Vectors compare by position, so this needs the table to iterate in order of type name, as
    // the list above is sorted. A command added to the handler has to be entered here at its
    // sorted place.
    EXPECT_EQ( names, expected );

    // The recorder has to exist before the second registration, because that is the call which
    // raises the assertion.
    ASSERT_RECORDER recorder;
    m_handler.SpyOnPluginPath();
    EXPECT_TRUE( recorder.Has( wxS( "registerHandler" ), wxS( "!m_handlers.contains( typeName )" ),
                               wxS( "Duplicate API handler for type qoapi.common.commands.GetPluginSettingsPath" ) ) )
            << recorder.Describe();

    GetPluginSettingsPath request;
    request.set_identifier( "tool" );
    // The request goes through the normal table lookup, so the answer "spied" proves that the
    // entry itself was replaced.
    EXPECT_EQ( answerOf<StringResponse>( request ).response(), "spied" );
    EXPECT_EQ( m_handler.m_spyCalls, std::vector<std::string>{ "script:tool" } );
}


// Covers the layer between the table and the command functions: it unpacks the message, calls the
// function and packs what comes back.
TEST_F( ApiHandlerCommon, TheWrapperAnswersPingAndRefusesWhatDoesNotUnpack )
{
    ApiResponse pong = ask( Ping() );
    EXPECT_EQ( pong.status().status(), AS_OK );
    // A command without a result still carries a packed Empty message, not an absent one.
    EXPECT_TRUE( pong.message().Is<google::protobuf::Empty>() );

    {
        // The duplicate assertion is expected and of no interest here. The block ends the
        // recorder's life before the requests are made.
        ASSERT_RECORDER quiet;
        m_handler.SpyOnPluginPath();
    }

    const std::string expected =
            "could not unpack message of type qoapi.common.commands.GetPluginSettingsPath from request";

    // A payload that is no such message; another message type; a text that is not UTF-8.
    ApiRequest garbled = envelopeOf( GetPluginSettingsPath() );
    // Only the payload is exchanged; the type name written by PackFrom stays. The refusal must
    // therefore come from parsing the bytes and not from a type mismatch.
    garbled.mutable_message()->set_value( std::string( "\x0a\xff\xff\xff", 4 ) );

    ApiRequest otherType = envelopeOf( Ping() );

    ApiRequest badText = envelopeOf( GetPluginSettingsPath() );
    badText.mutable_message()->set_value( std::string( "\x0a\x02\xc3\x28", 4 ) );

    for( const ApiRequest& request : { garbled, otherType, badText } )
    {
        // The table entry is called directly. Handle picks the entry by the message's own type, so
        // the Ping envelope would go to the Ping command and never meet this wrapper.
        API_HANDLER::API_RESULT result =
                m_handler.m_handlers.at( "qoapi.common.commands.GetPluginSettingsPath" )( request );
        // The refusal comes as an ordinary envelope with a bad-request status, not as the error
        // side of the result.
        ASSERT_TRUE( result.has_value() );
        EXPECT_EQ( result->status().status(), AS_BAD_REQUEST );
        EXPECT_EQ( result->status().error_message(), expected );
    }

    // Unpacking comes before the call, so none of the three bad requests may reach the command
    // function.
    EXPECT_TRUE( m_handler.m_spyCalls.empty() );
}


// The same handler is reached through the server here, which proves that the envelope survives the
// trip out and back.
TEST_F( ApiHandlerCommon, VersionAndOneRoundTripOverTheSocket )
{
    TEMP_DIR   runtime;
    // Set before the server is created, so that what it looks up under XDG_RUNTIME_DIR lies in a
    // folder of this test alone. Being declared earlier, it also outlives the server.
    SCOPED_ENV runtimeEnv( wxS( "XDG_RUNTIME_DIR" ), runtime.Path() );

    ORVIL_API_SERVER server;
    server.RegisterHandler( &m_handler );
    ASSERT_TRUE( server.Start() );
    server.SetReadyToReply();

    std::optional<ApiResponse> reply =
            ApiRoundTrip( server, []( API_TEST_CLIENT& aClient ) { return aClient.Send( GetVersion() ); } );
    // An empty optional means that no reply came, so the test must stop before it is dereferenced.
    ASSERT_TRUE( reply );
    EXPECT_EQ( reply->status().status(), AS_OK );

    GetVersionResponse version;
    ASSERT_TRUE( reply->message().UnpackTo( &version ) );
    // Binding by const reference keeps a returned temporary tuple alive for the rest of the test.
    const auto& [major, minor, patch] = GetMajorMinorPatchTuple();
    EXPECT_EQ( version.version().major(), static_cast<uint32_t>( major ) );
    EXPECT_EQ( version.version().minor(), static_cast<uint32_t>( minor ) );
    EXPECT_EQ( version.version().patch(), static_cast<uint32_t>( patch ) );
    EXPECT_EQ( version.version().full_version(), GetBuildVersion().utf8_string() );

    // The server was given a plain pointer to a member of the fixture, so the link is undone
    // before the server goes out of scope.
    server.DeregisterHandler( &m_handler );
}


// Shows the rule for picking a project: only a project document that names a loaded project
// selects it, and the other cases fall back to the active one.
TEST_F( ApiHandlerCommon, TheNetClassCommandsChooseTheirProject )
{
    PROJECT* b = projectB();
    ASSERT_TRUE( b );
    // The class "OnlyB" marks project b. If it is in a listing, the command worked on b; if the
    // listing has just "Default", it worked on a.
    b->GetProjectFile().NetSettings()->SetNetclasses( { { wxS( "OnlyB" ), std::make_shared<NETCLASS>( wxS( "OnlyB" ) ) } } );

    struct CASE
    {
        const char*                             what;
        // Without a value the request's document field is left unset, which differs from a
        // document with an empty path.
        std::optional<types::DocumentSpecifier> spec;
        bool                                    expectB;
    };

    const CASE cases[] = {
        { "project document naming b", document( 6, b->GetProjectFullName() ), true },
        { "project document naming no loaded project", document( 6, m_dir.File( wxS( "c/c.orvil_pro" ) ) ), false },
        { "project document with an empty path", document( 6, wxEmptyString ), false },
        { "board document naming b", document( 3, b->GetProjectFullName() ), false },
        { "no document", std::nullopt, false },
    };

    for( const CASE& c : cases )
    {
        GetNetClasses request;

        if( c.spec )
            *request.mutable_document() = *c.spec;

        // The choice is checked twice, first in the resolving function itself and then through a
        // whole command below.
        EXPECT_EQ( API_HANDLER_COMMON::resolveProject( request ), c.expectB ? b : projectA() ) << c.what;

        std::vector<std::string> expected = { "Default" };

        if( c.expectB )
            expected.push_back( "OnlyB" );

        // For the case without a document, document() yields an empty default, which classNames
        // then sets in its own request. The truly absent field is thus covered by the
        // resolveProject check above.
        EXPECT_EQ( classNames( request.document() ), expected ) << c.what;
    }
}


// Follows one set of net classes through merge, create, delete and replace; each step builds on
// what the one before left behind.
TEST_F( ApiHandlerCommon, NetClassesAreListedSetCreatedAndDeleted )
{
    types::DocumentSpecifier active = document( 6, wxEmptyString );
    // Refers to the live settings of project a, so the effect of a command can be read directly
    // without asking the handler. It holds only as long as the project keeps this settings object.
    NET_SETTINGS&            settings = *projectA()->GetProjectFile().NetSettings();

    // No merge mode is set, so this uses the default one. The names are given out of order to show
    // that the listing puts "Default" first and sorts the others.
    SetNetClasses merge;
    *merge.mutable_document() = active;
    *merge.add_net_classes() = netClass( "B", 150000 );
    *merge.add_net_classes() = netClass( "A" );
    *merge.add_net_classes() = netClass( "Default", 123000 );
    answerOf<google::protobuf::Empty>( merge );

    EXPECT_EQ( classNames( active ), ( std::vector<std::string>{ "Default", "A", "B" } ) );
    EXPECT_EQ( settings.GetDefaultNetclass()->m_Clearance, 123000 );
    // An entry named "Default" updates the separate default class and must not turn up as a second
    // one among the named classes.
    EXPECT_FALSE( settings.GetNetclasses().contains( wxS( "Default" ) ) );
    EXPECT_EQ( settings.GetNetclasses().at( wxS( "B" ) )->m_Clearance, 150000 );

    struct CASE
    {
        bool        create;
        std::string name;
        // As the table uses them: 1 for done, 2 when the name already exists or cannot be found, 3
        // for a name that is not allowed.
        int         status;
        std::string message;
    };

    const CASE cases[] = {
        { true, "", 3, "Net class name cannot be empty" },
        { true, "Default", 3, "Cannot create net class with reserved name 'Default'" },
        { true, "A", 2, "A net class with this name already exists" },
        { true, "C", 1, "" },
        { false, "", 2, "Net class not found" },
        { false, "Default", 3, "Cannot delete the Default net class" },
        { false, "missing", 2, "Net class not found" },
        { false, "A", 1, "" },
    };

    // The order of the cases matters. "A" exists from the merge when its creation is refused, and
    // it is deleted only in the last case.
    for( const CASE& c : cases )
    {
        ApiResponse response;
        // Starts at 0, which no case expects, and an answer that fails to unpack reports 0 as
        // well, so a missing answer cannot pass for a result.
        int         status = 0;
        std::string message;

        if( c.create )
        {
            // The clearance differs from those of the merge, so that finding 99000 in "C"
            // afterwards proves it came from this request.
            CreateNetClass request;
            *request.mutable_document() = active;
            *request.mutable_net_class() = netClass( c.name, 99000 );
            response = ask( request );
            CreateNetClassResponse answer;
            response.message().UnpackTo( &answer );
            status = answer.status();
            message = answer.message();
        }
        else
        {
            DeleteNetClass request;
            *request.mutable_document() = active;
            request.set_name( c.name );
            response = ask( request );
            DeleteNetClassResponse answer;
            response.message().UnpackTo( &answer );
            status = answer.status();
            message = answer.message();
        }

        // A refused create or delete is still an OK envelope; the refusal stands in the answer's
        // own status and message.
        EXPECT_EQ( response.status().status(), AS_OK ) << c.name;
        EXPECT_EQ( status, c.status ) << ( c.create ? "create " : "delete " ) << c.name;
        EXPECT_EQ( message, c.message ) << ( c.create ? "create " : "delete " ) << c.name;
    }

    // The merge left A and B, the cases added C and removed A, so B and C remain beside the
    // default class.
    EXPECT_EQ( classNames( active ), ( std::vector<std::string>{ "Default", "B", "C" } ) );
    EXPECT_EQ( settings.GetNetclasses().at( wxS( "C" ) )->m_Clearance, 99000 );

    SetNetClasses replace;
    *replace.mutable_document() = active;
    // Replacing with an empty list removes the named classes. "Default" survives, as it is not
    // kept among them.
    replace.set_merge_mode( MMM_REPLACE );
    answerOf<google::protobuf::Empty>( replace );
    EXPECT_EQ( classNames( active ), std::vector<std::string>{ "Default" } );
}


// Follows pattern assignments and a net class from the command into the project file and back out
// of it.
TEST_F( ApiHandlerCommon, AssignmentsAreReplacedAndNetClassesReachTheFileOnSave )
{
    types::DocumentSpecifier active = document( 6, wxEmptyString );

    SetNetClassAssignments set;
    *set.mutable_document() = active;
    NetClassAssignment* first = set.add_assignments();
    first->set_pattern( "/USB_*" );
    // No class "USB" exists at this point; an assignment may name a class that is only created
    // later.
    first->set_net_class( "USB" );
    NetClassAssignment* second = set.add_assignments();
    // The pattern has a letter outside ASCII to catch a wrong conversion between UTF-8 and
    // wxString, both in the answer and in the saved file.
    second->set_pattern( "VCC\xc3\xbc" );
    second->set_net_class( "Power" );
    answerOf<google::protobuf::Empty>( set );

    GetNetClassAssignments get;
    *get.mutable_document() = active;
    GetNetClassAssignmentsResponse listed = answerOf<GetNetClassAssignmentsResponse>( get );
    // Fatal, because the indexed reads below need both entries.
    ASSERT_EQ( listed.assignments_size(), 2 );
    EXPECT_EQ( listed.assignments( 0 ).pattern(), "/USB_*" );
    EXPECT_EQ( listed.assignments( 1 ).pattern(), "VCC\xc3\xbc" );
    EXPECT_EQ( listed.assignments( 1 ).net_class(), "Power" );

    SetNetClasses classes;
    *classes.mutable_document() = active;
    *classes.add_net_classes() = netClass( "USB", 90000 );
    answerOf<google::protobuf::Empty>( classes );

    // Saved with the project and read back by a fresh load.
    ASSERT_TRUE( Pgm().GetSettingsManager().SaveProject() );
    // A separate object reads the file, so what it holds can only come from disk and not from the
    // loaded project.
    PROJECT_FILE reread( m_dir.File( wxS( "a/a.orvil_pro" ) ) );
    ASSERT_TRUE( reread.LoadFromFile( m_dir.File( wxS( "a" ) ) ) );
    // Stops the test if the class is missing, since at() would throw on the next line.
    ASSERT_TRUE( reread.NetSettings()->GetNetclasses().contains( wxS( "USB" ) ) );
    EXPECT_EQ( reread.NetSettings()->GetNetclasses().at( wxS( "USB" ) )->m_Clearance, 90000 );
    ASSERT_EQ( reread.NetSettings()->GetNetclassPatternAssignments().size(), 2u );
    EXPECT_EQ( reread.NetSettings()->GetNetclassPatternAssignments()[1].first->GetPattern(),
               wxString::FromUTF8( "VCC\xc3\xbc" ) );

    // Sent without entries: the list is replaced as a whole, so an empty one clears it. This
    // command is given no merge mode, unlike SetNetClasses.
    SetNetClassAssignments clear;
    *clear.mutable_document() = active;
    answerOf<google::protobuf::Empty>( clear );
    EXPECT_EQ( answerOf<GetNetClassAssignmentsResponse>( get ).assignments_size(), 0 );
}


// Each of the six commands must notice missing settings before it looks at anything else in the
// request.
TEST_F( ApiHandlerCommon, WithoutNetSettingsEveryNetClassCommandAnswersThree )
{
    // Empties the project's own pointer. The requests below name no document, so they resolve to
    // this active project.
    projectA()->GetProjectFile().NetSettings().reset();

    auto check = [&]( const ApiResponse& aResponse, const char* aWhat )
    {
        EXPECT_EQ( aResponse.status().status(), AS_BAD_REQUEST ) << aWhat;
        EXPECT_EQ( aResponse.status().error_message(), "Net settings not available" ) << aWhat;
    };

    check( ask( GetNetClasses() ), "get classes" );
    check( ask( SetNetClasses() ), "set classes" );
    // The empty name would otherwise be refused inside an OK envelope, as in the create cases
    // above. Getting a bad request shows that the settings are checked first.
    check( ask( CreateNetClass() ), "create" );
    check( ask( DeleteNetClass() ), "delete" );
    check( ask( GetNetClassAssignments() ), "get assignments" );
    check( ask( SetNetClassAssignments() ), "set assignments" );
}


// Takes the text variable commands through reading, merging, expanding and replacing, and then
// repeats a change on the project that is not active.
TEST_F( ApiHandlerCommon, TextVariablesAreReadMergedReplacedSavedAndExpanded )
{
    // Both projects define REV with different values, so a value read back tells which project it
    // came from.
    projectA()->GetTextVars() = { { wxS( "KEEP" ), wxS( "kept" ) }, { wxS( "REV" ), wxS( "1" ) } };
    projectB()->GetTextVars() = { { wxS( "REV" ), wxS( "b1" ) } };

    // Without a project document: 5 and no text, whatever else the request holds.
    GetTextVariables noDocument;
    ExpandTextVariables expandNoDocument;
    expandNoDocument.add_text( "${REV}" );
    GetTextVariables boardDocument;
    *boardDocument.mutable_document() = document( 3, wxEmptyString );

    // Here a project document is required. The net class commands fall back to the active project
    // without one, whereas these leave the request unhandled, and a board document counts as none.
    for( const ApiResponse& response : { ask( noDocument ), ask( expandNoDocument ), ask( boardDocument ) } )
    {
        EXPECT_EQ( response.status().status(), AS_UNHANDLED );
        EXPECT_EQ( response.status().error_message(), "" );
    }

    GetTextVariables get;
    *get.mutable_document() = document( 6, m_dir.File( wxS( "elsewhere/x.orvil_pro" ) ) );
    project::TextVariables gotten = answerOf<project::TextVariables>( get );
    // Copied because the subscript operator needs a map that can be changed. It inserts missing
    // keys, so the size is checked first.
    auto                   vars = gotten.variables();
    EXPECT_EQ( vars.size(), 2u );
    EXPECT_EQ( vars["REV"], "1" );

    // One name exists and one is new, in the default mode: REV goes from "1" to "2", NAME is
    // added, and KEEP stays although the request does not mention it.
    SetTextVariables merge;
    *merge.mutable_document() = document( 6, wxEmptyString );
    ( *merge.mutable_variables()->mutable_variables() )["REV"] = "2";
    ( *merge.mutable_variables()->mutable_variables() )["NAME"] = "Caf\xc3\xa9";
    answerOf<google::protobuf::Empty>( merge );

    std::map<wxString, wxString> expected = { { wxS( "KEEP" ), wxS( "kept" ) },
                                              { wxS( "NAME" ), wxString::FromUTF8( "Caf\xc3\xa9" ) },
                                              { wxS( "REV" ), wxS( "2" ) } };
    EXPECT_EQ( projectA()->GetTextVars(), expected );

    // Saved to the project file.
    nlohmann::json saved = nlohmann::json::parse( ReadTextFile( m_dir.File( wxS( "a/a.orvil_pro" ) ) ) );
    // Nothing in this test asks for a save, so the file's content shows that the command wrote the
    // project itself.
    EXPECT_EQ( saved["text_variables"]["NAME"], "Caf\xc3\xa9" );
    EXPECT_EQ( saved["text_variables"]["KEEP"], "kept" );

    ExpandTextVariables expand;
    *expand.mutable_document() = document( 6, wxEmptyString );
    expand.add_text( "Rev ${REV} of ${PROJECTNAME}" );
    expand.add_text( "${UNKNOWN} stays" );
    expand.add_text( "" );
    ExpandTextVariablesResponse expanded = answerOf<ExpandTextVariablesResponse>( expand );
    // There is one result per input in the same order, and the empty text keeps its place, so a
    // client can match them by index.
    ASSERT_EQ( expanded.text_size(), 3 );
    // REV gives the merged "2" and PROJECTNAME gives "a", the project's file name without its
    // extension.
    EXPECT_EQ( expanded.text( 0 ), "Rev 2 of a" );
    // A reference that cannot be resolved stays as written and is not replaced by nothing.
    EXPECT_EQ( expanded.text( 1 ), "${UNKNOWN} stays" );
    EXPECT_EQ( expanded.text( 2 ), "" );

    SetTextVariables replace;
    *replace.mutable_document() = document( 6, wxEmptyString );
    replace.set_merge_mode( MMM_REPLACE );
    ( *replace.mutable_variables()->mutable_variables() )["ONLY"] = "one";
    answerOf<google::protobuf::Empty>( replace );
    // KEEP, NAME and REV are gone: in this mode the request's variables become the whole set.
    EXPECT_EQ( projectA()->GetTextVars(), ( std::map<wxString, wxString>{ { wxS( "ONLY" ), wxS( "one" ) } } ) );

    // A document naming the other loaded project reads and changes that one, and saves it.
    SetTextVariables onB;
    *onB.mutable_document() = document( 6, projectB()->GetProjectFullName() );
    ( *onB.mutable_variables()->mutable_variables() )["REV"] = "b2";
    answerOf<google::protobuf::Empty>( onB );
    EXPECT_EQ( projectB()->GetTextVars().at( wxS( "REV" ) ), wxS( "b2" ) );
    // The replacement above removed REV from a, so finding it there again would mean that the
    // change meant for b went astray.
    EXPECT_EQ( projectA()->GetTextVars().count( wxS( "REV" ) ), 0u );
    nlohmann::json savedB = nlohmann::json::parse( ReadTextFile( m_dir.File( wxS( "b/b.orvil_pro" ) ) ) );
    EXPECT_EQ( savedB["text_variables"]["REV"], "b2" );
}


// Outside the fixture, since its constructor would load projects.
TEST( ApiHandlerCommonNoProject, TextVariableCommandsNeedALoadedProject )
{
    // A project left loaded by an earlier test would make the refusals below impossible, so the
    // test stops here in that case.
    ASSERT_TRUE( Pgm().GetSettingsManager().Prj().IsNullProject() );
    API_HANDLER_COMMON handler;

    GetTextVariables get;
    *get.mutable_document() = document( 6, wxEmptyString );
    SetTextVariables set;
    *set.mutable_document() = document( 6, wxEmptyString );

    API_HANDLER::API_RESULT gotten = handler.Handle( envelopeOf( get ) );
    // This refusal is the error side of the result, unlike a message that does not unpack, which
    // comes back as an envelope.
    ASSERT_FALSE( gotten.has_value() );
    EXPECT_EQ( gotten.error().status(), AS_NOT_READY );
    EXPECT_EQ( gotten.error().error_message(), "no valid project is loaded, cannot get text variables" );

    API_HANDLER::API_RESULT changed = handler.Handle( envelopeOf( set ) );
    ASSERT_FALSE( changed.has_value() );
    EXPECT_EQ( changed.error().error_message(), "no valid project is loaded, cannot set text variables" );
}


TEST_F( ApiHandlerCommon, ProgramPathsAndPluginFolders )
{
    GetOrvilBinaryPath binary;
    binary.set_binary_name( "../../bin/sh" );
    // The expected path is that of plain "sh": the folders in the requested name are dropped, so a
    // request cannot point outside the place where binaries are looked up.
    EXPECT_EQ( answerOf<PathResponse>( binary ).path(), FindOrvilFile( wxS( "sh" ) ).utf8_string() );

    // A settings folder whose name is not plain ASCII comes back in UTF-8 (the environment holds
    // such a name only under a UTF-8 locale).
    struct SCOPED_UTF8_LOCALE
    {
        // This initialiser runs before the constructor body, so it sees the locale still in force.
        // The copy is needed because a later setlocale call may overwrite the string it returned.
        std::string old = setlocale( LC_ALL, nullptr );
        SCOPED_UTF8_LOCALE() { setlocale( LC_ALL, "C.UTF-8" ); }
        ~SCOPED_UTF8_LOCALE() { setlocale( LC_ALL, old.c_str() ); }
    } utf8Locale;

    TEMP_DIR   config;
    wxString   settingsHome = config.File( wxString::FromUTF8( "m\xc3\xbcller" ) );
    // Declared after the locale object, so on leaving the test the variable is restored while the
    // UTF-8 locale is still active.
    SCOPED_ENV configEnv( wxS( "XDG_CONFIG_HOME" ), settingsHome );

    struct CASE
    {
        std::string identifier;
        std::string message;
    };

    // An empty identifier has a message of its own. Both kinds of slash and two dots in a row are
    // refused, even inside a name; single dots are allowed, as the valid identifier below shows.
    const CASE refused[] = {
        { "", "plugin identifier is missing" },
        { "../x", "plugin identifier is invalid" },
        { "a/b", "plugin identifier is invalid" },
        { "a\\b", "plugin identifier is invalid" },
        { "..", "plugin identifier is invalid" },
        { "com..tool", "plugin identifier is invalid" },
    };

    for( const CASE& c : refused )
    {
        GetPluginSettingsPath request;
        request.set_identifier( c.identifier );
        ApiResponse response = ask( request );
        EXPECT_EQ( response.status().status(), AS_BAD_REQUEST ) << c.identifier;
        EXPECT_EQ( response.status().error_message(), c.message ) << c.identifier;
    }

    // Has to come before the valid request, which creates this folder. It shows that a refused
    // identifier leaves nothing on disk.
    EXPECT_FALSE( wxFileName::DirExists( PATHS::GetUserSettingsPath() + wxS( "/plugins" ) ) );

    GetPluginSettingsPath valid;
    valid.set_identifier( "com.example.tool-2_b" );
    std::string path = answerOf<StringResponse>( valid ).response();
    EXPECT_EQ( wxString::FromUTF8( path ), PATHS::GetUserSettingsPath() + wxS( "/plugins/com.example.tool-2_b" ) );
    EXPECT_NE( path.find( "m\xc3\xbcller" ), std::string::npos );
    EXPECT_TRUE( wxFileName::DirExists( PATHS::GetUserSettingsPath() + wxS( "/plugins" ) ) );
    // The command makes the shared "plugins" folder but not the plugin's own; the returned path
    // names a folder that does not exist yet.
    EXPECT_FALSE( wxFileName::DirExists( wxString::FromUTF8( path ) ) );
}
