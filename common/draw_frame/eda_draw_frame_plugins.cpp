/*
 * Holds the lock on the open document and turns plugin actions into toolbar buttons. For the
 * buttons, the actions of the frame's scope are put in the user's order, filtered by visibility
 * and added to the toolbar, and each new tool id is recorded in the plugin manager's button
 * bindings. A click comes back with that id, which the bindings translate into the action
 * identifier to invoke.
 */
#include <eda_draw_frame.h>

#include <map>
#include <set>

#include <wx/app.h>
#include <wx/checkbox.h>
#include <wx/snglinst.h>
#include <wx/utils.h>

#include <api_plugin_manager.h>
#include <app_settings.h>
#include <lockfile.h>
#include <pgm_base.h>
#include <qoplatform/ui.h>
#include <qostatusbar.h>
#include <statusbar_reporter.h>
#include <tool/action_toolbar.h>

bool EDA_DRAW_FRAME::LockDocumentFile( const wxString& aFullFileName )
{
    // The earlier lock goes first, so the frame holds at most one document lock and locking the
    // same name again does not meet its own lock.
    if( m_lockFile )
    {
        m_lockFile->UnlockFile();
        m_lockFile.reset();
    }

    m_lockFile = std::make_unique<LOCKFILE>( aFullFileName, true );

    if( m_lockFile->IsValid() )
        return true;

    // A refused lock is taken over only if it carries this user and this host. A lock from another
    // user or machine leaves the result false.
    if( m_lockFile->GetOwnerUser() == wxGetUserId() && m_lockFile->GetOwnerHost() == wxGetHostName() )
    {
        bool otherInstance = false;

        if( PGM_BASE* pgm = PgmOrNull() )
        {
            pgm->EnsureInstanceChecker();
            otherInstance = pgm->m_pgm_checker && pgm->m_pgm_checker->IsAnotherRunning();
        }

        // Our own lock, left by a program that is no longer running.
        if( !otherInstance )
            m_lockFile->OverrideLock( true );
    }

    return m_lockFile->IsValid();
}


void EDA_DRAW_FRAME::ReleaseDocumentLock()
{
    if( m_lockFile )
        m_lockFile->UnlockFile();
}


bool EDA_DRAW_FRAME::IsLockOverrideChecked() const
{
    return m_overrideLocksCheck && m_overrideLocksCheck->GetValue();
}


// Actions named in the settings come first, in settings order, and the rest follow by identifier.
// With settings C, X, A and available actions A, B, C, the result is C, A, B: X has no action and
// is skipped.
std::vector<const PLUGIN_ACTION*> EDA_DRAW_FRAME::GetOrderedPluginActions( int aScope, APP_SETTINGS_BASE* aCfg )
{
    std::vector<const PLUGIN_ACTION*> ordered;

    if( !aCfg )
    {
        wxASSERT( aCfg );
        return ordered;
    }

    // Later actions of a repeated identifier win.
    std::map<wxString, const PLUGIN_ACTION*> byIdentifier;

    for( const PLUGIN_ACTION* action : Pgm().GetPluginManager().GetActionsForScope( aScope ) )
        byIdentifier[action->identifier] = action;

    std::set<wxString> placed;

    for( const auto& [identifier, show] : aCfg->m_PluginActions )
    {
        auto it = byIdentifier.find( identifier );

        if( it != byIdentifier.end() )
        {
            ordered.push_back( it->second );
            placed.insert( identifier );
        }
    }

    // The map is ordered by the toolkit's case-sensitive comparison.
    for( const auto& [identifier, action] : byIdentifier )
    {
        if( !placed.count( identifier ) )
            ordered.push_back( action );
    }

    return ordered;
}


// The user's setting for this identifier wins over the plugin's own show_button, which serves as
// the default for actions the settings do not mention yet.
bool EDA_DRAW_FRAME::IsPluginActionButtonVisible( const PLUGIN_ACTION& aAction, APP_SETTINGS_BASE* aCfg )
{
    if( !aCfg )
    {
        wxASSERT( aCfg );
        return aAction.show_button;
    }

    for( const auto& [identifier, show] : aCfg->m_PluginActions )
    {
        if( identifier == aAction.identifier )
            return show;
    }

    return aAction.show_button;
}


void EDA_DRAW_FRAME::AddPluginActionButtons( ACTION_TOOLBAR* aToolbar )
{
    API_PLUGIN_MANAGER& manager = Pgm().GetPluginManager();
    // Bindings from an earlier toolbar build are dropped, so the table describes only the buttons
    // added below.
    manager.ButtonBindings().clear();

    int                scope = GetPluginScope();
    APP_SETTINGS_BASE* cfg = config();

    for( const PLUGIN_ACTION* action : GetOrderedPluginActions( scope, cfg ) )
    {
        if( !IsPluginActionButtonVisible( *action, cfg ) )
            continue;

        const wxBitmapBundle& icon = ( QOPLATFORM::UI::UsesDarkTheme() && action->icon_dark.IsOk() )
                                             ? action->icon_dark
                                             : action->icon_light;

        // With wxID_ANY the toolkit picks the id, so it has to be read back from the item before
        // the handler and the binding can use it.
        wxAuiToolBarItem* item = aToolbar->AddTool( wxID_ANY, wxEmptyString, icon, action->name );
        int               id = item->GetId();

        Bind( wxEVT_COMMAND_MENU_SELECTED, &EDA_DRAW_FRAME::OnPluginActionButton, this, id );
        manager.ButtonBindings().emplace( id, action->identifier );
    }
}


void EDA_DRAW_FRAME::OnPluginActionButton( wxCommandEvent& aEvent )
{
    API_PLUGIN_MANAGER& manager = Pgm().GetPluginManager();
    auto                it = manager.ButtonBindings().find( aEvent.GetId() );

    if( it == manager.ButtonBindings().end() )
        return;

    // Stays empty when the status bar is missing or of another class; the action is invoked all
    // the same.
    std::shared_ptr<STATUSBAR_WARNING_REPORTER> reporter;

    if( QOSTATUSBAR* statusBar = dynamic_cast<QOSTATUSBAR*>( GetStatusBar() ) )
        reporter = std::make_shared<STATUSBAR_WARNING_REPORTER>( statusBar, wxS( "plugin" ) );

    manager.InvokeAction( it->second, reporter );
}
