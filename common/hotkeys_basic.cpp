/*
 * Translates hot key codes to text and back, and keeps hot keys in files. A code is one int, a key
 * number combined with modifier bits, and one table of key names serves both directions. The
 * user's file has one line per action with its name, primary and alternate key separated by tabs;
 * ReadHotkeyFile turns it into a map, which ApplyHotkeyFileToActions sets on actions and
 * WriteHotkeyFile updates and writes back whole. The legacy readers parse an older line format,
 * with a single key per command, into a map of their own.
 */
#include <hotkeys_basic.h>

#include <wx/defs.h>
#include <wx/convauto.h>
#include <wx/ffile.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/tokenzr.h>

#include <file_extensions.h>
#include <paths.h>
#include <tool/tool_action.h>
#include <tool/tool_event.h>

namespace
{
struct KEY_NAME
{
    wxString name;
    int      code;
};

/// Names of the keys that are not a printable character, searched from the top both ways. The
/// empty row makes code 0 and the empty text meet.
const std::vector<KEY_NAME>& keyNames()
{
    // Built on the first call and then shared, so the returned reference stays valid for the rest
    // of the run.
    static const std::vector<KEY_NAME> table = []()
    {
        std::vector<KEY_NAME> rows;

        // Relies on the function key codes being consecutive: i = 4 gives the name "F5" and the
        // code WXK_F1 + 4.
        for( int i = 0; i < 24; ++i )
            rows.push_back( { wxString::Format( wxS( "F%d" ), i + 1 ), WXK_F1 + i } );

        rows.push_back( { wxS( "Esc" ), WXK_ESCAPE } );
        rows.push_back( { wxS( "Del" ), WXK_DELETE } );
        rows.push_back( { wxS( "Tab" ), WXK_TAB } );
        rows.push_back( { wxS( "Back" ), WXK_BACK } );
        rows.push_back( { wxS( "Ins" ), WXK_INSERT } );
        rows.push_back( { wxS( "Home" ), WXK_HOME } );
        rows.push_back( { wxS( "End" ), WXK_END } );
        rows.push_back( { wxS( "PgUp" ), WXK_PAGEUP } );
        rows.push_back( { wxS( "PgDn" ), WXK_PAGEDOWN } );
        rows.push_back( { wxS( "Up" ), WXK_UP } );
        rows.push_back( { wxS( "Down" ), WXK_DOWN } );
        rows.push_back( { wxS( "Left" ), WXK_LEFT } );
        rows.push_back( { wxS( "Right" ), WXK_RIGHT } );
        rows.push_back( { wxS( "Return" ), WXK_RETURN } );
        rows.push_back( { wxS( "Space" ), WXK_SPACE } );

        for( int i = 0; i < 10; ++i )
            rows.push_back( { wxString::Format( wxS( "Num Pad %d" ), i ), WXK_NUMPAD0 + i } );

        rows.push_back( { wxS( "Num Pad +" ), WXK_NUMPAD_ADD } );
        rows.push_back( { wxS( "Num Pad -" ), WXK_NUMPAD_SUBTRACT } );
        rows.push_back( { wxS( "Num Pad *" ), WXK_NUMPAD_MULTIPLY } );
        rows.push_back( { wxS( "Num Pad /" ), WXK_NUMPAD_DIVIDE } );
        rows.push_back( { wxS( "Num Pad ." ), WXK_NUMPAD_SEPARATOR } );
        rows.push_back( { wxS( "Num Pad Enter" ), WXK_NUMPAD_ENTER } );

        for( int i = 0; i < 4; ++i )
            rows.push_back( { wxString::Format( wxS( "Num Pad F%d" ), i + 1 ), WXK_NUMPAD_F1 + i } );

        // Thanks to this row an empty field in a hot key file reads as 0, no key, rather than as
        // an unknown name, and 0 is written as an empty field.
        rows.push_back( { wxEmptyString, 0 } );

        // Mouse gestures, not keys.
        rows.push_back( { wxS( "Click" ), 400 } );
        rows.push_back( { wxS( "DblClick" ), 401 } );
        rows.push_back( { wxS( "Wheel" ), 402 } );

        return rows;
    }();

    return table;
}

// Reading accepts more spellings than writing produces: "Cmd+" and "Ctrl+" share one bit, as do
// "Super+" and "Win+", so "Cmd+S" is written back as "Ctrl+S".
struct MODIFIER_PREFIX
{
    const wxChar* text;
    int           bit;
};

/// Prefixes read, tried in this order.
const MODIFIER_PREFIX readPrefixes[] = {
    { wxS( "Ctrl+" ), MD_CTRL },   { wxS( "Cmd+" ), MD_CTRL },   { wxS( "Alt+" ), MD_ALT },
    { wxS( "Shift+" ), MD_SHIFT }, { wxS( "Meta+" ), MD_META },  { wxS( "Win+" ), MD_SUPER },
    { wxS( "Super+" ), MD_SUPER }, { wxS( "AltGr+" ), MD_ALTGR },
};

/// Prefixes written, in this order.
const MODIFIER_PREFIX writePrefixes[] = {
    { wxS( "Ctrl+" ), MD_CTRL },  { wxS( "Alt+" ), MD_ALT },   { wxS( "Shift+" ), MD_SHIFT },
    { wxS( "Meta+" ), MD_META },  { wxS( "Win+" ), MD_SUPER }, { wxS( "AltGr+" ), MD_ALTGR },
};

// Negative, to stay distinct from 0, which means that there is no key.
const int KEY_NOT_FOUND = -1;


wxString hotkeyFilePath( const wxString& aName )
{
    return wxFileName( PATHS::GetUserSettingsPath(), aName, wxString::FromUTF8( FILEEXT::HotkeyFileExtension ) )
            .GetFullPath();
}


wxString userHotkeyFilePath()
{
    return hotkeyFilePath( wxS( "user" ) );
}
} // namespace


