#ifndef BASE_SCREEN_H
#define BASE_SCREEN_H

#include <wx/string.h>

#include <math/vector2d.h>

/// The document shown in a canvas, as far as page numbering goes.
class BASE_SCREEN
{
public:
    BASE_SCREEN() = default;
    virtual ~BASE_SCREEN() = default;

    int  GetPageCount() const { return m_pageCount; }
    void SetPageCount( int aPageCount ) { m_pageCount = aPageCount; }

    int  GetVirtualPageNumber() const { return m_virtualPageNumber; }
    void SetVirtualPageNumber( int aPageNumber ) { m_virtualPageNumber = aPageNumber; }

    void SetPageNumber( const wxString& aPageNumber ) { m_pageNumber = aPageNumber; }

    /// The page number text; the virtual page number when no text was set.
    wxString GetPageNumber() const
    {
        if( m_pageNumber.IsEmpty() )
            return wxString::Format( wxS( "%d" ), m_virtualPageNumber );

        return m_pageNumber;
    }

    /// Origin of the relative coordinates shown in the status bar.
    const VECTOR2D& GetLocalOrigin() const { return m_localOrigin; }
    void            SetLocalOrigin( const VECTOR2D& aOrigin ) { m_localOrigin = aOrigin; }

private:
    VECTOR2D m_localOrigin;
    int      m_pageCount = 1;
    int      m_virtualPageNumber = 1;
    wxString m_pageNumber;
};

#endif
