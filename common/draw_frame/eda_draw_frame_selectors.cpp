/*
 * Connects the grid and zoom choice boxes and the lock override check box with the settings and
 * the tools. The update methods refill a box from the settings, the OnUpdate handlers only move
 * its selection to the current value, and the OnSelect handlers turn the user's pick into a tool
 * action. Entry positions carry meaning, so filling and selecting must agree on the layout of each
 * box. The grid visibility and override flags live in the window settings, and changing visibility
 * also updates the canvas.
 */
#include <eda_draw_frame.h>

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/utils.h>

#include <app_settings.h>
#include <class_draw_panel_gal.h>
#include <draw_frame/draw_frame_rules.h>
#include <gal/graphics_abstraction_layer.h>
#include <tool/action_toolbar.h>
#include <tool/actions.h>
#include <tool/grid_menu.h>
#include <tool/tool_manager.h>
#include <view/view.h>

void EDA_DRAW_FRAME::configureToolbars()
{
    QOWAY_PLAYER::configureToolbars();

    // The factories create a control on first use and reuse the stored pointer afterwards. The
    // null tests elsewhere in this code cover a frame whose toolbars never asked for the control.
    AddToolbarControlFactory( "control.GridSelector",
                              [this]( ACTION_TOOLBAR* aToolbar )
                              {
                                  if( !m_gridSelectBox )
                                  {
                                      m_gridSelectBox = new wxChoice( aToolbar, ID_GRID_SELECT, wxDefaultPosition,
                                                                      wxDefaultSize, 0, nullptr, 0 );
                                  }

                                  UpdateGridSelectBox();
                                  aToolbar->Add( m_gridSelectBox );
                              } );

    AddToolbarControlFactory( "control.ZoomSelector",
                              [this]( ACTION_TOOLBAR* aToolbar )
                              {
                                  if( !m_zoomSelectBox )
                                  {
                                      m_zoomSelectBox = new wxChoice( aToolbar, ID_ZOOM_SELECT, wxDefaultPosition,
                                                                      wxDefaultSize, 0, nullptr, 0 );
                                  }

                                  UpdateZoomSelectBox();
                                  aToolbar->Add( m_zoomSelectBox );
                              } );

    AddToolbarControlFactory( "control.OverrideLocks",
                              [this]( ACTION_TOOLBAR* aToolbar )
                              {
                                  if( !m_overrideLocksCheck )
                                  {
                                      m_overrideLocksCheck = new wxCheckBox( aToolbar, ID_OVERRIDE_LOCKS,
                                                                             _( "Override locks" ) );
                                  }

                                  aToolbar->Add( m_overrideLocksCheck );
                              } );
}


// The status fields are refreshed before the box is tested, so frames without a grid selector get
// them too.
void EDA_DRAW_FRAME::UpdateGridSelectBox()
{
    RefreshStatusFields();
    ShowUnitsInStatusBar();

    if( !m_gridSelectBox )
        return;

    m_gridSelectBox->Clear();

    APP_SETTINGS_BASE* cfg = config();

    if( !cfg )
    {
        wxASSERT( config() );
        return;
    }

    wxArrayString gridsList;
    GRID_MENU::BuildChoiceList( &gridsList, windowSettings( cfg ), this );

    for( const wxString& grid : gridsList )
        m_gridSelectBox->Append( grid );

    // These two entries must stay last and in this order, because OnSelectGrid recognises them by
    // their distance from the end. With five grids, entries 0 to 4 are grids, 5 is the separator
    // and 6 opens the editor.
    m_gridSelectBox->Append( wxS( "---" ) );
    m_gridSelectBox->Append( _( "Edit Grids..." ) );

    // An index outside the grids would select nothing (the toolkit asserts) or the entries after
    // them; the same clamp as the update pass applies.
    m_gridSelectBox->SetSelection(
            DRAW_FRAME_RULES::GridEntryForIndex( windowSettings( cfg )->grid.last_size_idx, int( gridsList.size() ) ) );
}


void EDA_DRAW_FRAME::OnUpdateSelectGrid( wxUpdateUIEvent& aEvent )
{
    if( !m_gridSelectBox )
        return;

    APP_SETTINGS_BASE* cfg = config();

    if( !cfg )
    {
        wxASSERT( config() );
        return;
    }

    // The last two entries are the separator and "Edit Grids...": never the current grid.
    int gridCount = int( m_gridSelectBox->GetCount() ) - 2;
    int entry = DRAW_FRAME_RULES::GridEntryForIndex( windowSettings( cfg )->grid.last_size_idx, gridCount );

    // A box that is still empty gives a gridCount of -2, and the test then leaves the selection
    // alone. Comparing first avoids setting the same selection again on each update pass.
    if( gridCount > 0 && m_gridSelectBox->GetSelection() != entry )
        m_gridSelectBox->SetSelection( entry );
}


