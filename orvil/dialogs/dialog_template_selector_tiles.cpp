#include <dialogs/dialog_template_selector.h>

#include <cmath>

#include <wx/dir.h>
#include <wx/filename.h>
#include <wx/menu.h>
#include <wx/settings.h>
#include <wx/utils.h>

#include <display_error.h>
#include <qo_bitmap.h>
#include <qoui.h>

#include <project/project_template.h>

namespace
{
const size_t TILE_DESCRIPTION_LENGTH = 120;

/// Room beside the description: the icon and the borders around it.
const int TILE_TEXT_INSET = 68;

const int TILE_MIN_WRAP = 100;
} // namespace


wxBitmapBundle MakeTemplateTileIcon( const wxBitmapBundle& aSource )
{
    const wxSize source = aSource.GetDefaultSize();

    if( source.x <= 0 || source.y <= 0 )
        return wxBitmapBundle();

    // One bitmap taken at the largest size, the others scaled from it: a bundle rescales only
    // its own originals.
    const int  largest = 128;
    const auto fitted = [&]( int aEdge )
    {
        const double scale = std::min( double( aEdge ) / source.y, double( aEdge ) / source.x );
        return wxSize( int( std::lround( scale * source.x ) ), int( std::lround( scale * source.y ) ) );
    };

    const wxImage      image = aSource.GetBitmap( fitted( largest ) ).ConvertToImage();
    wxVector<wxBitmap> bitmaps;

    for( int edge : { 48, 64, 96, largest } )
    {
        const wxSize size = fitted( edge );
        wxBitmap     bitmap( size == image.GetSize() ? image : image.Scale( size.x, size.y, wxIMAGE_QUALITY_HIGH ) );
        bitmap.SetScaleFactor( 1.0 );
        bitmaps.push_back( bitmap );
    }

    return wxBitmapBundle::FromBitmaps( bitmaps );
}


TEMPLATE_WIDGET::TEMPLATE_WIDGET( wxWindow* aParent, DIALOG_TEMPLATE_SELECTOR* aDialog ) :
        TEMPLATE_WIDGET_BASE( aParent, wxID_ANY, wxDefaultPosition, wxSize( -1, -1 ), wxBORDER_THEME | wxTAB_TRAVERSAL,
                              wxEmptyString ),
        m_dialog( aDialog ),
        m_selected( false ),
        m_isUserTemplate( false ),
        m_currTemplate( nullptr )
{
    SetMinSize( wxSize( 200, -1 ) );

    // A click anywhere on the tile counts.
    for( wxWindow* window : { static_cast<wxWindow*>( this ), static_cast<wxWindow*>( m_bitmapIcon ),
                              static_cast<wxWindow*>( m_staticTitle ),
                              static_cast<wxWindow*>( m_staticDescription ) } )
    {
        window->Bind( wxEVT_LEFT_DOWN, &TEMPLATE_WIDGET::OnMouse, this );
        window->Bind( wxEVT_RIGHT_DOWN, &TEMPLATE_WIDGET::onRightClick, this );
        window->Bind( wxEVT_LEFT_DCLICK, &TEMPLATE_WIDGET::OnDoubleClick, this );
    }

    m_staticDescription->SetFont( QOUI::GetInfoFont( this ) );

    Bind( wxEVT_SIZE, &TEMPLATE_WIDGET::OnSize, this );

    Unselect();
}


TEMPLATE_WIDGET::~TEMPLATE_WIDGET() = default;


void TEMPLATE_WIDGET::SetTemplate( PROJECT_TEMPLATE* aTemplate )
{
    m_currTemplate = aTemplate;

    m_staticTitle->SetFont( QOUI::GetInfoFont( this ).Bold() );
    m_staticTitle->SetLabel( aTemplate->GetTitle() );

    wxBitmapBundle source;

    if( aTemplate->GetIcon() && aTemplate->GetIcon()->IsOk() )
        source = wxBitmapBundle::FromBitmap( *aTemplate->GetIcon() );
    else
        source = QoBitmapBundleDef( BITMAPS::icon_nuv, 48 );

    m_bitmapIcon->SetBitmap( MakeTemplateTileIcon( source ) );
}


wxString TEMPLATE_WIDGET::shownDescription() const
{
    if( m_description.length() <= TILE_DESCRIPTION_LENGTH )
        return m_description;

    return m_description.Left( TILE_DESCRIPTION_LENGTH ) + wxS( "..." );
}


void TEMPLATE_WIDGET::SetDescription( const wxString& aText )
{
    m_description = aText;
    m_staticDescription->SetLabel( shownDescription() );
}


