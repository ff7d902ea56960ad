/*
 * Maps between world and screen coordinates from a scale, a centre and two mirror flags, and keeps
 * a list of items with one dirty flag per target. Scale changes are passed on to the attached GAL,
 * and centre changes are held inside the optional boundary. Updating an item only notes pending
 * work; UpdateItems turns that into a dirty cached target, and Redraw clears all the flags.
 */
#include <view/view.h>
#include <view/view_item.h>

#include <gal/graphics_abstraction_layer.h>

#include <algorithm>
#include <cmath>


namespace QOGFX
{
VIEW::VIEW() :
        m_scale( 1.0 )
{
}


VIEW::~VIEW() = default;


void VIEW::SetScale( double aScale )
{
    // Zero, negative and NaN scales are ignored, which keeps the divisions by m_scale in ToWorld
    // valid.
    if( aScale > 0.0 )
    {
        m_scale = aScale;
        m_scaleChanges++;

        if( m_gal )
            m_gal->SetZoomFactor( m_scale );
    }
}


void VIEW::SetScale( double aScale, const VECTOR2D& aAnchor )
{
    if( !( aScale > 0.0 ) )
        return;

    // An anchor of exactly (0, 0) means "no anchor": the zoom then leaves the centre where it is.
    VECTOR2D anchor = ( aAnchor == VECTOR2D( 0, 0 ) ) ? m_center : aAnchor;
    // Going from scale 1 to 2 gives 0.5, so with the anchor at 100 and the centre at 0 the new
    // centre is 50: 100 pixels apart before and after. This must be computed before SetScale
    // overwrites m_scale.
    double   ratio = m_scale / aScale;

    // The anchor keeps its distance from the centre in pixels.
    VECTOR2D center( anchor.x - ( anchor.x - m_center.x ) * ratio, anchor.y - ( anchor.y - m_center.y ) * ratio );

    SetScale( aScale );

    if( center != m_center )
        SetCenter( center );
}


void VIEW::SetCenter( const VECTOR2D& aCenter )
{
    m_center = aCenter;

    if( m_hasBoundary )
    {
        // std::clamp requires min <= max, which SetBoundary ensures by sorting its corners.
        m_center.x = std::clamp( m_center.x, m_boundaryMin.x, m_boundaryMax.x );
        m_center.y = std::clamp( m_center.y, m_boundaryMin.y, m_boundaryMax.y );
    }

    m_centerChanges++;
}


void VIEW::SetBoundary( const VECTOR2D& aMin, const VECTOR2D& aMax )
{
    m_boundaryMin = VECTOR2D( std::min( aMin.x, aMax.x ), std::min( aMin.y, aMax.y ) );
    m_boundaryMax = VECTOR2D( std::max( aMin.x, aMax.x ), std::max( aMin.y, aMax.y ) );
    m_hasBoundary = true;
    // Setting the centre to itself pulls it inside the new boundary at once, and counts as a
    // centre change.
    SetCenter( m_center );
}


void VIEW::SetGAL( GAL* aGal )
{
    m_gal = aGal;

    // Hands over the current zoom now, as the new GAL would otherwise hear of it only at the next
    // SetScale.
    if( m_gal )
        m_gal->SetZoomFactor( m_scale );
}


void VIEW::SetMirror( bool aMirrorX, bool aMirrorY )
{
    m_mirrorX = aMirrorX;
    m_mirrorY = aMirrorY;
}


void VIEW::MarkTargetDirty( int aTarget )
{
    if( aTarget >= 0 && aTarget < TARGETS_NUMBER )
        m_dirty[aTarget] = true;
}


bool VIEW::IsTargetDirty( int aTarget ) const
{
    return aTarget >= 0 && aTarget < TARGETS_NUMBER && m_dirty[aTarget];
}


void VIEW::ClearTargetsDirty()
{
    for( bool& dirty : m_dirty )
        dirty = false;
}


void VIEW::UpdateAllItems( int aUpdateFlags )
{
    m_updateAllCount++;
    m_lastUpdateAllFlags = aUpdateFlags;
}


VECTOR2D VIEW::ToWorld( const VECTOR2D& aCoord, bool aAbsolute ) const
{
    double sx = m_mirrorX ? -1.0 : 1.0;
    double sy = m_mirrorY ? -1.0 : 1.0;

    // Relative coordinates are distances, so neither the centre nor the screen middle enters.
    if( !aAbsolute )
        return VECTOR2D( sx * aCoord.x / m_scale, sy * aCoord.y / m_scale );

    // On a screen 800 wide with scale 2 and centre 10, pixel 500 maps to (500 - 400) / 2 + 10 =
    // 60, or to -40 when mirrored. ToScreen is the exact counterpart and must change together with
    // this.
    return VECTOR2D( sx * ( aCoord.x - m_screenSize.x / 2 ) / m_scale + m_center.x,
                     sy * ( aCoord.y - m_screenSize.y / 2 ) / m_scale + m_center.y );
}


VECTOR2D VIEW::ToScreen( const VECTOR2D& aCoord, bool aAbsolute ) const
{
    double sx = m_mirrorX ? -1.0 : 1.0;
    double sy = m_mirrorY ? -1.0 : 1.0;

    if( !aAbsolute )
        return VECTOR2D( sx * aCoord.x * m_scale, sy * aCoord.y * m_scale );

    return VECTOR2D( sx * ( aCoord.x - m_center.x ) * m_scale + m_screenSize.x / 2,
                     sy * ( aCoord.y - m_center.y ) * m_scale + m_screenSize.y / 2 );
}
} // namespace QOGFX