void EDA_DRAW_FRAME::OnSelectGrid( wxCommandEvent& aEvent )
{
    if( !m_gridSelectBox )
    {
        wxASSERT_MSG( m_gridSelectBox, wxS( "m_gridSelectBox uninitialized" ) );
        return;
    }

    int idx = m_gridSelectBox->GetSelection();
    int count = int( m_gridSelectBox->GetCount() );

    // The separator is no choice, so the selection just returns to the current grid. The event
    // object is a placeholder that OnUpdateSelectGrid does not read.
    if( idx == count - 2 )
    {
        wxUpdateUIEvent dummy;
        OnUpdateSelectGrid( dummy );
    }
    else if( idx == count - 1 )
    {
        wxUpdateUIEvent dummy;
        OnUpdateSelectGrid( dummy );

        // Let the selection go back to the current grid before the editor opens.
        wxSafeYield( nullptr, false );

        if( m_toolManager )
            m_toolManager->RunAction( ACTIONS::editGrids );
    }
    else if( m_toolManager )
    {
        // Grids fill the box from entry 0, so the entry number is also the preset index.
        m_toolManager->RunAction( ACTIONS::gridPreset, idx );
    }

    RefreshStatusFields();

    // Repaints with the new grid and gives the keyboard focus back to the canvas, which the choice
    // box took.
    if( m_drawPanel )
    {
        m_drawPanel->Refresh();
        m_drawPanel->SetFocus();
    }
}


// Entry 0 is the automatic zoom and factor i sits at entry i + 1. With factors 0.5, 1.0 and 2.0, a
// zoom of 1.0 selects entry 2. The comparison is exact, so a zoom of 1.3 leaves entry 0 selected
// until OnUpdateSelectZoom looks for the closest entry.
void EDA_DRAW_FRAME::UpdateZoomSelectBox()
{
    if( !m_zoomSelectBox || !m_drawPanel )
        return;

    double zoom = m_drawPanel->GetGAL()->GetZoomFactor();

    m_zoomSelectBox->Clear();
    m_zoomSelectBox->Append( _( "Zoom Auto" ) );
    m_zoomSelectBox->SetSelection( 0 );

    APP_SETTINGS_BASE* cfg = config();

    if( !cfg )
    {
        wxASSERT( config() );
        return;
    }

    const std::vector<double>& factors = windowSettings( cfg )->zoom_factors;

    for( size_t i = 0; i < factors.size(); ++i )
    {
        m_zoomSelectBox->Append( wxString::Format( _( "Zoom %.2f" ), factors[i] ) );

        if( factors[i] == zoom )
            m_zoomSelectBox->SetSelection( int( i ) + 1 );
    }
}


void EDA_DRAW_FRAME::OnUpdateSelectZoom( wxUpdateUIEvent& aEvent )
{
    if( !m_zoomSelectBox || !m_drawPanel )
        return;

    double zoom = m_drawPanel->GetGAL()->GetZoomFactor();

    APP_SETTINGS_BASE* cfg = config();

    if( !cfg )
    {
        wxASSERT( config() );
        return;
    }

    int entry = DRAW_FRAME_RULES::ClosestZoomEntry( windowSettings( cfg )->zoom_factors, zoom );

    // The factors are read from the settings at each call, while the box keeps the entries of its
    // last filling. The bound stops an entry that the box does not have yet from being selected.
    if( m_zoomSelectBox->GetSelection() != entry && entry < int( m_zoomSelectBox->GetCount() ) )
        m_zoomSelectBox->SetSelection( entry );
}


void EDA_DRAW_FRAME::OnSelectZoom( wxCommandEvent& aEvent )
{
    if( !m_zoomSelectBox )
    {
        wxASSERT_MSG( m_zoomSelectBox, wxS( "m_zoomSelectBox uninitialized" ) );
        return;
    }

    int idx = m_zoomSelectBox->GetSelection();

    if( idx < 0 || idx >= int( m_zoomSelectBox->GetCount() ) )
        return;

    // The entry number is passed on unchanged, so 0 asks for the automatic zoom and factors count
    // from 1.
    if( m_toolManager )
        m_toolManager->RunAction( ACTIONS::zoomPreset, idx );

    RefreshStatusFields();

    if( m_drawPanel )
    {
        m_drawPanel->Refresh();
        m_drawPanel->SetFocus();
    }
}


// Stores the flag first, so that it is kept even without a canvas, then hands it to the GAL. The
// non-cached target is marked dirty so that the repaint draws it anew.
void EDA_DRAW_FRAME::SetGridVisibility( bool aVisible )
{
    APP_SETTINGS_BASE* cfg = config();

    if( !cfg )
    {
        wxASSERT( config() );
        return;
    }

    windowSettings( cfg )->grid.show = aVisible;

    if( m_drawPanel )
    {
        if( m_drawPanel->GetGAL() )
            m_drawPanel->GetGAL()->SetGridVisibility( aVisible );

        if( m_drawPanel->GetView() )
            m_drawPanel->GetView()->MarkTargetDirty( QOGFX::TARGET_NONCACHED );

        m_drawPanel->Refresh();
    }
}


// Without settings the grid counts as visible, while IsGridOverridden answers false in the same
// case.
bool EDA_DRAW_FRAME::IsGridVisible() const
{
    APP_SETTINGS_BASE* cfg = config();

    if( !cfg )
    {
        wxASSERT( config() );
        return true;
    }

    return windowSettings( cfg )->grid.show;
}


// Only stores the flag; unlike SetGridVisibility, it triggers no repaint.
void EDA_DRAW_FRAME::SetGridOverrides( bool aOverride )
{
    APP_SETTINGS_BASE* cfg = config();

    if( !cfg )
    {
        wxASSERT( config() );
        return;
    }

    windowSettings( cfg )->grid.overrides_enabled = aOverride;
}


bool EDA_DRAW_FRAME::IsGridOverridden() const
{
    APP_SETTINGS_BASE* cfg = config();

    if( !cfg )
    {
        wxASSERT( config() );
        return false;
    }

    return windowSettings( cfg )->grid.overrides_enabled;
}
