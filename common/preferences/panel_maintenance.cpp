/*
 * Carries out the maintenance actions behind the form's buttons, working on the settings that
 * Pgm() provides. The cache age follows the usual load and store path of a page, while the button
 * handlers change the settings at once and then report through the dialog's message bar. The reset
 * helpers build on each other: clearing dialog states first clears the suppressed prompts, and the
 * full reset starts with both. That last handler shows no message, but closes the preferences and
 * asks the frame to open them again.
 */
#include <preferences/panel_maintenance.h>

#include <wx/button.h>
#include <wx/intl.h>
#include <wx/spinctrl.h>

#include <common_settings.h>
#include <dialogs/paged_dialog.h>
#include <eda_base_frame.h>
#include <pgm_base.h>
#include <qodialog.h>
#include <qoway.h>
#include <settings_manager.h>
#include <widgets/wx_infobar.h>

namespace
{
/// Writes the manager's common settings now, into their own folder.
void saveManagerCommonSettings( SETTINGS_MANAGER& aManager, COMMON_SETTINGS& aSettings )
{
    aSettings.SaveToFile( aManager.GetPathForSettingsFile( &aSettings ), false );
}
} // namespace


/// Re-enables every prompt the user asked not to see again.
static void clearDoNotShowAgainFlags()
{
    SETTINGS_MANAGER& manager = Pgm().GetSettingsManager();

    if( COMMON_SETTINGS* common = manager.GetCommonSettings() )
    {
        // Assigning a freshly constructed value drops all recorded suppressions in one step, and
        // the save right after it puts that on disk without waiting for the dialog.
        common->m_SuppressedPrompts = COMMON_SETTINGS::SUPPRESSED_PROMPTS();
        saveManagerCommonSettings( manager, *common );
    }

    // QODIALOG keeps its own record of hidden dialogs, separate from the common settings, so it is
    // cleared even when there are none.
    QODIALOG::ClearDoNotShowAgainDialogs();
}


/// Re-enables the prompts and forgets every remembered dialog state.
static void resetSavedDialogStates()
{
    clearDoNotShowAgainFlags();

    SETTINGS_MANAGER& manager = Pgm().GetSettingsManager();
    COMMON_SETTINGS*  common = manager.GetCommonSettings();

    if( !common )
        return;

    // The helper above has already saved once, but before this map was emptied, so a second save
    // is needed.
    common->m_SavedDialogStates.clear();
    saveManagerCommonSettings( manager, *common );
}


PANEL_MAINTENANCE::PANEL_MAINTENANCE( wxWindow* aParent, EDA_BASE_FRAME* aFrame ) :
        PANEL_MAINTENANCE_BASE( aParent, wxID_ANY, wxDefaultPosition, wxSize( -1, -1 ), wxTAB_TRAVERSAL,
                                wxEmptyString ),
        m_frame( aFrame )
{
}


bool PANEL_MAINTENANCE::TransferDataToWindow()
{
    if( const COMMON_SETTINGS* common = Pgm().GetCommonSettings() )
        m_cacheDuration->SetValue( common->m_Clear3DCacheAfterDays );

    return true;
}


bool PANEL_MAINTENANCE::TransferDataFromWindow()
{
    if( COMMON_SETTINGS* common = Pgm().GetCommonSettings() )
    {
        common->m_Clear3DCacheAfterDays = m_cacheDuration->GetValue();
        Pgm().GetSettingsManager().Save( common );
    }

    return true;
}


void PANEL_MAINTENANCE::ResetPanel()
{
    // A temporary object supplies the default, so the live settings stay untouched until the page
    // is stored.
    COMMON_SETTINGS defaults;
    defaults.ResetToDefaults();
    m_cacheDuration->SetValue( defaults.m_Clear3DCacheAfterDays );
}


void PANEL_MAINTENANCE::showMessage( const wxString& aMessage )
{
    if( PAGED_DIALOG* dialog = PAGED_DIALOG::GetDialog( this ) )
    {
        // Messages go away after 6000 ms. Without a dialog or a bar the message is dropped, and
        // the action itself has already been done.
        if( WX_INFOBAR* bar = dialog->GetInfoBar() )
            bar->ShowMessageForDuration( aMessage, 6000, wxICON_INFORMATION, INFOBAR_MESSAGE_TYPE::GENERIC );
    }
}


void PANEL_MAINTENANCE::onClearRecentFiles( wxCommandEvent& aEvent )
{
    Pgm().GetSettingsManager().ClearFileHistory();

    // The frame's file history is cleared separately from the manager's, and only if the frame has
    // a Qoway, which is tested before Qoway() is called.
    if( m_frame && m_frame->HasQoway() )
        m_frame->Qoway().ClearFileHistory();

    showMessage( _( "File history cleared." ) );
}


void PANEL_MAINTENANCE::onResetDoNotShowAgain( wxCommandEvent& aEvent )
{
    clearDoNotShowAgainFlags();
    showMessage( _( "\"Don't show again\" dialogs reset." ) );
}


void PANEL_MAINTENANCE::onResetDialogStates( wxCommandEvent& aEvent )
{
    resetSavedDialogStates();
    showMessage( _( "All dialogs reset to defaults." ) );
}


void PANEL_MAINTENANCE::onResetAllSettings( wxCommandEvent& aEvent )
{
    // Runs before the general reset because it also clears the dialog record kept by QODIALOG.
    resetSavedDialogStates();

    SETTINGS_MANAGER& manager = Pgm().GetSettingsManager();
    manager.ResetToDefaults();

    // The defaults take effect whatever happens to the dialog.
    manager.Save();

    // The dialog closes as on Cancel, so that no page writes its values over the defaults, and
    // opens again showing them.
    if( wxWindow* parent = GetParent() )
        wxQueueEvent( parent, new wxCommandEvent( wxEVT_BUTTON, wxID_CANCEL ) );

    // Queued events are handled after this handler has returned, so the page is not torn down
    // while its own code is running. wxQueueEvent takes ownership of the event, so nothing is
    // deleted here.
    if( m_frame )
        wxQueueEvent( m_frame, new wxCommandEvent( wxEVT_MENU, wxID_PREFERENCES ) );
}
