/*
 * Works out where each copy of a drawing sheet item falls on the page and builds the draw items of
 * lines and rectangles. A millimetre offset from a page corner becomes a page position through the
 * area held by DS_DATA_MODEL::Instance() and is scaled to internal units last; the position
 * setters run the same path backwards. The model's page area and m_UnitsPerMm must therefore be
 * set before either direction is used. Text, polygon and bitmap items add their own rules for pen
 * width, label, size, box or resolution.
 */
#include <drawing_sheet/ds_data_item.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include <wx/intl.h>

#include <drawing_sheet/bitmap_base.h>
#include <drawing_sheet/ds_data_model.h>
#include <drawing_sheet/ds_draw_item.h>
#include <math/util.h>
#include <trigo.h>

namespace
{
// The steps are added to the offset before the corner is applied, so a positive increment leads
// away from the anchoring corner. With the right edge at 287, an offset of 10 and an increment of
// 5, copy 2 has the offset 20 and stands at x 267.
VECTOR2D sheetPagePosition( const DS_ANCHORED_POINT& aPoint, const VECTOR2D& aIncrement, int aIndex )
{
    const DS_DATA_MODEL& model = DS_DATA_MODEL::Instance();
    VECTOR2D             p( aPoint.m_Pos.x + aIndex * aIncrement.x, aPoint.m_Pos.y + aIndex * aIncrement.y );
    const VECTOR2D&      tl = model.m_TopLeft;
    const VECTOR2D&      br = model.m_BottomRight;

    switch( aPoint.m_Corner )
    {
    case CORNER_RIGHT_BOTTOM: return VECTOR2D( br.x - p.x, br.y - p.y );
    case CORNER_RIGHT_TOP: return VECTOR2D( br.x - p.x, tl.y + p.y );
    case CORNER_LEFT_BOTTOM: return VECTOR2D( tl.x + p.x, br.y - p.y );
    case CORNER_LEFT_TOP: return VECTOR2D( tl.x + p.x, tl.y + p.y );
    default: return p;
    }
}


/// The offset from aCorner that puts a point at the page position aPosition.
VECTOR2D sheetOffsetFor( DS_CORNER aCorner, const VECTOR2D& aPosition )
{
    const DS_DATA_MODEL& model = DS_DATA_MODEL::Instance();
    const VECTOR2D&      tl = model.m_TopLeft;
    const VECTOR2D&      br = model.m_BottomRight;

    switch( aCorner )
    {
    case CORNER_RIGHT_BOTTOM: return VECTOR2D( br.x - aPosition.x, br.y - aPosition.y );
    case CORNER_RIGHT_TOP: return VECTOR2D( br.x - aPosition.x, aPosition.y - tl.y );
    case CORNER_LEFT_BOTTOM: return VECTOR2D( aPosition.x - tl.x, br.y - aPosition.y );
    case CORNER_LEFT_TOP: return VECTOR2D( aPosition.x - tl.x, aPosition.y - tl.y );
    default: return VECTOR2D( 0, 0 );
    }
}


VECTOR2I sheetToIU( const VECTOR2D& aPoint )
{
    double scale = DS_DATA_MODEL::Instance().m_UnitsPerMm;
    return VECTOR2I( QoROUND( aPoint.x * scale ), QoROUND( aPoint.y * scale ) );
}


VECTOR2D sheetFromIU( const VECTOR2I& aPoint )
{
    double scale = DS_DATA_MODEL::Instance().m_UnitsPerMm;
    return VECTOR2D( aPoint.x / scale, aPoint.y / scale );
}


/// Truncated toward zero and held in the int range; overflow and NaN reported, NaN as 0.
int sheetTruncate( double aValue, bool aReport )
{
    using LIMITS = std::numeric_limits<int>;

    // The upper limit is the largest int plus 1.0, so 2147483647.5 passes and is cut to
    // 2147483647, while 2147483648.0 is held. Casting a value outside the range would be undefined
    // behaviour, and NaN needs its own test because these comparisons are false for it.
    if( std::isnan( aValue ) || aValue < double( LIMITS::min() ) || aValue >= double( LIMITS::max() ) + 1.0 )
    {
        if( aReport )
            reviziLogOverflow( aValue, reviziTypeName<int>() );

        if( std::isnan( aValue ) )
            return 0;

        return aValue < 0 ? LIMITS::min() : LIMITS::max();
    }

    return static_cast<int>( std::trunc( aValue ) );
}


/// aAngle within one turn; an angle that is not finite counts as none. Normalising a huge angle
/// by whole turns would never end.
EDA_ANGLE sheetAngle( double aDegrees )
{
    return EDA_ANGLE( std::isfinite( aDegrees ) ? std::fmod( aDegrees, 360.0 ) : 0.0 );
}


bool sheetInsidePage( const VECTOR2D& aPoint )
{
    const DS_DATA_MODEL& model = DS_DATA_MODEL::Instance();
    return aPoint.x >= model.m_TopLeft.x && aPoint.x <= model.m_BottomRight.x && aPoint.y >= model.m_TopLeft.y
           && aPoint.y <= model.m_BottomRight.y;
}
} // namespace


