#ifndef USAGE_SYNC_H
#define USAGE_SYNC_H

#include <functional>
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

private:
    USAGE_SYNC() = default;

    mutable std::mutex                         m_mutex;
    int                                        m_count = 0;
    std::function<void( const ERROR_RECORD& )> m_sink;
};

#endif
