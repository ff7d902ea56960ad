/*
 * Lets tests run the package task manager without a user. The manager subclass overrides the
 * creation of its progress window and returns one that writes reports and progress to a shared
 * record, then passes them on to the real dialog. The record belongs to the manager, so it can be
 * read after the window is gone. A hook that runs on each refresh lets a test act in the middle of
 * a task, and the window closes itself at the end.
 */
#ifndef TEST_PCM_TASK_FIXTURE_H
#define TEST_PCM_TASK_FIXTURE_H

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include <pcm/dialogs/dialog_pcm_progress.h>
#include <pcm/pcm_task_manager.h>

#include "pcm_repository_fixture.h"
#include "pcm_zip_fixture.h"

namespace pcm_test
{
/// What a progress window of a task manager received; outlives the window.
struct PROGRESS_RECORD
{
    // Guards lines and taskProgress; waitedForClose is written without it.
    std::mutex                                 mutex;
    std::vector<std::pair<wxString, SEVERITY>> lines;
    std::vector<std::pair<uint64_t, uint64_t>> taskProgress;
    bool                                       waitedForClose = false;

    // Returns a copy, so callers can search it without holding the lock.
    std::vector<wxString> Texts()
    {
        std::lock_guard<std::mutex> lock( mutex );
        std::vector<wxString>       texts;

        for( const auto& [text, severity] : lines )
            texts.push_back( text );

        return texts;
    }

    bool Has( const wxString& aText )
    {
        // Takes no lock of its own: Texts() locks already, and a std::mutex must not be locked
        // twice by one thread.
        std::vector<wxString> texts = Texts();
        return std::find( texts.begin(), texts.end(), aText ) != texts.end();
    }

    /// Index of the first line equal to aText, -1 for none.
    int IndexOf( const wxString& aText )
    {
        std::vector<wxString> texts = Texts();
        auto                  it = std::find( texts.begin(), texts.end(), aText );
        return it == texts.end() ? -1 : int( it - texts.begin() );
    }
};


/// A progress window that records what it is told and presses Close itself once finished;
/// aOnRefresh runs on every refresh (the place to press Cancel).
class RECORDING_PROGRESS : public DIALOG_PCM_PROGRESS
{
public:
    RECORDING_PROGRESS( wxWindow* aParent, bool aShowDownload, PROGRESS_RECORD& aRecord,
                        std::function<void( RECORDING_PROGRESS& )> aOnRefresh ) :
            DIALOG_PCM_PROGRESS( aParent, aShowDownload ),
            m_record( aRecord ),
            m_onRefresh( std::move( aOnRefresh ) )
    {
    }

    // The lock covers only the entry in the record and is released before the dialog's own code
    // runs.
    void QueueReport( const wxString& aText, SEVERITY aSeverity ) override
    {
        {
            std::lock_guard<std::mutex> lock( m_record.mutex );
            m_record.lines.emplace_back( aText, aSeverity );
        }

        DIALOG_PCM_PROGRESS::QueueReport( aText, aSeverity );
    }

    void SetTaskProgress( uint64_t aProgress, uint64_t aTotal ) override
    {
        {
            std::lock_guard<std::mutex> lock( m_record.mutex );
            m_record.taskProgress.emplace_back( aProgress, aTotal );
        }

        DIALOG_PCM_PROGRESS::SetTaskProgress( aProgress, aTotal );
    }

    bool KeepRefreshing( bool aWait = false ) override
    {
        // Remembers that the manager asked to wait at least once; later calls without waiting do
        // not reset it.
        if( aWait )
            m_record.waitedForClose = true;

        return DIALOG_PCM_PROGRESS::KeepRefreshing( aWait );
    }

    void PressCancel()
    {
        wxCommandEvent event( wxEVT_BUTTON, wxID_CANCEL );
        event.SetEventObject( m_buttonCancel );
        // Handled before the call returns, so the effect of the press is in place for the next
        // statement.
        m_buttonCancel->ProcessWindowEvent( event );
    }

    void PressClose()
    {
        wxCommandEvent event( wxEVT_BUTTON, wxID_OK );
        event.SetEventObject( m_buttonClose );
        m_buttonClose->ProcessWindowEvent( event );
    }

protected:
    // The dialog refreshes first, so the hook sees current values. The result is taken before the
    // hook and the press on Close, so neither alters what this call returns.
    bool updateUI() override
    {
        bool result = DIALOG_PCM_PROGRESS::updateUI();

        if( m_onRefresh )
            m_onRefresh( *this );

        if( m_buttonClose->IsEnabled() && m_progress < m_maxProgress )
            PressClose();

        return result;
    }

private:
    // Only a reference, so the record has to outlive the window.
    PROGRESS_RECORD&                           m_record;
    std::function<void( RECORDING_PROGRESS& )> m_onRefresh;
};


/// The task manager with its steps open to the tests and a recording progress window.
class TEST_TASK_MANAGER : public PCM_TASK_MANAGER
{
public:
    explicit TEST_TASK_MANAGER( std::shared_ptr<PLUGIN_CONTENT_MANAGER> aPcm ) :
            PCM_TASK_MANAGER( std::move( aPcm ) )
    {
    }

    /// Opens a progress window for calling the steps directly.
    void Begin() { m_progress_dialog.reset( createProgressDialog( nullptr, true ) ); }

    // The cast relies on createProgressDialog() below, which makes no other kind of window. Null
    // as long as no window exists.
    RECORDING_PROGRESS* Dialog() { return static_cast<RECORDING_PROGRESS*>( m_progress_dialog.get() ); }

    using PCM_TASK_MANAGER::extractArchive;
    using PCM_TASK_MANAGER::removePackageFolders;

    PROGRESS_RECORD                            record;
    // Copied into the window when it is created, so it has to be set before Begin() or the task
    // that opens one.
    std::function<void( RECORDING_PROGRESS& )> onRefresh;

protected:
    DIALOG_PCM_PROGRESS* createProgressDialog( wxWindow* aParent, bool aShowDownloadSection ) override
    {
        // The record is passed by reference, so several windows of one manager add to the same
        // lines.
        return new RECORDING_PROGRESS( aParent, aShowDownloadSection, record, onRefresh );
    }
};


/// The package files a test archive installs for com.example.tool.
inline std::vector<ZIP_ITEM> ToolArchive( const std::string& aMetadata = "{}" )
{
    // The octal number is the Unix mode of a regular file with execute permission, which lets a
    // test check permissions after extraction.
    return { { "metadata.json", aMetadata },
             { "plugins/__init__.py", "print('tool')\n", 0100755 },
             { "resources/icon.png", "PNG" } };
}
} // namespace pcm_test

#endif
