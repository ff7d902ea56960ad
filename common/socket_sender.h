#ifndef SOCKET_SENDER_H
#define SOCKET_SENDER_H

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

/// Sends short texts to another program on this machine without blocking the caller: a worker
/// connects to the loopback host and writes the text. At most one text is pending or in flight.
class ASYNC_SOCKET_HOLDER
{
public:
    ASYNC_SOCKET_HOLDER();
    virtual ~ASYNC_SOCKET_HOLDER();

    ASYNC_SOCKET_HOLDER( const ASYNC_SOCKET_HOLDER& ) = delete;
    ASYNC_SOCKET_HOLDER& operator=( const ASYNC_SOCKET_HOLDER& ) = delete;

    /// Queues aMessage for aPort; false while another message is pending or being sent.
    bool Send( int aPort, const std::string& aMessage );

    /// Ends the worker; a message not yet picked up is dropped.
    void Shutdown();

protected:
    /// Worker side: connects to aPort of the loopback host and writes aMessage, giving up at once
    /// when nothing listens. The message stays pending until this returns. A derived class that
    /// overrides it calls Shutdown() in its own destructor.
    virtual void deliver( int aPort, const std::string& aMessage );

private:
    void RunWorker();

    std::thread             m_worker;
    int                     m_port;
    std::string             m_message;
    bool                    m_messageReady;
    std::mutex              m_mutex;
    std::condition_variable m_wakeUp;
    bool                    m_shutdown;
};

/// Queues aMessage for the program listening on aPort of the loopback host.
bool SendCommandToPort( int aPort, const std::string& aMessage );

/// Stops and deletes this deliverable's sender, if any.
void ShutdownSocketSender();

#endif
