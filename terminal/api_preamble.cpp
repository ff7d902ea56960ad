/*
 * Builds the Python text that goes before a script run against the API, brackets such a run with
 * mails to the editor it works on, and waits for its output. An app word picks both the block of
 * Python that binds the editor's document and, through a separate lookup, the frame type that the
 * mails are addressed to. The begin call belongs before the script and the end call after it,
 * since the end asks for changes against the snapshot the begin requested. Nothing is kept here
 * between calls; the run's state lives in the executor.
 */
#include "api_preamble.h"

#include <nlohmann/json.hpp>

#include <wx/time.h>
#include <wx/utils.h>

#include <frame_type.h>
#include <mail_type.h>
#include <qoway.h>

#include "headless_python_executor.h"
#include "python_text.h"

// Tries the environment's directory first, then two candidates in the working directory and in
// each of its five parents: from /a/b that is /a/b/orvil-python, /a/b/code/orvil-python,
// /a/orvil-python and so on. A candidate whose import fails is taken off sys.path again, and a
// plain import is the last resort.
const std::string API_IMPORT_BOOTSTRAP =
        "import sys\n"
        "import os\n"
        "_dodu_found = False\n"
        "_dodu_error = ''\n"
        "_search_paths = []\n"
        "if os.environ.get('ORVIL_PYTHON_PATH'):\n"
        "    _search_paths.append(os.environ['ORVIL_PYTHON_PATH'])\n"
        "_cwd = os.getcwd()\n"
        "for _i in range(6):\n"
        "    _search_paths.append(os.path.join(_cwd, 'orvil-python'))\n"
        "    _search_paths.append(os.path.join(_cwd, 'code', 'orvil-python'))\n"
        "    _cwd = os.path.dirname(_cwd)\n"
        "for _p in _search_paths:\n"
        "    if os.path.isdir(_p) and _p not in sys.path:\n"
        "        sys.path.insert(0, _p)\n"
        "        try:\n"
        "            import dodu\n"
        "            _dodu_found = True\n"
        "            break\n"
        "        except ImportError:\n"
        "            sys.path.remove(_p)\n"
        "if not _dodu_found:\n"
        "    try:\n"
        "        import dodu\n"
        "        _dodu_found = True\n"
        "    except ImportError as e:\n"
        "        _dodu_error = str(e)\n"
        "if not _dodu_found:\n"
        "    import json\n"
        "    _diag = {\n"
        "        'error': f'Failed to import dodu: {_dodu_error}',\n"
        "        'python_version': sys.version,\n"
        "        'python_executable': sys.executable,\n"
        "        'sys_path': sys.path[:10],\n"
        "        'pythonhome': os.environ.get('PYTHONHOME', ''),\n"
        "        'pythonpath': os.environ.get('PYTHONPATH', ''),\n"
        "    }\n"
        "    raise ImportError(json.dumps(_diag, indent=2))\n";

namespace
{
// A failure here does not stop the program: sch becomes None and the error stays readable. It
// needs the second name because Python unbinds _e when the except clause ends.
const char SCHEMATIC_BLOCK[] =
        "try:\n"
        "    sch = orvil.get_schematic()\n"
        "    if hasattr(sch, 'refresh_document'):\n"
        "        sch.refresh_document()\n"
        "    _sch_bootstrap_err = None\n"
        "except Exception as _e:\n"
        "    sch = None\n"
        "    _sch_bootstrap_err = _e\n";

// Unlike the schematic block, this one ends the program when the document can't be had, and a
// failing refresh_document counts as that too.
const char MULTI_BOARD_BLOCK[] =
        "try:\n"
        "    mbs = orvil.get_mbs_schematic()\n"
        "    if hasattr(mbs, 'refresh_document'):\n"
        "        mbs.refresh_document()\n"
        "except Exception:\n"
        "    raise RuntimeError('No MBS schematic editor is open. Recovery: (1) call check_status to get "
        "container.mbs_file_path; (2) call open_editor with editor_type=\"sch\" and that file_path (opens as a "
        "peer window — does not close any sub-project editor); (3) retry this tool.')\n";

const char BOARD_BLOCK[] =
        "try:\n"
        "    board = orvil.get_board()\n"
        "except Exception:\n"
        "    raise RuntimeError('PCB editor is not open. Use launch_editor to open it first.')\n";


// The frame type is cast unchecked, so callers must rule out the -1 of AppNameToFrameType first.
void sendMail( QOWAY& aQoway, int aFrameType, MAIL_T aMail, const nlohmann::json& aPayload )
{
    std::string payload = aPayload.dump();
    aQoway.SendMail( static_cast<FRAME_T>( aFrameType ), aMail, payload );
}
} // namespace


int AppNameToFrameType( const std::string& aAppName )
{
    if( aAppName == "sch" )
        return FRAME_SCH;

    if( aAppName == "pcb" )
        return FRAME_PCB_EDITOR;

    if( aAppName == "mbs" )
        return FRAME_MBSCH;

    return -1;
}


std::string BuildApiPreamble( const wxString& aAppName, const std::string& aSocketPath )
{
    std::string connection;

    // A proper literal: no character of the path can end it early.
    if( !aSocketPath.empty() )
        connection = "socket_path=" + PythonStringLiteral( aSocketPath ) + ", timeout_ms=5000";

    std::string text = API_IMPORT_BOOTSTRAP + "import dodu\nfrom dodu.geometry import Vector2\norvil = dodu.Orvil("
                       + connection + ")\n";

    // These blocks use orvil, so they must follow the connection line. Another word adds no block
    // and raises no error.
    if( aAppName == wxS( "sch" ) )
        text += SCHEMATIC_BLOCK;
    else if( aAppName == wxS( "mbs" ) )
        text += MULTI_BOARD_BLOCK;
    else if( aAppName == wxS( "pcb" ) )
        text += BOARD_BLOCK;

    return text;
}


void BeginEditorTransaction( QOWAY& aQoway, int aFrameType )
{
    sendMail( aQoway, aFrameType, MAIL_AGENT_EDIT_BEGIN, { { "sheet_uuid", "" } } );
    sendMail( aQoway, aFrameType, MAIL_AGENT_REQUEST, { { "type", "take_snapshot" } } );
}


void EndEditorTransaction( QOWAY& aQoway, int aFrameType )
{
    sendMail( aQoway, aFrameType, MAIL_AGENT_REQUEST, { { "type", "detect_changes" } } );
    sendMail( aQoway, aFrameType, MAIL_AGENT_EDIT_END, { { "type", "commit" } } );
}


std::string WaitForPythonResult( HEADLESS_PYTHON_EXECUTOR& aExecutor, long aLimitMs )
{
    wxLongLong start = wxGetLocalTimeMillis();

    while( aExecutor.m_pythonRunning.load() )
    {
        wxMilliSleep( 50 );
        // Event handlers can run inside this call, so state the caller relies on may change during
        // the wait.
        HEADLESS_PYTHON_EXECUTOR::YieldToEventLoop();

        if( ( wxGetLocalTimeMillis() - start ).GetValue() > aLimitMs )
            return "Error: Python execution timed out after 30 seconds";
    }

    // Reached only once the running flag has dropped; the time-out path returns without touching
    // the result.
    return aExecutor.m_pythonResult.empty() ? std::string( "(no output)" ) : aExecutor.m_pythonResult;
}
