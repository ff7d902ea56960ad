/*
 * Builds the rows of a hotkey list from tool actions, grouped in titled sections, and keeps edited
 * keys apart from the actions until they are saved. Init fills the sections, and the other list
 * methods work on what it left there. GetSections hands the entries out by reference, so edits
 * land in them directly; SaveAllHotkeys copies the keys to the actions, and the two reset methods
 * load them back from the actions. Entries hold plain pointers, so the actions must outlive them.
 */
#include <hotkeys/hotkey_store.h>

#include <map>
#include <span>
#include <string>

#include <wx/defs.h>
#include <wx/translation.h>

#include <advanced_config.h>
#include <tool/tool_action.h>
#include <tool/tool_event.h>

/// An action that is only listed: it joins no action list, so nothing runs it. Its default keys
/// stay 0.
class FIXED_KEY_ACTION : public TOOL_ACTION
{
public:
    FIXED_KEY_ACTION( const char* aLabel, int aHotkey, int aHotkeyAlt = 0 ) :
            TOOL_ACTION()
    {
        // Translated once, on construction. The tables below are built on first use and keep the
        // language in force at that moment.
        TOOL_ACTION::m_friendlyName = wxGetTranslation( aLabel );
        SetHotKey( aHotkey, aHotkeyAlt );
    }
};


namespace
{
// Mouse gestures get key codes of their own, so that they combine with modifier flags as a key
// does: MD_SHIFT + KEY_CLICK.
constexpr int KEY_CLICK = 400;
constexpr int KEY_DCLICK = 401;
constexpr int KEY_WHEEL = 402;

/// Mouse and keyboard gestures whose keys cannot be changed; built once, live for the run.
std::span<FIXED_KEY_ACTION> gestureActions()
{
    // Static because the returned span, and the entries made from it, point into this array.
    static FIXED_KEY_ACTION actions[] = {
        { wxTRANSLATE( "Accept Autocomplete" ), WXK_RETURN, WXK_NUMPAD_ENTER },
        { wxTRANSLATE( "Cancel Autocomplete" ), WXK_ESCAPE },
        { wxTRANSLATE( "Toggle Checkbox" ), WXK_SPACE },
        { wxTRANSLATE( "Pan Left/Right" ), MD_CTRL + KEY_WHEEL },
        { wxTRANSLATE( "Pan Up/Down" ), MD_SHIFT + KEY_WHEEL },
        { wxTRANSLATE( "Finish Drawing" ), KEY_DCLICK },
        { wxTRANSLATE( "Add to Selection" ), MD_SHIFT + KEY_CLICK },
        { wxTRANSLATE( "Highlight Net" ), MD_CTRL + KEY_CLICK },
        { wxTRANSLATE( "Remove from Selection" ), MD_CTRL + MD_SHIFT + KEY_CLICK },
        { wxTRANSLATE( "Ignore Grid Snaps" ), MD_CTRL },
        { wxTRANSLATE( "Ignore Other Snaps" ), MD_SHIFT },
    };

    return actions;
}

/// Commands of the common section that no action of this program carries.
std::span<FIXED_KEY_ACTION> fixedCommonActions()
{
    // Static for the same reason as the gestures: entries keep pointers to these actions.
    static FIXED_KEY_ACTION actions[] = {
        { wxTRANSLATE( "Close" ), MD_CTRL + 'W' },
        { wxTRANSLATE( "Quit" ), MD_CTRL + 'Q' },
    };

    return actions;
}

const char* const COMMON_PREFIX = "common";

/// Translated title of the section of action names beginning with aPrefix.
wxString sectionTitle( const wxString& aPrefix )
{
    // wxTRANSLATE only marks a title for the translation catalogue. The map keeps the source text,
    // and the translation is looked up on each call.
    static const std::map<wxString, wxString> titles = {
        { wxS( "common" ), wxTRANSLATE( "Common" ) },
        { wxS( "orvil" ), wxTRANSLATE( "Project Manager" ) },
        { wxS( "tesmor" ), wxTRANSLATE( "Schematic Editor" ) },
        { wxS( "brayce" ), wxTRANSLATE( "PCB Editor" ) },
        { wxS( "pagrin" ), wxTRANSLATE( "Drawing Sheet Editor" ) },
        { wxS( "3DViewer" ), wxTRANSLATE( "3D Viewer" ) },
        { wxS( "glenvo" ), wxTRANSLATE( "Gerber Viewer" ) },
    };

    auto it = titles.find( aPrefix );

    // An unknown prefix serves as its own title, so its actions still get a section.
    if( it == titles.end() )
        return aPrefix;

    return wxGetTranslation( it->second );
}

/// Zone display modes that only the advanced configuration offers.
bool isHiddenZoneDisplayAction( const std::string& aName )
{
    return aName == "brayce.Control.zoneDisplayOutlines"
           || aName == "brayce.Control.zoneDisplayTesselation";
}
} // namespace


