#ifndef LOCAL_HISTORY_H
#define LOCAL_HISTORY_H

#include <functional>
#include <map>
#include <mutex>
#include <vector>

#include <wx/string.h>

/// The project's file history, kept as a repository in the ".history" folder of the project.
class LOCAL_HISTORY
{
public:
    /// A saver writes the files it owns and returns their paths.
    using SAVER = std::function<void( const wxString& aProjectPath, std::vector<wxString>& aFiles )>;

    LOCAL_HISTORY() = default;

    /// Prepares the history of the project in aProjectPath.
    void Init( const wxString& aProjectPath );

    const wxString& GetProjectPath() const { return m_projectPath; }

    /// True when aProjectPath holds a ".history" repository.
    static bool HistoryExists( const wxString& aProjectPath );

    void RegisterSaver( const void* aKey, SAVER aSaver );
    void UnregisterSaver( const void* aKey );
    size_t SaverCount() const;

    /// Runs every saver; returns the files they named.
    std::vector<wxString> RunSavers( const wxString& aProjectPath );

private:
    mutable std::mutex           m_mutex;
    wxString                     m_projectPath;
    std::map<const void*, SAVER> m_savers;
};

#endif
