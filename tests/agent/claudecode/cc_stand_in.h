#ifndef TEST_CC_STAND_IN_H
#define TEST_CC_STAND_IN_H

#include <string>
#include <vector>

#include <nlohmann/json.hpp>
#include <wx/app.h>
#include <wx/event.h>
#include <wx/filefn.h>

#include <common_settings.h>
#include <pgm_base.h>

#include "../../support/event_pump.h"
#include "../../support/test_env.h"
#include <claudecode/cc_subprocess.h>

/// Handles every event queued so far, on this thread.
inline void DeliverQueuedEvents()
{
    if( wxAppConsole* app = wxAppConsole::GetInstance() )
        app->ProcessPendingEvents();
}


/// The stand-in Claude Code program with a script of its own (see the stand-in's source):
/// points the agent's program setting and the script variable at it while alive, and keeps the
/// files it records in a private folder.
class CC_STAND_IN
{
public:
    CC_STAND_IN() :
            m_scriptEnv( wxS( "CLAUDE_STAND_IN_SCRIPT" ), m_dir.File( wxS( "script.json" ) ) )
    {
        wxString& program = Pgm().GetCommonSettings()->m_Agent.claude_code_program;
        m_oldProgram = program;
        program = wxString::FromUTF8( ProgramPath() );
        Script( nlohmann::json::array() );
    }

    ~CC_STAND_IN() { Pgm().GetCommonSettings()->m_Agent.claude_code_program = m_oldProgram; }

    CC_STAND_IN( const CC_STAND_IN& ) = delete;
    CC_STAND_IN& operator=( const CC_STAND_IN& ) = delete;

    static std::string ProgramPath() { return StandInDir().utf8_string() + "/claude"; }

    /// The steps of the next child; it records its start and its input here.
    void Script( const nlohmann::json& aSteps, bool aIgnoreTerm = false )
    {
        nlohmann::json script = { { "record", RecordPath() },
                                  { "input", InputPath() },
                                  { "ignore_term", aIgnoreTerm },
                                  { "steps", aSteps } };
        WriteTextFile( m_dir.File( wxS( "script.json" ) ), script.dump() );
        for( const std::string& path : { RecordPath(), InputPath() } )
        {
            if( wxFileExists( wxString::FromUTF8( path ) ) )
                wxRemoveFile( wxString::FromUTF8( path ) );
        }
    }

    std::string RecordPath() const { return m_dir.PathUtf8() + "/record.json"; }
    std::string InputPath() const { return m_dir.PathUtf8() + "/input.txt"; }
    std::string Dir() const { return m_dir.PathUtf8(); }

    /// What the last child recorded at its start, once it has; null when it never did.
    nlohmann::json Record( long aWaitMs = 10000 ) const
    {
        std::string text;
        PumpConsoleEventsUntil(
                [&]()
                {
                    text = ReadTextFile( wxString::FromUTF8( RecordPath() ) );
                    return !text.empty();
                },
                aWaitMs );
        return nlohmann::json::parse( text, nullptr, false );
    }

    /// The input lines the child has read, once there are aCount of them.
    std::vector<std::string> Input( size_t aCount, long aWaitMs = 10000 ) const
    {
        std::vector<std::string> lines;
        PumpConsoleEventsUntil(
                [&]()
                {
                    lines = TextLines( ReadTextFile( wxString::FromUTF8( InputPath() ) ) );
                    return lines.size() >= aCount;
                },
                aWaitMs );
        return lines;
    }

private:
    TEMP_DIR   m_dir;
    SCOPED_ENV m_scriptEnv;
    wxString   m_oldProgram;
};

#endif
