#include <bitmap_store.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include <wx/artprov.h>
#include <wx/bmpbndl.h>
#include <wx/dcmemory.h>
#include <wx/graphics.h>
#include <wx/image.h>

namespace
{
/// The program icon: a rounded board with a trace between two pads.
wxBitmap drawProgramIcon( int aSize, bool aNightly )
{
    wxImage image( aSize, aSize );
    image.InitAlpha();
    std::memset( image.GetAlpha(), 0, size_t( aSize ) * size_t( aSize ) );

    wxBitmap bitmap( image );

    {
        wxMemoryDC dc( bitmap );
        std::unique_ptr<wxGraphicsContext> gc( wxGraphicsContext::Create( dc ) );

        if( gc )
        {
            double s = aSize;
            wxColour top = aNightly ? wxColour( 230, 126, 34 ) : wxColour( 38, 112, 190 );
            wxColour bottom = aNightly ? wxColour( 170, 80, 20 ) : wxColour( 22, 64, 128 );

            gc->SetPen( *wxTRANSPARENT_PEN );
            gc->SetBrush( gc->CreateLinearGradientBrush( 0, 0, 0, s, top, bottom ) );
            gc->DrawRoundedRectangle( s * 0.04, s * 0.04, s * 0.92, s * 0.92, s * 0.2 );

            wxColour copper( 242, 196, 92 );
            gc->SetPen( gc->CreatePen( wxGraphicsPenInfo( copper, std::max( 1.0, s * 0.07 ) ) ) );
            wxGraphicsPath trace = gc->CreatePath();
            trace.MoveToPoint( s * 0.28, s * 0.72 );
            trace.AddLineToPoint( s * 0.28, s * 0.5 );
            trace.AddLineToPoint( s * 0.5, s * 0.28 );
            trace.AddLineToPoint( s * 0.72, s * 0.28 );
            gc->StrokePath( trace );

            gc->SetPen( *wxTRANSPARENT_PEN );
            gc->SetBrush( wxBrush( copper ) );
            gc->DrawEllipse( s * 0.17, s * 0.61, s * 0.22, s * 0.22 );
            gc->DrawEllipse( s * 0.61, s * 0.17, s * 0.22, s * 0.22 );

            gc->SetBrush( wxBrush( bottom ) );
            gc->DrawEllipse( s * 0.24, s * 0.68, s * 0.08, s * 0.08 );
            gc->DrawEllipse( s * 0.68, s * 0.24, s * 0.08, s * 0.08 );
        }
    }

    return bitmap;
}


/// A square picture in a default size and twice it, each size drawn when first asked for.
class DRAWN_ON_DEMAND : public wxBitmapBundleImpl
{
public:
    DRAWN_ON_DEMAND( int aDefSize, std::function<wxBitmap( int )> aDraw ) :
            m_defSize( aDefSize ),
            m_draw( std::move( aDraw ) )
    {
    }

    wxSize GetDefaultSize() const override { return wxSize( m_defSize, m_defSize ); }

    wxSize GetPreferredBitmapSizeAtScale( double aScale ) const override { return DoGetPreferredSize( aScale ); }

    wxBitmap GetBitmap( const wxSize& aSize ) override
    {
        int side = std::max( 1, std::min( aSize.x, aSize.y ) );

        for( const wxBitmap& drawn : m_drawn )
        {
            if( drawn.GetSize() == wxSize( side, side ) )
                return drawn;
        }

        m_drawn.push_back( m_draw( side ) );
        return m_drawn.back();
    }

protected:
    double GetNextAvailableScale( size_t& aIndex ) const override
    {
        // The default size and twice it, as the bundles of two bitmaps these stand for.
        switch( aIndex++ )
        {
        case 0: return 1.0;
        case 1: return 2.0;
        default: return 0.0;
        }
    }

private:
    int                            m_defSize;
    std::function<wxBitmap( int )> m_draw;
    std::vector<wxBitmap>          m_drawn;
};


/// A plain rounded square, for an icon the theme does not have.
wxBitmap drawPlaceholder( int aSize )
{
    wxImage image( aSize, aSize );
    image.InitAlpha();

    for( int y = 0; y < aSize; ++y )
    {
        for( int x = 0; x < aSize; ++x )
        {
            bool edge = x == 0 || y == 0 || x == aSize - 1 || y == aSize - 1;
            image.SetRGB( x, y, 120, 128, 140 );
            image.SetAlpha( x, y, edge ? 0 : 200 );
        }
    }

    return wxBitmap( image );
}
} // namespace


