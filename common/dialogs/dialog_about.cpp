/*
 * Builds and runs the modal about dialog from a filled information record. The constructor sets
 * the icon, title and version labels, then adds three HTML pages to the notebook, whose tab
 * pictures come from an image list held by the dialog. Links clicked in the pages and the bug
 * report button open the browser, while the copy button puts the version report on the clipboard.
 * The record is read by reference, so it has to outlive the dialog.
 */
#include <dialogs/dialog_about.h>

#include <wx/button.h>
#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/html/htmlwin.h>
#include <wx/imaglist.h>
#include <wx/log.h>
#include <wx/msgdlg.h>
#include <wx/notebook.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>

#include <build_version.h>
#include <common_settings.h>
#include <dialogs/about_app_info.h>
#include <eda_base_frame.h>
#include <html_window.h>
#include <launch_external.h>
#include <pgm_base.h>
#include <qo_bitmap.h>
#include <version_info.h>

namespace
{
const wxString TITLE_NAME = wxS( "Nuv" );

constexpr int TAB_ICON_SIZE = 24;


// The image list takes only icons of its own size: a default-size icon of another size is scaled.
wxBitmap tabIcon( BITMAPS aIcon )
{
    // An invalid bitmap is returned as it is, since there is nothing to scale.
    wxBitmap icon = QoBitmap( aIcon );

    if( icon.IsOk() && icon.GetSize() != wxSize( TAB_ICON_SIZE, TAB_ICON_SIZE ) )
        wxBitmap::Rescale( icon, wxSize( TAB_ICON_SIZE, TAB_ICON_SIZE ) );

    return icon;
}


// Without loaded settings the address comes from a default-constructed settings object, built on
// the first such call and kept for later ones.
wxString newIssuePage()
{
    if( const COMMON_SETTINGS* settings = Pgm().GetCommonSettings() )
        return settings->m_WebPages.new_issue;

    static const COMMON_SETTINGS defaults;
    return defaults.m_WebPages.new_issue;
}
} // namespace


DIALOG_ABOUT::DIALOG_ABOUT( EDA_BASE_FRAME* aParent, ABOUT_APP_INFO& aInfo ) :
        DIALOG_ABOUT_BASE( aParent ),
        m_images( nullptr ),
        m_info( aInfo )
{
    wxASSERT( aParent != nullptr );

    // Keeps the dialog's own handlers from running while its controls are still being filled;
    // handling is switched on again once the pages exist.
    SetEvtHandlerEnabled( false );

    // The order of the three additions fixes the indices 0, 1 and 2 that AddPages passes for the
    // tabs.
    m_images = new wxImageList( TAB_ICON_SIZE, TAB_ICON_SIZE, false, 3 );
    m_images->Add( tabIcon( BITMAPS::about_page ) );
    m_images->Add( tabIcon( BITMAPS::version_page ) );
    m_images->Add( tabIcon( BITMAPS::license_page ) );
    // SetImageList leaves ownership with the dialog, unlike AssignImageList, which is why the
    // destructor deletes the list.
    m_notebook->SetImageList( m_images );

    wxIcon icon = m_info.GetAppIcon();

    // The record has no valid icon when it was built without a parent frame, for example; the
    // bundled icon then stands in, chosen by nightly or regular version.
    if( !icon.IsOk() )
        icon.CopyFromBitmap( QoBitmap( IsNightlyVersion() ? BITMAPS::icon_nuv_nightly : BITMAPS::icon_nuv ) );

    SetIcon( icon );
    m_bitmapApp->SetBitmap( wxBitmapBundle( icon ) );

    // Both names must be set before AddPages, which passes the untranslated one to the version
    // report.
    m_titleName = TITLE_NAME;
    m_untranslatedTitleName = TITLE_NAME;
    m_staticTextAppTitle->SetLabel( m_titleName );

    m_staticTextBuildVersion->SetLabel( wxString::Format( wxS( "Nuv Version: %s | Orvil Version: %s" ),
                                                          GetNuvVersion(), m_info.GetBuildVersion() ) );
    m_staticTextLibVersion->SetLabel( m_info.GetLibVersion() );

    SetTitle( _( "About Nuv" ) );

    AddPages();

    SetEvtHandlerEnabled( true );
    // The size is computed after the pages are in place so that it takes them into account, and
    // centring follows because it depends on that size.
    GetSizer()->SetSizeHints( this );
    SetFocus();
    Centre( wxBOTH );
}


