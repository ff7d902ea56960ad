#ifndef PANEL_PACKAGES_AND_UPDATES_H
#define PANEL_PACKAGES_AND_UPDATES_H

#include <preferences/panel_packages_and_updates_base.h>

/// The "Packages and Updates" preferences page: update checks at start-up and how packages'
/// libraries join the library tables, in the manager's settings.
class PANEL_PACKAGES_AND_UPDATES : public PANEL_PACKAGES_AND_UPDATES_BASE
{
public:
    explicit PANEL_PACKAGES_AND_UPDATES( wxWindow* aParent );

    bool TransferDataToWindow() override;
    bool TransferDataFromWindow() override;
};

#endif
