#ifndef TOOL_ACTION_H
#define TOOL_ACTION_H

#include <bitset>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

#include <wx/string.h>

#include <bitmaps.h>
#include <qo_any.h>
#include <tool/tool_event.h>

/// UI ids from this value up stand for actions: an action's UI id is its id plus this value.
constexpr int ACTION_BASE_UI_ID = 20000;

/// Bit positions of an action's toolbar presentation.
enum class TOOLBAR_STATE
{
    HIDDEN = 0,       ///< not meant for a toolbar
    TOGGLE_ENTRY = 1, ///< shown as a toggle button
    CANCELLABLE = 2   ///< a click while toggled on stops the running tool
};

/// Which kind of event an action makes. AF_ACTIVATE wins over AF_MESSAGE.
enum TOOL_ACTION_FLAGS : int
{
    AF_NONE = 0,
    AF_ACTIVATE = 1,
    AF_MESSAGE = 2
};


/// Builder of a TOOL_ACTION: each setter stores its value and returns the builder. The texts are
/// views of literals that outlive the builder.
class TOOL_ACTION_ARGS
{
public:
    TOOL_ACTION_ARGS() = default;

    TOOL_ACTION_ARGS& Name( const std::string_view& aName )
    {
        m_name = aName;
        return *this;
    }

    TOOL_ACTION_ARGS& FriendlyName( const std::string_view& aName )
    {
        m_friendlyName = aName;
        return *this;
    }

    TOOL_ACTION_ARGS& Scope( TOOL_ACTION_SCOPE aScope )
    {
        m_scope = aScope;
        return *this;
    }

    TOOL_ACTION_ARGS& Flags( TOOL_ACTION_FLAGS aFlags )
    {
        m_flags = aFlags;
        return *this;
    }

    TOOL_ACTION_ARGS& UIId( int aUIId )
    {
        m_uiid = aUIId;
        return *this;
    }

    TOOL_ACTION_ARGS& DefaultHotkey( int aHotkey )
    {
        m_defaultHotKey = aHotkey;
        return *this;
    }

    TOOL_ACTION_ARGS& DefaultHotkeyAlt( int aHotkey )
    {
        m_defaultHotKeyAlt = aHotkey;
        return *this;
    }

    TOOL_ACTION_ARGS& LegacyHotkeyName( const std::string_view& aName )
    {
        m_legacyName = aName;
        return *this;
    }

    TOOL_ACTION_ARGS& MenuText( const std::string_view& aText )
    {
        m_menuText = aText;
        return *this;
    }

    TOOL_ACTION_ARGS& Tooltip( const std::string_view& aTooltip )
    {
        m_tooltip = aTooltip;
        return *this;
    }

    TOOL_ACTION_ARGS& Description( const std::string_view& aDescription )
    {
        m_description = aDescription;
        return *this;
    }

    TOOL_ACTION_ARGS& Icon( BITMAPS aIcon )
    {
        m_icon = aIcon;
        return *this;
    }

    TOOL_ACTION_ARGS& Group( const TOOL_ACTION_GROUP& aGroup )
    {
        m_group = aGroup;
        return *this;
    }

    /// Replaces the toolbar states by aState alone. A value that names no state is reported and
    /// leaves the states as they were.
    TOOL_ACTION_ARGS& ToolbarState( TOOLBAR_STATE aState );

    /// Replaces the toolbar states by all of aStates; values that name no state are reported and
    /// skipped.
    TOOL_ACTION_ARGS& ToolbarState( std::initializer_list<TOOLBAR_STATE> aStates );

    template <typename T>
    TOOL_ACTION_ARGS& Parameter( T aParam )
    {
        m_param = aParam;
        return *this;
    }

protected:
    friend class TOOL_ACTION;

    std::optional<std::string_view>  m_name;
    std::optional<TOOL_ACTION_SCOPE> m_scope;
    std::optional<TOOL_ACTION_FLAGS> m_flags;
    std::optional<int>               m_uiid;
    std::optional<int>               m_defaultHotKey;
    std::optional<int>               m_defaultHotKeyAlt;
    std::optional<std::string_view>  m_legacyName;
    std::optional<std::string_view>  m_friendlyName;
    std::optional<std::string_view>  m_menuText;
    std::optional<std::string_view>  m_tooltip;
    std::optional<std::string_view>  m_description;
    std::optional<BITMAPS>           m_icon;
    std::optional<TOOL_ACTION_GROUP> m_group;
    std::optional<std::bitset<3>>    m_toolbarState;
    qo::any                          m_param;
};