namespace QOGFX
{
void VIEW::Add( VIEW_ITEM* aItem, int aDrawPriority )
{
    // The call is logged even if the item is null or already present; a repeated Add keeps the
    // first priority.
    m_calls.push_back( CALL{ "Add", aItem, aDrawPriority } );

    if( aItem && !Contains( aItem ) )
        m_items.emplace_back( aItem, aDrawPriority );
}


void VIEW::Remove( VIEW_ITEM* aItem )
{
    m_calls.push_back( CALL{ "Remove", aItem, 0 } );
    // Forgetting the hidden state lets an item that is added again start out visible.
    m_hidden.erase( aItem );
    std::erase_if( m_items, [&]( const auto& aEntry ) { return aEntry.first == aItem; } );
}


void VIEW::Update( const VIEW_ITEM* aItem )
{
    m_calls.push_back( CALL{ "Update", aItem, 0 } );

    if( aItem && Contains( aItem ) )
        m_pendingUpdates = true;
}


void VIEW::SetVisible( VIEW_ITEM* aItem, bool aIsVisible )
{
    m_calls.push_back( CALL{ "SetVisible", aItem, aIsVisible ? 1 : 0 } );

    if( aIsVisible )
        m_hidden.erase( aItem );
    else if( aItem )
        m_hidden.insert( aItem );
}


bool VIEW::IsVisible( const VIEW_ITEM* aItem ) const
{
    return Contains( aItem ) && !m_hidden.count( aItem );
}


bool VIEW::Contains( const VIEW_ITEM* aItem ) const
{
    return std::any_of( m_items.begin(), m_items.end(), [&]( const auto& aEntry ) { return aEntry.first == aItem; } );
}


void VIEW::UpdateItems()
{
    if( m_pendingUpdates )
    {
        // However many updates came before, the cached target is marked once.
        m_pendingUpdates = false;
        MarkTargetDirty( TARGET_CACHED );
    }
}


void VIEW::MarkDirty()
{
    m_calls.push_back( CALL{ "MarkDirty", nullptr, 0 } );

    for( bool& dirty : m_dirty )
        dirty = true;
}


bool VIEW::IsDirty() const
{
    return std::any_of( std::begin( m_dirty ), std::end( m_dirty ), []( bool aDirty ) { return aDirty; } );
}


void VIEW::Redraw()
{
    ++m_redraws;
    ClearTargetsDirty();
}


void VIEW::SetTopLayer( int aLayer, bool aEnabled )
{
    if( aEnabled )
        m_topLayers.insert( aLayer );
    else
        m_topLayers.erase( aLayer );
}


VECTOR2D VIEW::GetViewportSize() const
{
    // A mirrored axis yields a negative length, hence the absolute values.
    VECTOR2D size = ToWorld( m_screenSize, false );
    return VECTOR2D( std::abs( size.x ), std::abs( size.y ) );
}


VECTOR2D VIEW::GetViewportOrigin() const
{
    // Mirroring swaps which screen corner has the smaller world coordinate, so both are converted
    // and the minimum is taken per axis.
    VECTOR2D a = ToWorld( VECTOR2D( 0, 0 ) );
    VECTOR2D b = ToWorld( m_screenSize );
    return VECTOR2D( std::min( a.x, b.x ), std::min( a.y, b.y ) );
}
} // namespace QOGFX
