/*
 * Holds the sash of a wxSplitterWindow within two pane minimums. Sash moves are checked in
 * OnSashPositionChange(), while OnSize() corrects the position after the window itself has changed
 * size.
 */
#include <widgets/wx_splitter_window.h>

WX_SPLITTER_WINDOW::WX_SPLITTER_WINDOW( wxWindow* aParent, wxWindowID aId, const wxPoint& aPos, const wxSize& aSize,
                                        long aStyle, const wxString& aName ) :
        wxSplitterWindow( aParent, aId, aPos, aSize, aStyle, aName ),
        m_firstPaneMinimum( -1 ),
        m_secondPaneMinimum( -1 )
{
    Bind( wxEVT_SIZE, &WX_SPLITTER_WINDOW::OnSize, this );
}


void WX_SPLITTER_WINDOW::SetPaneMinimums( int aFirst, int aSecond )
{
    m_firstPaneMinimum = aFirst;
    m_secondPaneMinimum = aSecond;
}


int WX_SPLITTER_WINDOW::extent() const
{
    return GetSplitMode() == wxSPLIT_HORIZONTAL ? GetSize().GetHeight() : GetSize().GetWidth();
}


// Returning false refuses the move. The default minimums of -1 let a sash anywhere within the
// window pass.
bool WX_SPLITTER_WINDOW::OnSashPositionChange( int aNewSashPosition )
{
    return aNewSashPosition >= m_firstPaneMinimum && extent() - aNewSashPosition >= m_secondPaneMinimum;
}


void WX_SPLITTER_WINDOW::OnSize( wxSizeEvent& aEvent )
{
    wxSplitterWindow::OnSize( aEvent );

    if( GetSashPosition() < m_firstPaneMinimum )
        SetSashPosition( m_firstPaneMinimum, true );

    // Runs second and so has the last word: with extent 300 and minimums 200 and 150, the sash is
    // first set to 200, then to 150.
    if( extent() - GetSashPosition() < m_secondPaneMinimum )
        SetSashPosition( extent() - m_secondPaneMinimum, true );
}