EDA_ANGLE DS_SheetAngle( double aDegrees )
{
    return sheetAngle( aDegrees );
}


DS_DATA_ITEM::DS_DATA_ITEM( DS_ITEM_TYPE aType ) : m_ItemType( aType )
{
}


void DS_DATA_ITEM::SyncDrawItems( DS_DRAW_ITEM_LIST* aList, QOGFX::VIEW* aView )
{
    std::vector<uint32_t> flags = releaseDrawItems( aList, aView );
    int                   pen = PenWidthIU();

    if( pen == 0 && aList )
        pen = aList->GetDefaultPenSize();

    for( int j = 0; j < m_Repeat; ++j )
    {
        // Copy 0 is made wherever it lies. Skipping instead of stopping matters when copy 0 lies
        // outside and the increment leads in: copy 1 may fail the test and copy 2 pass it.
        if( j > 0 && !FitsPageArea( j ) )
            continue;

        DS_DRAW_ITEM_BASE* item = nullptr;

        if( m_ItemType == DS_TYPE_LINE )
            item = new DS_DRAW_ITEM_LINE( this, j, StartPointIU( j ), EndPointIU( j ), pen );
        else if( m_ItemType == DS_TYPE_RECT )
            item = new DS_DRAW_ITEM_RECT( this, j, StartPointIU( j ), EndPointIU( j ), pen );

        if( !item )
        {
            wxFAIL_MSG( wxS( "Unknown drawing sheet item type" ) );
            continue;
        }

        addDrawItem( item, j, flags, aList, aView );
    }
}


int DS_DATA_ITEM::PenWidthIU()
{
    const DS_DATA_MODEL& model = DS_DATA_MODEL::Instance();
    double               width = m_LineWidth != 0.0 ? m_LineWidth : model.m_DefaultLineWidth;
    return QoROUND( width * model.m_UnitsPerMm );
}


// The area is a rectangle, so a line or rectangle with both points inside lies inside as a whole.
// Text and bitmap items inherit this test, m_End included.
bool DS_DATA_ITEM::FitsPageArea( int aIndex ) const
{
    return sheetInsidePage( StartPoint( aIndex ) ) && sheetInsidePage( EndPoint( aIndex ) );
}


VECTOR2D DS_DATA_ITEM::StartPoint( int aIndex ) const
{
    return sheetPagePosition( m_Start, m_Increment, aIndex );
}


VECTOR2D DS_DATA_ITEM::EndPoint( int aIndex ) const
{
    return sheetPagePosition( m_End, m_Increment, aIndex );
}


VECTOR2I DS_DATA_ITEM::StartPointIU( int aIndex ) const
{
    return sheetToIU( StartPoint( aIndex ) );
}


VECTOR2I DS_DATA_ITEM::EndPointIU( int aIndex ) const
{
    return sheetToIU( EndPoint( aIndex ) );
}


