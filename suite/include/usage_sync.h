#ifndef USAGE_SYNC_H
#define USAGE_SYNC_H

#include <functional>
#include <map>
#include <mutex>
#include <string>

/// Receives error records for the suite's usage statistics. Here it keeps a count and hands each
/// record to an optional sink.
class USAGE_SYNC
{
public:
    struct ERROR_RECORD
    {
        std::string message;
        std::string file;
        int         line = 0;
        std::string function;
        std::string component;
    };

    static USAGE_SYNC& Instance();

    void TrackError( const std::string& aMessage, const std::string& aFile, int aLine,
                     const std::string& aFunction, const std::string& aComponent );

    int  ErrorCount() const;
    void SetSink( std::function<void( const ERROR_RECORD& )> aSink );

    /// One usage event: what happened, in which program, with optional properties.
    struct EVENT_RECORD
    {
        std::string                        event;
        std::string                        application;
        std::map<std::string, std::string> properties;
    };

    void TrackEvent( const std::string& aEvent, const std::string& aApplication,
                     const std::map<std::string, std::string>& aProperties = {} );

    void SetEventSink( std::function<void( const EVENT_RECORD& )> aSink );

    /// The user the usage records are filed under; empty until set.
    void        SetUser( const std::string& aUser );
    std::string GetUser() const;

private:
    USAGE_SYNC() = default;

    mutable std::mutex                         m_mutex;
    int                                        m_count = 0;
    std::function<void( const ERROR_RECORD& )> m_sink;
    std::function<void( const EVENT_RECORD& )> m_eventSink;
    std::string                                m_user;
};

#endif
