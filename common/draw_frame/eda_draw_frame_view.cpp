/*
 * Gives a drawing frame its canvas services: bringing a point into view, snapping positions to the
 * grid, saving the visible canvas as a picture and printing the sheet border. The geometric
 * decisions are left to DRAW_FRAME_RULES and the view, so the methods mainly gather inputs in the
 * right coordinate system and apply the outcome. Border printing runs in two stages: the frame
 * method adjusts the print DC and collects the page data, then the free function of the same name
 * builds and prints the items.
 */
#include <eda_draw_frame.h>

#include <algorithm>
#include <exception>

#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/geometry.h>
#include <wx/image.h>
#include <wx/imagjpeg.h>
#include <wx/imagpng.h>

#include <base_screen.h>
#include <class_draw_panel_gal.h>
#include <dialog_shim.h>
#include <draw_frame/draw_frame_rules.h>
#include <drawing_sheet/ds_draw_item.h>
#include <gal/graphics_abstraction_layer.h>
#include <gal/painter.h>
#include <page_info.h>
#include <title_block.h>
#include <view/view.h>
#include <view/view_center.h>
#include <view/wx_view_controls.h>

// With aAllowScroll false the view stays where it is and just the crosshair moves. Otherwise the
// view is recentred first, but only if NeedsCentering asks for it.
void EDA_DRAW_FRAME::FocusOnLocation( const VECTOR2I& aPos, bool aAllowScroll )
{
    if( !m_drawPanel )
        return;

    QOGFX::VIEW* view = m_drawPanel->GetView();

    if( aAllowScroll )
    {
        VECTOR2D corner0 = view->ToWorld( VECTOR2D( 0, 0 ) );
        VECTOR2D corner1 = view->ToWorld( view->GetScreenSize() );

        // The world corners come out swapped when an axis of the view is flipped, so the rectangle
        // is normalised: corners at x 500 and 100 give left 100 and width 400.
        DRAW_FRAME_RULES::RECT_D viewport{ std::min( corner0.x, corner1.x ), std::min( corner0.y, corner1.y ),
                                           std::abs( corner1.x - corner0.x ), std::abs( corner1.y - corner0.y ) };

        std::vector<DRAW_FRAME_RULES::RECT_D> obscuring;
        std::vector<wxRect2DDouble>           obscuringBoxes;

        for( wxWindow* dialog : CollectChildDialogs() )
        {
            // Dialog rectangles are converted to panel coordinates to match the ToScreen result
            // they are compared with. Each box is stored twice because the two consumers take
            // different types.
            wxPoint pos = m_drawPanel->ScreenToClient( dialog->GetScreenPosition() );
            wxSize  size = dialog->GetSize();

            obscuring.push_back( { double( pos.x ), double( pos.y ), double( size.x ), double( size.y ) } );
            obscuringBoxes.emplace_back( pos.x, pos.y, size.x, size.y );
        }

        VECTOR2D world( aPos.x, aPos.y );

        if( DRAW_FRAME_RULES::NeedsCentering( viewport, world, view->ToScreen( world ), obscuring ) )
        {
            try
            {
                QOGFX::SetCenterAvoiding( *view, world, obscuringBoxes );
            }
            catch( const std::exception& e )
            {
                // A failure while centring is reported but not passed on, so the crosshair below
                // is still placed.
                wxFAIL_MSG( wxString::Format( wxS( "Clipper2 exception occurred centering object: %s" ), e.what() ) );
            }
        }
    }

    m_drawPanel->GetViewControls()->SetCrosshairPosition( VECTOR2D( aPos.x, aPos.y ), true );
}


std::vector<wxWindow*> EDA_DRAW_FRAME::CollectChildDialogs()
{
    std::vector<wxWindow*> dialogs;

    for( wxWindow* child : GetChildren() )
    {
        if( dynamic_cast<DIALOG_SHIM*>( child ) )
            dialogs.push_back( child );
    }

    return dialogs;
}


VECTOR2I EDA_DRAW_FRAME::SnapToGrid( const VECTOR2I& aPosition ) const
{
    const VECTOR2I& origin = GetGridOriginPoint();
    const VECTOR2D& grid = m_drawPanel->GetGAL()->GetGridSize();

    return DRAW_FRAME_RULES::SnapToGrid( aPosition, VECTOR2D( origin.x, origin.y ), grid );
}


// Halving both steps lets positions land midway between grid points too: a 100 by 50 grid is
// snapped as 50 by 25 from the same origin.
VECTOR2I EDA_DRAW_FRAME::SnapToHalfGrid( const VECTOR2I& aPosition ) const
{
    const VECTOR2I& origin = GetGridOriginPoint();
    const VECTOR2D& grid = m_drawPanel->GetGAL()->GetGridSize();

    return DRAW_FRAME_RULES::SnapToGrid( aPosition, VECTOR2D( origin.x, origin.y ),
                                         VECTOR2D( grid.x / 2.0, grid.y / 2.0 ) );
}