void DS_DATA_ITEM::SetStartPointAt( const VECTOR2D& aPosition )
{
    m_Start.m_Pos = sheetOffsetFor( m_Start.m_Corner, aPosition );
}


void DS_DATA_ITEM::SetEndPointAt( const VECTOR2D& aPosition )
{
    if( m_ItemType == DS_TYPE_LINE || m_ItemType == DS_TYPE_RECT )
        m_End.m_Pos = sheetOffsetFor( m_End.m_Corner, aPosition );
}


void DS_DATA_ITEM::SetStartPointAtIU( const VECTOR2I& aPosition )
{
    SetStartPointAt( sheetFromIU( aPosition ) );
}


void DS_DATA_ITEM::SetEndPointAtIU( const VECTOR2I& aPosition )
{
    SetEndPointAt( sheetFromIU( aPosition ) );
}


void DS_DATA_ITEM::MoveAllTo( const VECTOR2D& aPosition )
{
    // Both values are taken before the start changes, since afterwards StartPoint( 0 ) would equal
    // aPosition and the shift would be 0. A line from 100 to 120 moved to 110 shifts by 10 and
    // ends at 130.
    VECTOR2D delta = aPosition - StartPoint( 0 );
    VECTOR2D end = EndPoint( 0 ) + delta;

    SetStartPointAt( aPosition );
    SetEndPointAt( end );

    // Skipped copies leave gaps, so the copy index comes from the draw item and not from its place
    // in the vector. Which copies fit the page is not tested again until the next SyncDrawItems.
    for( DS_DRAW_ITEM_BASE* item : m_DrawItems )
    {
        item->SetPosition( StartPointIU( item->GetIndexInPeer() ) );
        item->SetEnd( EndPointIU( item->GetIndexInPeer() ) );
    }
}


void DS_DATA_ITEM::MoveAllToIU( const VECTOR2I& aPosition )
{
    MoveAllTo( sheetFromIU( aPosition ) );
}


wxString DS_DATA_ITEM::TypeName() const
{
    switch( m_ItemType )
    {
    case DS_TYPE_TEXT: return _( "Text" );
    case DS_TYPE_LINE: return _( "Line" );
    case DS_TYPE_RECT: return _( "Rectangle" );
    case DS_TYPE_POLYGONS: return _( "Imported Shape" );
    case DS_TYPE_BITMAP: return _( "Image" );
    default: return wxEmptyString;
    }
}


DS_DATA_ITEM_TEXT::DS_DATA_ITEM_TEXT( const wxString& aText ) : DS_DATA_ITEM( DS_TYPE_TEXT ), m_Text( aText )
{
}


// Defined here because the header only declares EDA_IU_SCALE, and the unique_ptr m_modelScale
// needs the complete type to delete it.
DS_DATA_ITEM_TEXT::~DS_DATA_ITEM_TEXT() = default;


int DS_DATA_ITEM_TEXT::PenWidthIU()
{
    const DS_DATA_MODEL& model = DS_DATA_MODEL::Instance();
    double               width = m_LineWidth != 0.0 ? m_LineWidth : model.m_DefaultTextThickness;
    return QoROUND( width * model.m_UnitsPerMm );
}


bool DS_DATA_ITEM_TEXT::ExpandEscapes()
{
    wxString out;
    bool     multiline = false;
    size_t   length = m_ShownText.length();

    for( size_t i = 0; i < length; ++i )
    {
        wxUniChar c = m_ShownText[i];

        if( c == '\n' )
        {
            multiline = true;
            out += c;
        }
        else if( c == '\\' && i + 1 < length )
        {
            // A backslash is read together with the character after it, and the extra step of i
            // below passes over both. Two backslashes and an n thus give one backslash and an n,
            // not a line break. An unknown pair is kept whole, and a backslash at the very end is
            // copied as it is.
            wxUniChar next = m_ShownText[i + 1];

            if( next == 'n' )
            {
                out += '\n';
                multiline = true;
            }
            else if( next == '\\' )
            {
                out += '\\';
            }
            else
            {
                out += c;
                out += next;
            }

            ++i;
        }
        else
        {
            out += c;
        }
    }

    m_ShownText = out;
    return multiline;
}


