/*
 * Builds a version report as plain text or HTML, and warns when the program runs on an unsupported
 * system. A small writer hides the difference between the two formats, so the report is laid out
 * only once. The brief form leaves out the build section.
 */
#include <version_info.h>

#include <curl/curl.h>
#include <wx/app.h>
#include <wx/intl.h>
#include <wx/msgdlg.h>
#include <wx/platinfo.h>
#include <wx/translation.h>
#include <wx/utils.h>
#include <wx/version.h>

#include <build_version.h>

namespace
{
/// Collects the report as plain lines or HTML lines.
class REPORT_TEXT
{
public:
    explicit REPORT_TEXT( bool aHtml ) : m_html( aHtml ) {}

    void Heading( const wxString& aText )
    {
        if( m_html )
            m_text << wxS( "<b>" ) << aText << wxS( "</b><br>" );
        else
            m_text << aText << wxS( "\n" );
    }

    // Each indent level is four columns wide. HTML collapses runs of ordinary spaces, so
    // non-breaking ones are used there.
    void Line( const wxString& aText, int aIndent = 0 )
    {
        if( m_html )
        {
            for( int i = 0; i < aIndent; ++i )
                m_text << wxS( "&nbsp;&nbsp;&nbsp;&nbsp;" );

            m_text << aText << wxS( "<br>" );
        }
        else
        {
            m_text << wxString( ' ', 4 * aIndent ) << aText << wxS( "\n" );
        }
    }

    // Goes through Line() so that a blank line is right in both formats.
    void Gap() { Line( wxEmptyString ); }

    const wxString& Text() const { return m_text; }

private:
    bool     m_html;
    wxString m_text;
};
} // namespace


// The labels are plain literals and not translated, so they stay the same in every interface
// language.
wxString GetVersionInfoData( const wxString& aTitle, bool aHtml, bool aBrief )
{
    REPORT_TEXT report( aHtml );
    const wxPlatformInfo& platform = wxPlatformInfo::Get();

    report.Line( wxS( "Application: " ) + aTitle );
    report.Gap();

    report.Line( wxS( "Version: " ) + GetMajorMinorPatchVersion() );
    report.Gap();

    report.Heading( wxS( "Libraries:" ) );
    report.Line( wxVERSION_STRING, 1 );
    // This string names libcurl and the libraries it was built with, such as the one for TLS.
    report.Line( wxString::FromUTF8( curl_version() ), 1 );
    report.Gap();

    report.Heading( wxS( "Platform:" ) );
    report.Line( wxGetOsDescription(), 1 );
    report.Line( platform.GetBitnessName() + wxS( ", " ) + platform.GetEndiannessName() + wxS( ", " )
                         + platform.GetPortIdName(),
                 1 );

    // The instance is null if no application object exists. Console programs get no desktop line.
    if( wxAppConsole::GetInstance() && wxAppConsole::GetInstance()->IsGUI() )
        report.Line( wxS( "Desktop: " ) + platform.GetDesktopEnvironment(), 1 );

    if( !aBrief )
    {
        report.Gap();
        report.Heading( wxS( "Build:" ) );
        // __VERSION__ is predefined by GCC and Clang; a compiler without it cannot build this
        // line.
        report.Line( wxS( "Compiler: " ) + wxString::FromUTF8( __VERSION__ ), 1 );
#ifdef NDEBUG
        report.Line( wxS( "Build type: release" ), 1 );
#else
        report.Line( wxS( "Build type: debug" ), 1 );
#endif
    }

    report.Gap();
    // This is the language of the system, which can differ from the one the application is using.
    report.Line( wxS( "Locale: " ) + wxLocale::GetLanguageCanonicalName( wxLocale::GetSystemLanguage() ) );

    return report.Text();
}


// Returns true for an unsupported system, after the user has closed the message box. A supported
// system gives false without any message.
bool WarnUserIfOperatingSystemUnsupported()
{
    const wxPlatformInfo& platform = wxPlatformInfo::Get();

    // The suite is built for 64-bit Linux desktops only.
    if( ( platform.GetOperatingSystemId() & wxOS_UNIX_LINUX ) && platform.GetBitness() == wxBITNESS_64 )
        return false;

    wxMessageBox( _( "This operating system is not supported. Please update to a supported system "
                     "before reporting problems." ),
                  _( "Unsupported Operating System" ), wxOK | wxICON_EXCLAMATION );
    return true;
}
