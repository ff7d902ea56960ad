/*
 * Builds the manager's default toolbar from the names of ORVIL_MANAGER_ACTIONS. Only TOP_MAIN has
 * a default; a request for another location gets no configuration.
 */
#include <frame/toolbars_orvil_manager.h>

#include <tools/orvil_manager_actions.h>

ORVIL_MANAGER_TOOLBAR_SETTINGS::ORVIL_MANAGER_TOOLBAR_SETTINGS() :
        TOOLBAR_SETTINGS( wxS( "orvil-toolbars" ) )
{
}


std::optional<TOOLBAR_CONFIGURATION>
ORVIL_MANAGER_TOOLBAR_SETTINGS::DefaultToolbarConfiguration( TOOLBAR_LOC aLocation )
{
    // Returning nullopt says that there is no default here, which differs from returning a
    // configuration with no entries.
    if( aLocation != TOOLBAR_LOC::TOP_MAIN )
        return std::nullopt;

    TOOLBAR_CONFIGURATION config;

    // The suite's programs and windows first; the project's folder, terminal and version control
    // at the far end.
    config.AppendAction( ORVIL_MANAGER_ACTIONS::showAiAssistant.GetName() )
            .AppendAction( ORVIL_MANAGER_ACTIONS::editSymbols.GetName() )
            .AppendAction( ORVIL_MANAGER_ACTIONS::editFootprints.GetName() )
            .AppendAction( ORVIL_MANAGER_ACTIONS::viewGerbers.GetName() )
            .AppendAction( ORVIL_MANAGER_ACTIONS::convertImage.GetName() )
            .AppendAction( ORVIL_MANAGER_ACTIONS::showCalculator.GetName() )
            .AppendAction( ORVIL_MANAGER_ACTIONS::editDrawingSheet.GetName() )
            .AppendAction( ORVIL_MANAGER_ACTIONS::pluginContentManager.GetName() );

    // The order of the append calls is the order on the toolbar. The stretch spacer takes up the
    // free length, so it has to stand between the two groups to push the second one away from the
    // first.
    config.AppendStretchSpacer();
    config.AppendSeparator();

    config.AppendAction( ORVIL_MANAGER_ACTIONS::openProjectDirectory.GetName() )
            .AppendAction( ORVIL_MANAGER_ACTIONS::showTerminal.GetName() )
            .AppendAction( ORVIL_MANAGER_ACTIONS::showVersionControl.GetName() );

    return config;
}
