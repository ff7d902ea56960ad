/*
 * Runs the common preferences page against the program's live settings and checks how stored
 * values are shown, edited and written back. A subclass of the page opens its controls to the
 * tests and sends them events, and the fixture saves the shared state beforehand and restores it
 * afterwards. The usual path is to set stored values, load them with TransferDataToWindow, change
 * controls, then store with TransferDataFromWindow. Switches that hide or show rows have to be set
 * before the page is made.
 */
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <wx/app.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/filedlg.h>
#include <wx/frame.h>
#include <wx/radiobut.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <advanced_config.h>
#include <common_settings.h>
#include <pgm_base.h>
#include <preferences/panel_common_settings.h>
#include <settings_manager.h>
#include <std_bitmap_button.h>
#include <widgets/zoom_correction_ctrl.h>

#include "test_env.h"

namespace
{
/// The page with its controls in reach.
class OPEN_COMMON_PAGE : public PANEL_COMMON_SETTINGS
{
public:
    using PANEL_COMMON_SETTINGS::PANEL_COMMON_SETTINGS;
    using PANEL_COMMON_SETTINGS_BASE::m_antialiasing;
    using PANEL_COMMON_SETTINGS_BASE::m_appThemeLabel;
    using PANEL_COMMON_SETTINGS_BASE::m_backupFormat;
    using PANEL_COMMON_SETTINGS_BASE::m_backupLimit;
    using PANEL_COMMON_SETTINGS_BASE::m_backupLocation;
    using PANEL_COMMON_SETTINGS_BASE::m_canvasScaleAuto;
    using PANEL_COMMON_SETTINGS_BASE::m_canvasScaleCtrl;
    using PANEL_COMMON_SETTINGS_BASE::m_canvasScaleLabel;
    using PANEL_COMMON_SETTINGS_BASE::m_cbBackupEnabled;
    using PANEL_COMMON_SETTINGS_BASE::m_defaultPdfViewer;
    using PANEL_COMMON_SETTINGS_BASE::m_disableCustomCursors;
    using PANEL_COMMON_SETTINGS_BASE::m_fileHistorySize;
    using PANEL_COMMON_SETTINGS_BASE::m_fileManagerLabel;
    using PANEL_COMMON_SETTINGS_BASE::m_fileManagerPath;
    using PANEL_COMMON_SETTINGS_BASE::m_focusFollowSchPcb;
    using PANEL_COMMON_SETTINGS_BASE::m_highContrastCtrl;
    using PANEL_COMMON_SETTINGS_BASE::m_hotkeyFeedback;
    using PANEL_COMMON_SETTINGS_BASE::m_nonImmediateActions;
    using PANEL_COMMON_SETTINGS_BASE::m_otherPdfViewer;
    using PANEL_COMMON_SETTINGS_BASE::m_pdfViewerBtn;
    using PANEL_COMMON_SETTINGS_BASE::m_pdfViewerPath;
    using PANEL_COMMON_SETTINGS_BASE::m_rbAccelerated;
    using PANEL_COMMON_SETTINGS_BASE::m_rbAppThemeAuto;
    using PANEL_COMMON_SETTINGS_BASE::m_rbAppThemeDark;
    using PANEL_COMMON_SETTINGS_BASE::m_rbAppThemeLight;
    using PANEL_COMMON_SETTINGS_BASE::m_rbFallback;
    using PANEL_COMMON_SETTINGS_BASE::m_rbIconSizeLarge;
    using PANEL_COMMON_SETTINGS_BASE::m_rbIconSizeNormal;
    using PANEL_COMMON_SETTINGS_BASE::m_rbIconSizeSmall;
    using PANEL_COMMON_SETTINGS_BASE::m_rbIconThemeAuto;
    using PANEL_COMMON_SETTINGS_BASE::m_rbIconThemeDark;
    using PANEL_COMMON_SETTINGS_BASE::m_rbIconThemeLight;
    using PANEL_COMMON_SETTINGS_BASE::m_rememberOpenFiles;
    using PANEL_COMMON_SETTINGS_BASE::m_rowStripes;
    using PANEL_COMMON_SETTINGS_BASE::m_scaleFonts;
    using PANEL_COMMON_SETTINGS_BASE::m_showMenuIcons;
    using PANEL_COMMON_SETTINGS_BASE::m_showScrollbars;
    using PANEL_COMMON_SETTINGS_BASE::m_textEditorBtn;
    using PANEL_COMMON_SETTINGS_BASE::m_textEditorPath;
    using PANEL_COMMON_SETTINGS_BASE::m_warpMouseOnMove;
    using PANEL_COMMON_SETTINGS::m_zoomCtrl;

