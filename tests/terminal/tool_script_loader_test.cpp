#include <gtest/gtest.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/stdpaths.h>

#include <tool_script_loader.h>

#include "../orvil/log_capture.h"
#include "terminal_test_support.h"

namespace
{
bool Logged( const LOG_CAPTURE& aLog, const wxString& aPart )
{
    for( const LOG_CAPTURE::RECORD& r : aLog.Records() )
    {
        if( r.text.Contains( aPart ) )
            return true;
    }

    return false;
}


/// The agent's Python folder: a manifest, the two shared scripts and a few tools.
class PYTHON_FOLDER
{
public:
    PYTHON_FOLDER( const std::string& aManifest )
    {
        wxFileName::Mkdir( m_dir.File( wxS( "common" ) ), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL );
        wxFileName::Mkdir( m_dir.File( wxS( "tools" ) ), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL );
        Write( "common/preamble.py", "PREAMBLE = 1" );
        Write( "common/bbox.py", "BBOX = 1" );
        Write( "tools/nets.py", "print(TOOL_ARGS)" );
        Write( "tools/setup.py", "print('setup')" );

        if( !aManifest.empty() )
            Write( "tool_manifest.json", aManifest );
    }

    void Write( const std::string& aRelative, const std::string& aText )
    {
        WriteTextFile( m_dir.File( wxString::FromUTF8( aRelative ) ), aText );
    }

    wxString Path() const { return m_dir.Path(); }

    TEMP_DIR m_dir;
};

const char* const TWO_TOOLS = R"([
    { "name": "pcb_get_nets", "app": "pcb", "script": "tools/nets.py", "read_only": true },
    { "name": "pcb_setup", "app": "pcb", "script": "tools/setup.py", "needs_bbox": true }
])";
} // namespace


TEST( ToolScriptLoader, PythonFolderFromTheEnvironmentOrBesideTheProgram )
{
    PYTHON_FOLDER folder( TWO_TOOLS );
    wxFileName    exeDir( wxStandardPaths::Get().GetExecutablePath() );
    exeDir.SetFullName( wxEmptyString );
    exeDir.RemoveLastDir();
    std::string beside = exeDir.GetPath().utf8_string() + "/SharedSupport/agent/python";

    struct CASE
    {
        const char* value;  ///< nullptr: unset
        std::string dir;
        bool        devMode;
        bool        loaded;
    };

    std::string set = folder.Path().utf8_string();
    const CASE  cases[] = { { set.c_str(), set, true, true },
                           { "", beside, true, false },
                           { nullptr, beside, false, false } };

    for( const CASE& c : cases )
    {
        SCOPED_ENV env = c.value ? SCOPED_ENV( wxS( "AGENT_PYTHON_DIR" ), wxString::FromUTF8( c.value ) )
                                 : SCOPED_ENV( wxS( "AGENT_PYTHON_DIR" ) );
        LOG_CAPTURE        log;
        TOOL_SCRIPT_LOADER loader;

        EXPECT_EQ( TOOL_SCRIPT_LOADER::FindPythonDir(), c.dir );
        EXPECT_EQ( loader.GetPythonDir(), c.dir );
        EXPECT_EQ( loader.IsDevMode(), c.devMode );
        EXPECT_EQ( loader.HasTool( "pcb_get_nets" ), c.loaded );
    }
}


TEST( ToolScriptLoader, ManifestCases )
{
    struct CASE
    {
        const char*              name;
        std::string              manifest;  ///< "" leaves the file out
        std::vector<std::string> tools;
        const char*              logged;
    };

    const CASE cases[] = {
        { "missing", "", {}, "tool_manifest.json not found" },
        { "empty file", "\n", {}, "" },
        { "object", R"({"name":"pcb_get_nets"})", {}, "manifest is not a JSON array" },
        { "not JSON", "[{", {}, "Failed to parse manifest" },
        { "a number as app keeps earlier tools",
          R"([{"name":"pcb_get_nets","app":"pcb","script":"tools/nets.py"},
              {"name":"pcb_setup","app":5,"script":"tools/setup.py"},
              {"name":"later","app":"pcb","script":"tools/setup.py"}])",
          { "pcb_get_nets" }, "Failed to parse manifest" },
        { "a text as flag", R"([{"name":"pcb_setup","app":"pcb","script":"tools/setup.py","read_only":"yes"}])",
          {}, "Failed to parse manifest" },
        { "an element that is no object", R"([{"name":"pcb_setup","app":"pcb","script":"tools/setup.py"}, 3])",
          { "pcb_setup" }, "Failed to parse manifest" },
        { "missing members and null app",
          R"([{"name":"a","script":"tools/nets.py"},{"name":"b","app":null,"script":"tools/nets.py"},
              {"app":"pcb","script":"tools/nets.py"},{"name":"c","app":"sch"},
              {"name":"d","app":"sch","script":"tools/none.py"},{"name":"e","app":"sch","script":"tools/nets.py"}])",
          { "e" }, "script not found" },
    };

    for( const CASE& c : cases )
    {
        PYTHON_FOLDER folder( c.manifest );

        if( std::string( c.name ) == "empty file" )
            folder.Write( "tool_manifest.json", "" );

        SCOPED_ENV         env( wxS( "AGENT_PYTHON_DIR" ), folder.Path() );
        LOG_CAPTURE        log;
        TOOL_SCRIPT_LOADER loader;

        for( const char* name : { "pcb_get_nets", "pcb_setup", "later", "a", "b", "c", "d", "e" } )
        {
            bool expected = std::find( c.tools.begin(), c.tools.end(), name ) != c.tools.end();
            EXPECT_EQ( loader.HasTool( name ), expected ) << c.name << ": " << name;
        }

        EXPECT_TRUE( Logged( log, wxString::FromUTF8( c.logged ) ) ) << c.name;
        EXPECT_EQ( loader.GetManifestJson(), std::string( c.name ) == "empty file" ? "" : c.manifest ) << c.name;
    }
}