// Copies the action's keys, so that editing the row leaves the action alone until SaveAllHotkeys.
HOTKEY_ENTRY::HOTKEY_ENTRY( TOOL_ACTION* aAction ) :
        m_actions( { aAction } ),
        m_editKey( aAction->GetHotKey() ),
        m_editKeyAlt( aAction->GetHotKeyAlt() )
{
}


HOTKEY_STORE::HOTKEY_STORE() = default;


void HOTKEY_STORE::Init( std::vector<TOOL_ACTION*> aActionsList, bool aIncludeReadOnlyCmds )
{
    // Keyed by the full name, so that actions sharing a name meet in one row. The order is by
    // bytes, which puts names with the same prefix and dot next to each other; the section change
    // below relies on that. It also puts "3DViewer" before "brayce", and "brayce" before "common".
    std::map<std::string, HOTKEY_ENTRY> masterMap;
    bool showZoneModes = ADVANCED_CFG::GetCfg().m_ExtraZoneDisplayModes;

    for( TOOL_ACTION* action : aActionsList )
    {
        // Actions without a friendly name are internal and get no row.
        if( action->GetFriendlyName().IsEmpty() )
            continue;

        if( !showZoneModes && isHiddenZoneDisplayAction( action->GetName() ) )
            continue;

        // The first action of a name creates the entry here; later ones join it.
        HOTKEY_ENTRY& entry = masterMap[action->GetName()];
        entry.m_actions.push_back( action );

        // The first action of the name that has a primary key decides the row's keys.
        if( entry.m_editKey == 0 )
        {
            // Both keys come from the same action. If the first of two has no key and the second
            // has Ctrl+A, the row shows Ctrl+A, and saving gives it to both.
            entry.m_editKey = action->GetHotKey();
            entry.m_editKeyAlt = action->GetHotKeyAlt();
        }
    }

    m_sections.clear();

    wxString        currentPrefix;
    HOTKEY_SECTION* currentSection = nullptr;

    for( const auto& [name, entry] : masterMap )
    {
        // The list is not empty: an entry enters the map only together with an action.
        TOOL_ACTION* action = entry.m_actions.front();
        wxString     prefix = GetActionPrefix( action );

        if( !currentSection || prefix != currentPrefix )
        {
            // Growing m_sections may move its elements, so the pointer holds only until the next
            // emplace_back, which replaces it.
            currentSection = &m_sections.emplace_back();
            currentPrefix = prefix;
            currentSection->m_title = GetSectionName( action );

            // Added when the section is opened, so Close and Quit stand before its other rows. If
            // no listed action has the common prefix, there is no such section and they are left
            // out.
            if( aIncludeReadOnlyCmds && prefix == COMMON_PREFIX )
            {
                for( FIXED_KEY_ACTION& fixed : fixedCommonActions() )
                    currentSection->m_entries.emplace_back( &fixed );
            }
        }

        currentSection->m_entries.push_back( entry );
    }

    if( aIncludeReadOnlyCmds )
    {
        HOTKEY_SECTION& gestures = m_sections.emplace_back();
        gestures.m_title = _( "Gestures" );

        for( FIXED_KEY_ACTION& gesture : gestureActions() )
            gestures.m_entries.emplace_back( &gesture );
    }
}


