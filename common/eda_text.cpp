/*
 * Holds a text string with its position and attributes, and keeps the data derived from them in
 * step. The raw string is the source: whenever it changes, RefreshShownText derives the displayed
 * string again and drops the cached glyphs and bounding boxes. Attribute setters write their value
 * and then clear those caches, while a move shifts the cached glyphs instead of discarding them.
 * The bounding box cache has its own mutex, which copying, assignment and clearing lock. At
 * program start a static descriptor object registers the properties through which an editor reads
 * and changes a text.
 */
#include <eda_text.h>

#include <algorithm>
#include <cmath>

#include <wx/debug.h>
#include <wx/intl.h>
#include <wx/propgrid/property.h>
#include <wx/tokenzr.h>

#include <eda_item.h>
#include <eda_units.h>
#include <font/font.h>
#include <gal/callback_gal.h>
#include <gal/gal_display_options.h>
#include <gal/painter.h>
#include <geometry/shape_compound.h>
#include <geometry/shape_segment.h>
#include <geometry/shape_simple.h>
#include <gr_text.h>
#include <math/util.h>
#include <properties/property.h>
#include <string_utils.h>
#include <trigo.h>


namespace
{
/// The size limits of a text in internal units: 0.001 mm to 250 mm, rounded.
int minTextSize( const EDA_IU_SCALE& aScale )
{
    // Adding 0.5 before the cast rounds to the nearest unit: 1000000 units per mm give 1000 here
    // and 250000000 for the maximum.
    return int( 0.001 * aScale.IU_PER_MM + 0.5 );
}

int maxTextSize( const EDA_IU_SCALE& aScale )
{
    return int( 250 * aScale.IU_PER_MM + 0.5 );
}

// This is both the label shown and the value SetFontByName compares with, so both uses have to
// share this one constant.
const wxString ORVIL_FONT_LABEL = wxS( "Orvil Font" );
} // namespace


// Only the address of aIuScale is kept, so the scale has to outlive the text. It is set before the
// body runs because SetTextSize reads it for its limits. The default size is 50 mils in both
// directions.
EDA_TEXT::EDA_TEXT( const EDA_IU_SCALE& aIuScale, const wxString& aText ) :
        m_text( aText ),
        m_iuScale( &aIuScale ),
        m_attributes( nullptr )
{
    int size = QoROUND( 50 * aIuScale.IU_PER_MILS );
    SetTextSize( VECTOR2I( size, size ) );
    deriveShownText();
}


// The cached glyphs are not copied, so the copy has to build its own. The bounding boxes are,
// under the source's lock, since another thread may be filling them; the new object's own mutex
// needs no lock yet.
EDA_TEXT::EDA_TEXT( const EDA_TEXT& aText ) :
        SERIALIZABLE( aText ),
        m_text( aText.m_text ),
        m_shownText( aText.m_shownText ),
        m_shownTextHasVars( aText.m_shownTextHasVars ),
        m_iuScale( aText.m_iuScale ),
        m_attributes( aText.m_attributes ),
        m_pendingFontName( aText.m_pendingFontName ),
        m_pos( aText.m_pos ),
        m_visible( aText.m_visible )
{
    std::lock_guard<std::mutex> lock( aText.m_bboxCacheMutex );
    m_bboxCache = aText.m_bboxCache;
}


EDA_TEXT& EDA_TEXT::operator=( const EDA_TEXT& aItem )
{
    // Besides saving work, this keeps the lock below from taking the same mutex twice.
    if( this == &aItem )
        return *this;

    m_text = aItem.m_text;
    m_shownText = aItem.m_shownText;
    m_shownTextHasVars = aItem.m_shownTextHasVars;
    m_attributes = aItem.m_attributes;
    m_pos = aItem.m_pos;
    m_visible = aItem.m_visible;
    m_pendingFontName = aItem.m_pendingFontName;
    // The old glyphs belong to the text that was just replaced.
    m_renderCache.reset();

    // scoped_lock takes both mutexes without deadlock, even if another thread assigns in the
    // opposite direction at the same time.
    std::scoped_lock lock( m_bboxCacheMutex, aItem.m_bboxCacheMutex );
    m_bboxCache = aItem.m_bboxCache;
    return *this;
}