    // The order is small, normal, large. The first test maps these positions to 16, 24 and 32, so
    // keep them in step.
    std::vector<bool> IconSizes() const
    {
        return { m_rbIconSizeSmall->GetValue(), m_rbIconSizeNormal->GetValue(), m_rbIconSizeLarge->GetValue() };
    }

    // The order follows the stored numbers: 0 is light, 1 is dark and 2 is automatic. The last
    // test uses the stored theme as an index into this vector, so reordering would break it.
    std::vector<bool> IconThemes() const
    {
        return { m_rbIconThemeLight->GetValue(), m_rbIconThemeDark->GetValue(), m_rbIconThemeAuto->GetValue() };
    }

    /// Sends aType from aWindow as a user's action would.
    void Send( wxWindow* aWindow, wxEventType aType )
    {
        // Setting a check box or radio button from code sends no event, so the page's handlers run
        // only when a test calls this. ProcessEvent returns after the handlers have run, and the
        // outcome can be checked on the next line.
        wxCommandEvent event( aType, aWindow->GetId() );
        event.SetEventObject( aWindow );

        // A command event reports a tick through its int value, so this stands for ticking or
        // selecting, not for clearing.
        if( aType == wxEVT_CHECKBOX || aType == wxEVT_RADIOBUTTON )
            event.SetInt( 1 );

        aWindow->GetEventHandler()->ProcessEvent( event );
    }
};


class GuiCommonSettingsPage : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_exitOnFrameDelete = wxTheApp->GetExitOnFrameDelete();
        wxTheApp->SetExitOnFrameDelete( false );
        m_frame = new wxFrame( nullptr, wxID_ANY, wxS( "prefs" ) );

        m_common = Pgm().GetCommonSettings();
        ASSERT_TRUE( m_common );
        // The complete settings are written to a temporary directory, so TearDown can bring back
        // whatever a test changes without a list of fields to maintain.
        ASSERT_TRUE( m_common->SaveToFile( m_saved.Path(), true ) );
        // The program keeps its own text editor value next to the one in the settings, so it is
        // saved and restored separately.
        m_savedEditor = Pgm().GetTextEditor( false );

        // The configuration is handed out as const, and the cast reaches the shared object itself.
        // What a test sets there stays in force for later tests until TearDown puts it back.
        ADVANCED_CFG& cfg = const_cast<ADVANCED_CFG&>( ADVANCED_CFG::GetCfg() );
        m_savedCanvasRow = cfg.m_ShowCanvasScaleSetting;
        m_savedFileManagerRow = cfg.m_ShowFileManagerSetting;

        // The variable must be a gboolean, because GTK writes the value through the pointer
        // without a type check, and the null ends the argument list.
        g_object_get( gtk_settings_get_default(), "gtk-menu-images", &m_savedMenuImages, nullptr );
    }

    void TearDown() override
    {
        // Deletes the page along with the frame, before the settings it works on are loaded again.
        delete m_frame;

        m_common->LoadFromFile( m_saved.Path() );
        Pgm().SetTextEditor( m_savedEditor );
        // The program takes its viewer choice from the common settings, so this has to follow the
        // load of the saved file.
        Pgm().ReadPdfBrowserInfos();
        // The chooser set by a test refers to that test's local variables, which are gone by now.
        // An empty one makes sure it is not called again.
        Pgm().SetEditorChooser( {} );

        ADVANCED_CFG& cfg = const_cast<ADVANCED_CFG&>( ADVANCED_CFG::GetCfg() );
        cfg.m_ShowCanvasScaleSetting = m_savedCanvasRow;
        cfg.m_ShowFileManagerSetting = m_savedFileManagerRow;

        g_object_set( gtk_settings_get_default(), "gtk-menu-images", m_savedMenuImages, nullptr );
        wxTheApp->SetExitOnFrameDelete( m_exitOnFrameDelete );
    }

    void showRows( bool aCanvasScale, bool aFileManager )
    {
        // Call this before makePage: whether the canvas-scale control exists at all is settled by
        // the time the page has loaded.
        ADVANCED_CFG& cfg = const_cast<ADVANCED_CFG&>( ADVANCED_CFG::GetCfg() );
        cfg.m_ShowCanvasScaleSetting = aCanvasScale;
        cfg.m_ShowFileManagerSetting = aFileManager;
    }

    OPEN_COMMON_PAGE* makePage()
    {
        // The frame owns the page and deletes it in TearDown. The load is checked with EXPECT
        // because the ASSERT forms cannot be used in a function that returns a value.
        auto* page = new OPEN_COMMON_PAGE( m_frame );
        EXPECT_TRUE( page->TransferDataToWindow() );
        return page;
    }

    wxString settingsFile() const
    {
        return Pgm().GetSettingsManager().GetPathForSettingsFile( m_common ) + wxS( "/common.json" );
    }

    wxFrame*         m_frame = nullptr;
    COMMON_SETTINGS* m_common = nullptr;
    TEMP_DIR         m_saved;
    wxString         m_savedEditor;
    bool             m_savedCanvasRow = true;
    bool             m_savedFileManagerRow = false;
    gboolean         m_savedMenuImages = TRUE;
    bool             m_exitOnFrameDelete = true;
};
} // namespace


