/*
 * Copies six values between the common settings and the form's controls. TransferDataToWindow and
 * ResetPanel both go through loadSettings, with the live settings or with a default set, while
 * TransferDataFromWindow copies the other way. A new option therefore needs a line in both
 * loadSettings and TransferDataFromWindow.
 */
#include <preferences/panel_spacemouse.h>

#include <wx/checkbox.h>
#include <wx/slider.h>

#include <common_settings.h>
#include <pgm_base.h>


PANEL_SPACEMOUSE::PANEL_SPACEMOUSE( wxWindow* aParent ) :
        PANEL_SPACEMOUSE_BASE( aParent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, wxEmptyString )
{
}


bool PANEL_SPACEMOUSE::TransferDataToWindow()
{
    // With no settings object the controls stay as they are, and the transfer still reports
    // success.
    if( const COMMON_SETTINGS* settings = Pgm().GetCommonSettings() )
        loadSettings( *settings );

    return true;
}


bool PANEL_SPACEMOUSE::TransferDataFromWindow()
{
    if( COMMON_SETTINGS* settings = Pgm().GetCommonSettings() )
    {
        settings->m_SpaceMouseRotateSpeed = m_rotationSpeed->GetValue();
        settings->m_SpaceMousePanSpeed = m_panSpeed->GetValue();
        settings->m_SpaceMouseReverseRotate = m_reverseRotation->GetValue();
        settings->m_SpaceMouseReversePanY = m_reversePanY->GetValue();
        settings->m_SpaceMouseReversePanX = m_reversePanX->GetValue();
        settings->m_SpaceMouseReverseZoom = m_reverseZoom->GetValue();
    }

    return true;
}


void PANEL_SPACEMOUSE::ResetPanel()
{
    // A local object takes the defaults, so they reach the live settings when
    // TransferDataFromWindow next copies the controls back.
    COMMON_SETTINGS defaults;
    defaults.ResetToDefaults();
    loadSettings( defaults );
}


void PANEL_SPACEMOUSE::loadSettings( const COMMON_SETTINGS& aSettings )
{
    m_rotationSpeed->SetValue( aSettings.m_SpaceMouseRotateSpeed );
    m_panSpeed->SetValue( aSettings.m_SpaceMousePanSpeed );
    m_reverseRotation->SetValue( aSettings.m_SpaceMouseReverseRotate );
    m_reversePanY->SetValue( aSettings.m_SpaceMouseReversePanY );
    m_reversePanX->SetValue( aSettings.m_SpaceMouseReversePanX );
    m_reverseZoom->SetValue( aSettings.m_SpaceMouseReverseZoom );
}
