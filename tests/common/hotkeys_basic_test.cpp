/*
 * Checks how key codes turn into text and back, and how hot key files are written, read and
 * applied to actions. The plain tests run tables of codes and texts through the conversion
 * functions. The fixture tests point XDG_CONFIG_HOME at a temporary folder first, so the default
 * file paths resolve inside it. There they write a file through the library or by hand and compare
 * the exact bytes or the resulting map. A code of 0 stands for no key and -1 for a text that names
 * no known key.
 */
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <wx/defs.h>
#include <wx/filename.h>

#include <file_extensions.h>
#include <hotkeys_basic.h>
#include <tool/tool_action.h>

#include "test_env.h"

namespace
{
// Joined in the order the text lists them: Ctrl, Alt, Shift, Meta, Win, AltGr. MD_SUPER is the one
// written as "Win".
constexpr int ALL_MODIFIERS = MD_CTRL | MD_ALT | MD_SHIFT | MD_META | MD_SUPER | MD_ALTGR;

// Action name to its primary and alternate key code, in that order.
typedef std::map<std::string, std::pair<int, int>> HOTKEY_MAP;

/// A private user settings folder for the hot key files.
class HotkeyFile : public ::testing::Test
{
protected:
    // Reads m_dir while setting up m_config, so m_dir has to be declared first. Destruction runs
    // the other way round: m_config goes while the folder object still exists.
    HotkeyFile() : m_config( wxS( "XDG_CONFIG_HOME" ), m_dir.Path() )
    {
        // The folder must exist before a test writes into it. WriteHotkeyFile returns 0 when the
        // settings folder is missing.
        wxFileName::Mkdir( SettingsPath(), 0700, wxPATH_MKDIR_FULL );
    }

    // The "orvil" part has to match the folder the library looks in below XDG_CONFIG_HOME,
    // otherwise the default-path tests would look at a different file.
    wxString SettingsPath() const { return m_dir.Path() + wxS( "/orvil" ); }

    // Takes the extension from FILEEXT, so the tests follow the library if the extension changes.
    wxString FileIn( const wxString& aName ) const
    {
        return SettingsPath() + wxS( "/" ) + aName + wxS( "." ) + wxString::FromUTF8( FILEEXT::HotkeyFileExtension );
    }

    // The file WriteHotkeyFile writes, and the one read when ReadHotkeyFile or
    // ApplyHotkeyFileToActions gets an empty path.
    wxString UserFile() const { return FileIn( wxS( "user" ) ); }

    TEMP_DIR   m_dir;
    SCOPED_ENV m_config;
};

/// An action with its current keys set as the hot key settings would set them.
struct KEYED_ACTION
{
    // The name goes in through the constructor arguments, but the keys are set afterwards, because
    // the writer has to save current keys and not defaults.
    KEYED_ACTION( const char* aName, int aKey, int aAlt ) : action( TOOL_ACTION_ARGS().Name( aName ) )
    {
        action.SetHotKey( aKey, aAlt );
    }

    // Tests pass the address of this member to the library, so the KEYED_ACTION must outlive the
    // list that holds the pointer.
    TOOL_ACTION action;
};
} // namespace


// Each row is checked in both directions, so only the spelling that the writer produces belongs
// here. Other accepted spellings go into the alias test below.
TEST( KeyNames, CodesAndTextsBothWays )
{
    struct CASE
    {
        int         code;
        const char* text;
    };

    // Function keys count up from 340 for F1, so 341 is F2, 352 is F13 and 363 is F24. The last
    // row is -1, which has every bit set: all six modifiers show and the remaining key is unknown.
    // That long text must read back as -1 again.
    const CASE cases[] = {
        { 0, "" },
        { MD_CTRL + 'S', "Ctrl+S" },
        { MD_CTRL + MD_SHIFT + 341, "Ctrl+Shift+F2" },
        { ALL_MODIFIERS + 'A', "Ctrl+Alt+Shift+Meta+Win+AltGr+A" },
        { MD_SUPER + 9, "Win+Tab" },
        { MD_ALT + '1', "Alt+1" },
        { MD_CTRL + ',', "Ctrl+," },
        { MD_CTRL + WXK_SPACE, "Ctrl+Space" },
        { 'a', "a" },
        { '!', "!" },
        { '~', "~" },
        { 27, "Esc" },
        { 127, "Del" },
        { 9, "Tab" },
        { 8, "Back" },
        { 322, "Ins" },
        { 313, "Home" },
        { 312, "End" },
        { 366, "PgUp" },
        { 367, "PgDn" },
        { 315, "Up" },
        { 317, "Down" },
        { 314, "Left" },
        { 316, "Right" },
        { 13, "Return" },
        { 32, "Space" },
        { 340, "F1" },
        { 352, "F13" },
        { 363, "F24" },
        { 324, "Num Pad 0" },
        { 333, "Num Pad 9" },
        { 388, "Num Pad +" },
        { 390, "Num Pad -" },
        { 387, "Num Pad *" },
        { 392, "Num Pad /" },
        { 389, "Num Pad ." },
        { 370, "Num Pad Enter" },
        { 371, "Num Pad F1" },
        { 374, "Num Pad F4" },
        { 400, "Click" },
        { 401, "DblClick" },
        { 402, "Wheel" },
        { -1, "Ctrl+Alt+Shift+Meta+Win+AltGr+<unknown>" },
    };

    for( const CASE& c : cases )
    {
        EXPECT_EQ( KeyCodeToText( c.code ), wxString( c.text ) ) << c.code;
        EXPECT_EQ( KeyTextToCode( c.text ), c.code ) << c.text;
    }
}


