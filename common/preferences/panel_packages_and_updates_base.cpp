/*
 * Lays out three headed groups, for program updates, package updates and package libraries, in one
 * vertical sizer. Each group is a caption, a line across the page and a box sizer with its
 * controls, and the order of the Add() calls is the order on screen. No events are bound: a
 * derived page simply writes and reads the controls.
 */
#include <preferences/panel_packages_and_updates_base.h>

#include <wx/checkbox.h>
#include <wx/intl.h>
#include <wx/sizer.h>
#include <wx/statline.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>


PANEL_PACKAGES_AND_UPDATES_BASE::PANEL_PACKAGES_AND_UPDATES_BASE( wxWindow* aParent, wxWindowID aId,
                                                                  const wxPoint& aPos, const wxSize& aSize,
                                                                  long aStyle, const wxString& aName ) :
        wxPanel( aParent, aId, aPos, aSize, aStyle, aName )
{
    wxBoxSizer* main = new wxBoxSizer( wxVERTICAL );

    m_generalHeading = new wxStaticText( this, wxID_ANY, _( "General" ) );
    // A negative width turns wrapping off, so the caption breaks only at newlines in its text.
    m_generalHeading->Wrap( -1 );
    main->Add( m_generalHeading, 0, wxTOP | wxRIGHT | wxLEFT, 13 );

    m_generalLine = new wxStaticLine( this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxLI_HORIZONTAL );
    main->Add( m_generalLine, 0, wxEXPAND | wxTOP | wxBOTTOM, 2 );
    main->Add( 0, 0, 0, wxEXPAND, 5 );

    wxBoxSizer* appUpdates = new wxBoxSizer( wxVERTICAL );
    m_checkAppUpdates = new wxCheckBox( this, wxID_ANY, _( "Check for Nuv updates on startup" ) );
    // The tick stands until a transfer replaces it, so it is also what shows when there are no
    // settings to load.
    m_checkAppUpdates->SetValue( true );
    appUpdates->Add( m_checkAppUpdates, 0, wxBOTTOM | wxRIGHT | wxLEFT, 5 );
    main->Add( appUpdates, 0, wxEXPAND | wxTOP | wxLEFT, 5 );
    // wxALL puts the border of 5 above and below the spacer of 3, which makes a gap of 13.
    main->Add( 0, 3, 0, wxEXPAND | wxALL, 5 );

    m_packagesHeading = new wxStaticText( this, wxID_ANY, _( "Plugin and Content Manager" ) );
    m_packagesHeading->Wrap( -1 );
    main->Add( m_packagesHeading, 0, wxTOP | wxRIGHT | wxLEFT, 13 );

    m_packagesLine = new wxStaticLine( this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxLI_HORIZONTAL );
    main->Add( m_packagesLine, 0, wxEXPAND | wxTOP | wxBOTTOM, 2 );

    wxBoxSizer* packageUpdates = new wxBoxSizer( wxVERTICAL );
    m_checkPackageUpdates = new wxCheckBox( this, wxID_ANY, _( "Check for package updates on startup" ) );
    m_checkPackageUpdates->SetValue( true );
    packageUpdates->Add( m_checkPackageUpdates, 0, wxBOTTOM | wxRIGHT | wxLEFT, 5 );
    main->Add( packageUpdates, 0, wxEXPAND | wxTOP | wxLEFT, 5 );
    // No side flag is given here, so the border of 5 has no effect and the gap is 20.
    main->Add( 0, 20, 0, wxEXPAND, 5 );

    m_librariesHeading = new wxStaticText( this, wxID_ANY, _( "Library Package Handling" ) );
    m_librariesHeading->Wrap( -1 );
    main->Add( m_librariesHeading, 0, wxTOP | wxRIGHT | wxLEFT, 13 );

    m_librariesLine = new wxStaticLine( this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxLI_HORIZONTAL );
    main->Add( m_librariesLine, 0, wxEXPAND | wxTOP | wxBOTTOM, 2 );

    wxBoxSizer* libraries = new wxBoxSizer( wxVERTICAL );
    m_autoAddLibraries =
            new wxCheckBox( this, wxID_ANY, _( "Automatically add installed libraries to global library table" ) );
    m_autoAddLibraries->SetValue( true );
    libraries->Add( m_autoAddLibraries, 0, wxALL, 5 );

    m_autoRemoveLibraries = new wxCheckBox( this, wxID_ANY, _( "Automatically remove uninstalled libraries" ) );
    m_autoRemoveLibraries->SetValue( true );
    libraries->Add( m_autoRemoveLibraries, 0, wxALL, 5 );

    // A nested horizontal sizer keeps the label and its field on one line inside the vertical
    // group.
    wxBoxSizer* prefixRow = new wxBoxSizer( wxHORIZONTAL );
    m_libraryPrefixLabel = new wxStaticText( this, wxID_ANY, _( "Library nickname prefix:" ) );
    m_libraryPrefixLabel->Wrap( -1 );
    prefixRow->Add( m_libraryPrefixLabel, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5 );

    m_libraryPrefix = new wxTextCtrl( this, wxID_ANY, wxEmptyString );
    prefixRow->Add( m_libraryPrefix, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5 );
    libraries->Add( prefixRow, 0, wxEXPAND, 5 );

    // The proportion of 1 gives spare height to this last group, so the groups above stay packed
    // at the top.
    main->Add( libraries, 1, wxEXPAND | wxTOP | wxRIGHT | wxLEFT, 5 );

    SetSizer( main );
    Layout();
    // Sizes the panel to the smallest size that holds the sizer's contents, so it has to follow
    // the last Add().
    main->Fit( this );
}
