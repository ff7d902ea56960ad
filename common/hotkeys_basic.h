#ifndef HOTKEYS_BASIC_H
#define HOTKEYS_BASIC_H

#include <map>
#include <string>
#include <utility>
#include <vector>

#include <wx/string.h>

class TOOL_ACTION;

/// How AppendHotkeyToText shows the key.
enum HOTKEY_TEXT_STYLE
{
    HK_ACCELERATOR = 0, ///< a tab and the key: a menu accelerator
    HK_COMMENT = 1      ///< the key in parentheses after a blank
};

/// Hot key code of a text such as "Ctrl+Shift+F5"; -1 for a key name that no table row holds.
/// Modifier prefixes are case-sensitive, key names are not.
int KeyTextToCode( const wxString& aKeyText );

/// Text of a hot key code. aIsFound, when given, tells whether the key part has a name; it is left
/// alone for the bare modifier keys.
wxString KeyCodeToText( int aKeycode, bool* aIsFound = nullptr );

/// aText with the hot key appended in aStyle (a HOTKEY_TEXT_STYLE); unchanged when the key has no
/// text.
wxString AppendHotkeyToText( const wxString& aText, int aHotKey, int aStyle );

/// Adds or overwrites one entry (primary, alternate) per line of the file; an empty name reads the
/// user's hot key file. A missing or unreadable file leaves the map as it was.
void ReadHotkeyFile( const wxString& aFileName, std::map<std::string, std::pair<int, int>>& aHotKeys );

/// Sets the keys stored in the file (empty name: the user's file) on the actions that it names.
void ApplyHotkeyFileToActions( const wxString& aFileName, const std::vector<TOOL_ACTION*>& aActions );

/// Writes the current keys of aActions into the user's hot key file, keeping the entries of other
/// actions already in it. Returns 1 when the file was written, 0 when it could not be.
int WriteHotkeyFile( const std::vector<TOOL_ACTION*>& aActions );

/// Reads the older hot key file aFileName (in the user settings folder, with the hot key file
/// extension) into aHotKeys, old command name to code. False when it is missing or unreadable.
bool ReadLegacyHotkeyFile( const wxString& aFileName, std::map<std::string, int>& aHotKeys );

/// ReadLegacyHotkeyFile for the file that held the old configuration section aSectionName.
bool ReadLegacyHotkeySections( const wxString& aSectionName, std::map<std::string, int>& aHotKeys );

#endif
