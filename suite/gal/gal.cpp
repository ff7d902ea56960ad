/*
 * Keeps drawing state, such as the context lock, layer depth, grid and colours, and tells
 * observers about changed display options. BeginDrawing can be made to fail on demand through a
 * queue of texts shared by all GAL objects. DrawGlyphs passes glyphs one by one to DrawGlyph,
 * switching colours around the flagged ones.
 */
#include <gal/gal_display_options.h>
#include <gal/graphics_abstraction_layer.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <stdexcept>

#include <wx/debug.h>


namespace QOGFX
{
GAL::GAL() :
        m_zoomFactor( 1.0 ),
        m_gridSize( 1.0, 1.0 ),
        m_gridVisible( true )
{
}


GAL::GAL( GAL_DISPLAY_OPTIONS& aOptions ) :
        GAL()
{
    m_options = &aOptions;
}


GAL::~GAL() = default;


namespace
{
std::deque<std::string>& scriptedDrawingFailures()
{
    static std::deque<std::string> failures;
    return failures;
}
} // namespace


void GAL::ScriptDrawingFailures( const std::vector<std::string>& aTexts )
{
    // Replaces any texts still queued; an empty vector cancels them.
    scriptedDrawingFailures().assign( aTexts.begin(), aTexts.end() );
}


void GAL::BeginDrawing()
{
    std::deque<std::string>& failures = scriptedDrawingFailures();

    if( !failures.empty() )
    {
        // Copied before pop_front destroys the element. Each text fails one call: with two queued,
        // the first two calls throw and the third succeeds.
        std::string text = failures.front();
        failures.pop_front();
        throw std::runtime_error( text );
    }
}


void GAL::LockContext( int aCookie )
{
    wxASSERT_MSG( !m_contextLocked, wxS( "Context already locked" ) );
    m_contextLocked = true;
    // The cookie identifies the holder, and UnlockContext expects the same value. Locks do not
    // nest.
    m_contextCookie = aCookie;
}


void GAL::UnlockContext( int aCookie )
{
    wxASSERT_MSG( m_contextLocked && aCookie == m_contextCookie, wxS( "Context unlocked with a wrong cookie" ) );
    m_contextLocked = false;
}


void GAL::SetLayerDepth( double aDepth )
{
    // Both limits are themselves allowed. A depth outside them is reported and the previous depth
    // stays in force.
    if( aDepth < m_depthRange.x )
    {
        wxFAIL_MSG( wxS( "SetLayerDepth: below minimum" ) );
        return;
    }

    if( aDepth > m_depthRange.y )
    {
        wxFAIL_MSG( wxS( "SetLayerDepth: above maximum" ) );
        return;
    }

    m_layerDepth = aDepth;
}


VECTOR2D GAL::GetGridPoint( const VECTOR2D& aPoint ) const
{
    auto snap = []( double aValue, double aOrigin, double aStep )
    {
        // Written as a negation so that NaN is caught along with zero and negative steps; the
        // coordinate then passes unsnapped, without a division by zero.
        if( !( aStep > 0.0 ) )
            return aValue;

        // With origin 2 and step 5, a value of 13 is 2.2 steps away, rounds to 2 and snaps to 12.
        return std::round( ( aValue - aOrigin ) / aStep ) * aStep + aOrigin;
    };

    return VECTOR2D( snap( aPoint.x, m_gridOrigin.x, m_gridSize.x ), snap( aPoint.y, m_gridOrigin.y, m_gridSize.y ) );
}


void GAL_DISPLAY_OPTIONS::NotifyChanged()
{
    // Copied: an observer may remove itself.
    std::vector<GAL_DISPLAY_OPTIONS_OBSERVER*> observers = m_observers;

    for( GAL_DISPLAY_OPTIONS_OBSERVER* observer : observers )
        observer->OnGalDisplayOptionsChanged( *this );
}


void GAL_DISPLAY_OPTIONS::RemoveObserver( GAL_DISPLAY_OPTIONS_OBSERVER* aObserver )
{
    // Removes each occurrence of the pointer and does nothing if it is not registered. The
    // observer itself is not deleted.
    m_observers.erase( std::remove( m_observers.begin(), m_observers.end(), aObserver ), m_observers.end() );
}
} // namespace QOGFX


namespace QOGFX
{
void GAL::DrawGlyphs( const std::vector<std::unique_ptr<QOFONT::GLYPH>>& aGlyphs, const std::vector<bool>& aFlagged )
{
    const int     total = static_cast<int>( aGlyphs.size() );
    const COLOR4D fill = m_fillColor;
    const COLOR4D stroke = m_strokeColor;

    for( int i = 0; i < total; ++i )
    {
        // The flags may be shorter than the glyph list, or empty; glyphs beyond their end count as
        // not flagged.
        const bool flagged = size_t( i ) < aFlagged.size() && aFlagged[i];

        if( flagged )
        {
            m_fillColor = m_extraColor;
            m_strokeColor = m_extraColor;
        }

        DrawGlyph( *aGlyphs[i], i, total );

        if( flagged )
        {
            // Restored after each flagged glyph, so the next one starts from the caller's colours.
            m_fillColor = fill;
            m_strokeColor = stroke;
        }
    }
}
} // namespace QOGFX
