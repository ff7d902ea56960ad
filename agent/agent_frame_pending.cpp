// The agent's pending changes in the editors: the summary, the bar and the decisions.
#include <agent_frame.h>

#include <wx/log.h>

#include <bridge/webview_bridge.h>
#include <common_settings.h>
#include <io_error.h>
#include <pgm_base.h>


namespace
{
// Names one sheet for the editors: "/power/" becomes {"sheet_path":"/power/"}. Mail about all
// changes or about the board carries an empty payload instead.
std::string pendingSheetPayload( const wxString& aSheetPath )
{
    return nlohmann::json{ { "sheet_path", aSheetPath.utf8_string() } }.dump();
}
} // namespace


// Rebuilds the pending state from the editors' answers instead of adjusting it, so
// sendPendingDecision can end with a call here and show what the editors still report.
void AGENT_FRAME::QueryPendingChanges()
{
    wxLogInfo( wxS( "AGENT_FRAME::QueryPendingChanges" ) );

    m_pendingSheets.clear();
    m_pendingPcb = false;

    PGM_BASE* pgm = PgmOrNull();

    // With the overlays switched off the bar is hidden, the state stays empty and no editor is
    // asked. Missing settings count as switched on.
    if( pgm && pgm->GetCommonSettings() && !pgm->GetCommonSettings()->m_ShowAgentDiffOverlays )
    {
        if( m_bridge )
            m_bridge->ShowPendingChanges( false );

        return;
    }

    // ProcessEvent runs the handler before it returns, so the answer can be handed back directly.
    // The mail goes to one given window, so several windows of the same type each give their own
    // answer.
    auto ask = [&]( FRAME_T aType, wxWindow* aFrame )
    {
        std::string      answer;
        QOWAY_MAIL_EVENT mail( aType, MAIL_AGENT_QUERY_CHANGES, answer, nullptr );
        aFrame->GetEventHandler()->ProcessEvent( mail );
        return answer;
    };

    for( FRAME_T type : { FRAME_SCH, FRAME_MBSCH } )
    {
        for( wxWindow* frame : Qoway().GetAllPlayerFrames( type ) )
        {
            if( !frame )
                continue;

            std::string answer = ask( type, frame );

            // The try block sits inside the loop, so an unreadable answer is logged and the next
            // frame is still asked. An empty answer ends up there too, since it is not valid JSON.
            try
            {
                nlohmann::json reply = nlohmann::json::parse( answer );

                if( !reply.is_object() )
                    throw std::runtime_error( "the answer is no JSON object" );

                auto has = reply.find( "has_changes" );

                // A reply without the key is passed over silently, while one with a value of the
                // wrong type is thrown to the handler and logged.
                if( has == reply.end() )
                    continue;

                if( !has->is_boolean() )
                    throw std::runtime_error( "\"has_changes\" is no boolean" );

                auto sheets = reply.find( "affected_sheets" );

                if( !has->get<bool>() || sheets == reply.end() || !sheets->is_array() )
                    continue;

                for( const nlohmann::json& sheet : *sheets )
                {
                    if( sheet.is_string() )
                        m_pendingSheets.insert( wxString::FromUTF8( sheet.get<std::string>() ) );
                }
            }
            catch( const std::exception& e )
            {
                wxLogInfo( wxS( "AGENT_FRAME: Failed to parse schematic response (frame %d): %s" ), int( type ),
                           wxString::FromUTF8( e.what() ) );
            }
        }
    }

    for( wxWindow* frame : Qoway().GetAllPlayerFrames( FRAME_PCB_EDITOR ) )
    {
        // Board editors answer with the bare word "true", not with JSON; one such answer is enough
        // to set the flag.
        if( frame && ask( FRAME_PCB_EDITOR, frame ) == "true" )
            m_pendingPcb = true;
    }

    nlohmann::json sheets = nlohmann::json::array();

    for( const wxString& sheet : m_pendingSheets )
        sheets.push_back( sheet.utf8_string() );

    if( m_bridge )
        m_bridge->UpdatePendingChanges( { { "sheets", sheets }, { "has_pcb", m_pendingPcb } } );
}