// These texts are only read, never compared with written output, because several of them share a
// code with the standard spelling.
TEST( KeyNames, ReadingAcceptsAliasesAndIgnoresNameCase )
{
    struct CASE
    {
        const char* text;
        int         code;
    };

    // Modifiers may come in any order and a repeated one counts once, so "Ctrl+Ctrl+A" equals
    // "Ctrl+A". Key names ignore case but modifier names do not: "Ctrl+esc" works while
    // "shift+ctrl+a" gives -1. "Ctrl+" is a modifier without a key, whereas "Ctrl" without the
    // plus sign is not recognised.
    const CASE cases[] = {
        { "Cmd+X", MD_CTRL + 'X' },
        { "Super+Tab", MD_SUPER + 9 },
        { "Shift+Ctrl+S", MD_CTRL + MD_SHIFT + 'S' },
        { "Ctrl+Ctrl+A", MD_CTRL + 'A' },
        { "AltGr+Q", MD_ALTGR + 'Q' },
        { "Ctrl+esc", MD_CTRL + 27 },
        { "dblclick", 401 },
        { "num pad enter", 370 },
        { "Ctrl+", MD_CTRL },
        { "shift+ctrl+a", -1 },
        { " ", -1 },
        { "Ctrl", -1 },
        { "Bogus", -1 },
        { "Ctrl+Bogus", -1 },
        { "Num Pad 10", -1 },
    };

    for( const CASE& c : cases )
        EXPECT_EQ( KeyTextToCode( c.text ), c.code ) << c.text;
}


TEST( KeyNames, WritingReportsWhetherTheKeyIsNamed )
{
    struct CASE
    {
        int         code;
        const char* text;
        int         found; // -1: left untouched
    };

    // A modifier key alone (306 to 308) gives its name and does not write the flag. With a
    // modifier added, 306 becomes an unknown key and the flag is set to false. No key at all and a
    // bare "Ctrl+" both count as found.
    const CASE cases[] = {
        { 306, "Shift", -1 },
        { 307, "Alt", -1 },
        { 308, "Ctrl", -1 },
        { MD_SHIFT + 306, "Shift+<unknown>", 0 },
        { 391, "<unknown>", 0 },
        { 500, "<unknown>", 0 },
        { 0, "", 1 },
        { MD_CTRL, "Ctrl+", 1 },
        { 'A', "A", 1 },
        { WXK_F5, "F5", 1 },
    };

    for( const CASE& c : cases )
    {
        // Both starting values are needed to prove that the flag is left alone. With one value, a
        // write of that same value would look like no write.
        for( bool initial : { false, true } )
        {
            bool found = initial;
            EXPECT_EQ( KeyCodeToText( c.code, &found ), wxString( c.text ) ) << c.code;
            // For -1 the flag must still hold its starting value; otherwise it must equal the 0 or
            // 1 in the table.
            EXPECT_EQ( found, c.found == -1 ? initial : c.found == 1 ) << c.code;
        }
    }
}


