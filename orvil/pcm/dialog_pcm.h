#ifndef DIALOG_PCM_H
#define DIALOG_PCM_H

#include <memory>
#include <set>

#include <dialog_shim.h>

class EDA_BASE_FRAME;
class PLUGIN_CONTENT_MANAGER;

/// Kinds of packages of the plugin and content manager.
enum class PCM_PACKAGE_TYPE
{
    PT_INVALID = 0,
    PT_PLUGIN = 1,
    PT_FAB = 2,
    PT_LIBRARY = 3,
    PT_DATASOURCE = 4,
    PT_COLORTHEME = 5
};

/**
 * The plugin and content manager's window. The background update check pauses while it is open.
 * This installation reaches no package repository, so the window lists nothing to install.
 */
class DIALOG_PCM : public DIALOG_SHIM
{
public:
    DIALOG_PCM( EDA_BASE_FRAME* aParent, std::shared_ptr<PLUGIN_CONTENT_MANAGER> aPcm );
    ~DIALOG_PCM() override;

    /// Kinds of the packages installed, updated or removed while the window was open.
    const std::set<PCM_PACKAGE_TYPE>& GetChangedPackageTypes() const { return m_changedTypes; }

    /// Records that a package of kind aType was installed, updated or removed.
    void MarkPackageChanged( PCM_PACKAGE_TYPE aType ) { m_changedTypes.insert( aType ); }

private:
    std::shared_ptr<PLUGIN_CONTENT_MANAGER> m_pcm;
    std::set<PCM_PACKAGE_TYPE>              m_changedTypes;
};

#endif
