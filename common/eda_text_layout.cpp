/*
 * Computes where the lines of a text go, the box around them, whether a point or rectangle hits
 * it, and how alike two texts are. GetTextBox measures in the unrotated frame and caches one box
 * per line index under m_bboxCacheMutex; the hit tests start from its box for all lines and bring
 * in the draw angle themselves. A cached box is checked against the draw position alone, so a
 * change of content, size or justification needs the cache cleared before the next query. The
 * comparisons use the stored attributes, position and text and do not touch the boxes.
 */
#include <eda_text.h>

#include <algorithm>
#include <cmath>

#include <wx/debug.h>
#include <wx/tokenzr.h>

#include <font/font.h>
#include <math/util.h>
#include <trigo.h>


namespace
{
/// Whether two normalised boxes overlap or touch.
bool textBoxesOverlap( BOX2I aA, BOX2I aB )
{
    aA.Normalize();
    aB.Normalize();
    return aA.GetX() <= aB.GetEnd().x && aB.GetX() <= aA.GetEnd().x && aA.GetY() <= aB.GetEnd().y
           && aB.GetY() <= aA.GetEnd().y;
}

/// Whether the segment aP1-aP2 meets aBox: an end inside, or a crossing of an edge.
bool textBoxMeetsSegment( const BOX2I& aBox, const VECTOR2I& aP1, const VECTOR2I& aP2 )
{
    if( aBox.Contains( aP1 ) || aBox.Contains( aP2 ) )
        return true;

    const VECTOR2I corners[4] = { aBox.GetOrigin(), VECTOR2I( int( aBox.GetEnd().x ), aBox.GetY() ),
                                  VECTOR2I( int( aBox.GetEnd().x ), int( aBox.GetEnd().y ) ),
                                  VECTOR2I( aBox.GetX(), int( aBox.GetEnd().y ) ) };

    // Edge i runs from corner i to the next one; the modulo closes the outline from corner 3 back
    // to corner 0.
    for( int i = 0; i < 4; ++i )
    {
        if( SegmentIntersectsSegment( aP1, aP2, corners[i], corners[( i + 1 ) % 4] ) )
            return true;
    }

    return false;
}

/// Whether aRect overlaps aBox turned by aAngle about its centre.
bool textBoxOverlapsTurned( const BOX2I& aRect, const BOX2I& aBox, const EDA_ANGLE& aAngle )
{
    if( !aRect.IsValid() )
        return false;

    // fmod keeps the sign, so -90 stays -90 and becomes 270 below. A tiny negative angle ends up
    // just under 360, which is why 360 is tested as well as 0.
    double deg = std::fmod( aAngle.AsDegrees(), 360.0 );

    if( deg < 0 )
        deg += 360.0;

    auto near = [&]( double aValue )
    {
        return std::abs( deg - aValue ) < 1e-9;
    };

    if( near( 0 ) || near( 180 ) || near( 360 ) )
        return textBoxesOverlap( aRect, aBox );

    const VECTOR2I centre = aBox.GetCenter();

    // A quarter turn just swaps the sides about the centre: a 100 by 40 box centred on (50, 20)
    // becomes 40 by 100 with its origin at (30, -30).
    if( near( 90 ) || near( 270 ) )
    {
        int64_t w = std::max<int64_t>( aBox.GetHeight(), 0 );
        int64_t h = std::max<int64_t>( aBox.GetWidth(), 0 );
        BOX2I   turned( VECTOR2I( int( centre.x - w / 2 ), int( centre.y - h / 2 ) ), VECTOR2L( w, h ) );
        return textBoxesOverlap( aRect, turned );
    }

    BOX2I rect = aRect;
    rect.Normalize();
    BOX2I box = aBox;
    box.Normalize();

    const VECTOR2I rectCorners[4] = { rect.GetOrigin(), VECTOR2I( int( rect.GetEnd().x ), rect.GetY() ),
                                      VECTOR2I( int( rect.GetEnd().x ), int( rect.GetEnd().y ) ),
                                      VECTOR2I( rect.GetX(), int( rect.GetEnd().y ) ) };

    // Turning the rectangle's corners back by the angle lets them be tested against the box while
    // it is still axis-aligned.
    for( VECTOR2I corner : rectCorners )
    {
        RotatePoint( corner, centre, -aAngle );

        if( box.Contains( corner ) )
            return true;
    }

    const int halfW = int( box.GetWidth() / 2 );
    const int halfH = int( box.GetHeight() / 2 );
    VECTOR2I  turned[4] = { VECTOR2I( -halfW, -halfH ), VECTOR2I( halfW, -halfH ), VECTOR2I( halfW, halfH ),
                            VECTOR2I( -halfW, halfH ) };

    // The opposite test catches a box lying wholly within the rectangle. The corners are turned
    // about the origin first and then moved to the centre.
    for( VECTOR2I& corner : turned )
    {
        RotatePoint( corner, aAngle );
        corner += centre;

        if( rect.Contains( corner ) )
            return true;
    }

    // Two shapes can cross like a plus sign with no corner of either inside the other, so the
    // edges need their own test.
    for( int i = 0; i < 4; ++i )
    {
        if( textBoxMeetsSegment( rect, turned[i], turned[( i + 1 ) % 4] ) )
            return true;
    }

    return false;
}
} // namespace


