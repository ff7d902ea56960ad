/*
 * Lets the user switch the local API and choose a Python interpreter, which is checked by running
 * it. Loading the page, switching, picking and detecting all lead to validatePythonInterpreter(),
 * whose callback sets m_interpreterOk and the status text. Saving consults that flag before it
 * stores the path. Checks are numbered through m_checkGeneration, so the result of an earlier one
 * cannot overwrite that of a later one.
 */
#include <preferences/panel_plugin_settings.h>

#include <wx/checkbox.h>
#include <wx/filename.h>
#include <wx/filepicker.h>
#include <wx/intl.h>
#include <wx/stattext.h>

#include <api_server.h>
#include <common_settings.h>
#include <pgm_base.h>
#include <python_manager.h>
#include <qoui.h>
#include <settings_manager.h>


PANEL_PLUGIN_SETTINGS::PANEL_PLUGIN_SETTINGS( wxWindow* aParent ) :
        PANEL_PLUGIN_SETTINGS_BASE( aParent, wxID_ANY, wxDefaultPosition, wxSize( -1, -1 ), wxTAB_TRAVERSAL,
                                    wxEmptyString ),
        m_interpreterOk( false ),
        m_checkGeneration( 0 )
{
    wxFont infoFont = QOUI::GetInfoFont( this ).Italic();
    m_stPythonStatus->SetFont( infoFont );
    m_stApiStatus->SetFont( infoFont );
}


// A check still running ends with its manager and reports nothing.
PANEL_PLUGIN_SETTINGS::~PANEL_PLUGIN_SETTINGS() = default;


bool PANEL_PLUGIN_SETTINGS::TransferDataToWindow()
{
    if( const COMMON_SETTINGS* common = Pgm().GetSettingsManager().GetCommonSettings() )
    {
        m_cbEnableApi->SetValue( common->m_ApiServerEnabled );
        m_pythonInterpreter->SetPath( common->m_PythonInterpreterPath.IsEmpty()
                                              ? wxString()
                                              : wxFileName( common->m_PythonInterpreterPath ).GetFullPath() );
    }

    // Both calls read the controls, so they have to follow the lines that fill them.
    validatePythonInterpreter();
    refreshApiStatus();
    return true;
}


bool PANEL_PLUGIN_SETTINGS::TransferDataFromWindow()
{
    if( COMMON_SETTINGS* common = Pgm().GetSettingsManager().GetCommonSettings() )
    {
        wxString path = m_pythonInterpreter->GetTextCtrlValue();

        // A failed or unfinished check leaves m_interpreterOk false, and the path stored earlier
        // stays. An empty field needs no check, so the user can clear the setting.
        if( m_interpreterOk || path.IsEmpty() )
            common->m_PythonInterpreterPath = path;

        common->m_ApiServerEnabled = m_cbEnableApi->GetValue();
    }

    return true;
}


void PANEL_PLUGIN_SETTINGS::ResetPanel()
{
}


void PANEL_PLUGIN_SETTINGS::onApiSwitchClicked( wxCommandEvent& aEvent )
{
    validatePythonInterpreter();
    refreshApiStatus();
}


void PANEL_PLUGIN_SETTINGS::onInterpreterPicked( wxFileDirPickerEvent& aEvent )
{
    validatePythonInterpreter();
}


void PANEL_PLUGIN_SETTINGS::onDetectInterpreterClicked( wxCommandEvent& aEvent )
{
    wxString found = PYTHON_MANAGER::FindPythonInterpreter();

    // With nothing found, the chosen path and its status stay as they were.
    if( found.IsEmpty() )
        return;

    m_pythonInterpreter->SetPath( found );
    validatePythonInterpreter();
}


// Each call first takes a new number. If check 1 is running when the user picks another file, the
// number becomes 2, and a callback that captured 1 sees the mismatch and changes nothing.
void PANEL_PLUGIN_SETTINGS::validatePythonInterpreter()
{
    // Whatever runs now is outdated: it is ended and its result dropped.
    unsigned generation = ++m_checkGeneration;
    m_check.reset();

    if( !m_cbEnableApi->GetValue() )
    {
        m_stPythonStatus->SetLabelText( _( "Nuv API is not enabled; external Python plugins will not be available" ) );
        return;
    }

    // Cleared before the file test, so the early return for a missing file leaves it false, as
    // does a check that has not finished.
    m_interpreterOk = false;

    wxFileName interpreter( m_pythonInterpreter->GetTextCtrlValue() );

    if( interpreter.GetFullPath().IsEmpty() || !interpreter.FileExists() )
    {
        m_stPythonStatus->SetLabelText( _( "No valid Python interpreter chosen; external Python plugins will not be "
                                       "available" ) );
        return;
    }

    m_check = std::make_unique<PYTHON_MANAGER>( interpreter.GetFullPath() );
    m_check->Execute(
            { wxS( "--version" ) },
            [this, generation]( int aRetCode, const wxString& aOutput, const wxString& aError )
            {
                // Only the latest check counts.
                if( generation != m_checkGeneration )
                    return;

                wxString message;

                // Both the exit code 0 and the text in aOutput are required; aError is not looked
                // at.
                if( aRetCode == 0 && aOutput.Contains( wxS( "Python 3" ) ) )
                {
                    message = wxString::Format( _( "Found %s" ), aOutput );
                    m_interpreterOk = true;
                }
                else
                {
                    message = _( "Not a valid Python 3 interpreter" );
                }

                m_stPythonStatus->SetLabelText( message );
                // The new text may need a different size, so the sizer has to place the controls
                // again.
                Layout();
            },
            nullptr, true );
}


void PANEL_PLUGIN_SETTINGS::refreshApiStatus()
{
    ORVIL_API_SERVER& server = Pgm().GetApiServer();

    // SetLabelText() shows an ampersand in the path as it is, where SetLabel() would take it for a
    // mnemonic mark. The empty label in the other branch removes an address shown earlier.
    if( m_cbEnableApi->GetValue() && server.Running() )
        m_stApiStatus->SetLabelText( wxString::Format( _( "Listening at %s" ), server.SocketPath() ) );
    else
        m_stApiStatus->SetLabelText( wxEmptyString );
}