TEST( KeyNames, AppendHotkeyToTextStyles )
{
    struct CASE
    {
        int         code;
        int         style;
        const char* expected;
    };

    // The accelerator style joins with a tab, the comment style puts the key in brackets. Style 2
    // is neither and leaves the text as it is, as does code 0 in both styles. An unknown code such
    // as 500 is still appended.
    const CASE cases[] = {
        { MD_CTRL + 'S', HK_ACCELERATOR, "Save\tCtrl+S" },
        { MD_CTRL + 'S', HK_COMMENT, "Save (Ctrl+S)" },
        { MD_CTRL + 'S', 2, "Save" },
        { 0, HK_ACCELERATOR, "Save" },
        { 0, HK_COMMENT, "Save" },
        { 500, HK_ACCELERATOR, "Save\t<unknown>" },
    };

    for( const CASE& c : cases )
        EXPECT_EQ( AppendHotkeyToText( wxS( "Save" ), c.code, c.style ), wxString( c.expected ) )
                << c.code << " style " << c.style;
}


TEST_F( HotkeyFile, WritesSortedLinesByteForByteAndReadsThemBack )
{
    // The actions are created out of order so that the sorting shows in the file.
    KEYED_ACTION zeta( "test.Zeta.last", MD_CTRL + 'Z', 0 );
    KEYED_ACTION both( "test.Alpha.both", WXK_F5, MD_SHIFT + WXK_F5 );
    KEYED_ACTION altOnly( "test.Alpha.altOnly", 0, MD_ALT + 'A' );
    KEYED_ACTION none( "test.Alpha.none", 0, 0 );
    KEYED_ACTION unknown( "test.Beta.unknown", -1, 0 );
    KEYED_ACTION upper( "Test.Upper", MD_CTRL + 'U', 0 );

    // Holds pointers to the locals above; they are used again below to apply the file.
    std::vector<TOOL_ACTION*> actions = { &zeta.action, &both.action,    &altOnly.action,
                                          &none.action, &unknown.action, &upper.action };

    // 1 means the file was written; the failure test below expects 0.
    ASSERT_EQ( WriteHotkeyFile( actions ), 1 );

    // Each line is name, primary and alternate key with a tab between them, and both tabs stay
    // when a key is missing. Names sort by byte value, so "Test.Upper" comes before the lower-case
    // "test." names.
    EXPECT_EQ( ReadTextFile( UserFile() ), "Test.Upper\tCtrl+U\t\n"
                                           "test.Alpha.altOnly\t\tAlt+A\n"
                                           "test.Alpha.both\tF5\tShift+F5\n"
                                           "test.Alpha.none\t\t\n"
                                           "test.Beta.unknown\tCtrl+Alt+Shift+Meta+Win+AltGr+<unknown>\t\n"
                                           "test.Zeta.last\tCtrl+Z\t\n" );

    HOTKEY_MAP read;
    ReadHotkeyFile( wxEmptyString, read );

    // The empty fields come back as 0 and the long unknown text as -1, so saving and reading lose
    // nothing here.
    const HOTKEY_MAP expected = {
        { "Test.Upper", { MD_CTRL + 'U', 0 } },
        { "test.Alpha.altOnly", { 0, MD_ALT + 'A' } },
        { "test.Alpha.both", { WXK_F5, MD_SHIFT + WXK_F5 } },
        { "test.Alpha.none", { 0, 0 } },
        { "test.Beta.unknown", { -1, 0 } },
        { "test.Zeta.last", { MD_CTRL + 'Z', 0 } },
    };
    EXPECT_EQ( read, expected );

    // Applying the file gives every action the keys it was saved with.
    for( TOOL_ACTION* action : actions )
        action->SetHotKey( MD_META + 'M', MD_META + 'N' );

    ApplyHotkeyFileToActions( wxEmptyString, actions );
    // Every action held Meta+M just before, so this 0 proves that an empty field in the file
    // clears a key instead of being skipped.
    EXPECT_EQ( altOnly.action.GetHotKey(), 0 );
    EXPECT_EQ( altOnly.action.GetHotKeyAlt(), MD_ALT + 'A' );
    EXPECT_EQ( both.action.GetHotKey(), WXK_F5 );
    EXPECT_EQ( both.action.GetHotKeyAlt(), MD_SHIFT + WXK_F5 );
    EXPECT_EQ( unknown.action.GetHotKey(), -1 );
}


