/*
 * Checks the Python text that is put in front of scripts so that they can reach the editor API,
 * and the calls around running such scripts. The text is first compared character by character,
 * then run against a fake dodu package written to a temporary folder, with its location and the
 * working folder varied. ForgetApiPackage goes in front of the preamble in those runs, so that a
 * package imported by one case cannot answer for the next. The last tests cover the mails of an
 * editor transaction and the waiting, time-out and cancelling of a Python run.
 */
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <wx/filefn.h>
#include <wx/filename.h>

#include <qoway.h>
#include <api_preamble.h>

#include "terminal_test_support.h"

namespace
{
// A schematic that cannot be reached does not stop the script: sch becomes None and the error is
// kept in _sch_bootstrap_err. The other two blocks raise instead.
const char SCHEMATIC_BLOCK[] = "try:\n"
                               "    sch = orvil.get_schematic()\n"
                               "    if hasattr(sch, 'refresh_document'):\n"
                               "        sch.refresh_document()\n"
                               "    _sch_bootstrap_err = None\n"
                               "except Exception as _e:\n"
                               "    sch = None\n"
                               "    _sch_bootstrap_err = _e\n";

// The hasattr test lets through an object without refresh_document. The fake package relies on
// this, as its editors are plain strings.
const char MULTI_BOARD_BLOCK[] =
        "try:\n"
        "    mbs = orvil.get_mbs_schematic()\n"
        "    if hasattr(mbs, 'refresh_document'):\n"
        "        mbs.refresh_document()\n"
        "except Exception:\n"
        "    raise RuntimeError('No MBS schematic editor is open. Recovery: (1) call check_status to get "
        "container.mbs_file_path; (2) call open_editor with editor_type=\"sch\" and that file_path (opens as a "
        "peer window — does not close any sub-project editor); (3) retry this tool.')\n";

const char BOARD_BLOCK[] = "try:\n"
                           "    board = orvil.get_board()\n"
                           "except Exception:\n"
                           "    raise RuntimeError('PCB editor is not open. Use launch_editor to open it first.')\n";


/// A stand-in API package: the connection remembers its arguments, and an editor is "open"
/// unless the socket path names it as closed.
void WriteFakeApiPackage( const wxString& aFolder, const std::string& aLabel )
{
    // The ASSERT macros need a function that returns void, so this helper reports trouble as a
    // test failure and not through a result.
    wxString package = aFolder + wxS( "/dodu" );
    ASSERT_TRUE( wxFileName::Mkdir( package, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL ) );
    // The label goes into the Python source unescaped, so it must not hold a quote or a backslash.
    // An editor is closed by its own word in the socket path: "/no-sch" closes the schematic and
    // leaves the board open.
    ASSERT_TRUE( WriteTextFile( package + wxS( "/__init__.py" ),
                                "LABEL = '" + aLabel + "'\n"
                                "class Orvil:\n"
                                "    def __init__(self, socket_path=None, timeout_ms=None):\n"
                                "        self.socket_path = socket_path\n"
                                "        self.timeout_ms = timeout_ms\n"
                                "    def _editor(self, name):\n"
                                "        if self.socket_path and 'no-' + name in self.socket_path:\n"
                                "            raise RuntimeError(name + ' is closed')\n"
                                "        return name\n"
                                "    def get_schematic(self):\n"
                                "        return self._editor('sch')\n"
                                "    def get_mbs_schematic(self):\n"
                                "        return self._editor('mbs')\n"
                                "    def get_board(self):\n"
                                "        return self._editor('pcb')\n" ) );
    ASSERT_TRUE( WriteTextFile( package + wxS( "/geometry.py" ), "class Vector2:\n    pass\n" ) );
}


/// Forgets any API package imported before and sets or clears the search variable.
std::string ForgetApiPackage( const wxString& aSearchVariable = wxEmptyString )
{
    // Submodules such as dodu.geometry are dropped along with the package, since a cached one
    // would hide what the next import finds. Search path entries are recognised by folder name, so
    // a fake package has to sit below a folder named orvil-python or api-package to be forgotten.
    std::string code = "import sys, os\n"
                       "for _k in [k for k in sys.modules if k == 'dodu' or k.startswith('dodu.')]:\n"
                       "    del sys.modules[_k]\n"
                       "sys.path[:] = [p for p in sys.path if 'orvil-python' not in p and 'api-package' not in p]\n"
                       "os.environ.pop('ORVIL_PYTHON_PATH', None)\n";

    if( !aSearchVariable.empty() )
        code += "os.environ['ORVIL_PYTHON_PATH'] = " + PyPath( aSearchVariable ) + "\n";

    return code;
}


/// Makes aPath the working folder for the life of the object.
class WORKING_FOLDER
{
public:
    // m_old is initialised before the body changes the folder, so it holds the one to return to.
    explicit WORKING_FOLDER( const wxString& aPath ) : m_old( wxGetCwd() )
    {
        // With wxPATH_MKDIR_FULL a folder that exists already counts as success, which matters
        // when a fake package was written below it first. EXPECT is used because ASSERT cannot
        // return from a constructor.
        EXPECT_TRUE( wxFileName::Mkdir( aPath, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL ) );
        EXPECT_TRUE( wxSetWorkingDirectory( aPath ) );
    }

