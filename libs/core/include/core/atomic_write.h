#ifndef CORE_ATOMIC_WRITE_H
#define CORE_ATOMIC_WRITE_H

#include <string>

#include <wx/string.h>

/// For ReplaceFileAtomically: keep the permissions of the file being replaced (owner-only for a
/// new file).
constexpr int KEEP_FILE_MODE = -1;

/**
 * Writes aBytes to aPath whole or not at all: a fresh hidden file beside it is filled, flushed to
 * disk and renamed over the path. A reader sees the old content or the new, never a part; a link
 * planted at the path is replaced, not followed. On failure the old file is left as it was and
 * nothing is left behind. aMode gives the file's permission bits, or KEEP_FILE_MODE.
 */
bool ReplaceFileAtomically( const std::string& aPath, const std::string& aBytes, int aMode = 0600 );

bool ReplaceFileAtomically( const wxString& aPath, const std::string& aBytes, int aMode = 0600 );

#endif
