#ifndef TEST_RECORDING_PAGE_ACTIONS_H
#define TEST_RECORDING_PAGE_ACTIONS_H

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>
#include <wx/log.h>

#include <bridge/chat_page_actions.h>

/// An agent window that records each operation called, as "Name" or "Name(arguments)" (a message
/// argument as its compact JSON text). A call named in m_throwFrom throws after being recorded.
class RECORDING_PAGE_ACTIONS : public CHAT_PAGE_ACTIONS
{
public:
    std::vector<std::string> m_calls;
    // Compared as a prefix of the recorded text, so "DoNewChat" matches that call and
    // "DoPendingChangesAccept" would match both the "All" and the "Sheet" variant. Empty means
    // that nothing throws.
    std::string              m_throwFrom;

    void OnBridgeSubmit( const nlohmann::json& aMessage ) override { record( "OnBridgeSubmit", aMessage ); }
    void DoAttachClick() override { record( "DoAttachClick" ); }
    void OnBridgeEditQueued() override { record( "OnBridgeEditQueued" ); }
    void OnBridgeLinkClick( const nlohmann::json& aMessage ) override { record( "OnBridgeLinkClick", aMessage ); }
    void OnBridgeCopy( const nlohmann::json& aMessage ) override { record( "OnBridgeCopy", aMessage ); }
    void OnBridgeCopyImage( const nlohmann::json& aMessage ) override { record( "OnBridgeCopyImage", aMessage ); }
    void OnBridgePreviewImage( const nlohmann::json& aMessage ) override { record( "OnBridgePreviewImage", aMessage ); }
    void OnBridgePreviewFile( const nlohmann::json& aMessage ) override { record( "OnBridgePreviewFile", aMessage ); }

    void OnBridgeThinkingToggled( const nlohmann::json& aMessage ) override
    {
        record( "OnBridgeThinkingToggled", aMessage );
    }

    void OnBridgeToolResultToggled( const nlohmann::json& aMessage ) override
    {
        record( "OnBridgeToolResultToggled", aMessage );
    }

    void OnBridgeScrollActivity( const nlohmann::json& aMessage ) override
    {
        record( "OnBridgeScrollActivity", aMessage );
    }

    void DoNewChat() override { record( "DoNewChat" ); }
    void DoHistoryOpen() override { record( "DoHistoryOpen" ); }
    // wxString is written out as UTF-8 explicitly, so the recorded bytes do not depend on the
    // current locale.
    void DoHistorySearch( const wxString& aQuery ) override { record( "DoHistorySearch(" + aQuery.utf8_string() + ")" ); }
    void LoadConversation( const std::string& aChatId ) override { record( "LoadConversation(" + aChatId + ")" ); }
    void DoHistoryDelete( const std::string& aChatId ) override { record( "DoHistoryDelete(" + aChatId + ")" ); }
    void DoModelChange( const std::string& aModel ) override { record( "DoModelChange(" + aModel + ")" ); }
    void DoSendClick() override { record( "DoSendClick" ); }
    void DoStopClick() override { record( "DoStopClick" ); }
    void DoSelectionPillClick() override { record( "DoSelectionPillClick" ); }
    void DoPlanToggle() override { record( "DoPlanToggle" ); }
    void DoPlanApprove() override { record( "DoPlanApprove" ); }
    void DoAutoApproveToggle() override { record( "DoAutoApproveToggle" ); }
    void DoPendingChangesToggle() override { record( "DoPendingChangesToggle" ); }
    void DoPendingChangesAcceptAll() override { record( "DoPendingChangesAcceptAll" ); }
    void DoPendingChangesRejectAll() override { record( "DoPendingChangesRejectAll" ); }

    void DoPendingChangesView( const wxString& aPath, bool aIsPcb ) override
    {
        record( sheetCall( "DoPendingChangesView", aPath, aIsPcb ) );
    }

    void DoPendingChangesAcceptSheet( const wxString& aPath, bool aIsPcb ) override
    {
        record( sheetCall( "DoPendingChangesAcceptSheet", aPath, aIsPcb ) );
    }

