#ifndef GR_TEXT_H
#define GR_TEXT_H

#include <color4d.h>
#include <font/text_attributes.h>
#include <math/vector2d.h>

class wxDC;
class wxString;

namespace QOFONT
{
class FONT;
struct METRICS;
}

/// Pen widths derived from a text size. The vector forms take the smaller component, sign kept.
int GetPenSizeForNormal( int aTextSize );
int GetPenSizeForNormal( const VECTOR2I& aTextSize );
int GetPenSizeForDemiBold( int aTextSize );
int GetPenSizeForDemiBold( const VECTOR2I& aTextSize );
int GetPenSizeForBold( int aTextSize );
int GetPenSizeForBold( const VECTOR2I& aTextSize );

/// The pen limited to a quarter of the size (0.18 when strict); the vector form takes the smaller
/// magnitude.
int   ClampTextPenSize( int aPenSize, int aSize, bool aStrict = false );
float ClampTextPenSize( float aPenSize, int aSize, bool aStrict = false );
int   ClampTextPenSize( int aPenSize, const VECTOR2I& aSize, bool aStrict = false );

/// The width of aText in aFont (the default font when null), after evaluating "@{" expressions.
int MeasureTextWidth( const wxString& aText, QOFONT::FONT* aFont, const VECTOR2I& aSize, int aThickness,
                      bool aBold, bool aItalic, const QOFONT::METRICS& aMetrics );

/// Prints a text on aDC. Width 0 takes the pen from the size, a negative width prints the strokes
/// as outlines of that width. A negative size.x mirrors the text.
void GRPrintText( wxDC* aDC, const VECTOR2I& aPos, const COLOR4D& aColor, const wxString& aText,
                  const EDA_ANGLE& aOrient, const VECTOR2I& aSize, GR_TEXT_H_ALIGN_T aH_justify,
                  GR_TEXT_V_ALIGN_T aV_justify, int aWidth, bool aItalic, bool aBold, QOFONT::FONT* aFont,
                  const QOFONT::METRICS& aFontMetrics );

#endif
