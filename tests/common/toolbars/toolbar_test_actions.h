#ifndef TOOLBAR_TEST_ACTIONS_H
#define TOOLBAR_TEST_ACTIONS_H

#include <tool/tool_action.h>

/// Actions for the toolbar tests; every tool manager made after start-up registers them.
struct TOOLBAR_TEST_ACTIONS
{
    // Plain commands with icons of their own.
    static TOOL_ACTION alpha;
    static TOOL_ACTION beta;
    static TOOL_ACTION gamma;
    static TOOL_ACTION delta;

    /// A toggle button whose click while on stops the running tool.
    static TOOL_ACTION cancellable;

    /// Cancellable without being a toggle.
    static TOOL_ACTION cancelOnly;

    /// A plain toggle button.
    static TOOL_ACTION toggle;

    /// Starts a tool.
    static TOOL_ACTION starter;

    /// Without an icon, so not meant for a toolbar.
    static TOOL_ACTION hidden;
};

#endif
