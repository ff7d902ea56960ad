/*
 * Copies five values between the controls and the manager's settings. Each transfer looks the
 * settings up afresh through managerSettings(), so no pointer is kept between calls. When there
 * are none, both transfers copy nothing: the page shows the values its form was built with, and
 * accepting it stores nothing.
 */
#include <preferences/panel_packages_and_updates.h>

#include <wx/checkbox.h>
#include <wx/textctrl.h>

#include <orvil_settings.h>
#include <pgm_base.h>
#include <settings_manager.h>

namespace
{
/// The manager's registered settings; null without a program or before they are registered.
ORVIL_SETTINGS* managerSettings()
{
    PGM_BASE* pgm = PgmOrNull();
    return pgm ? pgm->GetSettingsManager().GetAppSettings<ORVIL_SETTINGS>( "orvil" ) : nullptr;
}
} // namespace


PANEL_PACKAGES_AND_UPDATES::PANEL_PACKAGES_AND_UPDATES( wxWindow* aParent ) :
        PANEL_PACKAGES_AND_UPDATES_BASE( aParent, wxID_ANY, wxDefaultPosition, wxSize( -1, -1 ), wxTAB_TRAVERSAL,
                                         wxEmptyString )
{
    // Wide enough for a prefix of seven characters of this shape, and no wider.
    int width = m_libraryPrefix->GetTextExtent( wxS( "XXX.XXX" ) ).x;
    // Only the width is replaced; the height keeps the minimum it had.
    m_libraryPrefix->SetMinSize( wxSize( width, m_libraryPrefix->GetMinHeight() ) );
}


bool PANEL_PACKAGES_AND_UPDATES::TransferDataToWindow()
{
    ORVIL_SETTINGS* settings = managerSettings();

    // Returning false would tell wxWidgets that the transfer failed, so having no settings counts
    // as success.
    if( !settings )
        return true;

    m_checkAppUpdates->SetValue( settings->m_UpdateCheck );
    m_checkPackageUpdates->SetValue( settings->m_PcmUpdateCheck );
    m_autoAddLibraries->SetValue( settings->m_PcmLibAutoAdd );
    m_autoRemoveLibraries->SetValue( settings->m_PcmLibAutoRemove );
    m_libraryPrefix->SetValue( settings->m_LibraryNicknamePrefix );
    return true;
}


bool PANEL_PACKAGES_AND_UPDATES::TransferDataFromWindow()
{
    ORVIL_SETTINGS* settings = managerSettings();

    if( !settings )
        return true;

    settings->m_UpdateCheck = m_checkAppUpdates->GetValue();
    settings->m_PcmUpdateCheck = m_checkPackageUpdates->GetValue();
    settings->m_PcmLibAutoAdd = m_autoAddLibraries->GetValue();
    settings->m_PcmLibAutoRemove = m_autoRemoveLibraries->GetValue();
    settings->m_LibraryNicknamePrefix = m_libraryPrefix->GetValue();
    return true;
}