    ~WORKING_FOLDER() { wxSetWorkingDirectory( m_old ); }

private:
    wxString m_old;
};


/// Mail sent through the switchboard, in order.
class MAIL_RECORDER : public QOWAY
{
public:
    struct MAIL
    {
        int         frame;
        int         command;
        std::string payload;

        bool operator==( const MAIL& aOther ) const
        {
            return frame == aOther.frame && command == aOther.command && payload == aOther.payload;
        }
    };

    void SendMail( FRAME_T aDestination, MAIL_T aCommand, std::string& aPayload, wxWindow* aSource,
                   bool aFromOtherThread ) override
    {
        // Transactions are expected to name no source window and to be sent as from the calling
        // thread.
        EXPECT_EQ( aSource, nullptr );
        EXPECT_FALSE( aFromOtherThread );
        m_mails.push_back( { aDestination, aCommand, aPayload } );
        // The payload is passed by reference, so a receiver may write an answer into it. A sender
        // that reused the string for its next mail would send this text and fail the comparison.
        aPayload = "answer nobody reads";
    }

    std::vector<MAIL> m_mails;
};
} // namespace


TEST( ApiPreamble, ConnectsAndAddsTheBlockOfTheAppWord )
{
    const std::string connect = "import dodu\nfrom dodu.geometry import Vector2\n";

    struct CASE
    {
        const char* app;
        std::string socket;
        std::string rest;
    };

    // The words are matched with their case: "SCH" gets a connection but no editor block. An empty
    // socket drops both arguments, the time-out included. Backslashes are doubled for Python, so
    // C:\sock\api must appear as 'C:\\sock\\api'.
    const CASE cases[] = {
        { "sch", "/run/orvil/api.sock",
          connect + "orvil = dodu.Orvil(socket_path='/run/orvil/api.sock', timeout_ms=5000)\n" + SCHEMATIC_BLOCK },
        { "mbs", "/run/orvil/api.sock",
          connect + "orvil = dodu.Orvil(socket_path='/run/orvil/api.sock', timeout_ms=5000)\n" + MULTI_BOARD_BLOCK },
        { "pcb", "C:\\sock\\api", connect + "orvil = dodu.Orvil(socket_path='C:\\\\sock\\\\api', timeout_ms=5000)\n"
                                          + BOARD_BLOCK },
        { "SCH", "/s", connect + "orvil = dodu.Orvil(socket_path='/s', timeout_ms=5000)\n" },
        { "none", "/s", connect + "orvil = dodu.Orvil(socket_path='/s', timeout_ms=5000)\n" },
        { "", "", connect + "orvil = dodu.Orvil()\n" },
        { "pcb", "", connect + "orvil = dodu.Orvil()\n" + BOARD_BLOCK },
    };

    for( const CASE& c : cases )
    {
        std::string text = BuildApiPreamble( wxString::FromUTF8( c.app ), c.socket );

        // rfind with position 0 can match at the start alone, which makes it a prefix test. It is
        // an ASSERT because substr below throws when the text is shorter than the bootstrap.
        ASSERT_EQ( text.rfind( API_IMPORT_BOOTSTRAP, 0 ), 0u ) << c.app;
        EXPECT_EQ( text.substr( API_IMPORT_BOOTSTRAP.size() ), c.rest ) << c.app;
    }

    struct FRAME_CASE
    {
        const char* app;
        int         frame;
    };

    // The words that add a block above map to a frame here, and other words, "SCH" among them,
    // give -1.
    for( const FRAME_CASE& c : { FRAME_CASE{ "sch", FRAME_SCH }, FRAME_CASE{ "pcb", FRAME_PCB_EDITOR },
                                 FRAME_CASE{ "mbs", FRAME_MBSCH }, FRAME_CASE{ "SCH", -1 }, FRAME_CASE{ "", -1 },
                                 FRAME_CASE{ "none", -1 } } )
    {
        EXPECT_EQ( AppNameToFrameType( c.app ), c.frame ) << c.app;
    }
}