TEST_F( GuiCommonSettingsPage, StoredValuesAreShownAndStoredInTheirEncodings )
{
    // One row is a round trip: stored prepares the settings, checkShownAndEdit looks at the loaded
    // page and may change it, and checkStored looks at the settings after storing.
    struct CASE
    {
        const char*                                     name;
        std::function<void( COMMON_SETTINGS& )>         stored;
        std::function<void( OPEN_COMMON_PAGE& )>        checkShownAndEdit;
        std::function<void( const COMMON_SETTINGS& )>   checkStored;
    };

    // The buttons selected on a new page before anything is loaded. The cases capture both vectors
    // by reference, so they see the values read for the current page although they are defined
    // before it exists.
    std::vector<bool> formSizes;
    // Theme 5 matches no button, so loading leaves this selection alone, and storing then replaces
    // the 5 with 2.
    std::vector<bool> formThemes;

    const std::vector<CASE> cases = {
        { "backend 0",
          []( COMMON_SETTINGS& s ) { s.m_CanvasBackend = 0; },
          []( OPEN_COMMON_PAGE& p )
          {
              // A stored 0 selects the fallback button, and storing that button writes 2, so the 0
              // does not survive a round trip.
              EXPECT_TRUE( p.m_rbFallback->GetValue() );
              EXPECT_FALSE( p.m_rbAccelerated->GetValue() );
          },
          []( const COMMON_SETTINGS& s ) { EXPECT_EQ( s.m_CanvasBackend, 2 ); } },
        { "backend 1",
          []( COMMON_SETTINGS& s ) { s.m_CanvasBackend = 1; },
          []( OPEN_COMMON_PAGE& p ) { EXPECT_TRUE( p.m_rbAccelerated->GetValue() ); },
          []( const COMMON_SETTINGS& s ) { EXPECT_EQ( s.m_CanvasBackend, 1 ); } },
        { "backup format 7",
          []( COMMON_SETTINGS& s ) { s.m_BackupFormat = 7; s.m_BackupLocation = 0; },
          []( OPEN_COMMON_PAGE& p )
          {
              // 7 is no valid choice and is shown as the zip format, which is stored as 1.
              // Location 0 is valid and comes back as 0.
              EXPECT_EQ( p.m_backupFormat->GetStringSelection(), wxS( "Zip archive" ) );
              EXPECT_EQ( p.m_backupLocation->GetStringSelection(), wxS( "Project directory" ) );
          },
          []( const COMMON_SETTINGS& s )
          {
              EXPECT_EQ( s.m_BackupFormat, 1 );
              EXPECT_EQ( s.m_BackupLocation, 0 );
          } },
        { "backup size",
          []( COMMON_SETTINGS& s ) { s.m_BackupSizeLimit = 1610612736LL; },
          []( OPEN_COMMON_PAGE& p )
          {
              // The field counts in units of 1024 * 1024 bytes: 1610612736 / 1048576 is 1536, and
              // an entered 3 is stored as 3145728.
              EXPECT_EQ( p.m_backupLimit->GetValue(), 1536 );
              p.m_backupLimit->SetValue( 3 );
          },
          []( const COMMON_SETTINGS& s ) { EXPECT_EQ( s.m_BackupSizeLimit, 3145728LL ); } },
        { "backup size above the field's range",
          []( COMMON_SETTINGS& s ) { s.m_BackupSizeLimit = 1610612736LL; },
          []( OPEN_COMMON_PAGE& p ) {},
          []( const COMMON_SETTINGS& s ) { EXPECT_EQ( s.m_BackupSizeLimit, 1610612736LL ); } },
        { "dimming 65",
          []( COMMON_SETTINGS& s ) { s.m_HighContrastDimming = 0.8; },
          []( OPEN_COMMON_PAGE& p )
          {
              // The setting is a fraction and the field a percentage, so 0.8 shows as 80 and 65 is
              // stored as 0.65. In the next cases, text that is no number stores 0.8 rather than
              // the earlier 0.3, and 150 is stored as 1.5 without being cut to 1.
              EXPECT_EQ( p.m_highContrastCtrl->GetValue(), wxS( "80" ) );
              p.m_highContrastCtrl->SetValue( wxS( "65" ) );
          },
          []( const COMMON_SETTINGS& s ) { EXPECT_DOUBLE_EQ( s.m_HighContrastDimming, 0.65 ); } },
        { "dimming not a number",
          []( COMMON_SETTINGS& s ) { s.m_HighContrastDimming = 0.3; },
          []( OPEN_COMMON_PAGE& p ) { p.m_highContrastCtrl->SetValue( wxS( "abc" ) ); },
          []( const COMMON_SETTINGS& s ) { EXPECT_DOUBLE_EQ( s.m_HighContrastDimming, 0.8 ); } },
        { "dimming above 100",
          []( COMMON_SETTINGS& s ) { s.m_HighContrastDimming = 0.3; },
          []( OPEN_COMMON_PAGE& p ) { p.m_highContrastCtrl->SetValue( wxS( "150" ) ); },
          []( const COMMON_SETTINGS& s ) { EXPECT_DOUBLE_EQ( s.m_HighContrastDimming, 1.5 ); } },
        { "toolbar size 20",
          []( COMMON_SETTINGS& s ) { s.m_ToolbarIconSize = 20; },
          [&]( OPEN_COMMON_PAGE& p ) { EXPECT_EQ( p.IconSizes(), formSizes ); },
          [&]( const COMMON_SETTINGS& s )
          {
              // Size 20 belongs to none of the buttons, so loading keeps the selection of the new
              // page. Storing then writes that button's size, and the 20 is lost.
              int selected = formSizes[0] ? 16 : formSizes[1] ? 24 : 32;
              EXPECT_EQ( s.m_ToolbarIconSize, selected );
          } },
        { "toolbar size 32",
          []( COMMON_SETTINGS& s ) { s.m_ToolbarIconSize = 32; },
          []( OPEN_COMMON_PAGE& p )
          {
              // Selecting one radio button clears the others of its group, so the large size
              // loaded here is replaced by 16.
              EXPECT_TRUE( p.m_rbIconSizeLarge->GetValue() );
              p.m_rbIconSizeSmall->SetValue( true );
          },
          []( const COMMON_SETTINGS& s ) { EXPECT_EQ( s.m_ToolbarIconSize, 16 ); } },
        { "icon theme 5",
          []( COMMON_SETTINGS& s ) { s.m_IconTheme = 5; },
          [&]( OPEN_COMMON_PAGE& p ) { EXPECT_EQ( p.IconThemes(), formThemes ); },
          []( const COMMON_SETTINGS& s ) { EXPECT_EQ( s.m_IconTheme, 2 ); } },
        { "icon theme dark",
          []( COMMON_SETTINGS& s ) { s.m_IconTheme = 1; },
          []( OPEN_COMMON_PAGE& p ) { EXPECT_EQ( p.IconThemes(), ( std::vector<bool>{ false, true, false } ) ); },
          []( const COMMON_SETTINGS& s ) { EXPECT_EQ( s.m_IconTheme, 1 ); } },
        { "inverted switches",
          []( COMMON_SETTINGS& s )
          {
              // Both boxes show the opposite of what is stored: custom cursors off ticks the
              // disabling box, and ticking the non-immediate box stores false for immediate
              // hotkeys.
              s.m_CustomCursors = false;
              s.m_HotkeysActImmediately = true;
          },
          []( OPEN_COMMON_PAGE& p )
          {
              EXPECT_TRUE( p.m_disableCustomCursors->GetValue() );
              EXPECT_FALSE( p.m_nonImmediateActions->GetValue() );
              p.m_nonImmediateActions->SetValue( true );
          },
          []( const COMMON_SETTINGS& s )
          {
              EXPECT_FALSE( s.m_CustomCursors );
              EXPECT_FALSE( s.m_HotkeysActImmediately );
          } },
        { "zoom correction",
          []( COMMON_SETTINGS& s ) { s.m_ZoomCorrection = 1.25; },
          []( OPEN_COMMON_PAGE& p )
          {
              // The field holds whole pixels per inch, the setting a ratio to the reference. With
              // a reference of 100, a ratio of 1.25 would show as 125, and an entered 200 would be
              // stored as 2.0. Doubling the reference keeps the ratio exact in spite of the
              // rounding to an int.
              int reference = static_cast<int>( UsableZoomReferencePpi( ADVANCED_CFG::GetCfg().m_ZoomCorrectionBasePpi ) );
              EXPECT_EQ( p.m_zoomCtrl->GetPpiField()->GetValue(), static_cast<int>( 1.25 * reference ) );
              p.m_zoomCtrl->GetPpiField()->SetValue( reference * 2 );
          },
          []( const COMMON_SETTINGS& s ) { EXPECT_DOUBLE_EQ( s.m_ZoomCorrection, 2.0 ); } },
    };

    for( const CASE& c : cases )
    {
        SCOPED_TRACE( c.name );
        auto* page = new OPEN_COMMON_PAGE( m_frame );
        // Must be read before TransferDataToWindow, which may change the selection.
        formSizes = page->IconSizes();
        formThemes = page->IconThemes();

        // The settings are not reset between cases, so a case has to set each stored value that
        // its checks depend on.
        c.stored( *m_common );
        EXPECT_TRUE( page->TransferDataToWindow() );
        c.checkShownAndEdit( *page );
        EXPECT_TRUE( page->TransferDataFromWindow() );
        c.checkStored( *m_common );
        // Destroy deletes a child window at once, so the pages of earlier cases do not pile up in
        // the frame.
        page->Destroy();
    }
}


