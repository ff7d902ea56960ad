/*
 * Connects the frame's menus and toolbars to its actions and to the state that decides how their
 * items look. Toolbar operations visit the toolbars by location or by docked pane and pass over
 * places that have none. Item states follow a registry: conditions are stored by menu id, a single
 * update-UI handler looks up the id of each event, and the stored conditions are then evaluated
 * against the frame's current selection. The language menu uses the same registry for its check
 * marks once setupUIConditions has run.
 */
#include <eda_base_frame.h>

#include <exception>

#include <wx/menu.h>
#include <wx/textentry.h>
#include <wx/translation.h>

#include <languages_list.h>
#include <pgm_base.h>
#include <qo_bitmap.h>
#include <toolbar_settings.h>
#include <wx_grid.h>

#include <control/common_control.h>
#include <tool/action_manager.h>
#include <tool/action_menu.h>
#include <tool/action_toolbar.h>
#include <tool/actions.h>
#include <tool/tool_manager.h>
#include <undo_redo_container.h>

namespace
{
// RefitToolbarControls and UpdateToolbarPaneSizes share this order. A location left out here would
// be skipped by both.
constexpr TOOLBAR_LOC REFIT_ORDER[] = { TOOLBAR_LOC::TOP_AUX, TOOLBAR_LOC::LEFT, TOOLBAR_LOC::TOP_MAIN,
                                        TOOLBAR_LOC::RIGHT };

constexpr TOOLBAR_LOC SELECT_ORDER[] = { TOOLBAR_LOC::TOP_MAIN, TOOLBAR_LOC::TOP_AUX, TOOLBAR_LOC::RIGHT,
                                         TOOLBAR_LOC::LEFT };
} // namespace


void EDA_BASE_FRAME::RefitToolbarControls()
{
    for( TOOLBAR_LOC location : REFIT_ORDER )
    {
        if( ACTION_TOOLBAR* toolbar = GetToolbar( location ) )
            toolbar->UpdateControlWidths();
    }
}


void EDA_BASE_FRAME::RefreshAllToolbarBitmaps()
{
    // The cache is emptied before any toolbar refreshes, since otherwise the toolbars could pick
    // up bitmaps scaled for the former theme or size.
    ClearScaledBitmapCache();

    wxAuiPaneInfoArray& panes = m_auiManager.GetAllPanes();

    for( size_t i = 0; i < panes.GetCount(); ++i )
    {
        // Walking the panes also reaches toolbars docked outside the four standard locations. The
        // cast gives null for other pane windows, such as the info bar.
        if( ACTION_TOOLBAR* toolbar = dynamic_cast<ACTION_TOOLBAR*>( panes[i].window ) )
            toolbar->RefreshBitmaps();
    }
}


void EDA_BASE_FRAME::SelectToolbarAction( const TOOL_ACTION& aAction )
{
    for( TOOLBAR_LOC location : SELECT_ORDER )
    {
        if( ACTION_TOOLBAR* toolbar = GetToolbar( location ) )
            toolbar->SelectAction( aAction );
    }
}


void EDA_BASE_FRAME::UpdateToolbarPaneSizes()
{
    for( TOOLBAR_LOC location : REFIT_ORDER )
    {
        ACTION_TOOLBAR* toolbar = GetToolbar( location );

        if( !toolbar )
            continue;

        // A toolbar the frame has not docked has no pane to limit.
        wxAuiPaneInfo& pane = m_auiManager.GetPane( toolbar );

        if( pane.IsOk() )
            pane.MaxSize( toolbar->GetSize() );
    }

    // The new maximum sizes take effect at Update, which needs a managed window; without one, the
    // call is skipped.
    if( m_auiManager.GetManagedWindow() )
        m_auiManager.Update();
}


