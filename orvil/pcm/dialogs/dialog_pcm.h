#ifndef DIALOG_PCM_H
#define DIALOG_PCM_H

#include <memory>
#include <set>

#include <dialog_shim.h>

#include <pcm/pcm_data.h>

class EDA_BASE_FRAME;
class PLUGIN_CONTENT_MANAGER;

/**
 * The package manager dialog. While it exists the background update check is stopped and the
 * manager reports its failures over it; when it goes, the installed list is saved and the check
 * starts again.
 */
class DIALOG_PCM : public DIALOG_SHIM
{
public:
    /// aParent is the frame the dialog was opened for; its switchboard is the dialog's.
    DIALOG_PCM( EDA_BASE_FRAME* aParent, std::shared_ptr<PLUGIN_CONTENT_MANAGER> aPcm );
    ~DIALOG_PCM() override;

    /// Kinds of the packages installed, updated or removed while the dialog was open.
    const std::set<PCM_PACKAGE_TYPE>& GetChangedPackageTypes() const { return m_changedTypes; }

    /// Records that a package of kind aType was installed, updated or removed.
    void MarkPackageChanged( PCM_PACKAGE_TYPE aType ) { m_changedTypes.insert( aType ); }

private:
    std::shared_ptr<PLUGIN_CONTENT_MANAGER> m_pcm;
    std::set<PCM_PACKAGE_TYPE>              m_changedTypes;
};

#endif