wxString BITMAP_STORE::ThemeIconName( BITMAPS aBitmap )
{
    switch( aBitmap )
    {
    case BITMAPS::new_document:              return wxS( "document-new" );
    case BITMAPS::open:                      return wxS( "document-open" );
    case BITMAPS::open_with_text_editor:     return wxS( "accessories-text-editor" );
    case BITMAPS::open_directory:            return wxS( "system-file-manager" );
    case BITMAPS::save:                      return wxS( "document-save" );
    case BITMAPS::save_as:                   return wxS( "document-save-as" );
    case BITMAPS::revert:                    return wxS( "document-revert" );
    case BITMAPS::page_settings:             return wxS( "document-page-setup" );
    case BITMAPS::print:                     return wxS( "document-print" );
    case BITMAPS::quit:                      return wxS( "application-exit" );
    case BITMAPS::undo:                      return wxS( "edit-undo" );
    case BITMAPS::redo:                      return wxS( "edit-redo" );
    case BITMAPS::cut:                       return wxS( "edit-cut" );
    case BITMAPS::copy:                      return wxS( "edit-copy" );
    case BITMAPS::paste:                     return wxS( "edit-paste" );
    case BITMAPS::trash:                     return wxS( "edit-delete" );
    case BITMAPS::search:                    return wxS( "system-search" );
    case BITMAPS::find:                      return wxS( "edit-find" );
    case BITMAPS::find_and_replace:          return wxS( "edit-find-replace" );
    case BITMAPS::zoom_in:                   return wxS( "zoom-in" );
    case BITMAPS::zoom_out:                  return wxS( "zoom-out" );
    case BITMAPS::zoom_fit_screen:           return wxS( "zoom-fit-best" );
    case BITMAPS::zoom_redraw:               return wxS( "view-refresh" );
    case BITMAPS::open_preferences:          return wxS( "preferences-system" );
    case BITMAPS::help:                      return wxS( "help-browser" );
    case BITMAPS::about:                     return wxS( "help-about" );
    case BITMAPS::list_hot_keys:             return wxS( "preferences-desktop-keyboard-shortcuts" );
    case BITMAPS::show_version_control:      return wxS( "mail-send-receive" );
    case BITMAPS::show_symbol_editor:        return wxS( "insert-object" );
    case BITMAPS::show_footprint_editor:     return wxS( "applications-engineering" );
    case BITMAPS::show_calculator_tools:     return wxS( "accessories-calculator" );
    case BITMAPS::show_agent:                return wxS( "user-available" );
    case BITMAPS::show_schematic_editor:     return wxS( "applications-science" );
    case BITMAPS::show_pcb_editor:           return wxS( "applications-engineering" );
    case BITMAPS::show_gerber_viewer:        return wxS( "document-print-preview" );
    case BITMAPS::show_image_converter:      return wxS( "applications-graphics" );
    case BITMAPS::show_drawing_sheet_editor: return wxS( "document-page-setup" );
    case BITMAPS::show_plugin_manager:       return wxS( "system-software-install" );
    case BITMAPS::show_terminal:             return wxS( "utilities-terminal" );
    case BITMAPS::software_update:           return wxS( "system-software-update" );
    case BITMAPS::recent:                    return wxS( "document-open-recent" );
    case BITMAPS::import_project:            return wxS( "document-import" );
    case BITMAPS::editor:                    return wxS( "accessories-text-editor" );
    case BITMAPS::language:                  return wxS( "preferences-desktop-locale" );
    case BITMAPS::small_folder:              return wxS( "folder" );
    case BITMAPS::zip:                       return wxS( "package-x-generic" );
    case BITMAPS::checked_ok:                return wxS( "emblem-default" );
    case BITMAPS::ercerror:                  return wxS( "dialog-error" );
    case BITMAPS::small_warning:             return wxS( "dialog-warning" );
    case BITMAPS::icon_jobset_editor:        return wxS( "system-run" );
    case BITMAPS::small_up:                  return wxS( "go-up" );
    case BITMAPS::small_down:                return wxS( "go-down" );
    case BITMAPS::small_plus:                return wxS( "list-add" );
    case BITMAPS::small_trash:               return wxS( "edit-delete" );
    case BITMAPS::config:                    return wxS( "document-properties" );
    case BITMAPS::launch:                    return wxS( "document-open" );
    default:                                 return wxEmptyString;
    }
}


wxBitmapBundle BITMAP_STORE::GetBitmapBundle( BITMAPS aBitmap, int aSize )
{
    if( aBitmap == BITMAPS::INVALID_BITMAP || aSize <= 0 )
        return wxBitmapBundle();

    if( aBitmap == BITMAPS::icon_program || aBitmap == BITMAPS::icon_program_nightly )
    {
        // A window takes the program's icon in several sizes for the desktop, none of the doubles.
        bool nightly = aBitmap == BITMAPS::icon_program_nightly;
        return DrawnOnDemand( aSize, [nightly]( int aSide ) { return drawProgramIcon( aSide, nightly ); } );
    }

    const std::string svg = DrawnIconSvg( aBitmap );

    if( !svg.empty() )
        return wxBitmapBundle::FromSVG( svg.c_str(), wxSize( aSize, aSize ) );

    wxString name = ThemeIconName( aBitmap );

    if( !name.IsEmpty() )
    {
        wxBitmapBundle themed = wxArtProvider::GetBitmapBundle( name, wxART_TOOLBAR, wxSize( aSize, aSize ) );

        if( themed.IsOk() )
            return themed;
    }

    return wxBitmapBundle( drawPlaceholder( aSize ) );
}


wxBitmapBundle BITMAP_STORE::GetDisabledBitmapBundle( BITMAPS aBitmap, int aSize )
{
    wxBitmapBundle normal = GetBitmapBundle( aBitmap, aSize );

    if( !normal.IsOk() )
        return normal;

    wxBitmap bitmap = normal.GetBitmap( wxSize( aSize, aSize ) );
    return wxBitmapBundle( wxBitmap( bitmap.ConvertToImage().ConvertToDisabled() ) );
}


wxBitmapBundle DrawnOnDemand( int aDefSize, std::function<wxBitmap( int aSide )> aDraw )
{
    return wxBitmapBundle::FromImpl( new DRAWN_ON_DEMAND( aDefSize, std::move( aDraw ) ) );
}


BITMAP_STORE* GetBitmapStore()
{
    static BITMAP_STORE store;
    return &store;
}