void EDA_BASE_FRAME::AppendHelpMenu( wxMenuBar* aMenuBar )
{
    // A frame without a tool manager still gets the menu, built with a null tool.
    COMMON_CONTROL* controlTool = m_toolManager ? m_toolManager->GetTool<COMMON_CONTROL>() : nullptr;
    ACTION_MENU*    helpMenu = new ACTION_MENU( false, controlTool );

    helpMenu->Add( ACTIONS::help );
    helpMenu->Add( ACTIONS::listHotKeys );
    helpMenu->Add( ACTIONS::getInvolved );
    helpMenu->Add( ACTIONS::reportBug );
    helpMenu->AppendSeparator();
    helpMenu->Add( ACTIONS::about );

    // The menu bar owns the menu from here on and deletes it.
    aMenuBar->Append( helpMenu, _( "&Help" ) );
}


void EDA_BASE_FRAME::AddLanguageSubmenu( ACTION_MENU* aMasterMenu, TOOL_INTERACTIVE* aControlTool )
{
    ACTION_MENU* langsMenu = new ACTION_MENU( false, aControlTool );
    langsMenu->SetTitle( _( "Set Language" ) );
    langsMenu->SetIcon( BITMAPS::language );

    // Without a program object, the default language id stands in, so the menu can still be built.
    int selected = PgmOrNull() ? Pgm().GetSelectedLanguageIdentifier() : wxLANGUAGE_DEFAULT;

    // The table ends with an entry whose menu id is 0, so no real language may use that id.
    for( const LANGUAGE_DESCR* entry = LanguagesList; entry->m_QoLang_identifier != 0; ++entry )
    {
        wxString label = entry->m_DoNotTranslate ? entry->m_Lang_Label : wxGetTranslation( entry->m_Lang_Label );
        wxMenuItem* item = langsMenu->Add( label, wxEmptyString, entry->m_QoLang_identifier,
                                           BITMAPS::INVALID_BITMAP, true );

        // Frames that register the language conditions keep this current from then on.
        item->Check( entry->m_WX_Lang_Identifier == selected );
    }

    aMasterMenu->Add( langsMenu );
}


void EDA_BASE_FRAME::setupUIConditions()
{
    for( const LANGUAGE_DESCR* entry = LanguagesList; entry->m_QoLang_identifier != 0; ++entry )
    {
        ACTION_CONDITIONS conditions;
        int               language = entry->m_WX_Lang_Identifier;

        // The lambda copies the language id, because it runs long after the loop variable is gone.
        // It tests the program object at each call, as update events may arrive when there is
        // none.
        conditions.checkCondition = [language]( const SELECTION& )
        {
            return PgmOrNull() && Pgm().GetSelectedLanguageIdentifier() == language;
        };

        RegisterUIUpdateHandler( entry->m_QoLang_identifier, conditions );
    }
}


wxString EDA_BASE_FRAME::RunCommandDescription( const TOOL_ACTION& aAction )
{
    wxString    label = aAction.GetMenuLabel();
    wxMenuBar*  menuBar = GetMenuBar();
    size_t      menuCount = menuBar ? menuBar->GetMenuCount() : 0;

    for( size_t i = 0; i < menuCount; ++i )
    {
        // Only the direct items of each top-level menu are compared, not those in submenus, and
        // the first match wins. Labels are compared as plain text, without mnemonics or
        // accelerators.
        for( wxMenuItem* item : menuBar->GetMenu( i )->GetMenuItems() )
        {
            if( item->GetItemLabelText() != label )
                continue;

            wxString title = menuBar->GetMenuLabelText( i );
            // A single ampersand in label text marks a mnemonic, so literal ones are doubled: "Cut
            // & Paste" becomes "Cut && Paste" and is displayed with one ampersand.
            title.Replace( wxS( "&" ), wxS( "&&" ) );
            label.Replace( wxS( "&" ), wxS( "&&" ) );

            return wxString::Format( _( "Run: %s > %s" ), title, label );
        }
    }

    return wxString::Format( _( "Run: %s" ), aAction.GetFriendlyName() );
}


void EDA_BASE_FRAME::BindCommandConditions( int aId, const ACTION_CONDITIONS& aConditions )
{
    RegisterUIUpdateHandler( aId, aConditions );
}


