#ifndef HOTKEY_TEST_ACTIONS_H
#define HOTKEY_TEST_ACTIONS_H

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include <hotkeys/hotkey_store.h>
#include <hotkeys_basic.h>
#include <tool/tool_action.h>

/// One action of a test: its name, friendly name, scope, current and default keys.
struct ACTION_DEF
{
    const char*       name;
    const char*       friendly;
    TOOL_ACTION_SCOPE scope = TOOL_ACTION_SCOPE::GLOBAL;
    int               key = 0;
    int               keyAlt = 0;
    int               defaultKey = 0;
    int               defaultKeyAlt = 0;
    const char*       description = "";
};


/// Actions built from ACTION_DEF rows, in row order; they live as long as the set.
class TEST_ACTIONS
{
public:
    TEST_ACTIONS( std::initializer_list<ACTION_DEF> aDefs )
    {
        for( const ACTION_DEF& def : aDefs )
        {
            auto action = std::make_unique<TOOL_ACTION>( TOOL_ACTION_ARGS()
                                                                 .Name( def.name )
                                                                 .FriendlyName( def.friendly )
                                                                 .Scope( def.scope )
                                                                 .DefaultHotkey( def.defaultKey )
                                                                 .DefaultHotkeyAlt( def.defaultKeyAlt )
                                                                 .Description( def.description ) );
            action->SetHotKey( def.key, def.keyAlt );
            m_actions.push_back( std::move( action ) );
        }
    }

    std::vector<TOOL_ACTION*> All() const
    {
        std::vector<TOOL_ACTION*> list;

        for( const auto& action : m_actions )
            list.push_back( action.get() );

        return list;
    }

    /// The first action named aName.
    TOOL_ACTION* Get( const std::string& aName ) const
    {
        for( const auto& action : m_actions )
        {
            if( action->GetName() == aName )
                return action.get();
        }

        return nullptr;
    }

private:
    std::vector<std::unique_ptr<TOOL_ACTION>> m_actions;
};


/// "Title: Name Key/Alt, ..." for each section, keys as text.
inline std::vector<std::string> DescribeSections( HOTKEY_STORE& aStore )
{
    std::vector<std::string> lines;

    for( const HOTKEY_SECTION& section : aStore.GetSections() )
    {
        std::string line = section.m_title.ToStdString() + ":";
        const char* separator = " ";

        for( const HOTKEY_ENTRY& entry : section.m_entries )
        {
            line += separator;
            line += entry.m_actions.front()->GetFriendlyName().ToStdString();
            line += " " + KeyCodeToText( entry.m_editKey ).ToStdString() + "/"
                    + KeyCodeToText( entry.m_editKeyAlt ).ToStdString();
            separator = ", ";
        }

        lines.push_back( line );
    }

    return lines;
}

inline constexpr TOOL_ACTION_SCOPE CONTEXT = TOOL_ACTION_SCOPE::CONTEXT;
inline constexpr TOOL_ACTION_SCOPE GLOBAL = TOOL_ACTION_SCOPE::GLOBAL;

#endif