EDA_TEXT::~EDA_TEXT() = default;


// Splits the work from RefreshShownText so that the constructor can derive the string without
// clearing caches again. The flag records whether a variable marker is present after unescaping:
// "${VALUE}" sets it, "R1" does not.
void EDA_TEXT::deriveShownText()
{
    if( m_text.IsEmpty() )
    {
        m_shownText = wxEmptyString;
        m_shownTextHasVars = false;
        return;
    }

    m_shownText = UnescapeString( m_text );
    m_shownTextHasVars = m_shownText.Contains( wxS( "${" ) ) || m_shownText.Contains( wxS( "@{" ) );
}


// Has to follow every change of m_text; otherwise the displayed string, the glyphs and the boxes
// would still describe the old text.
void EDA_TEXT::RefreshShownText()
{
    deriveShownText();
    clearBothCaches();
}


void EDA_TEXT::SetText( const wxString& aText )
{
    m_text = aText;
    RefreshShownText();
}


// Takes over the string only, leaving attributes and position alone. aSrc must not be null.
void EDA_TEXT::CopyTextFrom( const EDA_TEXT* aSrc )
{
    m_text = aSrc->m_text;
    RefreshShownText();
}


void EDA_TEXT::ClearText()
{
    m_text.clear();
    RefreshShownText();
}


bool EDA_TEXT::ApplyReplace( const EDA_SEARCH_DATA& aSearchData )
{
    // The replacement edits m_text in place, so the derived data is refreshed afterwards whether
    // or not something matched.
    bool replaced = EDA_ITEM::ReplaceInText( aSearchData, m_text );
    RefreshShownText();
    return replaced;
}


wxString EDA_TEXT::GetStyleLabel() const
{
    static const wxString styles[] = { _( "Normal" ), _( "Italic" ), _( "Bold" ), _( "Bold+Italic" ) };
    // Italic adds 1 and bold adds 2, so the order of the array matters: bold with italic gives
    // index 3.
    return styles[int( IsItalic() ) + 2 * int( IsBold() )];
}


void EDA_TEXT::SetTextThickness( int aWidth )
{
    m_attributes.m_StrokeWidth = aWidth;
    clearBothCaches();
}


// A stored thickness of 0 or 1 means that none was chosen. Bold then takes precedence over
// aDefaultPenWidth, which in turn takes precedence over the normal width derived from the text
// size. With thickness 0, no bold and a default of 150, the width is 150 before the final clamp
// against the text size.
int EDA_TEXT::GetEffectiveTextPenWidth( int aDefaultPenWidth ) const
{
    int width = GetTextThickness();

    if( width <= 1 )
    {
        if( IsBold() )
            width = GetPenSizeForBold( GetTextWidth() );
        else if( aDefaultPenWidth > 1 )
            width = aDefaultPenWidth;
        else
            width = GetPenSizeForNormal( GetTextWidth() );
    }

    return ClampTextPenSize( width, GetTextSize(), false );
}


void EDA_TEXT::SetAutoThickness( bool aAuto )
{
    // Returning here keeps a width chosen by the user when automatic thickness is already off.
    if( GetAutoThickness() == aAuto )
        return;

    // Thickness 0 stands for automatic. Switching it off stores the width in effect so far; the
    // default of 0 passed here makes that width depend on the text size and the bold flag alone.
    m_attributes.m_StrokeWidth = aAuto ? 0 : GetEffectiveTextPenWidth( 0 );
    clearBothCaches();
}


void EDA_TEXT::SetTextAngle( const EDA_ANGLE& aAngle )
{
    m_attributes.m_Angle = aAngle;
    clearBothCaches();
}