TEST_F( GuiCommonSettingsPage, HiddenControlsCarryTheirValuesThroughLoadStoreAndReset )
{
    showRows( false, false );
    // With GTK's own menu images off, the box for menu icons is expected among the hidden controls
    // as well.
    g_object_set( gtk_settings_get_default(), "gtk-menu-images", FALSE, nullptr );

    // Theme 0 and scaled fonts differ from the defaults the reset shows later, which are 2 and
    // off, so a value that was lost on the way would be noticed.
    m_common->m_AppTheme = 0;
    m_common->m_ScaleFontsWithIcons = true;
    m_common->m_ShowMenuIcons = true;
    m_common->m_FileManagerCommand = wxS( "nemo -n %F" );
    m_common->m_Appearance.canvas_scale = 3.5;

    OPEN_COMMON_PAGE* page = makePage();

    for( wxWindow* hidden : std::vector<wxWindow*>{ page->m_appThemeLabel, page->m_rbAppThemeLight,
                                                    page->m_rbAppThemeDark, page->m_rbAppThemeAuto,
                                                    page->m_scaleFonts, page->m_showMenuIcons,
                                                    page->m_fileManagerLabel, page->m_fileManagerPath,
                                                    page->m_canvasScaleLabel, page->m_canvasScaleAuto } )
    {
        EXPECT_FALSE( hidden->IsShown() ) << hidden->GetLabel();
    }

    // The pointer is null while the row is hidden, although a spin field is still among the page's
    // children. Code that uses the pointer has to check it first.
    EXPECT_EQ( page->m_canvasScaleCtrl, nullptr );

    // Storing writes hidden controls too, so they must have been loaded like the visible ones;
    // otherwise a user would lose settings that the page does not even show.
    EXPECT_TRUE( page->TransferDataFromWindow() );
    EXPECT_EQ( m_common->m_AppTheme, 0 );
    EXPECT_TRUE( m_common->m_ScaleFontsWithIcons );
    EXPECT_TRUE( m_common->m_ShowMenuIcons );
    EXPECT_EQ( m_common->m_FileManagerCommand, wxS( "nemo -n %F" ) );
    EXPECT_DOUBLE_EQ( m_common->m_Appearance.canvas_scale, 3.5 );

    // The hidden canvas-scale field has no text handler: typing into it clears nothing.
    page->m_canvasScaleAuto->SetValue( true );
    wxWindow* hiddenField = nullptr;

    // The field has to be found by its type, because the page's own pointer to it is null here. If
    // several children match, the last one is used.
    for( wxWindow* child : page->GetChildren() )
    {
        if( dynamic_cast<wxSpinCtrlDouble*>( child ) )
            hiddenField = child;
    }

    ASSERT_TRUE( hiddenField );
    page->Send( hiddenField, wxEVT_TEXT );
    EXPECT_TRUE( page->m_canvasScaleAuto->GetValue() );

    // Reset shows the defaults in the hidden controls too, but keeps the file manager command
    // and leaves the canvas scale alone.
    page->ResetPanel();
    EXPECT_TRUE( page->m_rbAppThemeAuto->GetValue() );
    EXPECT_FALSE( page->m_scaleFonts->GetValue() );
    EXPECT_EQ( page->m_fileManagerPath->GetValue(), wxS( "nemo -n %F" ) );
    EXPECT_TRUE( page->TransferDataFromWindow() );
    // After the reset, storing turns theme 0 into 2, while the command and the scale of 3.5 come
    // through both steps unchanged.
    EXPECT_EQ( m_common->m_AppTheme, 2 );
    EXPECT_EQ( m_common->m_FileManagerCommand, wxS( "nemo -n %F" ) );
    EXPECT_DOUBLE_EQ( m_common->m_Appearance.canvas_scale, 3.5 );
}


