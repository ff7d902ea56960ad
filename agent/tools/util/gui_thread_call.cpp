#include <tools/util/gui_thread_call.h>

#include <future>
#include <memory>

#include <wx/app.h>
#include <wx/thread.h>


std::string CallOnGuiThread( std::function<std::string()> aCall, const std::string& aDropped, wxEvtHandler* aTarget )
{
    if( !aTarget )
        aTarget = wxAppConsole::GetInstance();

    if( wxIsMainThread() || !aTarget )
        return aCall();

    // Only the queued call holds the promise: dropping it unrun breaks the promise.
    auto                     reply = std::make_shared<std::promise<std::string>>();
    std::future<std::string> answer = reply->get_future();

    aTarget->CallAfter(
            [call = std::move( aCall ), reply = std::move( reply )]()
            {
                try
                {
                    reply->set_value( call() );
                }
                catch( ... )
                {
                    reply->set_exception( std::current_exception() );
                }
            } );

    try
    {
        return answer.get();
    }
    catch( const std::future_error& )
    {
        return aDropped;
    }
}


void PostToGuiThread( std::function<void()> aCall )
{
    wxAppConsole* app = wxAppConsole::GetInstance();

    if( wxIsMainThread() || !app )
        aCall();
    else
        app->CallAfter( std::move( aCall ) );
}
