#ifndef PROJECT_H
#define PROJECT_H

#include <functional>
#include <map>
#include <memory>
#include <vector>

#include <wx/filename.h>
#include <wx/string.h>

class PROJECT_FILE;
class PROJECT_LOCAL_SETTINGS;
class LOCKFILE;

/// One open design project: its project file, local settings and lock.
class PROJECT
{
public:
    PROJECT();
    virtual ~PROJECT();

    PROJECT( const PROJECT& ) = delete;
    PROJECT& operator=( const PROJECT& ) = delete;

    /// Full path of the project file; empty for the default (no) project.
    const wxString& GetProjectFullName() const { return m_fullName; }
    void            SetProjectFullName( const wxString& aFullPathAndName );

    /// Folder of the project file, ending with the separator.
    wxString GetProjectPath() const;
    wxString GetProjectName() const;
    /// True when this is no valid loaded project.
    virtual bool IsNullProject() const { return m_fullName.IsEmpty(); }

    /// The project's text variables, by name (kept in its project file).
    virtual std::map<wxString, wxString>& GetTextVars() const;

    /// Replaces *aToken by the value of the project variable it names ("PROJECTNAME" or one of the
    /// project file's); false, leaving it, for other names and for the null project.
    virtual bool TextVarResolver( wxString* aToken ) const;

    bool IsReadOnly() const { return m_readOnly || IsNullProject(); }
    void SetReadOnly( bool aReadOnly = true ) { m_readOnly = aReadOnly; }

    void SetLockOverride( bool aOverride ) { m_lockOverride = aOverride; }
    bool GetLockOverride() const { return m_lockOverride; }

    PROJECT_FILE& GetProjectFile() const;
    bool          HasProjectFile() const { return m_projectFile != nullptr; }

    /// The local settings; asserts when there are none.
    PROJECT_LOCAL_SETTINGS& GetLocalSettings() const;

    void SetProjectFile( PROJECT_FILE* aFile );
    void SetLocalSettings( PROJECT_LOCAL_SETTINGS* aSettings );

    LOCKFILE* GetProjectLock() const { return m_lock.get(); }

    /// Takes ownership of the project's lock (the deleter is bound where the lock is made).
    void SetProjectLock( std::shared_ptr<LOCKFILE> aLock );

    void AddDestroyHook( const wxString& aKey, std::function<void()> aHook );
    void RemoveDestroyHook( const wxString& aKey );

private:
    wxString                                 m_fullName;
    bool                                     m_readOnly;
    bool                                     m_lockOverride;
    PROJECT_FILE*                            m_projectFile;
    PROJECT_LOCAL_SETTINGS*                  m_localSettings;
    std::shared_ptr<LOCKFILE>                m_lock;
    std::map<wxString, std::function<void()>> m_destroyHooks;
};

#endif