int KeyTextToCode( const wxString& aKeyText )
{
    wxString key = aKeyText;
    int      modifiers = 0;
    bool     foundPrefix = true;

    // Each round strips one prefix and then starts again at the top of the list, so prefixes may
    // come in any order. "Ctrl+Shift+F5" loses "Ctrl+", then "Shift+"; the third round finds
    // nothing and leaves "F5" for the lookup below.
    while( foundPrefix )
    {
        foundPrefix = false;

        for( const MODIFIER_PREFIX& prefix : readPrefixes )
        {
            wxString rest;

            if( key.StartsWith( prefix.text, &rest ) )
            {
                modifiers |= prefix.bit;
                key = rest;
                foundPrefix = true;
                break;
            }
        }
    }

    // A single visible character is its own code, so "Ctrl++" ends as a plus sign with MD_CTRL.
    // The blank (32) lies outside the range and goes by its name, "Space". Adding the modifiers
    // works because their bits are kept apart from the key number.
    if( key.length() == 1 && key[0] >= 33 && key[0] <= 126 )
        return static_cast<int>( key[0].GetValue() ) + modifiers;

    for( const KEY_NAME& row : keyNames() )
    {
        if( key.CmpNoCase( row.name ) == 0 )
            return row.code + modifiers;
    }

    return KEY_NOT_FOUND;
}


wxString KeyCodeToText( int aKeycode, bool* aIsFound )
{
    // These codes are keys in their own right, not modifier bits. They return before aIsFound is
    // written, so a caller must set its flag beforehand.
    switch( aKeycode )
    {
    case WXK_CONTROL: return wxS( "Ctrl" );
    case WXK_SHIFT: return wxS( "Shift" );
    case WXK_ALT: return wxS( "Alt" );
    default: break;
    }

    wxString text;

    for( const MODIFIER_PREFIX& prefix : writePrefixes )
    {
        if( aKeycode & prefix.bit )
            text += prefix.text;
    }

    // Without the modifier bits, what remains can be compared with the character range and the
    // table.
    int  key = aKeycode & ~MD_MODIFIER_MASK;
    bool found = false;

    if( key >= 33 && key <= 126 )
    {
        text += static_cast<wxChar>( key );
        found = true;
    }
    else
    {
        for( const KEY_NAME& row : keyNames() )
        {
            if( row.code == key )
            {
                text += row.name;
                found = true;
                break;
            }
        }

        // The prefixes already written stay in front, as in "Ctrl+<unknown>"; KeyTextToCode does
        // not read this text back as a key.
        if( !found )
            text += wxS( "<unknown>" );
    }

    if( aIsFound )
        *aIsFound = found;

    return text;
}


