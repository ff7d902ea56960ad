#ifndef QOGIT_STATUS_SCAN_H
#define QOGIT_STATUS_SCAN_H

#include <string>
#include <vector>

struct git_repository;

/// libgit2's status flags (GIT_STATUS_*) of one path relative to the work folder; an ignored or
/// untracked folder reported as a whole ends with "/".
struct QOGIT_PATH_STATUS
{
    std::string path;
    unsigned    flags = 0;
};

/// Every path below aPrefix (a folder relative to the work folder with a trailing "/", or empty
/// for all) as libgit2's status of index and work folder gives it, unmodified, untracked and
/// ignored files included (ignored folders as a whole), submodules left out. False on error.
bool QogitLibraryStatus( git_repository* aRepo, const std::string& aPrefix, std::vector<QOGIT_PATH_STATUS>& aOut );

/// The same answer, found as git finds it: the index's stat data compared with every tracked file
/// on several threads, only files whose stat data differs (or is too recent to trust) read, the
/// index compared with HEAD meanwhile. Sorted by path, one entry per path. False, with aOut
/// empty, when the repository is in a state this scan leaves to libgit2 (conflicts, submodules,
/// nested repositories, special index flags, case-insensitive or mode-blind settings, a file
/// replaced by a folder or a link, a pattern in aPrefix, nothing tracked below aPrefix).
bool QogitScanStatus( git_repository* aRepo, const std::string& aPrefix, std::vector<QOGIT_PATH_STATUS>& aOut );

#endif
