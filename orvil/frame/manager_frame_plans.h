#ifndef MANAGER_FRAME_PLANS_H
#define MANAGER_FRAME_PLANS_H

#include <vector>

#include <wx/filename.h>
#include <wx/string.h>

#include <project_file.h>

/// What reopening the editors of the last session does, worked out without a window.
struct SESSION_RESTORE_PLAN
{
    enum class EDITOR
    {
        NONE,
        SCHEMATIC,
        BOARD
    };

    struct STEP
    {
        wxString fileName;
        EDITOR   editor = EDITOR::NONE;
    };

    /// Remembered open files that are not the project file, repeats included: the progress
    /// dialog's maximum. 0 means nothing is restored.
    int count = 0;

    /// Each remembered open file once, in the remembered order.
    std::vector<STEP> steps;
};

SESSION_RESTORE_PLAN PlanSessionRestore( const std::vector<PROJECT_LOCAL_SETTINGS::FILE_STATE>& aStates );


/// What a drop of accepted files opens, worked out without a window.
struct DROPPED_FILES_PLAN
{
    /// The first project file of the drop; when set, nothing else is opened.
    wxString projectFile;

    /// Files opened each by the action of its own extension.
    std::vector<wxFileName> otherFiles;

    /// Full paths of the Gerber, Gerber job and drill files, for one viewer start, in drop order.
    std::vector<wxString> viewerFiles;
};

DROPPED_FILES_PLAN PlanDroppedFiles( const std::vector<wxFileName>& aFiles );

/// The text of the package-update badge: the count, or empty (badge off) below 1.
wxString PcmBadgeText( int aPendingUpdates );

#endif