// Counts from m_Text and not from the label before, so aStep is the whole distance from copy 0:
// with the text A, a step of 2 gives C whatever m_ShownText held.
void DS_DATA_ITEM_TEXT::MakeRepeatLabel( long long aStep )
{
    // An empty text has no last character to count: it stays empty.
    if( m_Text.IsEmpty() )
    {
        m_ShownText = m_Text;
        return;
    }

    long long last = m_Text.Last().GetValue();
    wxString  head = m_Text.Left( m_Text.length() - 1 );

    // A digit grows as a number and not as a character code: from the text 1, a step of 8 gives 9
    // and a step of 9 gives 10.
    if( last >= '0' && last <= '9' )
    {
        // Formed in 64 bits: a step near the int limit does not wrap.
        m_ShownText = head + wxString::Format( wxS( "%lld" ), last - '0' + aStep );
        return;
    }

    long long code = last + aStep;

    // A code that names no character leaves the source text.
    if( code <= 0 || code > 0x10FFFF || ( code >= 0xD800 && code <= 0xDFFF ) )
    {
        m_ShownText = m_Text;
        return;
    }

    m_ShownText = head + wxString( wxUniChar( static_cast<unsigned>( code ) ) );
}


// Measures m_ShownText, so that must be filled first. m_TextSize stays as it was, which lets a
// later call start again from the full size.
void DS_DATA_ITEM_TEXT::FitTextSize()
{
    const DS_DATA_MODEL& model = DS_DATA_MODEL::Instance();

    m_FittedSize = VECTOR2D( m_TextSize.x == 0.0 ? model.m_DefaultTextSize.x : m_TextSize.x,
                             m_TextSize.y == 0.0 ? model.m_DefaultTextSize.y : m_TextSize.y );

    if( !( m_MaxSize.x > 0.0 ) && !( m_MaxSize.y > 0.0 ) )
        return;

    // Measured in micrometres at one unit per millimetre, where sizes are not clamped.
    DS_DRAW_ITEM_TEXT probe( unityScale, this, 0, m_ShownText, VECTOR2I( 0, 0 ),
                             VECTOR2I( QoROUND( m_FittedSize.x * 1000.0 ), QoROUND( m_FittedSize.y * 1000.0 ) ), 0,
                             m_Font, m_Italic, m_Bold, m_Color );
    probe.SetMultilineAllowed( true );
    probe.SetHorizJustify( m_HJustify );
    probe.SetVertJustify( m_VJustify );
    probe.SetTextAngle( sheetAngle( m_Rotation ) );

    BOX2I  box = probe.GetTextBox( nullptr, -1 );
    // The box is taken in whole millimetres, so 30.4 counts as 30 and stays within a limit of 30.
    // A size that rounds to 0 is not above a positive limit, so the divisions below do not meet 0.
    double width = QoROUND( box.GetWidth() / 1000.0 );
    double height = QoROUND( box.GetHeight() / 1000.0 );

    // Each axis shrinks on its own, so the proportions can change: a width of 40 against a limit
    // of 30 turns a character width of 2 into 1.5.
    if( m_MaxSize.x > 0.0 && width > m_MaxSize.x )
        m_FittedSize.x *= m_MaxSize.x / width;

    if( m_MaxSize.y > 0.0 && height > m_MaxSize.y )
        m_FittedSize.y *= m_MaxSize.y / height;
}


DS_DATA_ITEM_POLYGONS::DS_DATA_ITEM_POLYGONS() : DS_DATA_ITEM( DS_TYPE_POLYGONS )
{
}


int DS_DATA_ITEM_POLYGONS::PenWidthIU()
{
    return QoROUND( m_LineWidth * DS_DATA_MODEL::Instance().m_UnitsPerMm );
}