TEST_F( GuiCommonSettingsPage, TheFileManagerRowIsShownWhenTheConfigurationAllowsIt )
{
    showRows( true, true );
    m_common->m_FileManagerCommand = wxS( "thunar" );
    OPEN_COMMON_PAGE* page = makePage();

    EXPECT_TRUE( page->m_fileManagerPath->IsShown() );
    EXPECT_EQ( page->m_fileManagerPath->GetValue(), wxS( "thunar" ) );
    // The tooltip tells the user about the suffix, yet the field takes commands without it:
    // "thunar" is loaded and "dolphin" is stored as they are.
    EXPECT_TRUE( page->m_fileManagerLabel->GetToolTipText().Contains( wxS( "' %F' suffix" ) ) );

    // Stored as typed, without the suffix check.
    page->m_fileManagerPath->SetValue( wxS( "dolphin" ) );
    page->TransferDataFromWindow();
    EXPECT_EQ( m_common->m_FileManagerCommand, wxS( "dolphin" ) );
}


TEST_F( GuiCommonSettingsPage, TheAutomaticCanvasScaleFollowsTypingAndTicking )
{
    showRows( true, false );
    // Zero or less stands for the automatic scale, so this loads with the box ticked.
    m_common->m_Appearance.canvas_scale = 0.0;
    OPEN_COMMON_PAGE* page = makePage();

    ASSERT_TRUE( page->m_canvasScaleCtrl );
    EXPECT_TRUE( page->m_canvasScaleCtrl->IsShown() );
    // Loading also puts a number into the field. A text event caused by that must not clear the
    // tick as typing does.
    EXPECT_TRUE( page->m_canvasScaleAuto->GetValue() ) << "loading keeps the tick";

    // Typing a value clears "Automatic" and the value is stored as the user's.
    page->m_canvasScaleCtrl->SetValue( 1.5 );
    page->Send( page->m_canvasScaleCtrl, wxEVT_TEXT );
    EXPECT_FALSE( page->m_canvasScaleAuto->GetValue() );
    page->TransferDataFromWindow();
    EXPECT_DOUBLE_EQ( m_common->m_Appearance.canvas_scale, 1.5 );

    // Loading a stored value shows it unticked.
    EXPECT_TRUE( page->TransferDataToWindow() );
    EXPECT_DOUBLE_EQ( page->m_canvasScaleCtrl->GetValue(), 1.5 );
    EXPECT_FALSE( page->m_canvasScaleAuto->GetValue() );

    // Ticking puts the automatic value in and keeps the tick.
    page->m_canvasScaleAuto->SetValue( true );
    // The handler writes the scale factor into the field, so the same care applies: its own change
    // must not count as typing and untick the box.
    page->Send( page->m_canvasScaleAuto, wxEVT_CHECKBOX );
    EXPECT_TRUE( page->m_canvasScaleAuto->GetValue() );
    EXPECT_DOUBLE_EQ( page->m_canvasScaleCtrl->GetValue(), page->GetDPIScaleFactor() );
    page->TransferDataFromWindow();
    // The factor is shown but not stored. A value of zero or less is written instead, so the next
    // load ticks the box again.
    EXPECT_LE( m_common->m_Appearance.canvas_scale, 0.0 );

    // Reset shows the automatic default and keeps the tick.
    page->m_canvasScaleAuto->SetValue( false );
    // Unticked beforehand, so the tick checked next must come from the reset.
    page->ResetPanel();
    EXPECT_TRUE( page->m_canvasScaleAuto->GetValue() );
}