int EDA_TEXT::GetLineDistance( const QOGFX::RENDER_SETTINGS* aSettings ) const
{
    return QoROUND( GetFontForDrawing( aSettings )->GetInterline( GetTextHeight(), GetTextMetrics() ) );
}


void EDA_TEXT::GetLinePositions( const QOGFX::RENDER_SETTINGS* aSettings, std::vector<VECTOR2I>& aPositions,
                                 int aLineCount ) const
{
    VECTOR2I  pos = GetDrawPosition();
    const int interline = GetLineDistance( aSettings );
    VECTOR2I  offset( 0, interline );

    if( aLineCount > 1 )
    {
        switch( GetVertJustify() )
        {
        case GR_TEXT_V_ALIGN_TOP: break;
        case GR_TEXT_V_ALIGN_CENTER: pos.y -= ( interline * ( aLineCount - 1 ) ) / 2; break;
        case GR_TEXT_V_ALIGN_BOTTOM: pos.y -= interline * ( aLineCount - 1 ); break;
        case GR_TEXT_V_ALIGN_INDETERMINATE:
            wxFAIL_MSG( wxS( "Indeterminate state legal only in dialogs." ) );
            break;
        }
    }

    RotatePoint( pos, GetDrawPosition(), GetDrawAngle() );
    RotatePoint( offset, GetDrawAngle() );

    for( int i = 0; i < aLineCount; ++i )
    {
        aPositions.push_back( pos );
        pos += offset;
    }
}


BOX2I EDA_TEXT::GetTextBox( const QOGFX::RENDER_SETTINGS* aSettings, int aLine ) const
{
    const VECTOR2I drawPos = GetDrawPosition();

    {
        // The lock covers just the lookup and is released before the slow measuring. Two threads
        // may therefore measure the same line, and the later one overwrites the entry.
        std::lock_guard<std::mutex> lock( m_bboxCacheMutex );
        auto                        it = m_bboxCache.find( aLine );

        if( it != m_bboxCache.end() && it->second.position == drawPos )
            return it->second.bbox;
    }

    wxString  text = GetShownText( true, 0 );
    const int thickness = GetEffectiveTextPenWidth( 0 );
    wxArrayString pieces;
    int       count = 0;

    if( IsMultilineAllowed() )
    {
        // The '\0' turns off escape handling, so a backslash before a line break does not hide it.
        // An index outside the lines, including -1, measures the first line here.
        pieces = wxSplit( text, '\n', '\0' );
        count = int( pieces.size() );

        if( count > 0 )
            text = ( aLine >= 0 && aLine < count ) ? pieces[aLine] : pieces[0];
    }

    const QOFONT::FONT*    font = GetFontForDrawing( aSettings );
    const VECTOR2I         size = GetTextSize();
    const QOFONT::METRICS& metrics = GetTextMetrics();
    const VECTOR2I extents = font->StringBoundaryLimits( text, size, thickness, IsBold(), IsItalic(), metrics );

    int       width = extents.x;
    int       height = extents.y;
    const int margin = QoROUND( 0.17 * extents.y );

    if( font->IsStroke() )
        height += margin;

    VECTOR2I pos = drawPos;

    if( IsMultilineAllowed() && aLine > 0 && aLine < count )
        pos.y -= QoROUND( font->GetInterline( size.y, metrics ) * aLine );

    // Markup opened by "~{" in the measured piece adds a sixth of its height, for example 10 for a
    // height of 60.
    const int allowance = text.Contains( wxS( "~{" ) ) ? extents.y / 6 : 0;

    // The first line is already measured, so the loop starts at 1. The widest line sets the width,
    // and each further line adds one interline to the height.
    if( IsMultilineAllowed() && aLine < 0 && count > 1 )
    {
        for( int i = 1; i < count; ++i )
        {
            width = std::max( width,
                              font->StringBoundaryLimits( pieces[i], size, thickness, IsBold(), IsItalic(),
                                                          metrics ).x );
        }

        height += QoROUND( font->GetInterline( size.y, metrics ) * ( count - 1 ) );
    }

    int       dx = width;
    int       dy = allowance + height;
    // Slant takes an eighth of the text height: 80 gives 10. Centred text 200 wide then starts 95
    // left of the position instead of 100.
    const int italicOffset = IsItalic() ? QoROUND( 0.125 * size.y ) : 0;

    // Mirroring swaps the side that left and right text grow towards, so mirrored left text is
    // shifted like unmirrored right text.
    switch( GetHorizJustify() )
    {
    case GR_TEXT_H_ALIGN_LEFT:
        if( IsMirrored() )
            pos.x = pos.x - dx + italicOffset;
        break;
    case GR_TEXT_H_ALIGN_CENTER: pos.x -= ( dx - italicOffset ) / 2; break;
    case GR_TEXT_H_ALIGN_RIGHT:
        if( !IsMirrored() )
            pos.x = pos.x - dx + italicOffset;
        break;
    case GR_TEXT_H_ALIGN_INDETERMINATE: wxFAIL_MSG( wxS( "Indeterminate state legal only in dialogs." ) ); break;
    }

    switch( GetVertJustify() )
    {
    case GR_TEXT_V_ALIGN_TOP: pos.y -= margin; break;
    case GR_TEXT_V_ALIGN_CENTER: pos.y -= dy / 2; break;
    case GR_TEXT_V_ALIGN_BOTTOM: pos.y = pos.y - dy + margin; break;
    case GR_TEXT_V_ALIGN_INDETERMINATE: wxFAIL_MSG( wxS( "Indeterminate state legal only in dialogs." ) ); break;
    }

    // Negative sizes are flipped so that the origin is the top left corner and both sides are
    // non-negative.
    if( dy < 0 )
    {
        pos.y += dy;
        dy = -dy;
    }

    if( dx < 0 )
    {
        pos.x += dx;
        dx = -dx;
    }

    BOX2I box( pos, VECTOR2L( dx, dy ) );

    std::lock_guard<std::mutex> lock( m_bboxCacheMutex );
    m_bboxCache[aLine] = { drawPos, box };
    return box;
}


