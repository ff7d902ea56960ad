#ifndef BASE_SCREEN_H
#define BASE_SCREEN_H

#include <wx/string.h>

#include <eda_item.h>
#include <math/vector2d.h>

/// The per-sheet state of an editor's screen: page numbering, drawing origin and the view centre
/// last shown.
class BASE_SCREEN : public EDA_ITEM
{
public:
    BASE_SCREEN( EDA_ITEM* aParent = nullptr, ORVIL_T aType = SCREEN_T );
    ~BASE_SCREEN() override = default;

    wxString GetClassName() const override { return wxS( "BASE_SCREEN" ); }

    /// The drawing origin for a page of aPageSizeIU: minus half the page when the page is
    /// centred, else (0, 0). The local origin goes back to zero.
    void InitDataPoints( const VECTOR2I& aPageSizeIU );

    int GetPageCount() const { return m_pageCount; }

    /// Only a positive count is taken.
    void SetPageCount( int aPageCount );

    int  GetVirtualPageNumber() const { return m_virtualPageNumber; }
    void SetVirtualPageNumber( int aPageNumber ) { m_virtualPageNumber = aPageNumber; }

    void SetPageNumber( const wxString& aPageNumber ) { m_pageNumber = aPageNumber; }

    /// The page number text; the virtual page number when no text was set.
    wxString GetPageNumber() const;

    const VECTOR2D& GetLocalOrigin() const { return m_localOrigin; }
    void            SetLocalOrigin( const VECTOR2D& aOrigin ) { m_localOrigin = aOrigin; }

    VECTOR2I m_drawOrigin;
    VECTOR2D m_localOrigin;
    bool     m_center = true;
    VECTOR2D m_viewCenter; ///< stored by the canvas at every repaint
    int      m_pageCount = 1;
    int      m_virtualPageNumber = 1;
    wxString m_pageNumber;
};

#endif
