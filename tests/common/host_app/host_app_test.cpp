/*
 * Checks four host application helpers through tables of input and expected result: the modal
 * dialog list, the trace switch, the appearance hook and the making of absolute paths. None of
 * them needs a window here. The trace and path tests change process-wide state, an environment
 * variable and the working folder.
 */
#include <gtest/gtest.h>
#include <wx/filename.h>
#include <wx/utils.h>

#include <common_settings.h>

#include <host_app/host_app.h>

#include "test_env.h"


TEST( HostApp, ModalDialogListIsAStack )
{
    // The addresses of four locals serve as distinct dialog pointers.
    int a = 0, b = 0, c = 0, d = 0;
    void* A = &a;
    void* B = &b;
    void* C = &c;
    void* D = &d;

    struct STEP
    {
        const char*        what;
        void*              dialog;
        bool               shown;
        bool               modal;
        std::vector<void*> after;
    };

    const STEP steps[] = {
        { "hiding with an empty list", A, false, true, {} },
        { "modal shown", A, true, true, { A } },
        { "modeless shown is not listed", D, true, false, { A } },
        { "second modal", B, true, true, { A, B } },
        { "third modal", C, true, true, { A, B, C } },
        { "hiding one that is not listed", D, false, false, { A, B, C } },
        { "hiding the innermost", C, false, true, { A, B } },
        { "third again", C, true, true, { A, B, C } },
        { "hiding the outermost takes the two above it", A, false, true, {} },
    };

    // One list runs through all the steps, so each row starts from the previous row's result and
    // the rows cannot be reordered freely.
    std::vector<void*> list;

    for( const STEP& step : steps )
    {
        UpdateModalDialogList( list, step.dialog, step.shown, step.modal );
        EXPECT_EQ( list, step.after ) << step.what;
    }
}


TEST( HostApp, TraceSwitchCountsWhenSetAtAll )
{
    struct CASE
    {
        const char* what;
        const char* value; ///< null: unset
        bool        requested;
    };

    const CASE cases[] = {
        { "unset", nullptr, false },
        { "set but empty", "", true },
        { "set to 0", "0", true },
        { "set to 1", "1", true },
    };

    for( const CASE& c : cases )
    {
        // The two cases need different constructors, hence the pointer. The object has to live
        // until the check below has read the variable.
        std::unique_ptr<SCOPED_ENV> env = c.value ? std::make_unique<SCOPED_ENV>( wxS( "ORVIL_ENABLE_WXTRACE" ),
                                                                                  wxString::FromUTF8( c.value ) )
                                                  : std::make_unique<SCOPED_ENV>( wxS( "ORVIL_ENABLE_WXTRACE" ) );
        EXPECT_EQ( HostTraceRequested(), c.requested ) << c.what;
    }
}


TEST( HostApp, AppearanceChoiceReachesTheHookOnlyForOneAndTwo )
{
    struct CASE
    {
        int               choice;
        std::vector<bool> calls;
    };

    const CASE cases[] = {
        { 0, {} },
        { 1, { true } },
        { 2, { false } },
        { 3, {} },
        { -1, {} },
    };

    for( const CASE& c : cases )
    {
        COMMON_SETTINGS common;
        common.m_AppTheme = c.choice;

        // Collecting the calls checks their number as well as the value: choice 1 passes true
        // once, 2 passes false once, and the others must not call the hook.
        std::vector<bool> calls;
        ApplyAppearanceChoice( &common, [&]( bool aValue ) { calls.push_back( aValue ); } );
        EXPECT_EQ( calls, c.calls ) << "choice " << c.choice;
    }

    std::vector<bool> calls;
    ApplyAppearanceChoice( nullptr, [&]( bool aValue ) { calls.push_back( aValue ); } );
    EXPECT_TRUE( calls.empty() ) << "no common settings";
}


TEST( HostApp, AbsolutePathResolvesDotsTildeAndWorkingFolder )
{
    TEMP_DIR dir;
    wxString old = wxGetCwd();
    // Relative names resolve against this folder. The test creates neither "a" nor "b", so
    // "a/../b/./c.txt" has to be reduced without those folders existing.
    ASSERT_TRUE( wxSetWorkingDirectory( dir.Path() ) );

    wxString home = wxGetHomeDir();

    struct CASE
    {
        wxString typed;
        wxString expected;
    };

    const CASE cases[] = {
        { wxS( "x.txt" ), dir.File( wxS( "x.txt" ) ) },
        { wxS( "a/../b/./c.txt" ), dir.File( wxS( "b/c.txt" ) ) },
        { wxS( "~/notes.txt" ), home + wxS( "/notes.txt" ) },
        { wxS( "/abs/../y" ), wxS( "/y" ) },
    };

    for( const CASE& c : cases )
        EXPECT_EQ( MakeAbsolutePath( c.typed ), c.expected ) << c.typed;

    // The working folder belongs to the whole process. The loop uses EXPECT_EQ, so a failing row
    // still gets here, and the folder is left before dir goes out of scope.
    wxSetWorkingDirectory( old );
}
