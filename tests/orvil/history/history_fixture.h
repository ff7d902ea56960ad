#ifndef TEST_HISTORY_FIXTURE_H
#define TEST_HISTORY_FIXTURE_H

#include <string>

#include <git2.h>
#include <wx/string.h>

#include "test_env.h"

/// A project folder whose ".history" repository holds one snapshot written by the local-history
/// service; further commits are added on top with chosen messages and commit times.
class HISTORY_PROJECT
{
public:
    HISTORY_PROJECT();

    const wxString& Path() const { return m_dir.Path(); }
    wxString        HistoryDir() const;

    /// Commits the tree of HEAD again with aMessage (raw bytes) at aTime (seconds since the
    /// epoch); returns the new commit's hash.
    wxString AddCommit( const std::string& aMessage, git_time_t aTime );

    /// Hash of the snapshot written by the service.
    const wxString& FirstHash() const { return m_firstHash; }

private:
    TEMP_DIR m_dir;
    wxString m_firstHash;
};

/// Seconds since the epoch, now.
git_time_t NowSeconds();

/// Local time of aTime formatted with strftime.
std::string LocalTimeText( git_time_t aTime, const char* aFormat );

/// Path of the loose object file of aHash inside the repository aRepoDir.
wxString LooseObjectPath( const wxString& aRepoDir, const wxString& aHash );

#endif
