#ifndef TEST_VCS_TEST_HOST_H
#define TEST_VCS_TEST_HOST_H

#include <clocale>
#include <string>
#include <vector>

#include <wx/string.h>

#include <vcs_page_host.h>

#include "widget_test_utils.h"

/// A window stand-in: a settable project folder, and every page script and watch call recorded.
/// With a log recorder it also notes how many log records existed when each script ran.
class RECORDING_HOST : public VCS_PAGE_HOST
{
public:
    wxString CurrentProjectPath() const override { return m_projectPath; }

    void RunPageScript( const wxString& aScript ) override
    {
        m_scripts.push_back( aScript );
        m_logCountAtScript.push_back( m_log ? m_log->Entries().size() : 0 );
    }

    void StartWatching( const wxString& aPath ) override { m_watched.push_back( aPath ); }

    /// The scripts as UTF-8 bytes.
    std::vector<std::string> Scripts() const
    {
        std::vector<std::string> scripts;

        for( const wxString& script : m_scripts )
            scripts.push_back( script.utf8_string() );

        return scripts;
    }

    wxString              m_projectPath;
    std::vector<wxString> m_scripts;
    std::vector<size_t>   m_logCountAtScript;
    std::vector<wxString> m_watched;
    const LOG_RECORDER*   m_log = nullptr;
};


/// Sets the C library's locale for the scope.
class SCOPED_C_LOCALE
{
public:
    explicit SCOPED_C_LOCALE( const char* aLocale )
    {
        const char* current = setlocale( LC_ALL, nullptr );
        m_saved = current ? current : "C";
        setlocale( LC_ALL, aLocale );
    }

    ~SCOPED_C_LOCALE() { setlocale( LC_ALL, m_saved.c_str() ); }

private:
    std::string m_saved;
};


inline std::string ReplyScript( const std::string& aJson )
{
    return "if(typeof VcsApp !== 'undefined') VcsApp.onResponse(" + aJson + ");";
}


inline std::string PushScript( const std::string& aJson )
{
    return "if(typeof VcsApp !== 'undefined') VcsApp.onMessage(" + aJson + ");";
}

#endif