TEST_F( GuiCommonSettingsPage, HelperApplicationsAreChosenThroughTheProgram )
{
    m_common->m_PdfViewerPath = wxEmptyString;
    m_common->m_UseSystemPdfViewer = false;
    // Passes the viewer values just set on to the program before the page reads them.
    Pgm().ReadPdfBrowserInfos();
    Pgm().SetTextEditor( wxS( "/usr/bin/ed" ) );

    OPEN_COMMON_PAGE* page = makePage();

    // An empty viewer path means the system's viewer, whatever the flag says.
    EXPECT_TRUE( page->m_defaultPdfViewer->GetValue() );
    EXPECT_FALSE( page->m_pdfViewerPath->IsEnabled() );
    EXPECT_FALSE( page->m_pdfViewerBtn->IsEnabled() );
    EXPECT_EQ( page->m_textEditorPath->GetValue(), wxS( "/usr/bin/ed" ) );

    // The answers are used up in order, the empty one standing for a cancelled dialog. They last
    // for exactly two clicks; a third would read from an empty vector.
    std::vector<wxString> answers = { wxString(), wxS( "/opt/viewer/bin/view-pdf" ) };
    std::vector<wxString> titles;

    // Takes the place of showing the file dialog, which would block the test. The page still
    // builds the dialog and hands it over, so its title can be checked.
    page->m_chooseFile = [&]( wxFileDialog& aDialog )
    {
        titles.push_back( aDialog.GetMessage() );
        wxString answer = answers.front();
        answers.erase( answers.begin() );
        return answer;
    };

    // Cancelled: nothing changes.
    page->Send( page->m_pdfViewerBtn, wxEVT_BUTTON );
    EXPECT_TRUE( page->m_defaultPdfViewer->GetValue() );
    EXPECT_TRUE( page->m_pdfViewerPath->GetValue().IsEmpty() );

    // Chosen: "Other:" with the path, ready to edit.
    page->Send( page->m_pdfViewerBtn, wxEVT_BUTTON );
    EXPECT_TRUE( page->m_otherPdfViewer->GetValue() );
    EXPECT_EQ( page->m_pdfViewerPath->GetValue(), wxS( "/opt/viewer/bin/view-pdf" ) );
    EXPECT_TRUE( page->m_pdfViewerPath->IsEnabled() );
    EXPECT_EQ( titles, ( std::vector<wxString>{ wxS( "Select Preferred PDF Viewer" ),
                                                wxS( "Select Preferred PDF Viewer" ) } ) );

    // The editor chooser starts at the field's text; an empty answer changes nothing.
    std::vector<wxString> editorStarts;
    wxString              editorAnswer;
    Pgm().SetEditorChooser(
            [&]( const wxString& aStart )
            {
                editorStarts.push_back( aStart );
                return editorAnswer;
            } );

    page->Send( page->m_textEditorBtn, wxEVT_BUTTON );
    EXPECT_EQ( page->m_textEditorPath->GetValue(), wxS( "/usr/bin/ed" ) );
    // The chooser captured this variable by reference, so the assignment changes what it returns
    // on the next click.
    editorAnswer = wxS( "/usr/bin/vi" );
    page->Send( page->m_textEditorBtn, wxEVT_BUTTON );
    EXPECT_EQ( page->m_textEditorPath->GetValue(), wxS( "/usr/bin/vi" ) );
    // The second start is still the old editor because the empty first answer left the field
    // alone, and the new path arrives only after the chooser was asked.
    EXPECT_EQ( editorStarts, ( std::vector<wxString>{ wxS( "/usr/bin/ed" ), wxS( "/usr/bin/ed" ) } ) );

    page->TransferDataFromWindow();
    EXPECT_EQ( m_common->m_PdfViewerPath, wxS( "/opt/viewer/bin/view-pdf" ) );
    EXPECT_FALSE( m_common->m_UseSystemPdfViewer );
    // Storing updates the running program as well as the settings, so the new viewer and editor
    // are in use without a restart.
    EXPECT_FALSE( Pgm().UsesSystemPdfViewer() );
    EXPECT_EQ( m_common->m_TextEditorPath, wxS( "/usr/bin/vi" ) );
    EXPECT_EQ( Pgm().GetTextEditor( false ), wxS( "/usr/bin/vi" ) );

    // Going back to the system's viewer disables the path again.
    page->m_defaultPdfViewer->SetValue( true );
    // Without the event the button would be selected but the path field would stay enabled, since
    // the handler is what switches it.
    page->Send( page->m_defaultPdfViewer, wxEVT_RADIOBUTTON );
    EXPECT_FALSE( page->m_pdfViewerPath->IsEnabled() );
    page->TransferDataFromWindow();
    EXPECT_TRUE( m_common->m_UseSystemPdfViewer );
}