void EDA_TEXT::SetItalic( bool aItalic )
{
    if( IsItalic() != aItalic )
    {
        QOFONT::FONT* font = GetFont();

        // An outline font has a separate font object for its italic form, so it is looked up again
        // by name. aItalic is passed directly because the stored flag still has the old value at
        // this point.
        if( font && !font->IsStroke() )
            SetFont( QOFONT::FONT::GetFont( font->GetName(), IsBold(), aItalic, nullptr, false ) );
    }

    m_attributes.m_Italic = aItalic;
    clearBothCaches();
}


// Sets the flag without looking up another font, unlike SetItalic, so the caller has to see to a
// matching font.
void EDA_TEXT::StoreItalicFlag( bool aItalic )
{
    m_attributes.m_Italic = aItalic;
    clearBothCaches();
}


void EDA_TEXT::SetBold( bool aBold )
{
    if( IsBold() != aBold )
    {
        QOFONT::FONT* font = GetFont();

        // A stroke font, or no font at all, shows bold through a thicker pen, so the width changes
        // here. An outline font switches to another font object instead.
        if( !font || font->IsStroke() )
        {
            int size = std::min( GetTextWidth(), GetTextHeight() );

            if( aBold )
            {
                // Keeps the normal width for the way back: 120 is stored when bold is switched on
                // and restored when it is switched off. A stored 0 cannot be told from no stored
                // value, so a text that had automatic thickness gets an explicit normal width
                // instead.
                m_attributes.m_StoredStrokeWidth = m_attributes.m_StrokeWidth;
                m_attributes.m_StrokeWidth = GetPenSizeForBold( size );
            }
            else if( m_attributes.m_StoredStrokeWidth )
            {
                m_attributes.m_StrokeWidth = m_attributes.m_StoredStrokeWidth;
            }
            else
            {
                m_attributes.m_StrokeWidth = GetPenSizeForNormal( size );
                m_attributes.m_StoredStrokeWidth = m_attributes.m_StrokeWidth;
            }
        }
        else
        {
            SetFont( QOFONT::FONT::GetFont( font->GetName(), aBold, IsItalic(), nullptr, false ) );
        }
    }

    // Written last, because the comparison at the top needs the previous state.
    m_attributes.m_Bold = aBold;
    clearBothCaches();
}


// Changes only the flag; pen width, stored width and font stay as they are, unlike in SetBold.
void EDA_TEXT::StoreBoldFlag( bool aBold )
{
    m_attributes.m_Bold = aBold;
    clearBothCaches();
}


void EDA_TEXT::SetVisible( bool aVisible )
{
    // Visibility does not change the extent of the text, so the bounding boxes are kept.
    m_visible = aVisible;
    ClearRenderCache();
}


void EDA_TEXT::SetMirrored( bool aMirrored )
{
    m_attributes.m_Mirrored = aMirrored;
    clearBothCaches();
}


void EDA_TEXT::SetMultilineAllowed( bool aAllow )
{
    m_attributes.m_Multiline = aAllow;
    clearBothCaches();
}


void EDA_TEXT::SetFontOptionFlag( bool aFlag )
{
    // Despite the general name, the flag set here is the one that keeps the text upright.
    m_attributes.m_KeepUpright = aFlag;
    clearBothCaches();
}


void EDA_TEXT::SetHorizJustify( GR_TEXT_H_ALIGN_T aType )
{
    m_attributes.m_Halign = aType;
    clearBothCaches();
}


void EDA_TEXT::SetVertJustify( GR_TEXT_V_ALIGN_T aType )
{
    m_attributes.m_Valign = aType;
    clearBothCaches();
}


void EDA_TEXT::SetLineSpacing( double aLineSpacing )
{
    m_attributes.m_LineSpacing = aLineSpacing;
    clearBothCaches();
}


void EDA_TEXT::SetTextSize( VECTOR2I aNewSize, bool aEnforceMinTextSize )
{
    // A scale of exactly 1.0 unit per mm skips the limits, which would come out as 0 and 250 units
    // there.
    if( aEnforceMinTextSize && m_iuScale->IU_PER_MM != 1.0 )
    {
        const int lo = minTextSize( *m_iuScale );
        const int hi = maxTextSize( *m_iuScale );
        aNewSize.x = std::clamp( aNewSize.x, lo, hi );
        aNewSize.y = std::clamp( aNewSize.y, lo, hi );
    }

    m_attributes.m_Size = aNewSize;
    clearBothCaches();
}


