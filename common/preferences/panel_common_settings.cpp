/*
 * Runs the common preferences page: it adapts the controls to the platform and the advanced
 * configuration, fills them from a settings object and writes them back. loadSettings does the
 * shared filling, for the live settings in TransferDataToWindow and for a temporary set of
 * defaults in ResetPanel. TransferDataFromWindow copies the controls into the live settings,
 * passes the editor and PDF viewer choices to the program object and then saves. The canvas scale
 * control is optional, and a null pointer marks it as left out.
 */
#include <preferences/panel_common_settings.h>

#include <algorithm>
#include <climits>

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <advanced_config.h>
#include <bitmaps.h>
#include <common_settings.h>
#include <dpi_scaling.h>
#include <pgm_base.h>
#include <qo_bitmap.h>
#include <qoplatform/ui.h>
#include <settings_manager.h>
#include <std_bitmap_button.h>
#include <widgets/zoom_correction_ctrl.h>

namespace
{
// Gives null when there is no program object. The constructor then uses a zoom value of the
// panel's own, and both transfer methods do nothing and report success.
COMMON_SETTINGS* liveCommonSettings()
{
    PGM_BASE* pgm = PgmOrNull();
    return pgm ? pgm->GetCommonSettings() : nullptr;
}


/// Selects the button of aButtons whose value in aValues equals aValue; none otherwise.
void selectCommonPageRadio( int aValue, std::initializer_list<std::pair<int, wxRadioButton*>> aButtons )
{
    for( const auto& [value, button] : aButtons )
    {
        if( value == aValue )
            button->SetValue( true );
    }
}


/// The value of the first selected button of aButtons, or aKeep when none is.
int selectedCommonPageRadio( int aKeep, std::initializer_list<std::pair<int, wxRadioButton*>> aButtons )
{
    for( const auto& [value, button] : aButtons )
    {
        if( button->GetValue() )
            return value;
    }

    // With no button selected the caller gets its own stored value back, so the setting isn't
    // replaced by a made-up choice.
    return aKeep;
}
} // namespace


