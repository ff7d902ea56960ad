// Auto-save of a frame's changes through the project's local history, and recovery of the
// auto-save files an earlier run left behind.
#include <eda_base_frame.h>

#include <wx/log.h>
#include <wx/timer.h>

#include <autosave_recovery.h>
#include <common_settings.h>
#include <local_history.h>
#include <pgm_base.h>
#include <project.h>
#include <qoway.h>
#include <recovery/dialog_autosave_recovery.h>
#include <trace_helpers.h>

namespace
{
// The interval is read from the common settings at each call, so a changed preference counts from
// the next event or timer tick. It is in seconds, and zero or less starts no timer.
int autoSaveInterval()
{
    return Pgm().GetCommonSettings()->m_Backup.auto_save_interval;
}
} // namespace


// The base class handles the event first, so a change its handler makes is already visible to the
// checks below. These checks affect only the timer; a handled event is reported as handled
// whichever way they turn out.
bool EDA_BASE_FRAME::ProcessEvent( wxEvent& aEvent )
{
    if( !wxFrame::ProcessEvent( aEvent ) )
        return false;

    if( Pgm().m_appClosing || m_closing || !m_autoSaveSupported )
        return true;

    if( !IsShownOnScreen() || !IsActive() )
        return true;

    int interval = autoSaveInterval();

    // Equal flags mean the timer already matches the content: armed with changes, or unarmed
    // without. Only a mismatch goes on, and with an interval of 300 a new change starts a one-shot
    // of 300000 ms.
    if( m_autoSaveArmed == HasUnsavedChanges() || interval <= 0 )
        return true;

    if( !m_autoSaveArmed )
    {
        wxLogTrace( traceAutoSave, wxS( "Starting auto save timer." ) );
        m_autoSaveTimer->StartOnce( interval * 1000 );
        m_autoSaveArmed = true;
    }
    else if( m_autoSaveTimer->IsRunning() )
    {
        wxLogTrace( traceAutoSave, wxS( "Stopping auto save timer." ) );
        m_autoSaveTimer->Stop();
        m_autoSaveArmed = false;
    }

    return true;
}


void EDA_BASE_FRAME::HandleAutoSaveTimer( wxTimerEvent& aEvent )
{
    if( aEvent.GetId() != AUTOSAVE_TIMER_ID )
    {
        aEvent.Skip();
        return;
    }

    int interval = autoSaveInterval();

    // A failed save tries again after a full interval; with auto-save switched off meanwhile, not at all.
    if( !RunAutoSave() && interval > 0 )
        m_autoSaveTimer->StartOnce( interval * 1000 );
}


bool EDA_BASE_FRAME::RunAutoSave()
{
    // The timer fires once per start, so the armed flag must drop here for ProcessEvent to start
    // it again at the next change.
    m_autoSaveArmed = false;
    m_contentModified = false;

    const COMMON_SETTINGS* common = Pgm().GetCommonSettings();

    // Returning true here also keeps the timer handler from scheduling a retry for a project that
    // is not to be written.
    if( common->m_BackupLocation == 0 && Prj().IsReadOnly() )
        return true;

    wxString       projectPath = Prj().GetProjectPath();
    LOCAL_HISTORY& history = Qoway().LocalHistory();

    // A nonzero format writes separate auto-save files; format 0 commits the savers' output to the
    // local history under the title "Autosave".
    if( common->m_BackupFormat != 0 )
        history.RunRegisteredSaversAsAutosaveFiles( projectPath );
    else
        history.RunRegisteredSaversAndCommit( projectPath, wxS( "Autosave" ), wxEmptyString );

    return true;
}


void EDA_BASE_FRAME::CheckForAutosaveFiles( const wxString& aProjectPath, const std::vector<wxString>& aFiles )
{
    // Only zip backups leave recovery files; incremental ones commit into the history.
    if( Pgm().GetCommonSettings()->m_BackupFormat != 1 )
        return;

    std::vector<AUTOSAVE_ENTRY> entries = Qoway().LocalHistory().FindStaleAutosaveFiles( aProjectPath, aFiles );

    if( entries.empty() )
        return;

    DIALOG_AUTOSAVE_RECOVERY dialog( this, entries );
    dialog.ShowModal();

    ApplyAutosaveRecovery( dialog.GetSelectedFiles(), dialog.GetAction() );
}