void EDA_TEXT::SetTextWidth( int aWidth )
{
    // Unlike SetTextSize, the width and height setters clamp under every scale.
    m_attributes.m_Size.x = std::clamp( aWidth, minTextSize( *m_iuScale ), maxTextSize( *m_iuScale ) );
    clearBothCaches();
}


void EDA_TEXT::SetTextHeight( int aHeight )
{
    m_attributes.m_Size.y = std::clamp( aHeight, minTextSize( *m_iuScale ), maxTextSize( *m_iuScale ) );
    clearBothCaches();
}


// True only if each attribute listed here has its default: centred both ways, automatic thickness,
// no font of its own and no style flags. Text size and angle take no part.
bool EDA_TEXT::HasPlainFormatting() const
{
    return !IsMirrored() && GetHorizJustify() == GR_TEXT_H_ALIGN_CENTER
           && GetVertJustify() == GR_TEXT_V_ALIGN_CENTER && GetTextThickness() == 0 && !IsItalic() && !IsBold()
           && !IsMultilineAllowed() && GetFontName().IsEmpty();
}


void EDA_TEXT::SetTextPos( const VECTOR2I& aPoint )
{
    // The position setters pass a difference to MoveBy, so cached glyphs survive: going from
    // (100,50) to (130,50) moves them by (30,0).
    MoveBy( aPoint - m_pos );
}


void EDA_TEXT::SetTextPosX( int aX )
{
    MoveBy( VECTOR2I( aX - m_pos.x, 0 ) );
}


void EDA_TEXT::SetTextPosY( int aY )
{
    MoveBy( VECTOR2I( 0, aY - m_pos.y ) );
}


void EDA_TEXT::MoveBy( const VECTOR2I& aOffset )
{
    if( aOffset.x == 0 && aOffset.y == 0 )
        return;

    m_pos += aOffset;

    if( m_renderCache )
    {
        for( std::unique_ptr<QOFONT::GLYPH>& glyph : m_renderCache->glyphs )
        {
            // Outline glyphs can be shifted in place. For a stroke glyph Transform returns a new
            // glyph, which replaces the old one; its scale of 1, zero tilt and zero angle leave
            // only the offset.
            if( glyph->IsOutline() )
            {
                static_cast<QOFONT::OUTLINE_GLYPH*>( glyph.get() )->Move( aOffset );
            }
            else if( glyph->IsStroke() )
            {
                glyph = static_cast<QOFONT::STROKE_GLYPH*>( glyph.get() )
                                ->Transform( VECTOR2D( 1.0, 1.0 ), aOffset, 0.0, EDA_ANGLE(), false,
                                             VECTOR2I( 0, 0 ) );
            }
        }
    }

    // Glyphs moved along with the text, but the cached boxes still refer to the old position.
    ClearBoundingBoxCache();
}


void EDA_TEXT::SetFont( QOFONT::FONT* aFont )
{
    m_attributes.m_Font = aFont;
    clearBothCaches();
}


wxString EDA_TEXT::GetFontName() const
{
    return GetFont() ? GetFont()->GetName() : wxString();
}


// The text's own font comes first, then the default font of the render settings in the text's
// style, and without settings the global default.
QOFONT::FONT* EDA_TEXT::GetFontForDrawing( const QOGFX::RENDER_SETTINGS* aSettings ) const
{
    if( GetFont() )
        return GetFont();

    if( aSettings )
        return QOFONT::FONT::GetFont( aSettings->GetDefaultFont(), IsBold(), IsItalic(), nullptr, false );

    return QOFONT::FONT::GetFont();
}


const QOFONT::METRICS& EDA_TEXT::GetTextMetrics() const
{
    return QOFONT::METRICS::Default();
}


