#ifndef UPDATE_MANAGER_H
#define UPDATE_MANAGER_H

#include <atomic>
#include <future>
#include <iosfwd>
#include <memory>
#include <mutex>
#include <string>

#include <wx/string.h>

class PROGRESS_REPORTER;
class wxWindow;
struct BACKGROUND_JOB;

/// What the update service offers.
struct UPDATE_OFFER
{
    std::string version;
    std::string releaseDate;
    std::string detailsUrl;
    std::string downloadsUrl;
};

/**
 * Asks the maker's service whether a newer release exists. One check runs at a time on the
 * shared thread pool, shown as a background job; everything it shows and every setting it writes
 * goes back to the GUI thread as calls queued on the parent (the manager frame). An automatic
 * check stays silent unless a version is offered; a manual one reports every outcome.
 */
class UPDATE_MANAGER
{
public:
    /// The reply is refused above this size.
    static constexpr size_t MAX_REPLY_BYTES = 20480;

    /// Limit of one request, in seconds.
    static constexpr long REQUEST_TIMEOUT_S = 30;

    UPDATE_MANAGER();

    /// Cancels a running transfer and waits for the check.
    ~UPDATE_MANAGER();

    UPDATE_MANAGER( const UPDATE_MANAGER& ) = delete;
    UPDATE_MANAGER& operator=( const UPDATE_MANAGER& ) = delete;

    /// Starts a check for aParent unless one runs (a manual request then says so). GUI thread;
    /// aParent must outlive this manager.
    void CheckForUpdate( wxWindow* aParent, bool aManual );

    bool IsWorking() const { return m_working; }

    /// One POST of aRequest to aUrl on the calling thread, the reply body to aOutput. The HTTP
    /// status, or 0 when the transfer failed (the reason reported to aReporter); aMaxBytes 0 sets
    /// no limit.
    static int PostRequest( const wxString& aUrl, const std::string& aRequest, std::ostream* aOutput,
                            PROGRESS_REPORTER* aReporter, size_t aMaxBytes );

    /// The request body: compact, keys sorted, every "~" of the version a "-".
    static std::string BuildRequest( const wxString& aVersion, const wxString& aLanguage, const wxString& aLastCheck );

    /// Reads the first JSON value of aReply; false with aError when a member is missing or not
    /// a string.
    static bool ParseResponse( std::istream& aReply, UPDATE_OFFER& aOffer, std::string& aError );

    /// The update endpoint.
    static wxString UpdateUrl();

private:
    struct REQUEST;

    void work( const REQUEST& aRequest );

    std::atomic<bool>               m_working;
    std::atomic<bool>               m_closing;
    std::mutex                      m_jobLock;
    std::shared_ptr<BACKGROUND_JOB> m_job;
    std::future<void>               m_task;
};

#endif