TEST_F( GuiCommonSettingsPage, StoringSavesTheFileAndResetWritesNothing )
{
    showRows( true, true );
    m_common->m_FileHistoryLength = 42;
    m_common->m_IconTheme = 0;
    m_common->m_AutoBackup = true;
    m_common->m_BackupSizeLimit = 5LL * 1024 * 1024;
    m_common->m_FileManagerCommand = wxS( "caja %F" );
    m_common->m_TextEditorPath = wxS( "/usr/bin/ed" );
    m_common->m_PdfViewerPath = wxS( "/usr/bin/view-pdf" );
    m_common->m_UseSystemPdfViewer = false;
    m_common->m_ShowEditorScrollbars = true;
    m_common->m_Appearance.canvas_scale = 2.0;
    Pgm().SetTextEditor( wxS( "/usr/bin/ed" ) );
    Pgm().ReadPdfBrowserInfos();

    // Removes any earlier file, so that the text read below can only come from this page's store.
    wxRemoveFile( settingsFile() );
    OPEN_COMMON_PAGE* page = makePage();
    EXPECT_TRUE( page->TransferDataFromWindow() );

    // Kept whole as the reference: the file must equal it after the reset and differ from it after
    // the next store.
    std::string written = ReadTextFile( settingsFile() );
    ASSERT_FALSE( written.empty() );
    EXPECT_NE( written.find( "\"file_history_size\": 42" ), std::string::npos ) << written;

    page->ResetPanel();
    EXPECT_EQ( ReadTextFile( settingsFile() ), written );
    // The reset fills the controls alone, so the live settings still hold the values from before
    // it.
    EXPECT_EQ( m_common->m_FileHistoryLength, 42 );
    EXPECT_EQ( m_common->m_TextEditorPath, wxS( "/usr/bin/ed" ) );

    // A newly constructed object supplies the expected defaults, so the checks keep working when a
    // default is changed.
    COMMON_SETTINGS fresh;
    EXPECT_EQ( page->m_fileHistorySize->GetValue(), fresh.m_FileHistoryLength );
    EXPECT_EQ( page->m_cbBackupEnabled->GetValue(), fresh.m_AutoBackup );
    // The default is in bytes and is divided down to the unit of the field.
    EXPECT_EQ( page->m_backupLimit->GetValue(), fresh.m_BackupSizeLimit / ( 1024 * 1024 ) );
    EXPECT_EQ( page->m_showScrollbars->GetValue(), fresh.m_ShowEditorScrollbars );
    EXPECT_EQ( page->m_textEditorPath->GetValue(), fresh.m_TextEditorPath );
    EXPECT_EQ( page->m_defaultPdfViewer->GetValue(), fresh.m_UseSystemPdfViewer );
    EXPECT_EQ( page->m_pdfViewerPath->GetValue(), fresh.m_PdfViewerPath );
    EXPECT_EQ( page->IconThemes()[fresh.m_IconTheme], true );
    EXPECT_EQ( page->m_canvasScaleAuto->GetValue(), true );
    // The file manager command is the exception: the reset keeps it instead of showing a default.
    EXPECT_EQ( page->m_fileManagerPath->GetValue(), wxS( "caja %F" ) );

    // The next store writes the defaults (with the kept command) and saves them.
    EXPECT_TRUE( page->TransferDataFromWindow() );
    EXPECT_EQ( m_common->m_FileHistoryLength, fresh.m_FileHistoryLength );
    EXPECT_EQ( m_common->m_FileManagerCommand, wxS( "caja %F" ) );
    EXPECT_NE( ReadTextFile( settingsFile() ), written );
}
