#ifndef CHAT_EVENT_RECORD_H
#define CHAT_EVENT_RECORD_H

#include <memory>

#include <wx/any.h>
#include <wx/event.h>

/// Reads a thread event's payload without asserting on its type.
struct CHAT_EVENT_PAYLOAD : wxThreadEvent
{
    static const wxAny& Of( const wxThreadEvent& aEvent ) { return aEvent.*( &CHAT_EVENT_PAYLOAD::m_payload ); }
};

/// The heap record a chat event carries, now owned by the caller; null when the event carries
/// none, a null pointer, or a pointer of another type.
template <typename T>
std::unique_ptr<T> TakeChatRecord( const wxThreadEvent& aEvent )
{
    const wxAny& payload = CHAT_EVENT_PAYLOAD::Of( aEvent );

    if( payload.IsNull() || !payload.CheckType<T*>() )
        return nullptr;

    return std::unique_ptr<T>( payload.As<T*>() );
}

#endif