TEST( ToolScriptLoader, ProgramsOfTools )
{
    PYTHON_FOLDER folder( R"([
        { "name": "pcb_get_nets", "app": "pcb", "script": "tools/nets.py", "read_only": true },
        { "name": "pcb_setup", "app": "pcb", "script": "tools/setup.py", "needs_bbox": true },
        { "name": "dup", "app": "sch", "script": "tools/nets.py" },
        { "name": "dup", "app": "mbs", "script": "tools/setup.py" }
    ])" );
    SCOPED_ENV         env( wxS( "AGENT_PYTHON_DIR" ) );
    std::unique_ptr<TOOL_SCRIPT_LOADER> loader;

    {
        SCOPED_ENV dev( wxS( "AGENT_PYTHON_DIR" ), folder.Path() );
        loader = std::make_unique<TOOL_SCRIPT_LOADER>();
    }

    EXPECT_EQ( loader->BuildPythonCode( "pcb_get_nets", "{}" ),
               "import json\nTOOL_ARGS = json.loads('{}')\nPREAMBLE = 1\nprint(TOOL_ARGS)" );
    EXPECT_EQ( loader->BuildPythonCode( "pcb_setup", "{}" ),
               "import json\nTOOL_ARGS = json.loads('{}')\nPREAMBLE = 1\nBBOX = 1\nprint('setup')" );
    EXPECT_EQ( loader->BuildCommand( "pcb_get_nets", "{}" ).substr( 0, 22 ), "run_shell pcb import j" );
    EXPECT_TRUE( loader->IsReadOnly( "pcb_get_nets" ) );
    EXPECT_FALSE( loader->IsReadOnly( "pcb_setup" ) );
    EXPECT_EQ( loader->GetApp( "dup" ), "mbs" ) << "the later entry wins";
    EXPECT_EQ( loader->BuildPythonCode( "dup", "{}" ), "import json\nTOOL_ARGS = json.loads('{}')\nPREAMBLE = 1\nprint('setup')" );

    for( const char* unknown : { "nope", "" } )
    {
        EXPECT_FALSE( loader->HasTool( unknown ) );
        EXPECT_EQ( loader->GetApp( unknown ), "" );
        EXPECT_FALSE( loader->IsReadOnly( unknown ) );
        EXPECT_EQ( loader->BuildPythonCode( unknown, "{}" ), "" );
        EXPECT_EQ( loader->BuildCommand( unknown, "{}" ), "" );
    }

    // Development mode reads the scripts again for every program; a vanished script leaves the
    // program without it, with a warning.
    folder.Write( "tools/nets.py", "print('edited')" );
    folder.Write( "common/preamble.py", "PREAMBLE = 2" );
    EXPECT_EQ( loader->BuildPythonCode( "pcb_get_nets", "{}" ),
               "import json\nTOOL_ARGS = json.loads('{}')\nPREAMBLE = 2\nprint('edited')" );

    wxRemoveFile( folder.m_dir.File( wxS( "tools/nets.py" ) ) );
    LOG_CAPTURE log;
    EXPECT_EQ( loader->BuildPythonCode( "pcb_get_nets", "{}" ), "import json\nTOOL_ARGS = json.loads('{}')\nPREAMBLE = 2\n" );
    EXPECT_TRUE( Logged( log, wxS( "Hot-reload failed for pcb_get_nets" ) ) );
}


TEST( ToolScriptLoader, ArgumentsReachPythonUnchanged )
{
    PYTHON_FOLDER folder( TWO_TOOLS );
    folder.Write( "tools/nets.py", "import sys\nsys.stdout.write(json.dumps(TOOL_ARGS, sort_keys=True))\n" );
    SCOPED_ENV         env( wxS( "AGENT_PYTHON_DIR" ), folder.Path() );
    TOOL_SCRIPT_LOADER loader;
    TEMP_DIR           dir;

    const std::pair<std::string, std::string> cases[] = {
        { R"({"q": "it's"})", R"({"q": "it's"})" },
        { R"({"path": "C:\\dir\\new"})", R"({"path": "C:\\dir\\new"})" },
        { "{\n  \"lines\": \"a\\nb\",\n  \"n\": 1\n}", R"({"lines": "a\nb", "n": 1})" },
        { "{\r\n\"t\": \"\\t\\u00e9\\\\'\"\r\n}", R"({"t": "\t\u00e9\\'"})" },
        { "[\"\\\\n\", \"''\"]", R"(["\\n", "''"])" },
    };

    for( const auto& [args, expected] : cases )
    {
        std::string code = loader.BuildPythonCode( "pcb_get_nets", args );
        wxString    script = dir.File( wxS( "tool.py" ) );
        WriteTextFile( script, code );

        wxArrayString output;
        wxArrayString errors;
        long status = wxExecute( wxS( "python3 " ) + script, output, errors, wxEXEC_SYNC | wxEXEC_NODISABLE );

        EXPECT_EQ( status, 0 ) << args << "\n" << wxJoin( errors, '\n' );
        EXPECT_EQ( output.empty() ? wxString() : output[0], wxString::FromUTF8( expected ) ) << args;
    }

    EXPECT_EQ( TOOL_SCRIPT_LOADER::EscapeForPythonLiteral( "a'b\\c\nd\re" ), "a\\'b\\\\c\\nd\\re" );
}