PANEL_COMMON_SETTINGS::PANEL_COMMON_SETTINGS( wxWindow* aParent ) :
        PANEL_COMMON_SETTINGS_BASE( aParent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL,
                                    wxEmptyString ),
        m_chooseFile(
                []( wxFileDialog& aDialog )
                {
                    // A cancelled dialog gives an empty string, which OnBrowsePdfViewer takes as
                    // "keep the present viewer".
                    return aDialog.ShowModal() == wxID_OK ? aDialog.GetPath() : wxString();
                } ),
        m_zoomCtrl( nullptr )
{
    const ADVANCED_CFG& cfg = ADVANCED_CFG::GetCfg();

    setFileManagerRowShown( cfg.m_ShowFileManagerSetting );

    m_textEditorBtn->SetBitmap( QoBitmapBundle( BITMAPS::small_folder, -1 ) );
    m_pdfViewerBtn->SetBitmap( QoBitmapBundle( BITMAPS::small_folder, -1 ) );

    // The theme buttons are hidden but still filled and read by the transfer methods, so a stored
    // theme of 0, 1 or 2 comes back unchanged.
    m_appThemeLabel->Show( false );
    m_rbAppThemeLight->Show( false );
    m_rbAppThemeDark->Show( false );
    m_rbAppThemeAuto->Show( false );

    if( !cfg.m_ShowCanvasScaleSetting )
    {
        m_canvasScaleLabel->Show( false );
        m_canvasScaleCtrl->Show( false );
        m_canvasScaleAuto->Show( false );
        // From here on null means the row is not in use; later code, the destructor included, must
        // test the pointer before touching the control.
        m_canvasScaleCtrl = nullptr;
    }
    else
    {
        // The range is set before the value, because a spin control holds a value within the range
        // it has at that moment.
        m_canvasScaleCtrl->SetRange( DPI_SCALING::GetMinScaleFactor(), DPI_SCALING::GetMaxScaleFactor() );
        m_canvasScaleCtrl->SetDigits( 1 );
        m_canvasScaleCtrl->SetIncrement( 0.5 );
        m_canvasScaleCtrl->SetValue( DPI_SCALING::GetDefaultScaleFactor() );
        m_canvasScaleCtrl->SetToolTip(
                _( "Set the scale for the canvas.\n\nOn high-DPI displays on some platforms, Orvil cannot "
                   "determine the scaling factor. In this case you may need to set this to a value to match "
                   "your system's DPI scaling. 2.0 is a common value. \n\nIf this does not match the system "
                   "DPI scaling, the canvas will not match the window size and cursor position." ) );
        m_canvasScaleAuto->SetToolTip( _( "Use an automatic value for the canvas scale.\n\nOn some platforms, the "
                                          "automatic value is incorrect and should be set manually." ) );
    }

    COMMON_SETTINGS* common = liveCommonSettings();
    // Refers to the live setting itself or, without one, to a member of the panel, so the control
    // is given a double that outlasts this constructor.
    double&          zoom = common ? common->m_ZoomCorrection : m_detachedZoomCorrection;
    m_zoomCtrl = new ZOOM_CORRECTION_CTRL( this, zoom, static_cast<double>( cfg.m_ZoomCorrectionBasePpi ) );
    m_scalingSizer->Add( m_zoomCtrl, 1, wxEXPAND, 0 );

    m_showMenuIcons->Show( QOPLATFORM::UI::SystemShowsMenuIcons() );

    // Hidden only: the font scaling setting still passes through this check box on load and store.
    m_scaleFonts->Show( false );
    m_fontScalingHelp->Show( false );

    // Bound after the initial SetValue above, so that filling in the default scale can't run the
    // handler and clear the automatic box.
    if( m_canvasScaleCtrl )
        m_canvasScaleCtrl->Bind( wxEVT_TEXT, &PANEL_COMMON_SETTINGS::OnCanvasScaleEdited, this );

    // The field is made at least as wide as seven characters of sample text in its own font,
    // whatever that font's size.
    int width = m_highContrastCtrl->GetTextExtent( wxS( "XXX.XXX" ) ).x;
    m_highContrastCtrl->SetMinSize( wxSize( width, m_highContrastCtrl->GetMinHeight() ) );

    Layout();
}


PANEL_COMMON_SETTINGS::~PANEL_COMMON_SETTINGS()
{
    // Child windows are destroyed later, by the base class destructor. Unbinding now keeps a late
    // text event from calling a method of a panel that is already partly gone.
    if( m_canvasScaleCtrl )
        m_canvasScaleCtrl->Unbind( wxEVT_TEXT, &PANEL_COMMON_SETTINGS::OnCanvasScaleEdited, this );
}


void PANEL_COMMON_SETTINGS::setFileManagerRowShown( bool aShown )
{
    m_fileManagerLabel->Show( aShown );
    m_fileManagerPath->Show( aShown );

    if( aShown )
    {
        // The sample command is joined on outside the translated text, so it reads the same in
        // every language.
        m_fileManagerPath->SetToolTip( _( "File explorer command.\nexample:" ) + wxS( " 'nemo -n %F'" ) );
        m_fileManagerLabel->SetToolTip(
                wxString::Format( _( "Explorer command with mandatory '%s' suffix after last entered character." ),
                                  wxS( " %F" ) ) );
    }
}


