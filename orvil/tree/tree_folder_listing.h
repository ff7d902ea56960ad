#ifndef TREE_FOLDER_LISTING_H
#define TREE_FOLDER_LISTING_H

#include <vector>

#include <wx/string.h>

/// One entry of a folder: its full path and whether it is a folder (links followed).
struct TREE_FOLDER_ENTRY
{
    wxString m_path;
    bool     m_isDir = false;
};

/// Every entry of aDir, hidden ones included, "." and ".." left out, in the order the file system
/// gives them; empty when the folder cannot be read. The kind comes from the directory entry
/// where the file system gives it, so most entries need no status call of their own.
std::vector<TREE_FOLDER_ENTRY> ListTreeFolder( const wxString& aDir );

/// ListTreeFolder of each of aDirs, in their order; many folders are read on a few threads.
std::vector<std::vector<TREE_FOLDER_ENTRY>> ListTreeFolders( const std::vector<wxString>& aDirs );

#endif
