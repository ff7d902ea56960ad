#ifndef ABOUT_APP_INFO_H
#define ABOUT_APP_INFO_H

#include <memory>
#include <vector>

#include <wx/icon.h>
#include <wx/object.h>
#include <wx/string.h>

class EDA_BASE_FRAME;


/// One credit entry: a name, an address and a category, and whether it is marked.
class CONTRIBUTOR
{
public:
    CONTRIBUTOR( const wxString& aName, const wxString& aUrl = wxEmptyString,
                 const wxString& aCategory = wxEmptyString ) :
            m_name( aName ),
            m_url( aUrl ),
            m_category( aCategory ),
            m_checked( false )
    {
    }

    virtual ~CONTRIBUTOR() = default;

    const wxString& GetName() const { return m_name; }
    const wxString& GetUrl() const { return m_url; }
    const wxString& GetCategory() const { return m_category; }

    void SetChecked( bool aChecked ) { m_checked = aChecked; }
    bool IsChecked() const { return m_checked; }

private:
    wxString m_name;
    wxString m_url;
    wxString m_category;
    bool     m_checked;
};

/// A list of credits; it owns its entries.
typedef std::vector<std::unique_ptr<CONTRIBUTOR>> CONTRIBUTORS;


/// What the about dialog shows: HTML page texts, version lines and the application icon.
class ABOUT_APP_INFO
{
public:
    ABOUT_APP_INFO() = default;
    virtual ~ABOUT_APP_INFO() = default;

    ABOUT_APP_INFO( const ABOUT_APP_INFO& ) = delete;
    ABOUT_APP_INFO& operator=( const ABOUT_APP_INFO& ) = delete;

    CONTRIBUTORS& GetDevelopers() { return m_developers; }
    CONTRIBUTORS& GetDocWriters() { return m_docWriters; }
    CONTRIBUTORS& GetArtists() { return m_artists; }
    CONTRIBUTORS& GetTranslators() { return m_translators; }
    CONTRIBUTORS& GetPackagers() { return m_packagers; }
    CONTRIBUTORS& GetLibrarians() { return m_librarians; }

    void            SetDescription( const wxString& aText ) { m_description = aText; }
    const wxString& GetDescription() const { return m_description; }

    void            SetLicense( const wxString& aText ) { m_license = aText; }
    const wxString& GetLicense() const { return m_license; }

    void            SetAppName( const wxString& aName ) { m_appName = aName; }
    const wxString& GetAppName() const { return m_appName; }

    void            SetBuildVersion( const wxString& aVersion ) { m_buildVersion = aVersion; }
    const wxString& GetBuildVersion() const { return m_buildVersion; }

    void            SetBuildDate( const wxString& aDate ) { m_buildDate = aDate; }
    const wxString& GetBuildDate() const { return m_buildDate; }

    void            SetLibVersion( const wxString& aVersion ) { m_libVersion = aVersion; }
    const wxString& GetLibVersion() const { return m_libVersion; }

    void          SetAppIcon( const wxIcon& aIcon ) { m_appIcon = aIcon; }
    const wxIcon& GetAppIcon() const { return m_appIcon; }

    /// Objects that live as long as the record.
    std::vector<std::unique_ptr<wxObject>>& GetOwnedObjects() { return m_ownedObjects; }

private:
    CONTRIBUTORS m_developers;
    CONTRIBUTORS m_docWriters;
    CONTRIBUTORS m_artists;
    CONTRIBUTORS m_translators;
    CONTRIBUTORS m_packagers;
    CONTRIBUTORS m_librarians;

    wxString m_description;  ///< HTML of the About page
    wxString m_license;      ///< HTML of the License page
    wxString m_appName;      ///< the toolkit application's name
    wxString m_buildVersion; ///< the suite build version, with its build kind
    wxString m_buildDate;
    wxString m_libVersion;   ///< toolkit and Boost versions, then the platform line
    wxIcon   m_appIcon;

    std::vector<std::unique_ptr<wxObject>> m_ownedObjects;
};


/// Fills aInfo for the about dialog of aParent. A null parent leaves the icon unset.
void BuildAboutAppInfo( EDA_BASE_FRAME* aParent, ABOUT_APP_INFO& aInfo );

/// An HTML link to aUrl showing aDescription, or the address itself when aDescription is empty.
wxString MakeHtmlLink( const wxString& aUrl, const wxString& aDescription = wxEmptyString );

#endif
