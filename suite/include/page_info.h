#ifndef PAGE_INFO_H
#define PAGE_INFO_H

#include <wx/string.h>

/// Paper of a document: a type name and the size in mils.
class PAGE_INFO
{
public:
    explicit PAGE_INFO( const wxString& aType = wxS( "A4" ), int aWidthMils = 11693, int aHeightMils = 8268 ) :
            m_type( aType ),
            m_widthMils( aWidthMils ),
            m_heightMils( aHeightMils )
    {
    }

    const wxString& GetType() const { return m_type; }
    int             GetWidthMils() const { return m_widthMils; }
    int             GetHeightMils() const { return m_heightMils; }

private:
    wxString m_type;
    int      m_widthMils;
    int      m_heightMils;
};

#endif
