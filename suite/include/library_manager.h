#ifndef LIBRARY_MANAGER_H
#define LIBRARY_MANAGER_H

#include <vector>

/// Kinds of library tables.
enum class LIBRARY_TABLE_TYPE
{
    SYMBOL,
    FOOTPRINT,
    DESIGN_BLOCK
};

/// The suite's symbol, footprint and design-block library tables.
class LIBRARY_MANAGER
{
public:
    /// Loads the user's global tables of the given kinds (every kind when the list is empty).
    /// Returns the number of tables loaded.
    static int LoadGlobalTables( const std::vector<LIBRARY_TABLE_TYPE>& aTypes );
};

#endif