TEST( ApiPreamble, RunsAgainstTheApiPackageWithAnyPathAndEditorState )
{
    TEMP_DIR                 dir;
    CODE_FILE_FOLDER         folder( dir.Path() );
    HEADLESS_PYTHON_EXECUTOR executor;
    wxString                 package = dir.File( wxS( "api-package" ) );

    WriteFakeApiPackage( package, "variable" );

    struct CASE
    {
        const char* app;
        std::string socket;
        const char* script;
        std::string expected;
    };

    // Holds both kinds of quote, a backslash, a line break and a non-ASCII letter, which a Python
    // literal has to carry unchanged. The script prints the repr, where Python picks single quotes
    // and escapes the inner one, as the first expected text shows.
    const std::string odd = "/tmp/it's a \"sock\"\\ with\nlines and Ω";

    const CASE cases[] = {
        { "sch", odd, "print(repr(orvil.socket_path), orvil.timeout_ms, sch)\n",
          "'/tmp/it\\'s a \"sock\"\\\\ with\\nlines and Ω' 5000 sch\n" },
        { "sch", "/no-sch", "print(sch, repr(_sch_bootstrap_err))\n",
          "None RuntimeError('sch is closed')\n" },
        { "pcb", "/s", "print(board, Vector2.__name__)\n", "pcb Vector2\n" },
        { "pcb", "/no-pcb", "print('not reached')\n",
          "RuntimeError: PCB editor is not open. Use launch_editor to open it first.\n" },
        { "mbs", "/s", "print(mbs)\n", "mbs\n" },
        { "mbs", "/no-mbs", "print('not reached')\n", "RuntimeError: No MBS schematic editor is open. Recovery:" },
        { "", "", "print(orvil.socket_path)\n", "None\n" },
    };

    for( const CASE& c : cases )
    {
        SCOPED_TRACE( std::string( c.app ) + " " + c.socket );
        // The order matters: old imports are cleared, the preamble imports and connects, and then
        // the script uses the names it defined.
        std::string code = ForgetApiPackage( package ) + BuildApiPreamble( wxString::FromUTF8( c.app ), c.socket )
                           + c.script;
        RUN_OUTCOME outcome = RunToEnd( executor, code );

        // Error texts are searched for, as a traceback surrounds them. The "/no-sch" case comes
        // this way too, because the repr it prints contains "RuntimeError".
        if( c.expected.find( "Error" ) != std::string::npos )
        {
            EXPECT_NE( outcome.text.find( c.expected ), std::string::npos ) << outcome.text;
            // Shows that the raised error ended the run before the script's own print.
            EXPECT_EQ( outcome.text.find( "not reached" ), std::string::npos );
        }
        else
        {
            EXPECT_EQ( outcome.text, c.expected );
        }
    }

    // Leaves no trace of the fake package, whose folder is deleted when dir goes out of scope.
    RunToEnd( executor, ForgetApiPackage() );
}