// Tests the stored box around the copy's start point. UpdateBoundingBox has to run after a change
// of corners or rotation, or copies are judged by the old shape.
bool DS_DATA_ITEM_POLYGONS::FitsPageArea( int aIndex ) const
{
    const DS_DATA_MODEL& model = DS_DATA_MODEL::Instance();
    VECTOR2D             q = StartPoint( aIndex );

    return q.x + m_BoxMin.x >= model.m_TopLeft.x && q.y + m_BoxMin.y >= model.m_TopLeft.y
           && q.x + m_BoxMax.x <= model.m_BottomRight.x && q.y + m_BoxMax.y <= model.m_BottomRight.y;
}


void DS_DATA_ITEM_POLYGONS::UpdateBoundingBox()
{
    m_BoxMin = VECTOR2D( 0, 0 );
    m_BoxMax = VECTOR2D( 0, 0 );

    for( size_t i = 0; i < m_Corners.size(); ++i )
    {
        int x = sheetTruncate( m_Corners[i].x, false );
        int y = sheetTruncate( m_Corners[i].y, false );
        RotatePoint( x, y, sheetAngle( m_Rotation.AsDegrees() ) );

        // The first corner sets both ends of the box; starting from zero would stretch corners
        // between 5 and 8 into a box from 0 to 8.
        if( i == 0 )
        {
            m_BoxMin = m_BoxMax = VECTOR2D( x, y );
            continue;
        }

        m_BoxMin.x = std::min<double>( m_BoxMin.x, x );
        m_BoxMin.y = std::min<double>( m_BoxMin.y, y );
        m_BoxMax.x = std::max<double>( m_BoxMax.x, x );
        m_BoxMax.y = std::max<double>( m_BoxMax.y, y );
    }
}


VECTOR2D DS_DATA_ITEM_POLYGONS::CornerPoint( unsigned aCorner, int aIndex ) const
{
    VECTOR2D pos = StartPoint( aIndex );

    if( aCorner >= m_Corners.size() )
        return pos;

    // The corner is turned about the item's start, and the page position is added afterwards;
    // turning the sum would swing the item about the page origin.
    double x = m_Corners[aCorner].x;
    double y = m_Corners[aCorner].y;
    RotatePoint( x, y, sheetAngle( m_Rotation.AsDegrees() ) );
    return VECTOR2D( pos.x + x, pos.y + y );
}


VECTOR2I DS_DATA_ITEM_POLYGONS::CornerPointIU( unsigned aCorner, int aIndex ) const
{
    VECTOR2D point = CornerPoint( aCorner, aIndex );
    double   scale = DS_DATA_MODEL::Instance().m_UnitsPerMm;

    // Fractions are cut here and not rounded as in sheetToIU: 12.9 units become 12.
    return VECTOR2I( sheetTruncate( point.x * scale, true ), sheetTruncate( point.y * scale, true ) );
}


DS_DATA_ITEM_BITMAP::DS_DATA_ITEM_BITMAP( BITMAP_BASE* aImage ) :
        DS_DATA_ITEM( DS_TYPE_BITMAP ),
        m_Image( aImage )
{
}


DS_DATA_ITEM_BITMAP::~DS_DATA_ITEM_BITMAP()
{
    delete m_Image;
    m_Image = nullptr;
}


int DS_DATA_ITEM_BITMAP::GetImagePPI() const
{
    if( !m_Image || m_Image->GetPPI() <= 0 || !( m_Image->GetScale() > 0.0 ) )
        return 300;

    return static_cast<int>( m_Image->GetPPI() / m_Image->GetScale() );
}


void DS_DATA_ITEM_BITMAP::SetImagePPI( int aPPI )
{
    // The stored resolution is left alone: 300 stored and 150 asked for give a scale of 2.0, which
    // GetImagePPI turns back into 150.
    if( m_Image && aPPI > 0 )
        m_Image->SetScale( static_cast<double>( m_Image->GetPPI() ) / aPPI );
}