// Looks up a font whose name was stored earlier. The bold and italic flags have to be set before
// this call, as they select the font variant. Returns false when no name is pending, so a second
// call does nothing.
bool EDA_TEXT::ResolvePendingFont( const std::vector<wxString>* aEmbeddedFonts )
{
    if( m_pendingFontName.IsEmpty() )
        return false;

    // Written directly rather than through SetFont, which would clear the render cache. Existing
    // glyphs are kept and only their font pointer is updated.
    m_attributes.m_Font = QOFONT::FONT::GetFont( m_pendingFontName, IsBold(), IsItalic(), aEmbeddedFonts, false );

    if( m_renderCache && !m_renderCache->glyphs.empty() )
        m_renderCache->font = m_attributes.m_Font;

    m_pendingFontName = wxEmptyString;
    return true;
}


bool EDA_TEXT::isSchematicItem() const
{
    // EDA_TEXT is not itself an EDA_ITEM, so the cast looks at the complete object and gives null
    // for a text that is not part of an item. GetFontChoices repeats the range 50 to 89, so both
    // places have to change together.
    const EDA_ITEM* item = dynamic_cast<const EDA_ITEM*>( this );
    return item && item->Type() >= 50 && item->Type() <= 89;
}


wxString EDA_TEXT::GetFontNameForProperty() const
{
    if( GetFont() )
        return GetFont()->GetName();

    return isSchematicItem() ? _( "Default Font" ) : ORVIL_FONT_LABEL;
}


void EDA_TEXT::SetFontByName( const wxString& aFontName )
{
    // Must give the same label as GetFontNameForProperty, so that writing back the value just read
    // selects no font again. Any other name is looked up as a real font.
    const wxString noFont = isSchematicItem() ? _( "Default Font" ) : ORVIL_FONT_LABEL;

    if( aFontName == noFont )
        SetFont( nullptr );
    else
        SetFont( QOFONT::FONT::GetFont( aFontName, IsBold(), IsItalic(), nullptr, false ) );
}


wxPGChoices EDA_TEXT::GetFontChoices( EDA_ITEM* aItem )
{
    wxPGChoices choices;

    // Schematic items are offered both the default entry and the Orvil entry, other items only the
    // latter. aItem may be null.
    if( aItem && aItem->Type() >= 50 && aItem->Type() <= 89 )
        choices.Add( _( "Default Font" ), wxPG_INVALID_VALUE );

    choices.Add( ORVIL_FONT_LABEL, wxPG_INVALID_VALUE );

    std::vector<std::string> fonts;
    // The system language is passed along for the font names, and fonts embedded in the item's
    // document are listed too if there is an item.
    Fontconfig()->ListFonts( fonts, std::string( wxLocale::GetLanguageCanonicalName( wxLocale::GetSystemLanguage() )
                                                         .utf8_str() ),
                             aItem ? aItem->GetEmbeddedFontFiles() : nullptr, false );

    for( const std::string& name : fonts )
        choices.Add( wxString( name.c_str(), wxConvLibc ), wxPG_INVALID_VALUE );

    return choices;
}


void EDA_TEXT::CopyAttributesFrom( const EDA_TEXT& aSrc, bool aSetPosition )
{
    // The text itself stays; only its formatting, and on request its position, is taken over.
    m_attributes = aSrc.m_attributes;

    if( aSetPosition )
        m_pos = aSrc.m_pos;

    clearBothCaches();
}


void EDA_TEXT::ExchangeAttributes( EDA_TEXT& aOther )
{
    std::swap( m_attributes, aOther.m_attributes );
    std::swap( m_pos, aOther.m_pos );
    // The swapped values affect both texts, so both caches are dropped on both sides.
    ClearRenderCache();
    aOther.ClearRenderCache();
    ClearBoundingBoxCache();
    aOther.ClearBoundingBoxCache();
}


void EDA_TEXT::ExchangeText( EDA_TEXT& aOther )
{
    // Only the raw strings are swapped. Each side derives its displayed string again, which also
    // clears its caches.
    std::swap( m_text, aOther.m_text );
    RefreshShownText();
    aOther.RefreshShownText();
}