TEST( ApiPreamble, FindsTheApiPackageNearTheWorkingFolderOrExplainsWhyNot )
{
    TEMP_DIR                 dir;
    CODE_FILE_FOLDER         folder( dir.Path() );
    HEADLESS_PYTHON_EXECUTOR executor;
    const wxString           deep = wxS( "/one/two/three/four/five" );

    struct CASE
    {
        const char* name;
        wxString    package;     // folder of the package, below the test folder; empty for none
        wxString    variable;    // ORVIL_PYTHON_PATH below the test folder, empty for unset
        wxString    working;     // working folder below the test folder
        const char* found;       // label printed, or empty when the import must fail
    };

    // The search reaches five folders above the working folder. From /top/one/two/three/four/five
    // the fifth step up is /top, where the package lies; with /top/zero/one/two/three/four/five it
    // is /top/zero, so the import has to fail. The "in code" case finds the package in a code
    // folder beside that path.
    const CASE cases[] = {
        { "variable first", wxS( "/api-package" ), wxS( "/api-package" ), wxS( "/top" ), "here" },
        { "five levels up", wxS( "/top/orvil-python" ), wxEmptyString, wxS( "/top" ) + deep, "here" },
        { "in code", wxS( "/top/code/orvil-python" ), wxEmptyString, wxS( "/top" ) + deep, "here" },
        { "working folder", wxS( "/top/orvil-python" ), wxEmptyString, wxS( "/top" ), "here" },
        { "six levels up", wxS( "/top/orvil-python" ), wxEmptyString, wxS( "/top/zero" ) + deep, "" },
        { "nowhere", wxEmptyString, wxEmptyString, wxS( "/empty" ), "" },
    };

    for( const CASE& c : cases )
    {
        SCOPED_TRACE( c.name );
        // A new folder for each case keeps the package of an earlier case out of the search.
        TEMP_DIR case_dir;

        if( !c.package.empty() )
            WriteFakeApiPackage( case_dir.Path() + c.package, "here" );

        // A package in the working folder that the variable must win over.
        if( !c.variable.empty() )
            WriteFakeApiPackage( case_dir.Path() + wxS( "/top/orvil-python" ), "not this" );

        // Declared after case_dir and so destroyed before it: the process leaves the folder before
        // it is removed.
        WORKING_FOLDER working( case_dir.Path() + c.working );
        std::string   variable = c.variable.empty() ? std::string() : ( case_dir.Path() + c.variable ).utf8_string();
        // The word "none" adds no editor block, so the outcome depends on the import alone.
        std::string   code = ForgetApiPackage( variable ) + BuildApiPreamble( wxS( "none" ), "" )
                           + "print(dodu.LABEL)\n";
        RUN_OUTCOME   outcome = RunToEnd( executor, code );

        // An empty label starts with the terminating null, which selects the failure checks below.
        if( *c.found )
        {
            EXPECT_EQ( outcome.text, std::string( c.found ) + "\n" );
            continue;
        }

        // The traceback ends with the diagnostic as JSON.
        size_t at = outcome.text.find( "ImportError: {" );
        ASSERT_NE( at, std::string::npos ) << outcome.text;
        // The offset 13 is the length of "ImportError: ", so parsing starts at the brace. With
        // exceptions off, bad JSON or further text after the object gives a discarded value, which
        // the next check reports with the whole output.
        nlohmann::json diagnostic = nlohmann::json::parse( outcome.text.substr( at + 13 ), nullptr, false );
        ASSERT_TRUE( diagnostic.is_object() ) << outcome.text;
        EXPECT_EQ( diagnostic.value( "error", "" ), "Failed to import dodu: No module named 'dodu'" );
        // Another prefix test, so a 3.11 release with any patch number passes.
        EXPECT_TRUE( diagnostic.at( "python_version" ).get<std::string>().rfind( "3.11", 0 ) == 0 );
        EXPECT_TRUE( diagnostic.at( "sys_path" ).is_array() );
        // The diagnostic may list at most ten search path entries.
        EXPECT_LE( diagnostic.at( "sys_path" ).size(), 10u );

        for( const char* key : { "python_executable", "pythonhome", "pythonpath" } )
            EXPECT_TRUE( diagnostic.contains( key ) ) << key;
    }

    RunToEnd( executor, ForgetApiPackage() );
}