// Fills the controls from whichever settings object is given, live or default. The text editor and
// PDF viewer controls are left to the callers, which take them from different sources.
void PANEL_COMMON_SETTINGS::loadSettings( COMMON_SETTINGS* aSettings )
{
    m_fileHistorySize->SetValue( aSettings->m_FileHistoryLength );
    m_antialiasing->SetSelection( aSettings->m_Antialiasing );

    if( aSettings->m_CanvasBackend == 1 )
        m_rbAccelerated->SetValue( true );
    else
        m_rbFallback->SetValue( true );

    if( m_canvasScaleCtrl )
    {
        DPI_SCALING_COMMON dpi( aSettings, this );
        m_canvasScaleCtrl->SetValue( dpi.GetScaleFactor() );
        // Must follow the scale: if setting the scale raises a text event, OnCanvasScaleEdited
        // clears this box, and the stored choice has to be put in afterwards.
        m_canvasScaleAuto->SetValue( dpi.GetCanvasIsAutoScaled() );
    }

    selectCommonPageRadio( aSettings->m_IconTheme,
                           { { 0, m_rbIconThemeLight }, { 1, m_rbIconThemeDark }, { 2, m_rbIconThemeAuto } } );
    selectCommonPageRadio( aSettings->m_AppTheme,
                           { { 0, m_rbAppThemeLight }, { 1, m_rbAppThemeDark }, { 2, m_rbAppThemeAuto } } );
    selectCommonPageRadio( aSettings->m_ToolbarIconSize,
                           { { 16, m_rbIconSizeSmall }, { 24, m_rbIconSizeNormal }, { 32, m_rbIconSizeLarge } } );

    m_showMenuIcons->SetValue( aSettings->m_ShowMenuIcons );
    m_scaleFonts->SetValue( aSettings->m_ScaleFontsWithIcons );
    m_rowStripes->SetValue( aSettings->m_AlternateTableRows );
    // The box is worded as "disable" while the setting means "enabled", so the value is inverted
    // here and again when stored. The box for non-immediate hotkey actions below works the same
    // way.
    m_disableCustomCursors->SetValue( !aSettings->m_CustomCursors );

    m_zoomCtrl->ShowValue( aSettings->m_ZoomCorrection );

    // The setting is a fraction and the field a whole percentage: 0.8 shows as "80". Decimals are
    // rounded away, so 0.804 also shows as "80" and is stored back as 0.8.
    m_highContrastCtrl->ChangeValue( wxString::Format( wxS( "%.0f" ), aSettings->m_HighContrastDimming * 100.0 ) );

    m_focusFollowSchPcb->SetValue( aSettings->m_RaiseEditorUnderMouse );
    m_hotkeyFeedback->SetValue( aSettings->m_HotkeyTogglePopup );
    m_warpMouseOnMove->SetValue( aSettings->m_WarpToAnchorOnMove );
    m_rememberOpenFiles->SetValue( aSettings->m_ReopenFilesOnLaunch );
    m_cbBackupEnabled->SetValue( aSettings->m_AutoBackup );
    m_nonImmediateActions->SetValue( !aSettings->m_HotkeysActImmediately );

    // Bytes become whole mebibytes, rounded down: 104857600 gives 100, while 1572864 (one and a
    // half) gives 1.
    long long backupMb = aSettings->m_BackupSizeLimit / ( 1024 * 1024 );

    // A stored limit above the field's range widens it, so that storing does not cut it down.
    if( backupMb > m_backupLimit->GetMax() && backupMb <= INT_MAX )
        m_backupLimit->SetRange( m_backupLimit->GetMin(), static_cast<int>( backupMb ) );

    // Clamped while still 64 bits wide, so a huge limit can't wrap when narrowed to int; a
    // negative one becomes 0.
    m_backupLimit->SetValue( static_cast<int>( std::clamp<long long>( backupMb, 0, INT_MAX ) ) );
    m_backupFormat->SetSelection( aSettings->m_BackupFormat != 0 ? 1 : 0 );
    m_backupLocation->SetSelection( aSettings->m_BackupLocation != 0 ? 1 : 0 );

    m_showScrollbars->SetValue( aSettings->m_ShowEditorScrollbars );
}


bool PANEL_COMMON_SETTINGS::TransferDataToWindow()
{
    // Without settings there is nothing to show, and true is returned because the dialog would
    // take false as a failed transfer.
    COMMON_SETTINGS* common = liveCommonSettings();

    if( !common )
        return true;

    loadSettings( common );

    m_fileManagerPath->ChangeValue( common->m_FileManagerCommand );
    m_textEditorPath->ChangeValue( Pgm().GetTextEditor( false ) );

    if( Pgm().UsesSystemPdfViewer() )
        m_defaultPdfViewer->SetValue( true );
    else
        m_otherPdfViewer->SetValue( true );

    m_pdfViewerPath->ChangeValue( Pgm().GetPdfViewerPath() );
    // Setting a radio button from code sends no event, so OnPdfViewerChoice doesn't run and the
    // path field has to be enabled or disabled by hand.
    updatePdfViewerEnables();
    return true;
}