void EDA_BASE_FRAME::RegisterUIUpdateHandler( int aId, const ACTION_CONDITIONS& aConditions )
{
    // One handler bound for all ids serves every registration. The flag prevents a second binding,
    // which would only repeat the same lookup.
    if( !m_uiUpdateDispatcherBound )
    {
        Bind( wxEVT_UPDATE_UI, &EDA_BASE_FRAME::DispatchUpdateUI, this, wxID_ANY, wxID_ANY );
        m_uiUpdateDispatcherBound = true;
    }

    // The handler holds its own copy of the conditions, so the caller's object may go away.
    // Assigning through the map index replaces an earlier handler for the id.
    m_uiUpdateHandlers[aId] = [this, aConditions]( wxUpdateUIEvent& aEvent )
    {
        EvaluateUIConditions( aEvent, this, aConditions );
    };
}


void EDA_BASE_FRAME::UnregisterUIUpdateHandler( int aId )
{
    m_uiUpdateHandlers.erase( aId );
}


void EDA_BASE_FRAME::DispatchUpdateUI( wxUpdateUIEvent& aEvent )
{
    auto it = m_uiUpdateHandlers.find( aEvent.GetId() );

    if( it == m_uiUpdateHandlers.end() )
    {
        // Skipping lets other handlers, such as those of a parent class, answer for ids not
        // registered here.
        aEvent.Skip();
        return;
    }

    it->second( aEvent );
}


void EDA_BASE_FRAME::EvaluateUIConditions( wxUpdateUIEvent& aEvent, EDA_BASE_FRAME* aFrame,
                                           ACTION_CONDITIONS aConditions )
{
    const int id = aEvent.GetId();
    const bool isCut = id == ACTIONS::cut.GetUIId();
    const bool isCopy = id == ACTIONS::copy.GetUIId();
    const bool isPaste = id == ACTIONS::paste.GetUIId();

    SELECTION& selection = aFrame->GetCurrentSelection();
    bool       checked = false;
    bool       enabled = true;
    bool       shown = true;

    // All three conditions are evaluated before the event is touched, so an exception leaves no
    // half-applied state.
    try
    {
        checked = aConditions.checkCondition( selection );
        enabled = aConditions.enableCondition( selection );
        shown = aConditions.showCondition( selection );
    }
    catch( const std::exception& )
    {
        aEvent.Skip();
        return;
    }

    if( shown )
    {
        if( id == ACTIONS::undo.GetUIId() )
        {
            wxString text = _( "Undo" );

            // The description is added only when the command is enabled, so with nothing to undo
            // the item reads just "Undo".
            if( enabled )
                text += wxS( " " ) + aFrame->LastUndoDescription();

            aEvent.SetText( text );
        }
        else if( id == ACTIONS::redo.GetUIId() )
        {
            wxString text = _( "Redo" );

            if( enabled )
                text += wxS( " " ) + aFrame->LastRedoDescription();

            aEvent.SetText( text );
        }
    }

    if( isCut || isCopy || isPaste )
    {
        wxWindow* focus = wxWindow::FindFocus();

        if( wxTextEntry* entry = dynamic_cast<wxTextEntry*>( focus ) )
        {
            // A focused text field can turn a clipboard command on but not off: if it cannot cut,
            // the result of the frame's own condition stands.
            if( ( isCut && entry->CanCut() ) || ( isCopy && entry->CanCopy() ) || ( isPaste && entry->CanPaste() ) )
                enabled = true;
        }
        else if( dynamic_cast<WX_GRID*>( focus ) )
        {
            // With the focus on the grid itself, the frame's clipboard commands are disabled
            // whatever their conditions say. A text editor open in a cell has the focus itself and
            // takes the branch above.
            enabled = false;
        }
    }

    aEvent.Enable( enabled );
    aEvent.Show( shown );

    // Check is valid only for checkable items, so a plain command's check result is dropped.
    if( aEvent.IsCheckable() )
        aEvent.Check( checked );
}


void EDA_BASE_FRAME::ShowAboutFromMenu( wxCommandEvent& aEvent )
{
    // The about dialog lives with the common dialogs; the control tool's entry reaches it.
    if( const auto& about = COMMON_CONTROL::Dialogs().about )
        about( this );
}
