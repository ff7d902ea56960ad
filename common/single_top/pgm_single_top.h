#ifndef PGM_SINGLE_TOP_H
#define PGM_SINGLE_TOP_H

#include <functional>

#include <wx/arrstr.h>

#include <pgm_base.h>

class QOWAY;

/// The git library calls of start-up and shut-down. Tests put failing ones in their place.
struct GIT_LIBRARY_CALLS
{
    /// Negative on failure.
    std::function<int()> init;

    /// The library's last error message, or null when it has none.
    std::function<const char*()> lastErrorMessage;

    std::function<void()> shutdown;

    /// The calls of libgit2 itself.
    static GIT_LIBRARY_CALLS Libgit2();
};

/// The program object of the stand-alone agent program: its only top window is the agent
/// window, had from the switchboard.
class PGM_SINGLE_TOP : public PGM_BASE
{
public:
    /// aQoway is the program's switchboard; it must outlive the program object's use of it.
    explicit PGM_SINGLE_TOP( QOWAY& aQoway );
    ~PGM_SINGLE_TOP() override;

    /// The platform's request to open one file in the running program.
    void MacOpenFile( const wxString& aFileName ) override { OpenRequestedFile( aFileName ); }

    /// Hands an existing file to the top window, closing a dialog that blocks the switchboard
    /// first. A file that does not exist, or no top window, does nothing.
    void OpenRequestedFile( const wxString& aFileName );

    /// Start-up with the toolkit application's command line. False: the program must not run.
    bool OnPgmInit();

    /// Start-up with aArgs (the program name first).
    bool OnPgmInit( const wxArrayString& aArgs );

    /// Shut-down of what start-up reached: background work, modules, API server, settings, the
    /// program base and the git library.
    void OnPgmExit();

    QOWAY& Switchboard() { return m_qoway; }

    void SetGitLibraryCalls( const GIT_LIBRARY_CALLS& aCalls ) { m_git = aCalls; }

    /// The files the command line names, as handed to the agent window: a single one made
    /// absolute, two or more as typed.
    static std::vector<wxString> FilesToHandOver( const wxArrayString& aArgs );

private:
    void preloadModules();

    QOWAY&            m_qoway;
    GIT_LIBRARY_CALLS m_git;
    bool              m_gitStarted = false;
    bool              m_settingsLoaded = false;
};

#endif
