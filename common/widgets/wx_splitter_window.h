#ifndef WX_SPLITTER_WINDOW_H
#define WX_SPLITTER_WINDOW_H

#include <wx/splitter.h>

/// A splitter that keeps both panes at or above a minimum size; the second pane's minimum wins
/// when both cannot be met.
class WX_SPLITTER_WINDOW : public wxSplitterWindow
{
public:
    WX_SPLITTER_WINDOW( wxWindow* aParent, wxWindowID aId = wxID_ANY, const wxPoint& aPos = wxDefaultPosition,
                        const wxSize& aSize = wxDefaultSize, long aStyle = wxSP_3D,
                        const wxString& aName = wxS( "splitter" ) );

    /// Minimum sizes of the two panes in pixels; -1 for no limit.
    void SetPaneMinimums( int aFirst, int aSecond );

    bool OnSashPositionChange( int aNewSashPosition ) override;

    void OnSize( wxSizeEvent& aEvent );

protected:
    /// Height for a horizontal split (panes above each other), else width.
    int extent() const;

    int m_firstPaneMinimum;
    int m_secondPaneMinimum;
};

#endif