bool EDA_TEXT::TextHitTest( const VECTOR2I& aPoint, int aAccuracy ) const
{
    BOX2I rect = GetTextBox( nullptr, -1 );
    rect.Inflate( aAccuracy );

    VECTOR2I location = aPoint;
    // The point is turned back about the draw position instead of turning the box, so a plain
    // containment test is enough.
    RotatePoint( location, GetDrawPosition(), -GetDrawAngle() );
    return rect.Contains( location );
}


bool EDA_TEXT::TextHitTest( const BOX2I& aRect, bool aContains, int aAccuracy ) const
{
    BOX2I rect = aRect;
    rect.Inflate( aAccuracy );

    BOX2I box = GetTextBox( nullptr, -1 );

    if( aContains )
        return rect.Contains( box.GetOrigin() ) && rect.Contains( VECTOR2I( int( box.GetEnd().x ), int( box.GetEnd().y ) ) );

    return textBoxOverlapsTurned( rect, box, GetDrawAngle() );
}


int EDA_TEXT::Compare( const EDA_TEXT* aOther ) const
{
    // A null argument asserts and returns 1, so this text sorts after it.
    wxCHECK_MSG( aOther, 1, wxS( "Compare with no text" ) );

    if( int r = m_attributes.Compare( aOther->m_attributes ) )
        return r;

    if( m_pos.x != aOther->m_pos.x )
        return m_pos.x - aOther->m_pos.x;

    if( m_pos.y != aOther->m_pos.y )
        return m_pos.y - aOther->m_pos.y;

    if( int r = GetFontName().Cmp( aOther->GetFontName() ) )
        return r;

    return m_text.Cmp( aOther->m_text );
}


double EDA_TEXT::EditSimilarity( const EDA_TEXT& aOther ) const
{
    const wxString& a = GetText();
    const wxString& b = aOther.GetText();

    // Two empty texts score 0 as well, not 1. Leaving here also keeps the final division away from
    // a zero length.
    if( a.IsEmpty() || b.IsEmpty() )
        return 0.0;

    const std::wstring wa = a.ToStdWstring();
    const std::wstring wb = b.ToStdWstring();
    // d[i][j] is the fewest single-character edits that turn the first i characters of a into the
    // first j of b. The first row and column are pure insertions and deletions.
    std::vector<std::vector<size_t>> d( wa.size() + 1, std::vector<size_t>( wb.size() + 1 ) );

    for( size_t i = 0; i <= wa.size(); ++i )
        d[i][0] = i;

    for( size_t j = 0; j <= wb.size(); ++j )
        d[0][j] = j;

    for( size_t i = 1; i <= wa.size(); ++i )
    {
        for( size_t j = 1; j <= wb.size(); ++j )
        {
            size_t cost = wa[i - 1] == wb[j - 1] ? 0 : 1;
            d[i][j] = std::min( { d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + cost } );
        }
    }

    // Scales the distance by the longer length: "R10" and "R12" differ by one edit in three
    // characters, giving about 0.67.
    return 1.0 - double( d[wa.size()][wb.size()] ) / double( std::max( wa.size(), wb.size() ) );
}


double EDA_TEXT::WeightedSimilarity( const EDA_TEXT& aOther ) const
{
    // Differing attributes and a differing position each cost a tenth, so both together scale the
    // text score by 0.81, and 0.67 becomes about 0.54.
    double factor = m_attributes.Compare( aOther.m_attributes ) ? 0.9 : 1.0;

    if( m_pos.x != aOther.m_pos.x || m_pos.y != aOther.m_pos.y )
        factor *= 0.9;

    return EditSimilarity( aOther ) * factor;
}
