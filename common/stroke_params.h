#ifndef STROKE_PARAMS_H
#define STROKE_PARAMS_H

#include <functional>
#include <map>
#include <vector>

#include <wx/string.h>

#include <bitmaps.h>
#include <color4d.h>
#include <dsnlexer.h>
#include <math/vector2d.h>
#include <properties/enum_to_wxany.h>

class OUTPUTFORMATTER;
class SHAPE;
class UNITS_PROVIDER;
struct EDA_IU_SCALE;
struct MSG_PANEL_ENTRY;

namespace QOGFX
{
class RENDER_SETTINGS;
}

/// How a line is broken into dashes and dots.
enum class LINE_STYLE : int
{
    DEFAULT = -1,
    SOLID = 0,
    DASH = 1,
    DOT = 2,
    DASH_DOT = 3,
    DASH_DOT_DOT = 4
};

DECLARE_ENUM_TO_WXANY( LINE_STYLE )

struct LINE_STYLE_DESC
{
    wxString name;
    BITMAPS  bitmap;
};

/// Display name and icon of every style but DEFAULT.
extern const std::map<LINE_STYLE, LINE_STYLE_DESC> lineStyleNames;

/// The look of an item's outline: width, style and colour (UNSPECIFIED: none of its own).
class STROKE_PARAMS
{
public:
    explicit STROKE_PARAMS( int aWidth = 0, LINE_STYLE aLineStyle = LINE_STYLE::DEFAULT,
                            const COLOR4D& aColor = COLOR4D::UNSPECIFIED ) :
            m_width( aWidth ),
            m_lineType( aLineStyle ),
            m_color( aColor )
    {
    }

    int  GetWidth() const { return m_width; }
    void SetWidth( int aWidth ) { m_width = aWidth; }

    LINE_STYLE GetLineStyle() const { return m_lineType; }
    void       SetLineStyle( LINE_STYLE aLineStyle ) { m_lineType = aLineStyle; }

    const COLOR4D& GetColor() const { return m_color; }
    void           SetColor( const COLOR4D& aColor ) { m_color = aColor; }

    bool operator==( const STROKE_PARAMS& aOther ) const = default;

    /// Writes "(stroke (width ..) (type ..))", with a colour item when the colour is specified.
    void Format( OUTPUTFORMATTER* aFormatter, const EDA_IU_SCALE& aIuScale ) const;

    /// Appends "Line Style" and "Line Width" entries, as asked.
    void GetMsgPanelInfo( UNITS_PROVIDER* aUnitsProvider, std::vector<MSG_PANEL_ENTRY>& aList,
                          bool aIncludeStyle = true, bool aIncludeWidth = true ) const;

    /// The file token of a style; empty for a value outside the enumeration.
    static wxString GetLineStyleToken( LINE_STYLE aStyle );

    /// Cuts aShape into the drawn pieces of aLineStyle at aWidth and hands each to aStroker.
    static void Stroke( const SHAPE* aShape, LINE_STYLE aLineStyle, int aWidth,
                        const QOGFX::RENDER_SETTINGS* aRenderSettings,
                        const std::function<void( const VECTOR2I&, const VECTOR2I& )>& aStroker );

    int        m_width;
    LINE_STYLE m_lineType;
    COLOR4D    m_color;
};


/// Reads the items of a stroke expression whose "(stroke" was already read.
class STROKE_PARAMS_PARSER : public DSNLEXER
{
public:
    /// Keywords in token order.
    enum TOKEN
    {
        T_color = 0,
        T_dash,
        T_dash_dot,
        T_dash_dot_dot,
        T_default,
        T_dot,
        T_solid,
        T_stroke,
        T_type,
        T_width
    };

    /// aIuPerFileUnit: internal units per unit of the file.
    STROKE_PARAMS_PARSER( const std::string& aText, int aIuPerFileUnit,
                          const wxString& aSource = wxS( "clipboard" ) );

    /// Reads items up to and including the expression's closing parenthesis.
    void ParseStroke( STROKE_PARAMS& aStroke );

private:
    int    parseInt( const char* aExpected );
    double parseDouble( const char* aExpected );

    int m_iuPerFileUnit;
};

#endif
