/*
 * Keeps menu factories by name in two separate maps, one for actions and one for groups, so a name
 * can be used in both without a clash. Registering a name again replaces its factory. Looking up
 * an unknown name gives a default-constructed factory and adds no entry.
 */
#include <toolbar_context_menu_registry.h>

#include <map>

namespace
{
typedef std::map<std::string, TOOLBAR_CONTEXT_MENU_REGISTRY::MENU_FACTORY> FACTORY_MAP;

// The map is built on the first call, so factories can be registered even while other static
// objects are still being initialized.
FACTORY_MAP& actionFactories()
{
    static FACTORY_MAP factories;
    return factories;
}


FACTORY_MAP& groupFactories()
{
    static FACTORY_MAP factories;
    return factories;
}


TOOLBAR_CONTEXT_MENU_REGISTRY::MENU_FACTORY find( const FACTORY_MAP& aMap, const std::string& aName )
{
    auto it = aMap.find( aName );
    return it == aMap.end() ? TOOLBAR_CONTEXT_MENU_REGISTRY::MENU_FACTORY() : it->second;
}
} // namespace


void TOOLBAR_CONTEXT_MENU_REGISTRY::RegisterMenuFactory( const std::string& aActionName, MENU_FACTORY aFactory )
{
    actionFactories()[aActionName] = std::move( aFactory );
}


void TOOLBAR_CONTEXT_MENU_REGISTRY::RegisterGroupMenuFactory( const std::string& aGroupName, MENU_FACTORY aFactory )
{
    groupFactories()[aGroupName] = std::move( aFactory );
}


TOOLBAR_CONTEXT_MENU_REGISTRY::MENU_FACTORY
TOOLBAR_CONTEXT_MENU_REGISTRY::GetMenuFactory( const std::string& aActionName )
{
    return find( actionFactories(), aActionName );
}


TOOLBAR_CONTEXT_MENU_REGISTRY::MENU_FACTORY
TOOLBAR_CONTEXT_MENU_REGISTRY::GetGroupMenuFactory( const std::string& aGroupName )
{
    return find( groupFactories(), aGroupName );
}
