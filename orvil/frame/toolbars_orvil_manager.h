#ifndef TOOLBARS_ORVIL_MANAGER_H
#define TOOLBARS_ORVIL_MANAGER_H

#include <toolbar_settings.h>

/// Toolbar layout of the manager frame, kept in "orvil-toolbars". The manager has one toolbar,
/// the main toolbar (location 0).
class ORVIL_MANAGER_TOOLBAR_SETTINGS : public TOOLBAR_SETTINGS
{
public:
    ORVIL_MANAGER_TOOLBAR_SETTINGS();
    ~ORVIL_MANAGER_TOOLBAR_SETTINGS() override = default;

    std::optional<TOOLBAR_CONFIGURATION> DefaultToolbarConfiguration( TOOLBAR_LOC aLocation ) override;
};

#endif