std::vector<HOTKEY_SECTION>& HOTKEY_STORE::GetSections()
{
    return m_sections;
}


// Each action of a row gets the row's keys, including one that had different keys of its own
// before.
void HOTKEY_STORE::SaveAllHotkeys()
{
    for( HOTKEY_SECTION& section : m_sections )
    {
        for( HOTKEY_ENTRY& entry : section.m_entries )
        {
            for( TOOL_ACTION* action : entry.m_actions )
                action->SetHotKey( entry.m_editKey, entry.m_editKeyAlt );
        }
    }
}


// Changes the entries only; the actions keep their present keys until SaveAllHotkeys.
void HOTKEY_STORE::ResetAllHotkeysToDefault()
{
    for( HOTKEY_SECTION& section : m_sections )
    {
        for( HOTKEY_ENTRY& entry : section.m_entries )
        {
            entry.m_editKey = entry.m_actions.front()->GetDefaultHotKey();
            entry.m_editKeyAlt = entry.m_actions.front()->GetDefaultHotKeyAlt();
        }
    }
}


// Original means the keys that the row's first action has now. Edits already written by
// SaveAllHotkeys are therefore not undone.
void HOTKEY_STORE::ResetAllHotkeysToOriginal()
{
    for( HOTKEY_SECTION& section : m_sections )
    {
        for( HOTKEY_ENTRY& entry : section.m_entries )
        {
            entry.m_editKey = entry.m_actions.front()->GetHotKey();
            entry.m_editKeyAlt = entry.m_actions.front()->GetHotKeyAlt();
        }
    }
}


wxString HOTKEY_STORE::GetActionPrefix( TOOL_ACTION* aAction )
{
    // "brayce.Control.zoneDisplayOutlines" gives "brayce". Without a dot, find returns npos and
    // substr takes the whole name.
    const std::string& name = aAction->GetName();
    return wxString::FromUTF8( name.substr( 0, name.find( '.' ) ) );
}


wxString HOTKEY_STORE::GetSectionName( TOOL_ACTION* aAction )
{
    return sectionTitle( GetActionPrefix( aAction ) );
}


// Searches the rows for one that already uses aKey and returns the first in list order; *aConflict
// is written only when the result is true. The comparison uses the edited keys, so changes not yet
// saved count as well. A key of 0 would match any row with an empty primary or alternative key, so
// callers should ask only about real keys.
bool HOTKEY_STORE::CheckKeyConflicts( TOOL_ACTION* aAction, long aKey, HOTKEY_ENTRY** aConflict )
{
    wxString ownTitle = GetSectionName( aAction );
    wxString commonTitle = sectionTitle( COMMON_PREFIX );

    for( HOTKEY_SECTION& section : m_sections )
    {
        // A key for a "brayce" action is compared with the PCB Editor and Common sections, but not
        // with the Schematic Editor. For a common action both titles are the same, and only that
        // section is searched.
        if( section.m_title != ownTitle && section.m_title != commonTitle )
            continue;

        for( HOTKEY_ENTRY& entry : section.m_entries )
        {
            TOOL_ACTION* other = entry.m_actions.front();

            // A row is known by its first action, so aAction must be that one for its own row to
            // be passed over.
            if( other == aAction )
                continue;

            if( aKey != entry.m_editKey && aKey != entry.m_editKeyAlt )
                continue;

            // Context actions are only live while their own tool runs.
            if( other->GetScope() == TOOL_ACTION_SCOPE::CONTEXT
                && aAction->GetScope() == TOOL_ACTION_SCOPE::CONTEXT
                && other->GetToolName() != aAction->GetToolName() )
            {
                // Two context actions of the same tool still conflict, and so does a context
                // action with one of another scope.
                continue;
            }

            *aConflict = &entry;
            return true;
        }
    }

    return false;
}