bool PANEL_COMMON_SETTINGS::TransferDataFromWindow()
{
    COMMON_SETTINGS* common = liveCommonSettings();

    if( !common )
        return true;

    common->m_FileManagerCommand = m_fileManagerPath->GetValue();

    common->m_FileHistoryLength = m_fileHistorySize->GetValue();
    common->m_Antialiasing = m_antialiasing->GetSelection();
    // Only 1 and 2 are written. loadSettings shows every value other than 1 as the fallback, so
    // any such value is stored as 2.
    common->m_CanvasBackend = m_rbAccelerated->GetValue() ? 1 : 2;

    if( m_canvasScaleCtrl )
    {
        DPI_SCALING_COMMON dpi( common, this );
        dpi.SetDpiConfig( m_canvasScaleAuto->GetValue(), m_canvasScaleCtrl->GetValue() );
    }

    common->m_IconTheme = selectedCommonPageRadio(
            common->m_IconTheme, { { 0, m_rbIconThemeLight }, { 1, m_rbIconThemeDark }, { 2, m_rbIconThemeAuto } } );
    common->m_AppTheme = selectedCommonPageRadio(
            common->m_AppTheme, { { 0, m_rbAppThemeLight }, { 1, m_rbAppThemeDark }, { 2, m_rbAppThemeAuto } } );
    common->m_ToolbarIconSize =
            selectedCommonPageRadio( common->m_ToolbarIconSize, { { 16, m_rbIconSizeSmall },
                                                                  { 24, m_rbIconSizeNormal },
                                                                  { 32, m_rbIconSizeLarge } } );

    common->m_ShowMenuIcons = m_showMenuIcons->GetValue();
    common->m_ScaleFontsWithIcons = m_scaleFonts->GetValue();
    common->m_ShowEditorScrollbars = m_showScrollbars->GetValue();
    common->m_AlternateTableRows = m_rowStripes->GetValue();
    common->m_CustomCursors = !m_disableCustomCursors->GetValue();

    common->m_ZoomCorrection = m_zoomCtrl->GetValue();

    double dimming = 0.0;

    // Text that isn't wholly a number, such as an empty field or "50%", counts as 80 percent and
    // is stored as 0.8. A plain "50" is stored as 0.5.
    if( !m_highContrastCtrl->GetValue().ToDouble( &dimming ) )
        dimming = 80.0;

    common->m_HighContrastDimming = dimming / 100.0;

    common->m_RaiseEditorUnderMouse = m_focusFollowSchPcb->GetValue();
    common->m_HotkeyTogglePopup = m_hotkeyFeedback->GetValue();
    common->m_WarpToAnchorOnMove = m_warpMouseOnMove->GetValue();
    common->m_AutoBackup = m_cbBackupEnabled->GetValue();
    common->m_HotkeysActImmediately = !m_nonImmediateActions->GetValue();

    // Widened before multiplying, because 4096 mebibytes is 4294967296 bytes and would overflow a
    // 32-bit int.
    common->m_BackupSizeLimit = static_cast<long long>( m_backupLimit->GetValue() ) * 1024LL * 1024LL;
    // Every selection but the first, including none at all (-1), is stored as 1; the location
    // below follows the same rule.
    common->m_BackupFormat = m_backupFormat->GetSelection() == 0 ? 0 : 1;
    common->m_BackupLocation = m_backupLocation->GetSelection() == 0 ? 0 : 1;
    common->m_ReopenFilesOnLaunch = m_rememberOpenFiles->GetValue();

    Pgm().SetTextEditor( m_textEditorPath->GetValue() );

    // Both viewer values are handed over before WritePdfBrowserInfos, which takes no arguments and
    // so can only work from what the program object already holds.
    Pgm().SetPdfViewerPath( m_pdfViewerPath->GetValue() );
    Pgm().SetUseSystemPdfViewer( m_defaultPdfViewer->GetValue() );
    Pgm().WritePdfBrowserInfos();

    // Saved last, when all the fields above have their new values.
    Pgm().GetSettingsManager().Save( common );
    return true;
}


