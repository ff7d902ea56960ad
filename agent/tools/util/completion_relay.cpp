#include <tools/util/completion_relay.h>

#include <memory>

#include <nlohmann/json.hpp>
#include <wx/log.h>
#include <wx/weakref.h>

#include <chat_events.h>
#include <tools/util/gui_thread_call.h>


COMPLETION_RELAY MakeCompletionRelay( wxEvtHandler* aSink, const char* aOwner )
{
    // The weak reference is only made, read and destroyed on the GUI thread.
    using SINK_REF = wxWeakRef<wxEvtHandler>;
    std::shared_ptr<SINK_REF> sink( new SINK_REF( aSink ),
                                    []( SINK_REF* aRef ) { PostToGuiThread( [aRef]() { delete aRef; } ); } );
    bool given = aSink != nullptr;

    return [sink, given, aOwner]( const AsyncToolCompleteData& aData )
    {
        PostToGuiThread(
                [sink, given, aOwner, aData]()
                {
                    if( wxEvtHandler* target = sink->get() )
                        PostAsyncToolComplete( target, aData );
                    else if( given )
                        wxLogTrace( "Agent", "%s: result of %s dropped, its receiver is gone", aOwner,
                                    wxString::FromUTF8( aData.toolUseId ) );
                } );
    };
}


bool ToolResultSucceeded( const std::string& aResult )
{
    nlohmann::json parsed = nlohmann::json::parse( aResult, nullptr, false );
    return !parsed.is_discarded() && !( parsed.is_object() && parsed.contains( "error" ) );
}
