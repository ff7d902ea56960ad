#ifndef TREE_SHOWN_ENTRIES_H
#define TREE_SHOWN_ENTRIES_H

#include <memory>
#include <vector>

#include <wx/string.h>

#include "tree_file_type.h"
#include "tree_folder_listing.h"

class wxRegEx;

/// The file-name patterns of the tree, compiled into one expression: a name is admitted when any
/// pattern matches it, letter case ignored. Not shared between threads: each makes its own.
class TREE_NAME_FILTER
{
public:
    explicit TREE_NAME_FILTER( const std::vector<wxString>& aPatterns );
    ~TREE_NAME_FILTER();

    bool Admits( const wxString& aName ) const;

    /// The patterns that did not compile; they admit nothing.
    const std::vector<wxString>& Invalid() const { return m_invalid; }

private:
    std::unique_ptr<wxRegEx> m_any;
    std::vector<wxString>    m_invalid;
};

/// What decides, besides the patterns, which entries of a folder the tree shows.
struct TREE_FOLDER_RULES
{
    wxString projectName;          ///< the open project's file name without extension
    bool     inRepository = false; ///< outside git only the project's own schematics are shown
};

/// One entry of a folder as the tree shows it.
struct TREE_SHOWN_ENTRY
{
    wxString       path;
    wxString       name; ///< the item's text: the last part of the path
    TREE_FILE_TYPE type = TREE_FILE_TYPE::OTHER;
    bool           projectRoot = false;
};

/// The entries of one folder listing that the tree shows, in sibling order (folders, then files
/// named after the project, then by path, letter case ignored): no hidden entries, files the
/// patterns admit, no legacy project file of the open project, outside git only schematics
/// named after a project file of their folder, and no legacy project or schematic beside a
/// current one of the same name.
std::vector<TREE_SHOWN_ENTRY> ShownTreeEntries( const std::vector<TREE_FOLDER_ENTRY>& aListing,
                                                const TREE_NAME_FILTER& aFilter, const TREE_FOLDER_RULES& aRules );

/// Whether aName (a file or folder name without folder) marks a file of the project aProject
/// (names without extension): the same name, or the name followed by "-", letter case ignored.
bool IsProjectRootName( const wxString& aName, const wxString& aProject );

/// The order of siblings in the tree: folders first, then files named after the project, then by
/// path ignoring case. Negative, zero or positive as the first goes before, with or after the second.
int CompareTreeOrder( bool aFirstDir, bool aFirstRoot, const wxString& aFirstPath, bool aSecondDir, bool aSecondRoot,
                      const wxString& aSecondPath );

#endif