void TEMPLATE_WIDGET::OnSize( wxSizeEvent& aEvent )
{
    aEvent.Skip();

    const int wrap = GetClientSize().x - TILE_TEXT_INSET;

    if( wrap <= TILE_MIN_WRAP )
        return;

    m_staticDescription->SetLabel( shownDescription() );
    m_staticDescription->Wrap( wrap );
    Layout();
}


void TEMPLATE_WIDGET::Select()
{
    SetBackgroundColour( wxSystemSettings::GetColour( wxSYS_COLOUR_HIGHLIGHT ) );
    m_staticTitle->SetForegroundColour( wxSystemSettings::GetColour( wxSYS_COLOUR_HIGHLIGHTTEXT ) );
    m_staticDescription->SetForegroundColour( wxSystemSettings::GetColour( wxSYS_COLOUR_HIGHLIGHTTEXT ) );
    m_selected = true;
    Refresh( true );
}


void TEMPLATE_WIDGET::Unselect()
{
    SetBackgroundColour( wxSystemSettings::GetColour( wxSYS_COLOUR_BTNFACE ) );
    m_staticTitle->SetForegroundColour( wxSystemSettings::GetColour( wxSYS_COLOUR_BTNTEXT ) );
    m_staticDescription->SetForegroundColour( wxSystemSettings::GetColour( wxSYS_COLOUR_BTNTEXT ) );
    m_selected = false;
    Refresh( true );
}


void TEMPLATE_WIDGET::SelectTemplate()
{
    m_dialog->SetWidget( this );
    Select();
}


void TEMPLATE_WIDGET::OnMouse( wxMouseEvent& aEvent )
{
    SelectTemplate();
    aEvent.Skip();
}


void TEMPLATE_WIDGET::OnDoubleClick( wxMouseEvent& aEvent )
{
    SelectTemplate();
    m_dialog->EndModal( wxID_OK );
    aEvent.Skip();
}


void TEMPLATE_WIDGET::onRightClick( wxMouseEvent& aEvent )
{
    if( !m_currTemplate )
    {
        aEvent.Skip();
        return;
    }

    wxMenu menu;
    menu.Append( wxID_EDIT, m_isUserTemplate ? _( "Edit Template" ) : _( "Open Template (Read-Only)" ) );
    menu.Append( wxID_OPEN, _( "Open Template Folder" ) );
    menu.Append( wxID_COPY, _( "Duplicate Template" ) );
    menu.Bind( wxEVT_MENU, &TEMPLATE_WIDGET::onMenu, this );

    m_dialog->PopupTileMenu( this, menu );
}


void TEMPLATE_WIDGET::onMenu( wxCommandEvent& aEvent )
{
    switch( aEvent.GetId() )
    {
    case wxID_EDIT: onOpenTemplate( aEvent ); break;
    case wxID_OPEN: onOpenTemplateFolder( aEvent ); break;
    case wxID_COPY: onDuplicateTemplate( aEvent ); break;
    default: aEvent.Skip(); break;
    }
}


wxFileName TEMPLATE_WIDGET::templateFolder() const
{
    if( !m_currTemplate )
        return wxFileName();

    wxFileName folder = m_currTemplate->GetHtmlFile();
    folder.RemoveLastDir();
    return folder;
}


void TEMPLATE_WIDGET::onOpenTemplate( wxCommandEvent& aEvent )
{
    if( !m_currTemplate )
        return;

    const wxString folder = templateFolder().GetPath();
    wxDir          dir;

    {
        wxLogNull quiet;

        if( !wxFileName::DirExists( folder ) || !dir.Open( folder ) )
        {
            DisplayErrorMessage( m_dialog, _( "Could not open template directory." ) );
            return;
        }
    }

    wxString name;

    if( !dir.GetFirst( &name, wxS( "*.orvil_pro" ), wxDIR_FILES ) )
    {
        DisplayErrorMessage( m_dialog, _( "No project file found in template directory." ) );
        return;
    }

    m_dialog->SetProjectToOpen( folder + wxFileName::GetPathSeparator() + name );
    m_dialog->EndModal( wxID_APPLY );
}


void TEMPLATE_WIDGET::onOpenTemplateFolder( wxCommandEvent& aEvent )
{
    if( !m_currTemplate )
        return;

    const wxString folder = templateFolder().GetPath( wxPATH_GET_VOLUME );

    if( !wxLaunchDefaultApplication( folder ) )
        DisplayError( this, wxString::Format( _( "Failed to open '%s'." ), folder ) );
}


