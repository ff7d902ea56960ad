#ifndef TREE_FOLDER_STATES_H
#define TREE_FOLDER_STATES_H

#include <map>

#include <wx/string.h>

/// The git state of each folder below aTreeDir (with separator) that holds entries of aStates
/// (full paths to git states): the most pressing state below it, in this order: conflict,
/// modified, deleted, added, untracked, behind, ahead, current, ignored.
std::map<wxString, int> RollUpFolderStates( const std::map<wxString, int>& aStates, const wxString& aTreeDir );

#endif
