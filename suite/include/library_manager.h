#ifndef LIBRARY_MANAGER_H
#define LIBRARY_MANAGER_H

#include <map>
#include <string>
#include <utility>
#include <vector>

#include <wx/string.h>

/// Kinds of library tables.
enum class LIBRARY_TABLE_TYPE
{
    SYMBOL,
    FOOTPRINT,
    DESIGN_BLOCK
};

/// Where a library table lives.
enum class LIBRARY_TABLE_SCOPE
{
    GLOBAL = 1,
    PROJECT = 2
};

/// One row of a library table.
struct LIBRARY_TABLE_ROW
{
    wxString nickname;
    wxString uri;      ///< the library's location; may reference path variables
};

/// The suite's symbol, footprint and design-block library tables.
class LIBRARY_MANAGER
{
public:
    /// Loads the user's global tables of the given kinds (every kind when the list is empty) from
    /// the settings folder into the program's manager. A missing table leaves no rows; a table
    /// that cannot be read keeps the rows it had, with a warning. Returns the number of tables read.
    static int LoadGlobalTables( const std::vector<LIBRARY_TABLE_TYPE>& aTypes );

    /// Where the user's global table of a kind lives.
    static wxString GlobalTablePath( LIBRARY_TABLE_TYPE aType );

    /// The libraries of a table's text; throws IO_ERROR naming aSource on a damaged table.
    static std::vector<LIBRARY_TABLE_ROW> ParseTable( const std::string& aText, const wxString& aSource );

    /// The rows of one table; aIncludeInvalid is accepted for callers that list every row.
    std::vector<LIBRARY_TABLE_ROW> Rows( LIBRARY_TABLE_TYPE aType, LIBRARY_TABLE_SCOPE aScope,
                                         bool aIncludeInvalid = false ) const
    {
        auto it = m_rows.find( { aType, aScope } );
        return it == m_rows.end() ? std::vector<LIBRARY_TABLE_ROW>() : it->second;
    }

    /// Replaces the rows of one table.
    void SetRows( LIBRARY_TABLE_TYPE aType, LIBRARY_TABLE_SCOPE aScope, std::vector<LIBRARY_TABLE_ROW> aRows )
    {
        m_rows[{ aType, aScope }] = std::move( aRows );
    }

private:
    std::map<std::pair<LIBRARY_TABLE_TYPE, LIBRARY_TABLE_SCOPE>, std::vector<LIBRARY_TABLE_ROW>> m_rows;
};

#endif
