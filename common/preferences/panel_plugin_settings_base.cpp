/*
 * Builds the API section and the Python interpreter section in one vertical sizer, then binds the
 * switch, the file picker and the detect button to virtual handlers. The destructor removes the
 * same three bindings. Both status texts only get a starting value here; a derived page replaces
 * it as the switch, the path or the server changes what there is to report.
 */
#include <preferences/panel_plugin_settings_base.h>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/filepicker.h>
#include <wx/intl.h>
#include <wx/sizer.h>
#include <wx/statline.h>
#include <wx/stattext.h>


PANEL_PLUGIN_SETTINGS_BASE::PANEL_PLUGIN_SETTINGS_BASE( wxWindow* aParent, wxWindowID aId, const wxPoint& aPos,
                                                        const wxSize& aSize, long aStyle, const wxString& aName ) :
        RESETTABLE_PANEL( aParent, aId, aPos, aSize, aStyle, aName )
{
    wxBoxSizer* main = new wxBoxSizer( wxVERTICAL );

    wxBoxSizer* apiBox = new wxBoxSizer( wxVERTICAL );
    m_apiHeading = new wxStaticText( this, wxID_ANY, _( "Nuv API" ) );
    apiBox->Add( m_apiHeading, 0, wxTOP | wxRIGHT | wxLEFT, 13 );
    m_apiLine = new wxStaticLine( this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxLI_HORIZONTAL );
    apiBox->Add( m_apiLine, 0, wxEXPAND | wxTOP | wxBOTTOM, 2 );

    m_apiDescription = new wxStaticText( this, wxID_ANY,
                                         _( "When the Nuv API is enabled, plugins and other software running on "
                                            "this computer can connect to Nuv." ) );
    apiBox->Add( m_apiDescription, 0, wxALL, 5 );

    m_cbEnableApi = new wxCheckBox( this, wxID_ANY, _( "Enable Nuv API" ) );
    m_cbEnableApi->SetToolTip( _( "Enable the Nuv API.  Doing so will allow third-party software running on "
                                  "your computer to access Nuv." ) );
    apiBox->Add( m_cbEnableApi, 0, wxALL, 5 );

    main->Add( apiBox, 0, wxEXPAND | wxLEFT | wxRIGHT, 5 );
    // The border of 5 has no side flag and so no effect: the gap between the sections is 15.
    main->Add( 0, 15, 0, wxEXPAND, 5 );

    wxBoxSizer* pythonBox = new wxBoxSizer( wxVERTICAL );
    m_pythonHeading = new wxStaticText( this, wxID_ANY, _( "Python Interpreter" ) );
    pythonBox->Add( m_pythonHeading, 0, wxTOP | wxRIGHT | wxLEFT, 13 );
    m_pythonLine = new wxStaticLine( this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxLI_HORIZONTAL );
    pythonBox->Add( m_pythonLine, 0, wxEXPAND | wxTOP | wxBOTTOM, 2 );

    wxBoxSizer* row = new wxBoxSizer( wxHORIZONTAL );
    m_interpreterLabel = new wxStaticText( this, wxID_ANY, _( "Path to Python interpreter:" ) );
    row->Add( m_interpreterLabel, 0, wxALL | wxALIGN_CENTER_VERTICAL, 5 );

    // Interpreters are usually named without an extension ("python3"): the chooser lists every file.
    m_pythonInterpreter = new wxFilePickerCtrl( this, wxID_ANY, wxEmptyString,
                                                _( "Select the path to a Python interpreter" ), wxS( "*" ),
                                                wxDefaultPosition, wxDefaultSize,
                                                wxFLP_USE_TEXTCTRL | wxFLP_OPEN | wxFLP_FILE_MUST_EXIST );
    // The text field lets a path be typed, so the dialog's must-exist rule does not cover every
    // value and the page has to test the path itself. The proportion of 1 gives the picker the
    // spare width of the row.
    row->Add( m_pythonInterpreter, 1, wxALL | wxALIGN_CENTER_VERTICAL, 5 );

    m_btnDetectAutomatically = new wxButton( this, wxID_ANY, _( "Detect Automatically" ) );
    row->Add( m_btnDetectAutomatically, 0, wxALL | wxALIGN_CENTER_VERTICAL, 5 );
    pythonBox->Add( row, 0, wxEXPAND, 5 );

    m_stPythonStatus = new wxStaticText( this, wxID_ANY,
                                         _( "No Python interpreter chosen; external Python plugins will not be "
                                            "available" ) );
    m_stPythonStatus->SetToolTip( _( "Python interpreter status" ) );
    pythonBox->Add( m_stPythonStatus, 0, wxALL, 5 );

    // Starts empty but already has its place in the sizer, so showing an address later needs only
    // a new label.
    m_stApiStatus = new wxStaticText( this, wxID_ANY, wxEmptyString );
    pythonBox->Add( m_stApiStatus, 0, wxALL, 5 );

    // The proportion of 1 gives spare height to this section, which keeps the API section at its
    // own height.
    main->Add( pythonBox, 1, wxEXPAND | wxLEFT | wxRIGHT, 5 );

    SetSizer( main );
    Layout();
    // Shrinks or grows the panel to the sizer's minimum size, which is known only once both
    // sections have been added.
    main->Fit( this );

    // Binding comes last because it needs the controls to exist. The addresses name virtual
    // methods, so an event reaches the override in a derived page.
    m_cbEnableApi->Bind( wxEVT_CHECKBOX, &PANEL_PLUGIN_SETTINGS_BASE::onApiSwitchClicked, this );
    m_pythonInterpreter->Bind( wxEVT_FILEPICKER_CHANGED, &PANEL_PLUGIN_SETTINGS_BASE::onInterpreterPicked, this );
    m_btnDetectAutomatically->Bind( wxEVT_BUTTON, &PANEL_PLUGIN_SETTINGS_BASE::onDetectInterpreterClicked, this );
}


// Each Unbind() must repeat the event type, method and object of its Bind(), or it finds nothing
// to remove. The controls are still alive here, because the window base class destroys its
// children only after this body.
PANEL_PLUGIN_SETTINGS_BASE::~PANEL_PLUGIN_SETTINGS_BASE()
{
    m_cbEnableApi->Unbind( wxEVT_CHECKBOX, &PANEL_PLUGIN_SETTINGS_BASE::onApiSwitchClicked, this );
    m_pythonInterpreter->Unbind( wxEVT_FILEPICKER_CHANGED, &PANEL_PLUGIN_SETTINGS_BASE::onInterpreterPicked, this );
    m_btnDetectAutomatically->Unbind( wxEVT_BUTTON, &PANEL_PLUGIN_SETTINGS_BASE::onDetectInterpreterClicked, this );
}


// Without an override the event is passed on, so handlers further up the window chain can still
// receive it.
void PANEL_PLUGIN_SETTINGS_BASE::onInterpreterPicked( wxFileDirPickerEvent& aEvent )
{
    aEvent.Skip();
}