bool EDA_DRAW_FRAME::SaveCanvasImage( const wxString& aFileName, CANVAS_IMAGE_FORMAT aFormat )
{
    if( !m_drawPanel )
        return false;

    wxSize     size = m_drawPanel->GetClientSize();
    wxClientDC dc( m_drawPanel );
    wxBitmap   bitmap( size.x, size.y );
    wxMemoryDC memdc;

    memdc.SelectObject( bitmap );
    memdc.Blit( 0, 0, size.x, size.y, &dc, 0, 0 );
    // The bitmap has to be released from the memory DC before it is converted.
    memdc.SelectObject( wxNullBitmap );

    wxImage       image = bitmap.ConvertToImage();
    wxBitmapType  type = wxBITMAP_TYPE_PNG;

    switch( aFormat )
    {
    case CANVAS_IMAGE_FORMAT::JPEG: type = wxBITMAP_TYPE_JPEG; break;
    case CANVAS_IMAGE_FORMAT::BMP: type = wxBITMAP_TYPE_BMP; break;
    default: type = wxBITMAP_TYPE_PNG; break;
    }

    // The programs do not load every image handler at start-up: add the one needed here.
    if( !wxImage::FindHandler( type ) )
    {
        // BMP needs no branch because wxWidgets installs that handler itself. AddHandler takes
        // ownership of the new object.
        if( type == wxBITMAP_TYPE_JPEG )
            wxImage::AddHandler( new wxJPEGHandler );
        else if( type == wxBITMAP_TYPE_PNG )
            wxImage::AddHandler( new wxPNGHandler );
    }

    return image.SaveFile( aFileName, type );
}


// When the border is shown, aSettings must carry a print DC and aScreen must not be null.
void EDA_DRAW_FRAME::PrintSheetBorder( const QOGFX::RENDER_SETTINGS* aSettings, BASE_SCREEN* aScreen,
                                       const std::map<wxString, wxString>* aProperties, double aMils2Iu,
                                       const wxString& aFilename, const wxString& aSheetLayer )
{
    if( !m_showSheetBorder )
        return;

    wxDC*   dc = aSettings->GetPrintDC();
    wxPoint origin = dc->GetDeviceOrigin();
    // A positive Y origin is taken as the sign of a DC whose Y axis grows upwards. The border is
    // printed from origin 0,0 with Y growing downwards, so that setup is undone for the call and
    // put back afterwards; without this, later output on the same DC would land elsewhere.
    bool    moved = origin.y > 0;

    if( moved )
    {
        dc->SetDeviceOrigin( 0, 0 );
        dc->SetAxisOrientation( true, false );
    }

    ::PrintSheetBorder( aSettings, GetPageInfo(), GetSheetNameText(), GetSheetPathText(), aFilename,
                        GetTitleBlockData(), aProperties, aScreen->GetPageCount(), aScreen->GetPageNumber(),
                        aMils2Iu, &Prj(), aSheetLayer, aScreen->GetVirtualPageNumber() == 1 );

    if( moved )
    {
        dc->SetDeviceOrigin( origin.x, origin.y );
        dc->SetAxisOrientation( true, true );
    }
}


// The list receives its settings before BuildDrawItemsList runs, and Print comes last. It lives
// only for this call, so no items are carried from one page to the next.
void PrintSheetBorder( const QOGFX::RENDER_SETTINGS* aSettings, const PAGE_INFO& aPageInfo,
                       const wxString& aSheetName, const wxString& aSheetPath, const wxString& aFileName,
                       const TITLE_BLOCK& aTitleBlock, const std::map<wxString, wxString>* aProperties,
                       int aSheetCount, const wxString& aPageNumber, double aMils2Iu, const PROJECT* aProject,
                       const wxString& aSheetLayer, bool aIsFirstPage )
{
    DS_DRAW_ITEM_LIST drawList;

    drawList.SetDefaultPenSize( aSettings->GetDefaultPenWidth() );
    drawList.SetMilsToIUfactor( aMils2Iu );
    drawList.SetPageNumber( aPageNumber );
    drawList.SetSheetCount( aSheetCount );
    drawList.SetFileName( aFileName );
    drawList.SetSheetName( aSheetName );
    drawList.SetSheetPath( aSheetPath );
    drawList.SetSheetLayer( aSheetLayer );
    drawList.SetProject( aProject );
    drawList.SetIsFirstPage( aIsFirstPage );
    drawList.SetProperties( aProperties );

    drawList.BuildDrawItemsList( aPageInfo, aTitleBlock );
    drawList.Print( aSettings );
}
