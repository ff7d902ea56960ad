/*
 * Runs small shell scripts through ExecuteFile and checks which program started, which arguments
 * it got and who owns the TERMINATE_HANDLER. One script records its process id and arguments in a
 * file that the test reads back; another waits for a file to appear, so that the test decides when
 * it ends. The tests pump events until a weak reference to the handler is empty, which marks the
 * end of the program. The lookup by FindProgramFile and the Gerber extension check are covered
 * too.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/utils.h>
#include <wx/weakref.h>

#include <execute_file.h>
#include <file_ext.h>

#include "event_pump.h"
#include "modal_capture.h"
#include "test_env.h"

namespace
{
/// A shell script at aPath that writes its process id and then each argument in brackets, one
/// per line, to aOutput.
void writeArgsRecorder( const wxString& aPath, const wxString& aOutput )
{
    // The braces group both commands under one redirection. Quoting $@ keeps each argument whole,
    // and the brackets make empty arguments visible. $$ is the id of the shell running the script,
    // which the tests compare with the one ExecuteFile returns.
    std::string script = "#!/bin/sh\n"
                         "{ echo \"$$\"; for a in \"$@\"; do printf '[%s]\\n' \"$a\"; done; } > '"
                         + aOutput.utf8_string() + "'\n";

    // A failed ASSERT leaves only this helper, not the test that called it, and needs the void
    // return type.
    ASSERT_TRUE( WriteTextFile( aPath, script ) );
    ASSERT_TRUE( wxFileName( aPath ).SetPermissions( wxPOSIX_USER_READ | wxPOSIX_USER_WRITE
                                                     | wxPOSIX_USER_EXECUTE ) );
}




/// Starts aProgram with a self-deleting handler and waits until the handler is gone.
long runToEnd( const wxString& aProgram, const wxString& aParameters, bool aSuite = false )
{
    TERMINATE_HANDLER*        handler = new TERMINATE_HANDLER();
    // The handler deletes itself, so the plain pointer must not be used to ask whether it still
    // exists; the weak reference becomes null when the object is destroyed.
    wxWeakRef<wxEvtHandler>   alive( handler );
    long                      pid = ExecuteFile( aProgram, aParameters, handler, aSuite );

    // Nothing was started, so the handler still belongs to this function.
    if( pid <= 0 )
    {
        delete handler;
        return pid;
    }

    EXPECT_TRUE( PumpEventsUntil( [&]() { return !alive; } ) ) << "the handler outlived its program";
    return pid;
}
} // namespace


TEST( ExecuteFile, PassesEachArgumentUnchangedWithoutAShell )
{
    struct CASE
    {
        const char*              parameters;
        std::vector<std::string> arguments;
    };

    // Blanks separate arguments, quotes of either kind group them, and a backslash keeps the blank
    // after it. Characters that a shell would act on arrive as plain text.
    const CASE cases[] = {
        { "", {} },
        { "one two", { "[one]", "[two]" } },
        { "\"a b\" 'c d'", { "[a b]", "[c d]" } },
        { "$HOME `id` ;x |y &z *", { "[$HOME]", "[`id`]", "[;x]", "[|y]", "[&z]", "[*]" } },
        { "back\\ slash", { "[back slash]" } },
        { "Gr\xC3\xBC\xC3\x9F" "e", { "[Gr\xC3\xBC\xC3\x9F" "e]" } },
    };

    TEMP_DIR dir;
    wxString program = dir.File( wxS( "recorder" ) );
    wxString output = dir.File( wxS( "args.txt" ) );
    writeArgsRecorder( program, output );

    for( const CASE& c : cases )
    {
        SCOPED_TRACE( c.parameters );
        // A file left from the previous row could pass for the output of this one.
        if( wxFileExists( output ) )
            wxRemoveFile( output );

        long pid = runToEnd( program, wxString::FromUTF8( c.parameters ) );
        ASSERT_GT( pid, 0 );

        std::vector<std::string> written = TextLines( ReadTextFile( output ) );
        ASSERT_FALSE( written.empty() );
        // A process between the test and the script would show up as a different id.
        EXPECT_EQ( written.front(), std::to_string( pid ) ) << "the reported id is the child's";
        EXPECT_EQ( std::vector<std::string>( written.begin() + 1, written.end() ), c.arguments );
    }
}


TEST( ExecuteFile, AnArgumentVectorReachesTheProgramUnchanged )
{
    // Text that a command line would split, unquote or expand stays one argument each.
    const std::vector<wxString> arguments = {
        wxS( "/tmp/two words.gbr" ), wxS( "say \"hi\".gbr" ), wxS( "back\\slash 'q'" ),
        wxS( "line\nbreak.drl" ), wxS( "$HOME;`id`|*" ), wxEmptyString,
    };

    TEMP_DIR dir;
    wxString program = dir.File( wxS( "recorder" ) );
    wxString output = dir.File( wxS( "args.txt" ) );
    writeArgsRecorder( program, output );

    TERMINATE_HANDLER*      handler = new TERMINATE_HANDLER();
    wxWeakRef<wxEvtHandler> alive( handler );
    long                    pid = ExecuteFile( program, arguments, handler, false );
    ASSERT_GT( pid, 0 );
    ASSERT_TRUE( PumpEventsUntil( [&]() { return !alive; } ) );

    // The file is compared as a whole, not line by line, because one argument contains a newline.
    // The empty argument appears as [].
    std::string expected = std::to_string( pid ) + "\n";

    for( const wxString& arg : arguments )
        expected += "[" + arg.utf8_string() + "]\n";

    EXPECT_EQ( ReadTextFile( output ), expected );
}


TEST( FileExt, GerberExtensionsAreRecognisedInAnyCase )
{
    for( const char* ext : { "gbr", "GBR", "gtl", "GBL", "gto", "gbs", "gko", "gm1", "g2", "gp12" } )
        EXPECT_TRUE( FILEEXT::IsGerberFileExtension( ext ) ) << ext;

    // The whole extension has to match, so gbrx and xgbr fail. Digits count too: g2 and gm1 pass,
    // but a bare g and gm123 do not.
    for( const char* ext : { "", "gbrjob", "drl", "orvil_pcb", "g", "gbrx", "xgbr", "gm123" } )
        EXPECT_FALSE( FILEEXT::IsGerberFileExtension( ext ) ) << ext;
}


TEST( ExecuteFile, AProgramPathWithSpacesIsOneProgram )
{
    TEMP_DIR dir;
    wxFileName::Mkdir( dir.File( wxS( "two words" ) ) );
    wxString program = dir.File( wxS( "two words/recorder" ) );
    wxString output = dir.File( wxS( "args.txt" ) );
    writeArgsRecorder( program, output );

    // The first parameter is a path, not a command line; split at the blank, it would name a
    // program that does not exist.
    ASSERT_GT( runToEnd( program, wxS( "x" ) ), 0 );
    EXPECT_EQ( TextLines( ReadTextFile( output ) ).back(), "[x]" );
}


TEST( ExecuteFile, FindsProgramsOnThePathAndNothingElse )
{
    TEMP_DIR dir;
    wxString output = dir.File( wxS( "args.txt" ) );
    writeArgsRecorder( dir.File( wxS( "onpath" ) ), output );
    // This file and the folder below have names that the search can reach, but one lacks the
    // execute permission and the other is a directory, so neither may be found.
    ASSERT_TRUE( WriteTextFile( dir.File( wxS( "notexec" ) ), "#!/bin/sh\n" ) );
    wxFileName::Mkdir( dir.File( wxS( "folder" ) ) );

    // The first entry does not exist, so the search has to carry on to the second.
    SCOPED_ENV path( wxS( "PATH" ), wxS( "/nonexistent:" ) + dir.Path() );

    EXPECT_EQ( FindProgramFile( wxS( "onpath" ), false ), dir.File( wxS( "onpath" ) ) );
    EXPECT_EQ( FindProgramFile( wxS( "onpath" ), true ), dir.File( wxS( "onpath" ) ) )
            << "a suite program not beside the executable is looked up on the path";
    EXPECT_EQ( FindProgramFile( dir.File( wxS( "onpath" ) ), false ), dir.File( wxS( "onpath" ) ) );

    for( const wxString& missing : { wxString( wxS( "notexec" ) ), wxString( wxS( "folder" ) ),
                                     wxString( wxS( "absent" ) ), wxString(), dir.File( wxS( "notexec" ) ) } )
    {
        EXPECT_EQ( FindProgramFile( missing, false ), wxString() ) << missing;
    }

    ASSERT_GT( runToEnd( wxS( "onpath" ), wxS( "found" ) ), 0 );
    EXPECT_EQ( TextLines( ReadTextFile( output ) ).back(), "[found]" );
}


TEST( ExecuteFile, AProgramThatIsNotThereStartsNothing )
{
    TEMP_DIR      dir;
    SCOPED_ENV    path( wxS( "PATH" ), dir.Path() );
    wxLogNull     quiet;
    MODAL_CAPTURE boxes;

    TERMINATE_HANDLER* handler = new TERMINATE_HANDLER();
    // Taken after the handler was made, so it includes it. An unchanged count after both calls
    // means that neither deleted it, which is also why one handler can serve for both.
    int                live = TERMINATE_HANDLER::LiveCount();

    EXPECT_EQ( ExecuteFile( wxS( "no-such-program" ), wxS( "a b" ), handler, false ), 0 );
    EXPECT_EQ( ExecuteFile( dir.File( wxS( "no-such-program" ) ), wxEmptyString, handler, true ), 0 );
    EXPECT_EQ( TERMINATE_HANDLER::LiveCount(), live ) << "the caller still owns the handler";

    delete handler;
    EXPECT_EQ( TERMINATE_HANDLER::LiveCount(), live - 1 );
}


TEST( ExecuteFile, TheHandlerDeletesItselfWhenTheProgramEnds )
{
    TEMP_DIR dir;
    wxString program = dir.File( wxS( "slow" ) );
    wxString release = dir.File( wxS( "release" ) );

    // Runs until the test lets it end, so the handler is seen alive first.
    ASSERT_TRUE( WriteTextFile( program, "#!/bin/sh\nwhile [ ! -e '" + release.utf8_string()
                                                 + "' ]; do sleep 0.05; done\nexit 3\n" ) );
    ASSERT_TRUE( wxFileName( program ).SetPermissions( wxPOSIX_USER_READ | wxPOSIX_USER_EXECUTE ) );

    int                     before = TERMINATE_HANDLER::LiveCount();
    TERMINATE_HANDLER*      handler = new TERMINATE_HANDLER();
    wxWeakRef<wxEvtHandler> alive( handler );

    ASSERT_GT( ExecuteFile( program, wxEmptyString, handler, false ), 0 );
    // The wait is expected to run out, since the script keeps looping until the release file
    // exists.
    EXPECT_FALSE( PumpEventsUntil( [&]() { return !alive; }, 300 ) );
    EXPECT_EQ( TERMINATE_HANDLER::LiveCount(), before + 1 );

    // Ends the loop in the script. Its exit status is 3, so the handler has to go away after a
    // failing program as well.
    ASSERT_TRUE( WriteTextFile( release, "" ) );
    EXPECT_TRUE( PumpEventsUntil( [&]() { return !alive; } ) );
    EXPECT_EQ( TERMINATE_HANDLER::LiveCount(), before );
}