TEST( ApiPreamble, EachTransactionIsFourCompactMailsInOrder )
{
    using MAIL = MAIL_RECORDER::MAIL;

    for( int frame : { FRAME_SCH, FRAME_PCB_EDITOR, FRAME_MBSCH } )
    {
        // A new recorder for each frame, so the comparison starts from an empty list and also
        // catches extra mails.
        MAIL_RECORDER qoway;

        BeginEditorTransaction( qoway, frame );
        EndEditorTransaction( qoway, frame );

        // The payloads are compared as text, so added spaces or another key order would fail. The
        // list covers both calls together: it fixes the overall order but not which call sends
        // which mail.
        const std::vector<MAIL> expected = {
            { frame, MAIL_AGENT_EDIT_BEGIN, "{\"sheet_uuid\":\"\"}" },
            { frame, MAIL_AGENT_REQUEST, "{\"type\":\"take_snapshot\"}" },
            { frame, MAIL_AGENT_REQUEST, "{\"type\":\"detect_changes\"}" },
            { frame, MAIL_AGENT_EDIT_END, "{\"type\":\"commit\"}" },
        };

        EXPECT_EQ( qoway.m_mails, expected ) << frame;
    }

    // Pins the numbers themselves, so that a change to the enumeration that shifts them fails
    // here.
    EXPECT_EQ( MAIL_AGENT_REQUEST, 22 );
    EXPECT_EQ( MAIL_AGENT_EDIT_BEGIN, 33 );
    EXPECT_EQ( MAIL_AGENT_EDIT_END, 34 );
}


TEST( ApiPreamble, TheSynchronousWaitIsBounded )
{
    TEMP_DIR                 dir;
    CODE_FILE_FOLDER         folder( dir.Path() );
    HEADLESS_PYTHON_EXECUTOR executor;
    wxString                 release = dir.File( wxS( "release" ) );
    // Loops until the release file exists, which lets the test decide when the script may finish.
    std::string              waiting = "import os, time\nwhile not os.path.exists(" + PyPath( release )
                          + "):\n    time.sleep(0.01)\nprint('done')\n";

    ASSERT_EQ( executor.RunPython( "quiet = 1\n", nullptr ), "" );
    // A script that prints nothing still yields a text, so an empty string is not the result of a
    // quiet run.
    EXPECT_EQ( WaitForPythonResult( executor ), "(no output)" );

    ASSERT_EQ( executor.RunPython( waiting, nullptr ), "" );
    // The limit passed here is what ends the wait; the expected message names 30 seconds all the
    // same.
    EXPECT_EQ( WaitForPythonResult( executor, 200 ), "Error: Python execution timed out after 30 seconds" );
    // Running out of time ends the wait but not the script, which is still in its loop.
    EXPECT_TRUE( executor.m_pythonRunning.load() );

    ASSERT_TRUE( WriteTextFile( release, "" ) );
    // No new run was started: this second wait collects the output of the script that outlived the
    // first.
    EXPECT_EQ( WaitForPythonResult( executor ), "done\n" );
    // The condition is false at each check, so events are handled until the limit of 100 runs out.
    PumpConsoleEventsUntil( []() { return false; }, 100 );

    // If the file stayed, the next run would leave its loop at once and print "done" before the
    // cancel.
    ASSERT_TRUE( wxRemoveFile( release ) );
    ASSERT_EQ( executor.RunPython( waiting, nullptr ), "" );
    // CallAfter queues the cancel, so it takes effect once events are handled, which here happens
    // inside the wait.
    executor.CallAfter( [&]() { executor.CancelExecution(); } );
    EXPECT_EQ( WaitForPythonResult( executor ), "Cancelled" );
    // Lets the loop end in case the script is still running after the cancel.
    ASSERT_TRUE( WriteTextFile( release, "" ) );
}
