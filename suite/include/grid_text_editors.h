#ifndef GRID_TEXT_EDITORS_H
#define GRID_TEXT_EDITORS_H

#include <functional>

#include <wx/grid.h>
#include <wx/weakref.h>

class wxDialog;
class WX_GRID;

/// The grid's text cell editor; a validator given with SetValidator filters typed characters.
class GRID_CELL_TEXT_EDITOR : public wxGridCellTextEditor
{
public:
    GRID_CELL_TEXT_EDITOR() = default;

    wxGridCellEditor* Clone() const override { return new GRID_CELL_TEXT_EDITOR(); }
};


/// A text cell editor for paths, with a browse button at the cell's right end. Without an
/// extension or a filter the button chooses a folder, else a file. The folder text is shared with
/// the owner, which keeps it alive as long as the editor; each choice moves it to the chosen folder.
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

    ~GRID_CELL_PATH_EDITOR() override;

    wxGridCellEditor* Clone() const override
    {
        return new GRID_CELL_PATH_EDITOR( m_dlg, m_grid, m_currentDir, m_ext, m_normalize, m_normalizeBasePath,
                                          m_fileFilterFn );
    }

    void Create( wxWindow* aParent, wxWindowID aId, wxEvtHandler* aEventHandler ) override;
    void SetSize( const wxRect& aRect ) override;
    void Show( bool aShow, wxGridCellAttr* aAttr = nullptr ) override;
    void Destroy() override;

    /// The folder the editor starts browsing in.
    const wxString& CurrentDir() const { return *m_currentDir; }

    /// The browse button; null until the editor made its controls.
    wxWindow* BrowseButton() const { return m_browseButton; }

    /// Where browsing starts: the folder the open text names (or the folder of the file it names),
    /// else the shared folder text.
    wxString BrowseStart() const;

    /// Asks for a folder or file and puts the choice into the open editor (reopening it when the
    /// dialog closed it). A cancelled choice changes nothing.
    void Browse();

private:
    wxDialog*                                m_dlg;
    WX_GRID*                                 m_grid;
    wxString*                                m_currentDir;
    wxString                                 m_ext;
    bool                                     m_normalize;
    wxString                                 m_normalizeBasePath;
    std::function<wxString( WX_GRID*, int )> m_fileFilterFn;
    wxWeakRef<wxWindow>                      m_browseButton;
};

#endif
