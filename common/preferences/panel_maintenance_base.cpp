/*
 * Builds the maintenance form in code: a row for the cache age above a column of four buttons,
 * nested in sizers. Each button is bound to a virtual handler, so a derived page reacts by
 * overriding it and needs no bindings of its own. The destructor undoes the same four bindings.
 */
#include <preferences/panel_maintenance_base.h>

#include <wx/button.h>
#include <wx/intl.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>


PANEL_MAINTENANCE_BASE::PANEL_MAINTENANCE_BASE( wxWindow* aParent, wxWindowID aId, const wxPoint& aPos,
                                                const wxSize& aSize, long aStyle, const wxString& aName ) :
        RESETTABLE_PANEL( aParent, aId, aPos, aSize, aStyle, aName )
{
    wxBoxSizer* outer = new wxBoxSizer( wxHORIZONTAL );
    wxBoxSizer* column = new wxBoxSizer( wxVERTICAL );
    wxBoxSizer* cacheRow = new wxBoxSizer( wxHORIZONTAL );

    m_cacheDurationLabel = new wxStaticText( this, wxID_ANY, _( "3D cache file duration:" ) );
    // A width of -1 turns wrapping off, keeping the label on one line.
    m_cacheDurationLabel->Wrap( -1 );
    cacheRow->Add( m_cacheDurationLabel, 0, wxALL | wxALIGN_CENTER_VERTICAL, 5 );

    // Accepts 0 to 120 days and starts at 30 until a derived page loads the stored value.
    m_cacheDuration = new wxSpinCtrl( this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                                      wxSP_ARROW_KEYS, 0, 120, 30 );
    m_cacheDuration->SetToolTip( _( "3D cache files older than this are deleted.\n"
                                    "If set to 0, cache clearing is disabled" ) );
    cacheRow->Add( m_cacheDuration, 0, wxTOP | wxBOTTOM | wxALIGN_CENTER_VERTICAL, 5 );

    m_cacheDurationUnits = new wxStaticText( this, wxID_ANY, _( "days" ) );
    m_cacheDurationUnits->Wrap( -1 );
    cacheRow->Add( m_cacheDurationUnits, 0, wxALL | wxALIGN_CENTER_VERTICAL, 5 );

    column->Add( cacheRow, 0, wxEXPAND | wxTOP | wxLEFT | wxRIGHT, 5 );

    wxBoxSizer* buttons = new wxBoxSizer( wxVERTICAL );

    m_clearFileHistory = new wxButton( this, wxID_ANY, _( "Clear \"Open Recent\" History" ) );
    buttons->Add( m_clearFileHistory, 0, wxEXPAND | wxALL, 5 );
    // A spacer of at least 10 pixels; its proportion of 1 lets it take up spare height and set the
    // history button apart from the three reset buttons.
    buttons->Add( 0, 10, 1, wxEXPAND, 5 );

    m_resetDontShowAgain = new wxButton( this, wxID_ANY, _( "Reset \"Don't Show Again\" Dialogs" ) );
    buttons->Add( m_resetDontShowAgain, 0, wxEXPAND | wxALL, 5 );

    m_resetDialogStates = new wxButton( this, wxID_ANY, _( "Reset All Dialogs to Defaults" ) );
    buttons->Add( m_resetDialogStates, 0, wxEXPAND | wxALL, 5 );

    m_resetAll = new wxButton( this, wxID_ANY, _( "Reset All Program Settings to Defaults" ) );
    buttons->Add( m_resetAll, 0, wxEXPAND | wxALL, 5 );

    column->Add( buttons, 1, wxEXPAND | wxTOP, 10 );
    outer->Add( column, 0, wxLEFT | wxRIGHT, 5 );

    // The sizer must be attached before Layout() can place the controls, and Fit() then shrinks
    // the panel to their minimum size.
    SetSizer( outer );
    Layout();
    outer->Fit( this );

    // Pointers to virtual members dispatch at call time, so the override in the derived page runs
    // although the binding names the base class.
    m_clearFileHistory->Bind( wxEVT_BUTTON, &PANEL_MAINTENANCE_BASE::onClearRecentFiles, this );
    m_resetDontShowAgain->Bind( wxEVT_BUTTON, &PANEL_MAINTENANCE_BASE::onResetDoNotShowAgain, this );
    m_resetDialogStates->Bind( wxEVT_BUTTON, &PANEL_MAINTENANCE_BASE::onResetDialogStates, this );
    m_resetAll->Bind( wxEVT_BUTTON, &PANEL_MAINTENANCE_BASE::onResetAllSettings, this );
}


PANEL_MAINTENANCE_BASE::~PANEL_MAINTENANCE_BASE()
{
    // The buttons are still valid here, because the wxWindow base class destroys children only
    // after this body has finished.
    m_clearFileHistory->Unbind( wxEVT_BUTTON, &PANEL_MAINTENANCE_BASE::onClearRecentFiles, this );
    m_resetDontShowAgain->Unbind( wxEVT_BUTTON, &PANEL_MAINTENANCE_BASE::onResetDoNotShowAgain, this );
    m_resetDialogStates->Unbind( wxEVT_BUTTON, &PANEL_MAINTENANCE_BASE::onResetDialogStates, this );
    m_resetAll->Unbind( wxEVT_BUTTON, &PANEL_MAINTENANCE_BASE::onResetAllSettings, this );
}
