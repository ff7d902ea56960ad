#ifndef GRID_TEXT_EDITORS_H
#define GRID_TEXT_EDITORS_H

#include <functional>

#include <wx/grid.h>

class wxDialog;
class WX_GRID;

/// The grid's text cell editor; a validator given with SetValidator filters typed characters.
class GRID_CELL_TEXT_EDITOR : public wxGridCellTextEditor
{
public:
    GRID_CELL_TEXT_EDITOR() = default;

    wxGridCellEditor* Clone() const override { return new GRID_CELL_TEXT_EDITOR(); }
};


/// A text cell editor for paths. The folder text is shared with the owner, which keeps it alive
/// as long as the editor.
class GRID_CELL_PATH_EDITOR : public wxGridCellTextEditor
{
public:
    GRID_CELL_PATH_EDITOR( wxDialog* aParentDialog, WX_GRID* aGrid, wxString* aCurrentDir,
                           const wxString& aExt = wxEmptyString, bool aNormalize = false,
                           const wxString& aNormalizeBasePath = wxEmptyString,
                           std::function<wxString( WX_GRID*, int )> aFileFilterFn = nullptr ) :
            m_dlg( aParentDialog ),
            m_grid( aGrid ),
            m_currentDir( aCurrentDir ),
            m_ext( aExt ),
            m_normalize( aNormalize ),
            m_normalizeBasePath( aNormalizeBasePath ),
            m_fileFilterFn( std::move( aFileFilterFn ) )
    {
    }

    wxGridCellEditor* Clone() const override
    {
        return new GRID_CELL_PATH_EDITOR( m_dlg, m_grid, m_currentDir, m_ext, m_normalize, m_normalizeBasePath,
                                          m_fileFilterFn );
    }

    /// The folder the editor starts browsing in.
    const wxString& CurrentDir() const { return *m_currentDir; }

private:
    wxDialog*                                m_dlg;
    WX_GRID*                                 m_grid;
    wxString*                                m_currentDir;
    wxString                                 m_ext;
    bool                                     m_normalize;
    wxString                                 m_normalizeBasePath;
    std::function<wxString( WX_GRID*, int )> m_fileFilterFn;
};

#endif
