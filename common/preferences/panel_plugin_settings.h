#ifndef PANEL_PLUGIN_SETTINGS_H
#define PANEL_PLUGIN_SETTINGS_H

#include <memory>

#include <preferences/panel_plugin_settings_base.h>

class PYTHON_MANAGER;

/// The "Plugins" preferences page: the local API switch and the interpreter for outside Python
/// plugins, which the page checks by running it with "--version".
class PANEL_PLUGIN_SETTINGS : public PANEL_PLUGIN_SETTINGS_BASE
{
public:
    explicit PANEL_PLUGIN_SETTINGS( wxWindow* aParent );
    ~PANEL_PLUGIN_SETTINGS() override;

    bool TransferDataToWindow() override;
    bool TransferDataFromWindow() override;

    /// Changes no control: the switch and the path keep what the user chose.
    void ResetPanel() override;

protected:
    void onApiSwitchClicked( wxCommandEvent& aEvent ) override;
    void onInterpreterPicked( wxFileDirPickerEvent& aEvent ) override;
    void onDetectInterpreterClicked( wxCommandEvent& aEvent ) override;

    /// Starts a check of the chosen interpreter; its result reaches the status line later.
    void validatePythonInterpreter();

    /// Shows where the API server listens, while it runs and the switch is on.
    void refreshApiStatus();

    bool m_interpreterOk;

private:
    std::unique_ptr<PYTHON_MANAGER> m_check;           ///< the running check, if any
    unsigned                        m_checkGeneration; ///< number of the latest check
};

#endif
