#ifndef PAGE_INFO_H
#define PAGE_INFO_H

#include <wx/string.h>

/// Paper of a document: a type name and the size in mils.
class PAGE_INFO
{
public:
    explicit PAGE_INFO( const wxString& aType = wxS( "A4" ), double aWidthMils = 11693, double aHeightMils = 8268 ) :
            m_type( aType ),
            m_widthMils( aWidthMils ),
            m_heightMils( aHeightMils )
    {
    }

    const wxString& GetType() const { return m_type; }
    double          GetWidthMils() const { return m_widthMils; }
    double          GetHeightMils() const { return m_heightMils; }

private:
    wxString m_type;
    double   m_widthMils;
    double   m_heightMils;
};

#endif