TEMPLATE_MRU_WIDGET::TEMPLATE_MRU_WIDGET( wxWindow* aParent, DIALOG_TEMPLATE_SELECTOR* aDialog,
                                          const wxString& aTemplatePath, const wxString& aTitle,
                                          const wxBitmap& aIcon ) :
        wxPanel( aParent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxBORDER_NONE | wxTAB_TRAVERSAL ),
        m_dialog( aDialog ),
        m_templatePath( aTemplatePath )
{
    SetBackgroundColour( wxSystemSettings::GetColour( wxSYS_COLOUR_BTNFACE ) );

    wxBoxSizer*     sizer = new wxBoxSizer( wxHORIZONTAL );
    wxStaticBitmap* icon = new wxStaticBitmap( this, wxID_ANY, aIcon );
    icon->SetMinSize( wxSize( 16, 16 ) );
    sizer->Add( icon, 0, wxALIGN_CENTER_VERTICAL | wxLEFT | wxTOP | wxBOTTOM, 6 );

    wxStaticText* title = new wxStaticText( this, wxID_ANY, aTitle );
    title->SetFont( QOUI::GetInfoFont( this ) );
    sizer->Add( title, 1, wxALIGN_CENTER_VERTICAL | wxALL, 6 );

    SetSizer( sizer );
    Layout();

    Bind( wxEVT_LEFT_DOWN, &TEMPLATE_MRU_WIDGET::OnClick, this );
    Bind( wxEVT_LEFT_DCLICK, &TEMPLATE_MRU_WIDGET::OnDoubleClick, this );
    Bind( wxEVT_ENTER_WINDOW, &TEMPLATE_MRU_WIDGET::OnEnter, this );
    Bind( wxEVT_LEAVE_WINDOW, &TEMPLATE_MRU_WIDGET::OnLeave, this );

    for( wxWindow* child : { static_cast<wxWindow*>( icon ), static_cast<wxWindow*>( title ) } )
    {
        child->Bind( wxEVT_LEFT_DOWN, &TEMPLATE_MRU_WIDGET::OnClick, this );
        child->Bind( wxEVT_LEFT_DCLICK, &TEMPLATE_MRU_WIDGET::OnDoubleClick, this );
    }
}


TEMPLATE_MRU_WIDGET::~TEMPLATE_MRU_WIDGET() = default;


void TEMPLATE_MRU_WIDGET::OnClick( wxMouseEvent& aEvent )
{
    m_dialog->SelectTemplateByPath( m_templatePath, true );
    aEvent.Skip();
}


void TEMPLATE_MRU_WIDGET::OnDoubleClick( wxMouseEvent& aEvent )
{
    m_dialog->SelectTemplateByPath( m_templatePath, false );
    m_dialog->EndModal( wxID_OK );
    aEvent.Skip();
}


void TEMPLATE_MRU_WIDGET::OnEnter( wxMouseEvent& aEvent )
{
    SetBackgroundColour( wxSystemSettings::GetColour( wxSYS_COLOUR_HIGHLIGHT ).ChangeLightness( 150 ) );
    Refresh();
    aEvent.Skip();
}


void TEMPLATE_MRU_WIDGET::OnLeave( wxMouseEvent& aEvent )
{
    SetBackgroundColour( wxSystemSettings::GetColour( wxSYS_COLOUR_BTNFACE ) );
    Refresh();
    aEvent.Skip();
}


void DIALOG_TEMPLATE_SELECTOR::BuildMRUList()
{
    for( TEMPLATE_MRU_WIDGET* entry : m_recentWidgets )
    {
        m_recentSizer->Detach( entry );
        entry->Destroy();
    }

    m_recentWidgets.clear();

    for( const wxString& path : m_recentTemplates )
    {
        if( !wxFileName::DirExists( path ) )
            continue;

        PROJECT_TEMPLATE tmpl( path );
        wxImage          image;

        if( tmpl.GetIcon() && tmpl.GetIcon()->IsOk() )
            image = tmpl.GetIcon()->ConvertToImage();
        else
            image = QoBitmap( BITMAPS::icon_nuv ).ConvertToImage();

        if( image.IsOk() )
            image.Rescale( 16, 16, wxIMAGE_QUALITY_HIGH );

        TEMPLATE_MRU_WIDGET* entry = new TEMPLATE_MRU_WIDGET( m_recentScroll, this, path, tmpl.GetTitle(),
                                                              image.IsOk() ? wxBitmap( image ) : wxBitmap() );
        m_recentSizer->Add( entry, 0, wxEXPAND | wxBOTTOM, 2 );
        m_recentWidgets.push_back( entry );
    }

    m_recentScroll->FitInside();
    m_recentScroll->Layout();
    m_recentPanel->Layout();
}