/// A named user command: what menus, toolbars and hot keys show of it, and the event that runs it.
/// Actions built from a builder or from explicit values join the module-wide action list while
/// they live.
class TOOL_ACTION
{
public:
    /// Rows of the hot key list that are only shown, with a label and keys of their own.
    friend class FIXED_KEY_ACTION;

    TOOL_ACTION( const TOOL_ACTION_ARGS& aArgs );

    TOOL_ACTION( const std::string& aName, TOOL_ACTION_SCOPE aScope = TOOL_ACTION_SCOPE::CONTEXT,
                 int aDefaultHotKey = 0, const std::string& aLegacyHotKeyName = "",
                 const wxString& aMenuText = wxEmptyString, const wxString& aTooltip = wxEmptyString,
                 BITMAPS aIcon = BITMAPS::INVALID_BITMAP, TOOL_ACTION_FLAGS aFlags = AF_NONE );

    /// An empty action outside the module-wide list.
    TOOL_ACTION();

    ~TOOL_ACTION();

    const std::string&                      GetName() const { return m_name; }
    TOOL_ACTION_SCOPE                       GetScope() const { return m_scope; }
    const std::optional<TOOL_ACTION_GROUP>& GetGroup() const { return m_group; }

    int  GetId() const { return m_id; }
    void SetId( int aId ) { m_id = aId; }

    /// The explicit UI id, else the id plus ACTION_BASE_UI_ID.
    int GetUIId() const { return m_uiid ? *m_uiid : m_id + ACTION_BASE_UI_ID; }

    int GetHotKey() const { return m_hotKey; }
    int GetHotKeyAlt() const { return m_hotKeyAlt; }
    int GetDefaultHotKey() const { return m_defaultHotKey; }
    int GetDefaultHotKeyAlt() const { return m_defaultHotKeyAlt; }

    void SetHotKey( int aHotKey, int aHotKeyAlt = 0 )
    {
        m_hotKey = aHotKey;
        m_hotKeyAlt = aHotKeyAlt;
    }

    const std::string&            GetLegacyName() const { return m_legacyName; }
    const std::optional<BITMAPS>& GetIcon() const { return m_icon; }
    TOOL_ACTION_FLAGS             GetFlags() const { return m_flags; }
    const qo::any&                GetParam() const { return m_param; }

    /// Whether aState is among the toolbar states; a value that names no state is reported.
    bool CheckToolbarState( TOOLBAR_STATE aState ) const;

    wxString GetFriendlyName() const;

    /// The menu text when there is one (even an empty one), else the friendly name.
    wxString GetMenuLabel() const;

    /// Menu label with ampersands doubled and the hot key as accelerator.
    wxString GetMenuItem() const;

    wxString GetTooltip( bool aIncludeHotkey = true ) const;
    wxString GetDescription() const;
    wxString GetButtonTooltip() const;

    /// "app.Tool" of "app.Tool.action", the whole of "app.Tool", else empty.
    std::string GetToolName() const;

    /// The event that runs this action.
    TOOL_EVENT MakeEvent() const;

private:
    friend class ACTION_MANAGER;

    std::string                      m_name;
    TOOL_ACTION_SCOPE                m_scope;
    std::optional<TOOL_ACTION_GROUP> m_group;
    int                              m_defaultHotKey;
    int                              m_defaultHotKeyAlt;
    int                              m_hotKey;
    int                              m_hotKeyAlt;
    std::string                      m_legacyName;
    wxString                         m_friendlyName;
    std::optional<wxString>          m_menuText;
    wxString                         m_tooltip;
    std::optional<wxString>          m_description;
    std::optional<BITMAPS>           m_icon;
    int                              m_id;
    std::optional<int>               m_uiid;
    std::bitset<3>                   m_toolbarState;
    TOOL_ACTION_FLAGS                m_flags;
    qo::any                          m_param;
};

#endif
