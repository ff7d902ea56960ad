// The loader of the page-view library: what it says when it cannot make a view. (The views
// themselves are tested through the manager's template selector, with the real library.)
#include <functional>

#include <gtest/gtest.h>
#include <wx/filefn.h>

#include <paths.h>
#include <widgets/web_page_view.h>

#include "test_env.h"

namespace
{
/// The program folder pointed at another folder while it lives.
class PROGRAM_FOLDER_OVERRIDE
{
public:
    explicit PROGRAM_FOLDER_OVERRIDE( const wxString& aFolder ) { PATHS::SetExecutablePathOverride( aFolder ); }
    ~PROGRAM_FOLDER_OVERRIDE() { PATHS::SetExecutablePathOverride( ProgramDir() ); }
};
} // namespace


TEST( WebPageViewLoader, FailuresMakeNoViewAndNameTheCause )
{
    const wxString library = wxString::FromUTF8( WEB_PAGE_VIEW_LIBRARY );

    struct CASE
    {
        const char*                                 what;
        std::function<void( const wxString& aDir )> prepare;
        wxString                                    expected;
    };

    const CASE cases[] = {
        { "no library in the program folders", []( const wxString& ) {}, library + wxS( " not found" ) },
        { "a file that is no library",
          [&]( const wxString& aDir ) { ASSERT_TRUE( WriteTextFile( aDir + wxS( "/" ) + library, "text\n" ) ); },
          wxS( "Cannot load " ) },
        { "a library without the entry",
          [&]( const wxString& aDir )
          {
              ASSERT_TRUE( wxCopyFile( ProgramDir() + wxS( "/libsuite_scripting.so" ), aDir + wxS( "/" ) + library ) );
          },
          wxS( " has no " ) + wxString::FromUTF8( WEB_PAGE_VIEW_ENTRY ) },
    };

    for( const CASE& c : cases )
    {
        TEMP_DIR dir;
        c.prepare( dir.Path() );
        PROGRAM_FOLDER_OVERRIDE folder( dir.Path() );

        wxString why;
        EXPECT_EQ( MakeWebPageView( nullptr, &why ), nullptr ) << c.what;
        EXPECT_TRUE( why.Contains( c.expected ) ) << c.what << ": " << why;

        // Without a place for the reason the answer is the same.
        EXPECT_EQ( MakeWebPageView( nullptr ), nullptr ) << c.what;
    }
}