GR_TEXT_H_ALIGN_T EDA_TEXT::MapHorizJustify( int aHorizJustify )
{
    wxASSERT_MSG( aHorizJustify >= GR_TEXT_H_ALIGN_LEFT && aHorizJustify <= GR_TEXT_H_ALIGN_RIGHT,
                  wxS( "horizontal alignment out of range" ) );
    // The assertion only reports a bad value; the clamp still gives a valid alignment, so 5
    // becomes 1.
    return GR_TEXT_H_ALIGN_T( std::clamp( aHorizJustify, -1, 1 ) );
}


GR_TEXT_V_ALIGN_T EDA_TEXT::MapVertJustify( int aVertJustify )
{
    wxASSERT_MSG( aVertJustify >= GR_TEXT_V_ALIGN_TOP && aVertJustify <= GR_TEXT_V_ALIGN_BOTTOM,
                  wxS( "vertical alignment out of range" ) );
    return GR_TEXT_V_ALIGN_T( std::clamp( aVertJustify, -1, 1 ) );
}


void EDA_TEXT::ClearRenderCache()
{
    m_renderCache.reset();
}


void EDA_TEXT::ClearBoundingBoxCache()
{
    // std::mutex is not recursive, so this must not be called by code that already holds the lock.
    std::lock_guard<std::mutex> lock( m_bboxCacheMutex );
    m_bboxCache.clear();
}


// ---- Property description ----

int EDA_TEXT::GetThicknessForProperty() const
{
    // The property shows the width really in use: an automatic thickness, stored as 0, appears as
    // the clamped width derived from the text size.
    if( GetTextThickness() != 0 )
        return GetTextThickness();

    int width = IsBold() ? GetPenSizeForBold( GetTextWidth() ) : GetPenSizeForNormal( GetTextWidth() );
    return ClampTextPenSize( width, GetTextSize(), false );
}


IMPLEMENT_ENUM_TO_WXANY( GR_TEXT_H_ALIGN_T )
IMPLEMENT_ENUM_TO_WXANY( GR_TEXT_V_ALIGN_T )


