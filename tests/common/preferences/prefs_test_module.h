#ifndef PREFS_TEST_MODULE_H
#define PREFS_TEST_MODULE_H

#include <vector>

class TOOL_ACTION;

/// What the preferences test module reports and how it misbehaves, reached through its module
/// object's IfaceOrAddress( 0 ). One module object serves every face it is loaded for.
struct PREFS_TEST_MODULE_CONTROL
{
    int throwOnStart = 0;   ///< the start, counted from 1, that throws; 0 for none
    int throwOnActions = 0; ///< the GetActions call, counted from 1, that throws; 0 for none

    int starts = 0;
    int actionCalls = 0;

    std::vector<int> windowRequests; ///< class ids asked of CreateQoWindow, in order
    std::vector<int> missingIds;     ///< class ids answered with no window

    std::vector<TOOL_ACTION*> actions; ///< what GetActions appends

    void Reset()
    {
        throwOnStart = 0;
        throwOnActions = 0;
        starts = 0;
        actionCalls = 0;
        windowRequests.clear();
        missingIds.clear();
    }
};

#endif
