// A module file that stands in for the agent module in the launcher's tests. It writes one line
// per thing that reaches it to the file named by AGENT_RECORD_FILE:
//   "start", "preload", "files <n>" then "file <name>" for each handed-over file, "shown", "end".
// AGENT_RECORD_MODE "throw" makes the window request throw, "noframe" makes it return none.
// The window it hands out closes itself after the second preload (the last step of the program's
// start-up), so the program ends on its own.
#include <cstdio>
#include <stdexcept>
#include <string>

#include <wx/utils.h>
#include <wx/weakref.h>

#include <qoface_base.h>

#include "../player/test_player_frame.h"

namespace
{
void recordLine( const std::string& aLine )
{
    wxString path;

    if( !wxGetEnv( wxS( "AGENT_RECORD_FILE" ), &path ) || path.IsEmpty() )
        return;

    if( FILE* file = fopen( path.fn_str(), "a" ) )
    {
        fprintf( file, "%s\n", aLine.c_str() );
        fclose( file );
    }
}


class RECORDED_AGENT_FRAME : public TEST_PLAYER
{
public:
    explicit RECORDED_AGENT_FRAME( QOWAY* aQoway ) : TEST_PLAYER( aQoway, nullptr, FRAME_AGENT )
    {
        SetTitle( wxS( "Agent" ) );
        m_applicationTitle = wxS( "Recorded agent" );
    }

    bool OpenProjectFiles( const std::vector<wxString>& aFileList, int aCtl ) override
    {
        recordLine( "files " + std::to_string( aFileList.size() ) + " ctl " + std::to_string( aCtl ) );

        for( const wxString& file : aFileList )
            recordLine( "file " + std::string( file.ToUTF8() ) );

        return true;
    }

    bool Show( bool aShow ) override
    {
        if( aShow )
            recordLine( "shown" );

        return TEST_PLAYER::Show( aShow );
    }
};


class RECORDING_AGENT_QOFACE : public QOFACE_BASE
{
public:
    RECORDING_AGENT_QOFACE() : QOFACE_BASE( "agent", FACE_AGENT ) {}

    bool OnQofaceStart( PGM_BASE*, int aCtlBits, QOWAY* ) override
    {
        startCommon( aCtlBits );
        recordLine( "start ctl " + std::to_string( aCtlBits ) );
        return true;
    }

    void OnQofaceEnd() override
    {
        recordLine( "end" );
        endCommon();
    }

    wxWindow* CreateQoWindow( wxWindow*, int aClassId, QOWAY* aQoway, int ) override
    {
        if( aClassId != FRAME_AGENT )
            return nullptr;

        wxString mode;
        wxGetEnv( wxS( "AGENT_RECORD_MODE" ), &mode );

        if( mode == wxS( "throw" ) )
            throw std::runtime_error( "recorded agent refuses its window" );

        if( mode == wxS( "noframe" ) )
            return nullptr;

        m_frame = new RECORDED_AGENT_FRAME( aQoway );
        return m_frame.get();
    }

    void PreloadLibraries( QOWAY* ) override
    {
        recordLine( "preload" );

        if( ++m_preloads == 2 && m_frame )
        {
            RECORDED_AGENT_FRAME* frame = m_frame.get();
            frame->CallAfter( [frame]() { frame->Close( true ); } );
        }
    }

    void* IfaceOrAddress( int ) override { return nullptr; }

private:
    wxWeakRef<RECORDED_AGENT_FRAME> m_frame;
    int                             m_preloads = 0;
};

RECORDING_AGENT_QOFACE s_recordingAgent;
} // namespace


QOFACE_BASE& Qoface()
{
    return s_recordingAgent;
}


extern "C" __attribute__( ( visibility( "default" ) ) ) QOFACE* QOFACE_1( int* aVersion )
{
    if( aVersion )
        *aVersion = QOFACE_VERSION;

    return &s_recordingAgent;
}