TEST_F( HotkeyFile, WritingMergesIntoTheExistingFile )
{
    // The old file uses CR LF line ends and is not sorted. It holds two entries for actions that
    // are not passed to the writer and one for an action that is.
    ASSERT_TRUE( WriteTextFile( UserFile(), "other.Module.keep\tCtrl+K\tCtrl+Shift+K\r\n"
                                            "test.Alpha.both\tF1\t\r\n"
                                            "other.Module.altOnly\t\tF6\r\n" ) );

    KEYED_ACTION both( "test.Alpha.both", WXK_F5, MD_SHIFT + WXK_F5 );
    KEYED_ACTION added( "test.Alpha.added", MD_CTRL + 'D', 0 );

    // Only two actions are passed. The entries of "other.Module" must survive, because the writer
    // may know only part of the actions in the file.
    ASSERT_EQ( WriteHotkeyFile( { &both.action, &added.action } ), 1 );

    // "test.Alpha.both" changes from F1 to F5 with a new alternate, "added" is new, and the old
    // lines are rewritten in sorted order with plain LF ends.
    EXPECT_EQ( ReadTextFile( UserFile() ), "other.Module.altOnly\t\tF6\n"
                                           "other.Module.keep\tCtrl+K\tCtrl+Shift+K\n"
                                           "test.Alpha.added\tCtrl+D\t\n"
                                           "test.Alpha.both\tF5\tShift+F5\n" );
}


TEST_F( HotkeyFile, ReadsCrLfLinesAndOddEntries )
{
    // The list mixes complete lines with short, long, blank, nameless, unknown and repeated ones.
    // The reader must get through all of them without dropping the good lines in between.
    const std::string lines[] = {
        "a.b.primaryOnly\tF5\t",
        "a.b.noAltField\tF5",
        "a.b.altOnly\t\tF5",
        "",
        "\tF2\tF3",
        "a.b.extra\tF2\tF3\tF4",
        "a.b.unknown\tBogus\tCtrl+Bogus",
        "a.b.twice\tF7\t",
        "a.b.twice\tF8\t",
        "a.b.nameOnly",
    };

    // The same lines are joined with both line ends, so one expected map serves for every variant.
    std::string lf;
    std::string crlf;

    for( const std::string& line : lines )
    {
        lf += line + "\n";
        crlf += line + "\r\n";
    }

    // The blank line and the one without a name leave no entry. A missing field reads as 0, a
    // fourth field is ignored, and an unknown key gives -1. Of the two "twice" lines the later
    // one, F8, wins.
    const HOTKEY_MAP expected = {
        { "kept.Entry.fromBefore", { 1, 2 } },
        { "a.b.primaryOnly", { WXK_F5, 0 } },
        { "a.b.noAltField", { WXK_F5, 0 } },
        { "a.b.altOnly", { 0, WXK_F5 } },
        { "a.b.extra", { WXK_F2, WXK_F3 } },
        { "a.b.unknown", { -1, -1 } },
        { "a.b.twice", { WXK_F8, 0 } },
        { "a.b.nameOnly", { 0, 0 } },
    };

    // In the "bom" variant a UTF-8 byte order mark precedes the first name and must not become
    // part of "a.b.primaryOnly".
    const std::pair<const char*, std::string> variants[] = {
        { "lf", lf },
        { "crlf", crlf },
        { "bom", "\xEF\xBB\xBF" + crlf },
    };

    for( const auto& [what, content] : variants )
    {
        wxString path = m_dir.File( wxString::FromUTF8( what ) + wxS( ".hotkeys" ) );
        ASSERT_TRUE( WriteTextFile( path, content ) );

        // The map starts filled to show that reading merges. "kept" is not in the file and stays,
        // while "twice" goes from 3 and 4 to F8 and 0, so the alternate is replaced too.
        HOTKEY_MAP read = { { "kept.Entry.fromBefore", { 1, 2 } }, { "a.b.twice", { 3, 4 } } };
        ReadHotkeyFile( path, read );
        EXPECT_EQ( read, expected ) << what;
    }
}


TEST_F( HotkeyFile, MissingOrUnreadableFilesChangeNothing )
{
    HOTKEY_MAP map = { { "a.b.c", { 1, 2 } } };

    // The fixture makes only the settings folder, so the default file is absent here. The next two
    // calls try a named file that does not exist and a folder in place of a file.
    ReadHotkeyFile( wxEmptyString, map );
    ReadHotkeyFile( m_dir.File( wxS( "absent.hotkeys" ) ), map );
    ReadHotkeyFile( m_dir.Path(), map );
    EXPECT_EQ( map, ( HOTKEY_MAP{ { "a.b.c", { 1, 2 } } } ) );

    KEYED_ACTION action( "a.b.c", WXK_F3, 0 );
    // With no file to apply, the action keeps F3 instead of having its key cleared.
    ApplyHotkeyFileToActions( wxEmptyString, { &action.action } );
    EXPECT_EQ( action.action.GetHotKey(), WXK_F3 );
}