    void DoPendingChangesRejectSheet( const wxString& aPath, bool aIsPcb ) override
    {
        record( sheetCall( "DoPendingChangesRejectSheet", aPath, aIsPcb ) );
    }

    void DoSignIn() override { record( "DoSignIn" ); }
    void DoCcPromoAccept() override { record( "DoCcPromoAccept" ); }
    void DoCcPromoDismiss() override { record( "DoCcPromoDismiss" ); }

private:
    // Path "PCB" with true gives "DoPendingChangesView(PCB, true)"; an empty path leaves nothing
    // before the comma, as in "(, false)".
    static std::string sheetCall( const std::string& aName, const wxString& aPath, bool aIsPcb )
    {
        return aName + "(" + aPath.utf8_string() + ", " + ( aIsPcb ? "true" : "false" ) + ")";
    }

    // dump() without arguments writes no spaces, and the json type keeps object keys sorted.
    // Expected texts must therefore list the keys alphabetically, whatever their order in the
    // message.
    void record( const std::string& aName, const nlohmann::json& aMessage )
    {
        record( aName + "(" + aMessage.dump() + ")" );
    }

    void record( const std::string& aCall )
    {
        // Stored before the throw, so a test can see that the failing operation was reached.
        m_calls.push_back( aCall );

        // rfind with start position 0 can match only at the beginning, which makes it a prefix
        // test.
        if( !m_throwFrom.empty() && aCall.rfind( m_throwFrom, 0 ) == 0 )
            throw std::runtime_error( "window failed in " + m_throwFrom );
    }
};

/// While alive, records every log line (trace lines without their mask) and switches the given
/// trace masks on.
class BRIDGE_LOG : public wxLog
{
public:
    struct LINE
    {
        wxLogLevel  level;
        std::string text;
    };

    explicit BRIDGE_LOG( std::vector<wxString> aMasks = { wxS( "AGENT_BRIDGE" ) } ) : m_masks( std::move( aMasks ) )
    {
        // Hands lines still buffered to the target that was active when they were logged, before
        // this one takes over.
        wxLog::FlushActive();

        for( const wxString& mask : m_masks )
        {
            // Remembers just the masks that were off. The destructor removes those alone, so a
            // mask enabled earlier, for instance by an enclosing BRIDGE_LOG, stays on.
            if( !wxLog::IsAllowedTraceMask( mask ) )
            {
                wxLog::AddTraceMask( mask );
                m_added.push_back( mask );
            }
        }

        m_previous = wxLog::SetActiveTarget( this );
    }

    ~BRIDGE_LOG() override
    {
        // Must happen before the object is gone, or wxWidgets would keep logging through a
        // dangling pointer.
        wxLog::SetActiveTarget( m_previous );

        for( const wxString& mask : m_added )
            wxLog::RemoveTraceMask( mask );
    }

    std::vector<LINE> m_lines;

    std::vector<std::string> Texts( wxLogLevel aLevel ) const
    {
        std::vector<std::string> texts;

        for( const LINE& line : m_lines )
        {
            if( line.level == aLevel )
                texts.push_back( line.text );
        }

        return texts;
    }

    // Levels appear as their wxLogLevel numbers; the text is meant for failure messages.
    std::string Describe() const
    {
        std::string all;

        for( const LINE& line : m_lines )
            all += std::to_string( line.level ) + ": " + line.text + "\n";

        return all;
    }

protected:
    void DoLogRecord( wxLogLevel aLevel, const wxString& aMessage, const wxLogRecordInfo& aInfo ) override
    {
        wxString text = aMessage;
        wxString mask;

        // wxWidgets puts the mask in front of trace text, as in "(AGENT_BRIDGE) [INIT] ...".
        // StartsWith writes the remainder into text only when the prefix matches, so other lines
        // pass unchanged.
        if( aInfo.GetStrValue( wxLOG_KEY_TRACE_MASK, &mask ) )
            text.StartsWith( wxS( "(" ) + mask + wxS( ") " ), &text );

        m_lines.push_back( { aLevel, text.utf8_string() } );
    }

private:
    std::vector<wxString> m_masks;
    std::vector<wxString> m_added;
    wxLog*                m_previous;
};

#endif