DIALOG_ABOUT::~DIALOG_ABOUT()
{
    delete m_images;
}


void DIALOG_ABOUT::AddPages()
{
    AddHtmlPage( m_notebook, _( "About" ), 0, m_info.GetDescription(), false );
    // The version page allows its text to be selected, so that parts of it can be copied by hand.
    AddHtmlPage( m_notebook, _( "Version" ), 1, GetVersionInfoData( m_untranslatedTitleName, true, false ), true );
    AddHtmlPage( m_notebook, _( "License" ), 2, m_info.GetLicense(), false );
}


// aSelection decides whether text in the page can be selected, not whether the page is shown
// first. The panel and HTML window belong to their parent windows, so nothing here is deleted by
// hand.
void DIALOG_ABOUT::AddHtmlPage( wxNotebook* aNotebook, const wxString& aCaption, int aImageIdx,
                                const wxString& aHtmlMessage, bool aSelection )
{
    wxPanel*    panel = new wxPanel( aNotebook, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL );
    wxBoxSizer* sizer = new wxBoxSizer( wxVERTICAL );

    long style = wxHW_SCROLLBAR_AUTO;

    if( !aSelection )
        style |= wxHW_NO_SELECTION;

    HTML_WINDOW* html = new HTML_WINDOW( panel, wxID_ANY, wxDefaultPosition, wxDefaultSize, style,
                                         wxS( "htmlWindow" ) );

    wxFont font = GetFont();
    html->SetStandardFonts( font.GetPointSize(), font.GetFaceName(), font.GetFaceName() );
    html->SetPage( aHtmlMessage );
    html->Bind( wxEVT_HTML_LINK_CLICKED, &DIALOG_ABOUT::OnLinkClicked, this );

    sizer->Add( html, 1, wxEXPAND, 0 );
    panel->SetSizer( sizer );

    aNotebook->AddPage( panel, aCaption, false, aImageIdx );
}


void DIALOG_ABOUT::OnLinkClicked( wxHtmlLinkEvent& aEvent )
{
    // The event is not skipped and so counts as handled, which keeps wxHtmlWindow from loading the
    // target into the page itself.
    LaunchBrowser( aEvent.GetLinkInfo().GetHref() );
}


void DIALOG_ABOUT::OnCopyVersionInfo( wxCommandEvent& aEvent )
{
    // Silences wxWidgets' log messages until the function returns, so a clipboard that cannot be
    // opened is reported once, by the message box below.
    wxLogNull quiet;

    if( !wxTheClipboard->Open() )
    {
        wxMessageBox( _( "Could not open clipboard to write version information." ), _( "Clipboard Error" ),
                      wxOK | wxICON_EXCLAMATION, this );
        return;
    }

    wxString report = GetVersionInfoData( m_untranslatedTitleName, false, false );

    // The clipboard takes ownership of the data object, so it must not be deleted here.
    wxTheClipboard->SetData( new wxTextDataObject( report ) );
    wxTheClipboard->Flush(); // the text stays available after the program ends
    wxTheClipboard->Close();

    m_btCopyVersionInfo->SetLabel( _( "Copied..." ) );
}


void DIALOG_ABOUT::OnReportBug( wxCommandEvent& aEvent )
{
    LaunchBrowser( newIssuePage() );
}


void DIALOG_ABOUT::OnNotebookPageChanged( wxBookCtrlEvent& aEvent )
{
}


void ShowAboutDialog( EDA_BASE_FRAME* aParent )
{
    // Declared before the dialog and therefore destroyed after it, as the dialog's reference
    // requires.
    ABOUT_APP_INFO info;
    BuildAboutAppInfo( aParent, info );

    DIALOG_ABOUT dialog( aParent, info );
    dialog.ShowModal();
}
