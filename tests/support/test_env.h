#ifndef TEST_ENV_H
#define TEST_ENV_H

#include <functional>
#include <string>
#include <vector>

#include <wx/string.h>

/// A fresh folder under the test run's private folder, removed with its contents at the end.
class TEMP_DIR
{
public:
    TEMP_DIR();
    ~TEMP_DIR();

    TEMP_DIR( const TEMP_DIR& ) = delete;
    TEMP_DIR& operator=( const TEMP_DIR& ) = delete;

    const wxString& Path() const { return m_path; }
    std::string     PathUtf8() const { return std::string( m_path.ToUTF8() ); }

    /// aRelative below this folder.
    wxString File( const wxString& aRelative ) const { return m_path + wxS( "/" ) + aRelative; }

private:
    wxString m_path;
};

/// Sets an environment variable for the life of the object and restores it after.
class SCOPED_ENV
{
public:
    SCOPED_ENV( const wxString& aName, const wxString& aValue );
    /// Unsets the variable.
    explicit SCOPED_ENV( const wxString& aName );
    ~SCOPED_ENV();

private:
    wxString m_name;
    wxString m_old;
    bool     m_hadOld;
};

/// Runs aBody in a forked child and returns its exit code (128 + signal when it died of one).
/// Google Test assertions in the child print as usual; the child exits 1 when one failed.
int RunInChild( const std::function<void()>& aBody );

/// Removes a folder and everything below it, read-only parts included.
void RemoveTree( const wxString& aPath );

/// Writes aText to aPath; false on failure.
bool WriteTextFile( const wxString& aPath, const std::string& aText );

/// Reads a whole file; empty when it cannot be read.
std::string ReadTextFile( const wxString& aPath );

/// The complete lines of aText (a last line without its line break is left out).
std::vector<std::string> TextLines( const std::string& aText );

/// The folder that holds the test binaries and the test modules built beside them.
wxString TestBinaryDir();

/// The folder of the built programs, their module files and shared libraries (what an install
/// holds); the switchboard of every test binary looks for modules there.
wxString ProgramDir();

/// The folder of the stand-in programs ("orvil-cli", "claude", "router-runtime"), which no program
/// finds by itself: tests point the code at them.
wxString StandInDir();

#endif
