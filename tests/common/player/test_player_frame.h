#ifndef TEST_PLAYER_FRAME_H
#define TEST_PLAYER_FRAME_H

#include <functional>
#include <string>
#include <vector>

#include <wx/app.h>
#include <wx/socket.h>
#include <wx/stopwatch.h>
#include <wx/utils.h>

#include <origin_transforms.h>
#include <qoway_player.h>

/// A module frame with nothing of its own: mail and remote commands reach the base handlers.
class TEST_PLAYER : public QOWAY_PLAYER
{
public:
    explicit TEST_PLAYER( QOWAY* aQoway, wxWindow* aParent = nullptr, FRAME_T aType = FRAME_AGENT ) :
            QOWAY_PLAYER( aQoway, aParent, aType, wxS( "player" ), wxDefaultPosition, wxDefaultSize,
                          wxDEFAULT_FRAME_STYLE, wxS( "PlayerFrame" ), Scale() )
    {
    }

    static const EDA_IU_SCALE& Scale()
    {
        static const EDA_IU_SCALE scale( 1000000.0 );
        return scale;
    }

    ORIGIN_TRANSFORMS& GetOriginTransforms() override { return m_transforms; }

    /// The listening address of the socket server; an empty address when there is none.
    wxIPV4address ServerAddress() const
    {
        wxIPV4address addr;

        if( m_socketServer )
            m_socketServer->GetLocal( addr );

        return addr;
    }

    int ServerPort() const { return m_socketServer ? ServerAddress().Service() : 0; }

    using QOWAY_PLAYER::m_clientSockets;
    using QOWAY_PLAYER::m_modal;
    using QOWAY_PLAYER::m_modalResult;

private:
    ORIGIN_TRANSFORMS m_transforms;
};


/// A module frame that records what reaches it and answers mail at once with m_answerPrefix
/// followed by the request.
class RECORDING_PLAYER : public TEST_PLAYER
{
public:
    using TEST_PLAYER::TEST_PLAYER;

    void QowayMailIn( QOWAY_MAIL_EVENT& aEvent ) override
    {
        m_mails.push_back( { aEvent.Command(), aEvent.GetPayload() } );
        aEvent.SetPayload( m_answerPrefix + aEvent.GetPayload() );
    }

    void HandleRemoteCommand( const char* aCommand ) override { m_commands.emplace_back( aCommand ); }

    void ShowChangedLanguage() override
    {
        ++m_languageChanges;
        TEST_PLAYER::ShowChangedLanguage();
    }

    void CommonSettingsChanged( int aFlags ) override
    {
        m_settingsFlags.push_back( aFlags );
        TEST_PLAYER::CommonSettingsChanged( aFlags );
    }

    struct MAIL
    {
        MAIL_T      command;
        std::string payload;
    };

    std::string              m_answerPrefix = "answer:";
    std::vector<MAIL>        m_mails;
    std::vector<std::string> m_commands;
    int                      m_languageChanges = 0;
    std::vector<int>         m_settingsFlags;
};


/// Runs the toolkit's events until aDone holds or aTimeoutMs passed; returns aDone's last answer.
inline bool PumpUntil( const std::function<bool()>& aDone, long aTimeoutMs = 5000 )
{
    wxStopWatch watch;

    while( !aDone() )
    {
        if( watch.Time() > aTimeoutMs )
            return false;

        wxYield();
        wxMilliSleep( 1 );
    }

    return true;
}


/// Runs the toolkit's events for aMs milliseconds.
inline void PumpFor( long aMs )
{
    PumpUntil( []() { return false; }, aMs );
}


/// Keeps frames alive only for the test: the application goes on when they are deleted.
class PLAYER_TEST_BASE
{
protected:
    PLAYER_TEST_BASE() :
            m_exitOnFrameDelete( wxTheApp->GetExitOnFrameDelete() )
    {
        wxTheApp->SetExitOnFrameDelete( false );
    }

    ~PLAYER_TEST_BASE() { wxTheApp->SetExitOnFrameDelete( m_exitOnFrameDelete ); }

private:
    bool m_exitOnFrameDelete;
};

#endif
