#ifndef GIT_BACKEND_H
#define GIT_BACKEND_H

/// The git library behind the suite's git features, installed once per process.
class GIT_BACKEND
{
public:
    virtual ~GIT_BACKEND() = default;

    virtual void Init() = 0;
    virtual void Shutdown() = 0;

    /// Whether the library behind it can be used.
    virtual bool IsLibraryAvailable() const { return true; }
};

/// The backend over libgit2.
class LIBGIT_BACKEND : public GIT_BACKEND
{
public:
    void Init() override;
    void Shutdown() override;
};

/// Installs aBackend (not owned; null uninstalls).
void         SetGitBackend( GIT_BACKEND* aBackend );
GIT_BACKEND* GetGitBackend();

#endif
