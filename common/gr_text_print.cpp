/*
 * Prints text by letting the font draw into a callback GAL, whose two callbacks pass segments and
 * outlines on to the GR drawing functions. EDA_TEXT::Print cuts the shown text into lines where
 * several are allowed, PrintLine collects pen, signed size and style, and GRPrintText does the
 * drawing. Measuring and printing evaluate expressions through the same helper, so both work on
 * the same string.
 */
#include <cstdlib>

#include <eda_text.h>
#include <expression_evaluator.h>
#include <font/font.h>
#include <gal/callback_gal.h>
#include <gal/gal_display_options.h>
#include <gal/painter.h>
#include <geometry/shape_line_chain.h>
#include <gr_basic.h>
#include <gr_text.h>

namespace
{
wxString evaluatePrintedText( const wxString& aText )
{
    // Text without the marker is returned as it is, and no evaluator is built for it.
    if( !aText.Contains( wxS( "@{" ) ) )
        return aText;

    EXPRESSION_EVALUATOR evaluator( false );
    return evaluator.Evaluate( aText );
}
} // namespace


int MeasureTextWidth( const wxString& aText, QOFONT::FONT* aFont, const VECTOR2I& aSize, int aThickness,
                      bool aBold, bool aItalic, const QOFONT::METRICS& aMetrics )
{
    if( !aFont )
        aFont = QOFONT::FONT::GetFont( wxEmptyString, false, false, nullptr, false );

    return aFont->StringBoundaryLimits( evaluatePrintedText( aText ), aSize, aThickness, aBold, aItalic, aMetrics ).x;
}


void GRPrintText( wxDC* aDC, const VECTOR2I& aPos, const COLOR4D& aColor, const wxString& aText,
                  const EDA_ANGLE& aOrient, const VECTOR2I& aSize, GR_TEXT_H_ALIGN_T aH_justify,
                  GR_TEXT_V_ALIGN_T aV_justify, int aWidth, bool aItalic, bool aBold, QOFONT::FONT* aFont,
                  const QOFONT::METRICS& aFontMetrics )
{
    bool           fill = true;
    const wxString text = evaluatePrintedText( aText );

    if( !aFont )
        aFont = QOFONT::FONT::GetFont( wxEmptyString, false, false, nullptr, false );

    // The pen comes from the size's magnitudes: a mirrored text has a negative width.
    if( aWidth == 0 )
    {
        // A bold size of (-100, 80) gives (100, 80) and a pen of 80 / 5 = 16. With the sign kept,
        // the pen would be -100 / 5 = -20, and the test below would take it for a request for
        // outlines.
        const VECTOR2I magnitude( std::abs( aSize.x ), std::abs( aSize.y ) );
        aWidth = aBold ? GetPenSizeForBold( magnitude ) : GetPenSizeForNormal( magnitude );
    }

    if( aWidth < 0 )
    {
        // The sign only selects the mode. From here on the width is positive, as the callbacks and
        // the attributes need it.
        fill = false;
        aWidth = -aWidth;
    }

    QOGFX::GAL_DISPLAY_OPTIONS options;

    // The callbacks capture fill and aWidth by reference, so both must have their final values
    // before Draw runs, and gal must not outlive this call. Outlines are filled whatever the sign
    // of aWidth was; only segments follow the mode.
    CALLBACK_GAL gal(
            options,
            [&]( const VECTOR2I& aA, const VECTOR2I& aB )
            {
                if( fill )
                    GRLine( aDC, aA.x, aA.y, aB.x, aB.y, aWidth, aColor, wxPENSTYLE_SOLID );
                else
                    GRSegmentOutline( aDC, aA, aB, aWidth, aColor );
            },
            CALLBACK_GAL::OUTLINE_CB(
                    [&]( const SHAPE_LINE_CHAIN& aOutline )
                    {
                        GRClosedPoly( aDC, aOutline.PointCount(), aOutline.CPoints().data(), true, aColor );
                    } ) );

    TEXT_ATTRIBUTES attributes;
    attributes.m_Angle = aOrient;
    attributes.m_StrokeWidth = aWidth;
    attributes.m_Italic = aItalic;
    attributes.m_Bold = aBold;
    attributes.m_Halign = aH_justify;
    attributes.m_Valign = aV_justify;
    // The size keeps its sign here: the negative x is what tells the font to mirror the text.
    attributes.m_Size = aSize;

    aFont->Draw( &gal, text, aPos, VECTOR2I( 0, 0 ), attributes, aFontMetrics );
}


// Builds an evaluator for each call, without looking for the marker first as evaluatePrintedText
// does.
wxString EDA_TEXT::EvaluateExpressions( const wxString& aText ) const
{
    EXPRESSION_EVALUATOR evaluator( false );
    return evaluator.Evaluate( aText );
}


void EDA_TEXT::Print( const QOGFX::RENDER_SETTINGS* aSettings, const VECTOR2I& aOffset,
                      const COLOR4D& aColor ) const
{
    if( IsMultilineAllowed() )
    {
        // The '\0' escape character turns off wxSplit's backslash handling; with the default one,
        // a backslash before a line break would join the two lines.
        wxArrayString lines = wxSplit( GetShownText( true, 0 ), '\n', '\0' );
        std::vector<VECTOR2I> positions;
        positions.reserve( lines.size() );
        // The loop below indexes positions by line number, so this call has to yield a position
        // for each line.
        GetLinePositions( aSettings, positions, int( lines.size() ) );

        for( size_t i = 0; i < lines.size(); ++i )
            PrintLine( aSettings, aOffset, aColor, lines[i], positions[i] );
    }
    else
    {
        PrintLine( aSettings, aOffset, aColor, GetShownText( true, 0 ), GetDrawPosition() );
    }
}


void EDA_TEXT::PrintLine( const QOGFX::RENDER_SETTINGS* aSettings, const VECTOR2I& aOffset, const COLOR4D& aColor,
                          const wxString& aText, const VECTOR2I& aPos ) const
{
    wxDC*    dc = aSettings->GetPrintDC();
    int      pen = GetEffectiveTextPenWidth( aSettings->GetDefaultPenWidth() );
    VECTOR2I size = GetTextSize();

    // Mirroring travels in the sign of the width alone: 100 by 80 becomes -100 by 80.
    if( IsMirrored() )
        size.x = -size.x;

    GRPrintText( dc, aOffset + aPos, aColor, aText, GetDrawAngle(), size, GetHorizJustify(), GetVertJustify(), pen,
                 IsItalic(), IsBold(), GetFontForDrawing( aSettings ), GetTextMetrics() );
}