TEST_F( HotkeyFile, WriteReportsAFileThatCannotBeWritten )
{
    // A folder where the file should be cannot be opened for writing.
    ASSERT_TRUE( wxFileName::Mkdir( UserFile(), 0700 ) );

    KEYED_ACTION action( "test.Alpha.both", WXK_F5, 0 );
    EXPECT_EQ( WriteHotkeyFile( { &action.action } ), 0 );

    // So does a settings folder that does not exist.
    SCOPED_ENV elsewhere( wxS( "XDG_CONFIG_HOME" ), m_dir.File( wxS( "missing/folder" ) ) );
    // Neither "missing" nor "folder" exists, and the writer does not build that chain of folders
    // itself.
    EXPECT_EQ( WriteHotkeyFile( { &action.action } ), 0 );
}


TEST_F( HotkeyFile, LegacyFilesGiveOldNamesAndCodes )
{
    // The reader skips the comment, the section header and words other than "shortcut". Leading
    // and repeated spaces are accepted, and so is a quoted key. An open quote takes the rest of
    // its line, and nothing after "$Endlist" counts.
    ASSERT_TRUE( WriteTextFile( FileIn( wxS( "Tesmor" ) ), "# hot keys of the schematic editor\n"
                                                          "[common]\n"
                                                          "shortcut F1 \"Zoom In\"\n"
                                                          "  shortcut   Ctrl+S   \"Save Schematic\"\r\n"
                                                          "shortcut \"Shift+F3\" \"Find Previous\"\n"
                                                          "notashortcut F2 \"Not Read\"\n"
                                                          "shortcut Bogus \"Unknown Key\"\n"
                                                          "shortcut Del \"Open Quote\n"
                                                          "shortcut F4 \"Zoom In\"\n"
                                                          "$Endlist\n"
                                                          "shortcut F9 \"After The End\"\n" ) );

    // "Zoom In" appears with F1 and then F4, and the later key stays. "earlier" was in the map
    // before the call, so reading adds to the map and does not replace it.
    const std::map<std::string, int> expected = {
        { "earlier", 5 },
        { "Zoom In", WXK_F4 },
        { "Save Schematic", MD_CTRL + 'S' },
        { "Find Previous", MD_SHIFT + WXK_F3 },
        { "Unknown Key", -1 },
        { "Open Quote", WXK_DELETE },
    };

    // All three section names lead to the one "Tesmor" file and so to the same result.
    for( const char* section : { "SchematicFrame", "LibeditFrame", "Tesmor" } )
    {
        std::map<std::string, int> read = { { "earlier", 5 } };
        EXPECT_TRUE( ReadLegacyHotkeySections( section, read ) ) << section;
        EXPECT_EQ( read, expected ) << section;
    }

    // Section names are compared exactly; the board editor's file does not exist.
    for( const char* section : { "schematicframe", "PcbFrame", "ModEditFrame" } )
    {
        std::map<std::string, int> read = { { "earlier", 5 } };
        EXPECT_FALSE( ReadLegacyHotkeySections( section, read ) ) << section;
        // A failed read must leave the map with just the entry it had.
        EXPECT_EQ( read.size(), 1u ) << section;
    }
}


TEST_F( HotkeyFile, LegacySingleLineFormAndEmptyFile )
{
    ASSERT_TRUE( WriteTextFile( FileIn( wxS( "Glenvo" ) ),
                                "Keys=shortcut F1 \"Glued To Keys\"\\nshortcut F2 \"Second\"\\n"
                                "shortcut Ctrl+Home \"Third\"\\n$Endlist\\nshortcut F3 \"Gone\"" ) );

    std::map<std::string, int> read;
    EXPECT_TRUE( ReadLegacyHotkeyFile( wxS( "Glenvo" ), read ) );
    // The first shortcut is stuck to "Keys=" and so is not read as an entry; "Gone" comes after
    // the end mark.
    EXPECT_EQ( read, ( std::map<std::string, int>{ { "Second", WXK_F2 }, { "Third", MD_CTRL + WXK_HOME } } ) );

    ASSERT_TRUE( WriteTextFile( FileIn( wxS( "Pagrin" ) ), "" ) );
    // Reading merges, so the entries of the first file have to go before the map can be checked
    // for emptiness.
    read.clear();
    // An empty file still counts as read. Only a file that cannot be opened gives false.
    EXPECT_TRUE( ReadLegacyHotkeyFile( wxS( "Pagrin" ), read ) );
    EXPECT_TRUE( read.empty() );
}