wxString AppendHotkeyToText( const wxString& aText, int aHotKey, int aStyle )
{
    wxString text = aText;
    wxString keyname = KeyCodeToText( aHotKey );

    // Code 0 has an empty text, so a command without a key keeps its plain label in either style.
    if( keyname.IsEmpty() )
        return text;

    switch( aStyle )
    {
    // With "Save" and Ctrl+S this style gives "Save", a tab and "Ctrl+S", the form in which
    // wxWidgets menus expect an accelerator; HK_COMMENT gives "Save (Ctrl+S)".
    case HK_ACCELERATOR:
        if( aHotKey != 0 )
            text << wxS( "\t" ) << keyname;

        break;

    case HK_COMMENT: text << wxS( " (" ) << keyname << wxS( ")" ); break;

    default: break;
    }

    return text;
}


void ReadHotkeyFile( const wxString& aFileName, std::map<std::string, std::pair<int, int>>& aHotKeys )
{
    wxString path = aFileName.IsEmpty() ? userHotkeyFilePath() : aFileName;

    if( !wxFileName::FileExists( path ) )
        return;

    wxString text;

    {
        // Silences wxWidgets' own error messages until the end of the block, where the file is
        // closed as well.
        wxLogNull quiet;
        wxFFile   file( path, "rb" );

        if( !file.IsOpened() || !file.ReadAll( &text, wxConvAuto() ) )
            return;
    }

    // A carriage return left at the end of a line would become part of its last field, and "F5"
    // followed by one matches no key name.
    text.Replace( wxS( "\r\n" ), wxS( "\n" ) );

    wxStringTokenizer lines( text, wxS( "\n" ), wxTOKEN_STRTOK );

    // The tokenizer skips empty lines. In wxSplit the null character as escape turns escaping off,
    // so a backslash used as a key is read literally.
    while( lines.HasMoreTokens() )
    {
        // Fields keep their place: a line with only an alternate key has an empty primary field.
        wxArrayString fields = wxSplit( lines.GetNextToken(), '\t', '\0' );

        if( fields.IsEmpty() || fields[0].IsEmpty() )
            continue;

        // A line may stop early: a missing column counts as no key, just like an empty one.
        int primary = fields.size() > 1 ? KeyTextToCode( fields[1] ) : 0;
        int alternate = fields.size() > 2 ? KeyTextToCode( fields[2] ) : 0;

        // When a name occurs twice, the later line wins.
        aHotKeys[fields[0].ToStdString()] = std::make_pair( primary, alternate );
    }
}


void ApplyHotkeyFileToActions( const wxString& aFileName, const std::vector<TOOL_ACTION*>& aActions )
{
    std::map<std::string, std::pair<int, int>> hotKeys;

    ReadHotkeyFile( aFileName, hotKeys );

    for( TOOL_ACTION* action : aActions )
    {
        auto it = hotKeys.find( action->GetName() );

        // Actions that the file does not name keep their keys, so a missing file changes nothing.
        if( it != hotKeys.end() )
            action->SetHotKey( it->second.first, it->second.second );
    }
}


int WriteHotkeyFile( const std::vector<TOOL_ACTION*>& aActions )
{
    wxString                                    path = userHotkeyFilePath();
    std::map<std::string, std::pair<int, int>> hotKeys;

    // Keys of actions that are not loaded now stay in the file.
    ReadHotkeyFile( path, hotKeys );

    // Runs after the file was read, so the current keys replace the stored ones of the same name.
    for( const TOOL_ACTION* action : aActions )
        hotKeys[action->GetName()] = std::make_pair( action->GetHotKey(), action->GetHotKeyAlt() );

    std::string content;

    // The map is sorted, so the lines come out in order of action name. A command with no
    // alternate key still gets its second tab, followed by an empty field.
    for( const auto& [name, keys] : hotKeys )
    {
        content += name;
        content += '\t';
        content += KeyCodeToText( keys.first ).utf8_string();
        content += '\t';
        content += KeyCodeToText( keys.second ).utf8_string();
        content += '\n';
    }

    wxLogNull quiet;
    // Opening for writing empties the file at once, which is why the old entries are read and the
    // whole content is built before this point.
    wxFFile   file( path, "wb" );

    if( !file.IsOpened() )
        return 0;

    bool written = file.Write( content.data(), content.size() ) == content.size();
    // The call stands to the left of the test so that flushing and closing happen even after a
    // failed write; a full disk may show only in these steps.
    written = file.Flush() && written;
    written = file.Close() && written;

    return written ? 1 : 0;
}