void PANEL_COMMON_SETTINGS::ResetPanel()
{
    // The defaults live in a local object and go to the controls alone. The live settings keep
    // their values until TransferDataFromWindow runs.
    COMMON_SETTINGS defaults;
    defaults.ResetToDefaults();

    loadSettings( &defaults );

    // Taken from the defaults and not from Pgm(), which still holds the editor and viewer in use.
    m_textEditorPath->ChangeValue( defaults.m_TextEditorPath );

    if( defaults.m_UseSystemPdfViewer )
        m_defaultPdfViewer->SetValue( true );
    else
        m_otherPdfViewer->SetValue( true );

    m_pdfViewerPath->ChangeValue( defaults.m_PdfViewerPath );
    updatePdfViewerEnables();
}


void PANEL_COMMON_SETTINGS::updatePdfViewerEnables()
{
    bool other = m_otherPdfViewer->GetValue();
    m_pdfViewerPath->Enable( other );
    m_pdfViewerBtn->Enable( other );
}


void PANEL_COMMON_SETTINGS::OnBrowseTextEditor( wxCommandEvent& aEvent )
{
    // The dialog starts from the text now in the field, stored or not; an empty answer leaves that
    // text alone.
    wxString editor = Pgm().AskUserForPreferredEditor( m_textEditorPath->GetValue() );

    if( !editor.IsEmpty() )
        m_textEditorPath->SetValue( editor );
}


void PANEL_COMMON_SETTINGS::OnPdfViewerChoice( wxCommandEvent& aEvent )
{
    updatePdfViewerEnables();
}


void PANEL_COMMON_SETTINGS::OnBrowsePdfViewer( wxCommandEvent& aEvent )
{
    // The viewer information is read again first, so the dialog opens at the program's recorded
    // viewer and not at unsaved text in the path field.
    Pgm().ReadPdfBrowserInfos();
    wxFileName start( Pgm().GetPdfViewerPath() );

    wxFileDialog dialog( wxGetTopLevelParent( this ), _( "Select Preferred PDF Viewer" ),
                         start.GetPath( wxPATH_GET_VOLUME ),
                         start.GetFullPath(), _( "Executable files (" ) + wxS( "*" ) + wxS( ")|" ) + wxS( "*" ),
                         wxFD_OPEN | wxFD_FILE_MUST_EXIST );

    // Has to be applied before the dialog is shown by the next call.
    QOPLATFORM::UI::EnableNonLocalFileChooser( &dialog );

    wxString chosen = m_chooseFile( dialog );

    if( chosen.IsEmpty() )
        return;

    m_otherPdfViewer->SetValue( true );
    m_pdfViewerPath->SetValue( chosen );

    // The path field and its button belong to "Other:", which is selected now.
    updatePdfViewerEnables();
}


void PANEL_COMMON_SETTINGS::OnCanvasScaleAutomatic( wxCommandEvent& aEvent )
{
    if( m_canvasScaleAuto->GetValue() && m_canvasScaleCtrl )
    {
        // Built without a settings object, so the scale put into the field doesn't come from the
        // stored settings.
        DPI_SCALING_COMMON dpi( nullptr, this );
        m_canvasScaleCtrl->SetValue( dpi.GetScaleFactor() );
    }
}


void PANEL_COMMON_SETTINGS::OnCanvasScaleEdited( wxCommandEvent& aEvent )
{
    // Editing the scale makes it a manual one. Clearing the box from code sends no check box
    // event, so OnCanvasScaleAutomatic isn't called in return.
    m_canvasScaleAuto->SetValue( false );
}