EDA_TEXT_DESC::EDA_TEXT_DESC()
{
    // The labels are only marked for translation, since this constructor runs during static
    // initialization, before a language is set up. The tables are filled only if they are still
    // empty.
    FillEnumTableIfEmpty<GR_TEXT_H_ALIGN_T>( { { GR_TEXT_H_ALIGN_LEFT, wxTRANSLATE( "Left" ) },
                                               { GR_TEXT_H_ALIGN_CENTER, wxTRANSLATE( "Center" ) },
                                               { GR_TEXT_H_ALIGN_RIGHT, wxTRANSLATE( "Right" ) } } );

    FillEnumTableIfEmpty<GR_TEXT_V_ALIGN_T>( { { GR_TEXT_V_ALIGN_TOP, wxTRANSLATE( "Top" ) },
                                               { GR_TEXT_V_ALIGN_CENTER, wxTRANSLATE( "Center" ) },
                                               { GR_TEXT_V_ALIGN_BOTTOM, wxTRANSLATE( "Bottom" ) } } );

    PROPERTY_MANAGER& registry = PROPERTY_MANAGER::Instance();
    registry.RegisterType( TYPE_HASH( EDA_TEXT ), TYPE_NAME( EDA_TEXT ) );

    registry.AddProperty( new PROPERTY<EDA_TEXT, double>( wxS( "Orientation" ), &EDA_TEXT::SetOrientationDegrees,
                                                          &EDA_TEXT::GetOrientationDegrees, PT_DEGREE ),
                          wxEmptyString );

    const wxString group = wxS( "Text Properties" );

    registry.AddProperty( new PROPERTY<EDA_TEXT, wxString>( wxS( "Text" ), &EDA_TEXT::SetText, &EDA_TEXT::GetText ),
                          group );

    registry.AddProperty( new PROPERTY<EDA_TEXT, wxString>( wxS( "Font" ), &EDA_TEXT::SetFontByName,
                                                            &EDA_TEXT::GetFontNameForProperty ),
                          group )
            .SetMark( 3 )
            .SetChoicesFunc( []( INSPECTABLE* aObject )
                             {
                                 // The cast gives null for an object that is not an item, which
                                 // GetFontChoices accepts.
                                 return EDA_TEXT::GetFontChoices( dynamic_cast<EDA_ITEM*>( aObject ) );
                             } );

    registry.AddProperty( new PROPERTY<EDA_TEXT, bool>( wxS( "Auto Thickness" ), &EDA_TEXT::SetAutoThickness,
                                                        &EDA_TEXT::GetAutoThickness ),
                          group );
    // Getter and setter are not symmetric: writing back the derived width that the getter shows
    // turns an automatic thickness into a fixed one.
    registry.AddProperty( new PROPERTY<EDA_TEXT, int>( wxS( "Thickness" ), &EDA_TEXT::SetTextThickness,
                                                       &EDA_TEXT::GetThicknessForProperty, PT_SIZE ),
                          group );
    registry.AddProperty( new PROPERTY<EDA_TEXT, bool>( wxS( "Italic" ), &EDA_TEXT::SetItalic, &EDA_TEXT::IsItalic ),
                          group );
    registry.AddProperty( new PROPERTY<EDA_TEXT, bool>( wxS( "Bold" ), &EDA_TEXT::SetBold, &EDA_TEXT::IsBold ),
                          group );
    registry.AddProperty( new PROPERTY<EDA_TEXT, bool>( wxS( "Mirrored" ), &EDA_TEXT::SetMirrored,
                                                        &EDA_TEXT::IsMirrored ),
                          group );
    registry.AddProperty( new PROPERTY<EDA_TEXT, bool>( wxS( "Visible" ), &EDA_TEXT::SetVisible,
                                                        &EDA_TEXT::IsVisible ),
                          group )
            .SetAvailableFunc( []( INSPECTABLE* aObject )
                               {
                                   // Only board and schematic fields offer this property; a null
                                   // object or another item type makes it unavailable.
                                   EDA_ITEM* item = aObject ? dynamic_cast<EDA_ITEM*>( aObject ) : nullptr;
                                   return item && ( item->Type() == BRD_FIELD_T || item->Type() == SCH_FIELD_T );
                               } );
    registry.AddProperty( new PROPERTY<EDA_TEXT, int>( wxS( "Width" ), &EDA_TEXT::SetTextWidth,
                                                       &EDA_TEXT::GetTextWidth, PT_SIZE ),
                          group );
    registry.AddProperty( new PROPERTY<EDA_TEXT, int>( wxS( "Height" ), &EDA_TEXT::SetTextHeight,
                                                       &EDA_TEXT::GetTextHeight, PT_SIZE ),
                          group );
    registry.AddProperty( new PROPERTY_ENUM<EDA_TEXT, GR_TEXT_H_ALIGN_T>( wxS( "Horizontal Justification" ),
                                                                          &EDA_TEXT::SetHorizJustify,
                                                                          &EDA_TEXT::GetHorizJustify ),
                          group );
    registry.AddProperty( new PROPERTY_ENUM<EDA_TEXT, GR_TEXT_V_ALIGN_T>( wxS( "Vertical Justification" ),
                                                                          &EDA_TEXT::SetVertJustify,
                                                                          &EDA_TEXT::GetVertJustify ),
                          group );
    registry.AddProperty( new PROPERTY<EDA_TEXT, COLOR4D>( wxS( "Color" ), &EDA_TEXT::SetTextColor,
                                                           &EDA_TEXT::GetTextColor ),
                          group );
    registry.AddProperty( new PROPERTY<EDA_TEXT, wxString>( wxS( "Hyperlink" ), &EDA_TEXT::SetHyperlink,
                                                            &EDA_TEXT::GetHyperlink ),
                          group );
}


// Nothing refers to this object by name. Its constructor does the registration before main starts.
static EDA_TEXT_DESC s_edaTextDesc;