void AGENT_FRAME::DoPendingChangesToggle()
{
    QueryPendingChanges();
}


// Accept and reject share this path, as the kind of decision lies in aMail alone. aAll wins over
// aIsPcb, and aSheetPath is used just when both are false.
void AGENT_FRAME::sendPendingDecision( int aMail, bool aAll, const wxString& aSheetPath, bool aIsPcb )
{
    MAIL_T mail = static_cast<MAIL_T>( aMail );

    auto send = [&]( FRAME_T aType, const std::string& aPayload )
    {
        // Passing false looks for the editor without opening it, so a decision for a closed editor
        // is dropped.
        if( !Qoway().Player( aType, false, nullptr ) )
            return;

        std::string payload = aPayload;
        Qoway().SendMail( aType, mail, payload, nullptr );
    };

    if( aAll )
    {
        if( !m_pendingSheets.empty() )
        {
            // Both schematic editor types get the mail, because m_pendingSheets does not record
            // which of them reported a sheet.
            send( FRAME_SCH, std::string() );
            send( FRAME_MBSCH, std::string() );
        }

        if( m_pendingPcb )
            send( FRAME_PCB_EDITOR, std::string() );

        m_pendingSheets.clear();
        m_pendingPcb = false;
    }
    else if( aIsPcb )
    {
        send( FRAME_PCB_EDITOR, std::string() );
        m_pendingPcb = false;
    }
    else
    {
        std::string payload = pendingSheetPayload( aSheetPath );
        send( FRAME_SCH, payload );
        send( FRAME_MBSCH, payload );
        m_pendingSheets.erase( aSheetPath );
    }

    QueryPendingChanges();
}


void AGENT_FRAME::DoPendingChangesAcceptAll()
{
    wxLogInfo( wxS( "AGENT_FRAME::DoPendingChangesAcceptAll" ) );
    sendPendingDecision( MAIL_AGENT_ACCEPT_CHANGES, true, wxEmptyString, false );
}


void AGENT_FRAME::DoPendingChangesRejectAll()
{
    wxLogInfo( wxS( "AGENT_FRAME::DoPendingChangesRejectAll" ) );
    sendPendingDecision( MAIL_AGENT_REJECT_CHANGES, true, wxEmptyString, false );
}


void AGENT_FRAME::DoPendingChangesAcceptSheet( const wxString& aSheetPath, bool aIsPcb )
{
    wxLogInfo( wxS( "AGENT_FRAME::DoPendingChangesAcceptSheet: %s (isPcb=%d)" ), aSheetPath, int( aIsPcb ) );
    sendPendingDecision( MAIL_AGENT_ACCEPT_CHANGES, false, aSheetPath, aIsPcb );
}


void AGENT_FRAME::DoPendingChangesRejectSheet( const wxString& aSheetPath, bool aIsPcb )
{
    wxLogInfo( wxS( "AGENT_FRAME::DoPendingChangesRejectSheet: %s (isPcb=%d)" ), aSheetPath, int( aIsPcb ) );
    sendPendingDecision( MAIL_AGENT_REJECT_CHANGES, false, aSheetPath, aIsPcb );
}


void AGENT_FRAME::DoPendingChangesView( const wxString& aSheetPath, bool aIsPcb )
{
    wxLogInfo( wxS( "AGENT_FRAME::DoPendingChangesView: %s (isPcb=%d)" ), aSheetPath, int( aIsPcb ) );

    FRAME_T     type = aIsPcb ? FRAME_PCB_EDITOR : FRAME_SCH;
    std::string payload = aIsPcb ? std::string() : pendingSheetPayload( aSheetPath );

    try
    {
        // Unlike a decision, viewing opens the editor when needed. If that fails with an IO_ERROR,
        // a warning is logged and no mail is sent.
        Qoway().Player( type, true, nullptr );
    }
    catch( const IO_ERROR& error )
    {
        wxLogWarning( wxS( "DoPendingChangesView: %s" ), error.What() );
        return;
    }

    Qoway().SendMail( type, MAIL_AGENT_VIEW_CHANGES, payload, nullptr );
}