bool ReadLegacyHotkeyFile( const wxString& aFileName, std::map<std::string, int>& aHotKeys )
{
    wxString path = hotkeyFilePath( aFileName );

    if( !wxFileName::FileExists( path ) )
        return false;

    std::string bytes;

    {
        wxLogNull quiet;
        wxFFile   file( path, "rb" );

        if( !file.IsOpened() )
            return false;

        char   buffer[4096];
        size_t count;

        while( ( count = file.Read( buffer, sizeof( buffer ) ) ) > 0 )
            bytes.append( buffer, count );
    }

    wxString text = wxString::FromUTF8( bytes );

    // In a text that starts this way the line ends are spelled as a backslash and an n; they
    // become real line ends so that the tokenizer below can split it.
    if( text.StartsWith( wxS( "Keys=" ) ) )
        text.Replace( wxS( "\\n" ), wxS( "\n" ) );

    const wxString wordSeparators = wxS( " \t\r\n" );
    // The double quote counts as a separator here, so a key is read with or without quotes around
    // it.
    const wxString keySeparators = wxS( "\"\r\n\t " );

    wxStringTokenizer lines( text, wxS( "\r\n" ), wxTOKEN_STRTOK );

    while( lines.HasMoreTokens() )
    {
        wxString line = lines.GetNextToken();
        size_t   wordStart = line.find_first_not_of( wordSeparators );

        if( wordStart == wxString::npos )
            continue;

        size_t   wordEnd = line.find_first_of( wordSeparators, wordStart );
        wxString word = line.substr( wordStart, wordEnd == wxString::npos ? wxString::npos : wordEnd - wordStart );

        if( word.StartsWith( wxS( "#" ) ) || word.StartsWith( wxS( "[" ) ) )
            continue;

        // Whatever follows this word is ignored.
        if( word == wxS( "$Endlist" ) )
            break;

        if( word != wxS( "shortcut" ) )
            continue;

        // Take the line: shortcut "Ctrl+S" "Save". The first word ends at 8, so rest starts at the
        // first quote. The key runs from 1 to 7 and gives Ctrl+S; what is left is a blank and
        // "Save", whose quotes at 1 and 6 enclose the four letters of the name.
        wxString rest = wordEnd == wxString::npos ? wxString() : line.substr( wordEnd + 1 );
        wxString keyText;
        size_t   keyStart = rest.find_first_not_of( keySeparators );

        if( keyStart != wxString::npos )
        {
            size_t keyEnd = rest.find_first_of( keySeparators, keyStart );

            keyText = rest.substr( keyStart, keyEnd == wxString::npos ? wxString::npos : keyEnd - keyStart );
            // Skipping one character past the key drops its closing quote, which would otherwise
            // be taken for the opening quote of the command name.
            rest = keyEnd == wxString::npos ? wxString() : rest.substr( keyEnd + 1 );
        }
        else
        {
            rest.clear();
        }

        wxString commandName;
        size_t   open = rest.find( '"' );

        if( open != wxString::npos )
        {
            size_t close = rest.find( '"', open + 1 );
            // Without a closing quote the name runs to the end of the line.
            commandName = rest.substr( open + 1, close == wxString::npos ? wxString::npos : close - open - 1 );
        }

        aHotKeys[commandName.ToStdString()] = KeyTextToCode( keyText );
    }

    return true;
}


bool ReadLegacyHotkeySections( const wxString& aSectionName, std::map<std::string, int>& aHotKeys )
{
    wxString fileName = aSectionName;

    // Two pairs of sections share one file each; any other section name serves as the file name
    // itself.
    if( aSectionName == wxS( "LibeditFrame" ) || aSectionName == wxS( "SchematicFrame" ) )
        fileName = wxS( "Tesmor" );
    else if( aSectionName == wxS( "PcbFrame" ) || aSectionName == wxS( "ModEditFrame" ) )
        fileName = wxS( "Brayce" );

    return ReadLegacyHotkeyFile( fileName, aHotKeys );
}
