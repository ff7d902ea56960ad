#include <account/session_manager.h>

#include <wx/frame.h>
#include <wx/log.h>

#include <account/vcs_account_files.h>
#include <frame_type.h>
#include <mail_type.h>
#include <qoway.h>
#include <qoway_holder.h>


void SESSION_MANAGER::HandleVcsCallback( const wxString& aUrl )
{
    HOSTED_GIT_ACCOUNT account;

    if( !ReadHostedGitAccount( std::string( aUrl.mb_str() ), account ) )
    {
        wxLogError( wxS( "SESSION_MANAGER: VCS callback missing token or username" ) );
        return;
    }

    // Files that cannot be written are passed over: the window still hears of the account.
    StoreHostedGitAccount( account );

    QOWAY_HOLDER* holder = dynamic_cast<QOWAY_HOLDER*>( m_frame );

    if( holder && holder->HasQoway() )
    {
        std::string payload = MakeConnectionRecord( account );
        holder->Qoway().SendMail( FRAME_VCS, MAIL_VCS_AUTH_COMPLETE, payload, m_frame );

        wxWindow* window = nullptr;

        try
        {
            window = holder->Qoway().Player( FRAME_VCS, false, m_frame );
        }
        catch( ... )
        {
            window = nullptr;
        }

        if( window )
        {
            window->Raise();
            window->SetFocus();
        }
    }

    wxLogMessage( wxS( "SESSION_MANAGER: %s VCS auth complete for @%s" ), wxString::FromUTF8( account.provider ),
                  wxString::FromUTF8( account.user ) );
}
