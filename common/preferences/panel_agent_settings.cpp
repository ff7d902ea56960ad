/*
 * Builds the page with the agent's two switches and moves their values between the check boxes and
 * the program's COMMON_SETTINGS. TransferDataToWindow fills the boxes, and TransferDataFromWindow
 * writes them back into the settings object without saving it to disk itself. ResetPanel changes
 * the boxes alone, so a reset takes effect only when the page is next transferred back.
 */
#include <preferences/panel_agent_settings.h>

#include <wx/checkbox.h>
#include <wx/intl.h>
#include <wx/sizer.h>
#include <wx/statline.h>
#include <wx/stattext.h>

#include <common_settings.h>
#include <diff_manager.h>
#include <pgm_base.h>

PANEL_AGENT_SETTINGS::PANEL_AGENT_SETTINGS( wxWindow* aParent ) :
        RESETTABLE_PANEL( aParent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, wxEmptyString )
{
    auto* mainSizer = new wxBoxSizer( wxVERTICAL );

    auto* heading = new wxStaticText( this, wxID_ANY, _( "Diff View" ) );
    heading->Wrap( -1 );
    mainSizer->Add( heading, 0, wxTOP | wxRIGHT | wxLEFT, 13 );
    mainSizer->Add( new wxStaticLine( this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxLI_HORIZONTAL ), 0,
                    wxEXPAND | wxTOP | wxBOTTOM, 2 );

    auto* inner = new wxBoxSizer( wxVERTICAL );

    auto* explanation = new wxStaticText(
            this, wxID_ANY,
            _( "When enabled, colored overlays are shown on the canvas around items the agent has added or modified." ) );
    explanation->Wrap( -1 );
    inner->Add( explanation, 0, wxALL, 5 );

    // The panel is the parent of both boxes and destroys them with itself, so the member pointers
    // are never deleted here.
    m_showDiffOverlays = new wxCheckBox( this, wxID_ANY, _( "Show diff overlays on canvas" ) );
    m_showDiffOverlays->SetToolTip( _( "Show colored bounding boxes on the canvas when the agent modifies items. The "
                                       "pending changes bar in the agent sidebar is not affected." ) );
    inner->Add( m_showDiffOverlays, 0, wxALL, 5 );

    m_followSheetNavigation = new wxCheckBox( this, wxID_ANY, _( "Follow agent sheet navigation" ) );
    m_followSheetNavigation->SetToolTip( _( "When the agent navigates to a different sheet, also change the editor "
                                            "view to that sheet. When disabled, the agent operates on sheets in the "
                                            "background without disrupting your view." ) );
    inner->Add( m_followSheetNavigation, 0, wxALL, 5 );

    mainSizer->Add( inner, 0, wxEXPAND | wxALL, 5 );

    SetSizer( mainSizer );
    Layout();
    // Fitted last, once all rows are in the sizer, since the panel's size is worked out from them.
    mainSizer->Fit( this );
}


bool PANEL_AGENT_SETTINGS::TransferDataToWindow()
{
    COMMON_SETTINGS* settings = Pgm().GetCommonSettings();

    m_showDiffOverlays->SetValue( settings->m_ShowAgentDiffOverlays );
    m_followSheetNavigation->SetValue( settings->m_FollowAgentSheetNavigation );
    return true;
}


bool PANEL_AGENT_SETTINGS::TransferDataFromWindow()
{
    COMMON_SETTINGS* settings = Pgm().GetCommonSettings();
    const bool       show = m_showDiffOverlays->GetValue();
    // Read before the setting is overwritten below; afterwards a change from on to off could no
    // longer be told from a box that was off all along.
    const bool       wasShown = settings->m_ShowAgentDiffOverlays;

    settings->m_ShowAgentDiffOverlays = show;

    // Switched off: the overlay showing now goes at once; switching on shows nothing by itself.
    if( wasShown && !show )
        DIFF_MANAGER::GetInstance().ClearActiveDiff();

    settings->m_FollowAgentSheetNavigation = m_followSheetNavigation->GetValue();
    return true;
}


void PANEL_AGENT_SETTINGS::ResetPanel()
{
    // These defaults are written out here and not taken from COMMON_SETTINGS, so a change to the
    // defaults there doesn't reach this page by itself.
    m_showDiffOverlays->SetValue( true );
    m_followSheetNavigation->SetValue( false );
}
