/*
 * Builds the version control form: a switch for git tracking on top, then a section for the remote
 * check interval and one for the commit author. The constructor creates the controls, nests their
 * sizers and binds the two check boxes to virtual handlers, which a subclass overrides to enable
 * or disable the other controls. No setting is read here; the controls just start in a state that
 * fits together.
 */
#include <preferences/panel_git_repos_base.h>

#include <wx/checkbox.h>
#include <wx/intl.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/statline.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>


PANEL_GIT_REPOS_BASE::PANEL_GIT_REPOS_BASE( wxWindow* aParent, wxWindowID aId, const wxPoint& aPos,
                                            const wxSize& aSize, long aStyle, const wxString& aName ) :
        RESETTABLE_PANEL( aParent, aId, aPos, aSize, aStyle, aName )
{
    // Holds a single column; its purpose is the margin of 20 to the right of the content.
    wxBoxSizer* outer = new wxBoxSizer( wxHORIZONTAL );
    wxBoxSizer* column = new wxBoxSizer( wxVERTICAL );

    m_enableGit = new wxCheckBox( this, wxID_ANY, _( "Enable Git tracking" ) );
    column->Add( m_enableGit, 0, wxALL, 10 );

    // Remote tracking
    wxBoxSizer* remoteBox = new wxBoxSizer( wxVERTICAL );
    m_remoteHeading = new wxStaticText( this, wxID_ANY, _( "Remote Tracking" ) );
    remoteBox->Add( m_remoteHeading, 0, wxTOP | wxRIGHT | wxLEFT, 13 );
    m_remoteLine = new wxStaticLine( this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxLI_HORIZONTAL );
    remoteBox->Add( m_remoteLine, 0, wxEXPAND | wxTOP | wxBOTTOM, 2 );

    wxFlexGridSizer* remoteGrid = new wxFlexGridSizer( 0, 3, 5, 5 );
    // The last column takes the spare width, so the spin control stays next to its label and the
    // unit next to the spin control.
    remoteGrid->AddGrowableCol( 2 );
    remoteGrid->SetFlexibleDirection( wxBOTH );

    m_updateIntervalLabel = new wxStaticText( this, wxID_ANY, _( "Update interval:" ) );
    remoteGrid->Add( m_updateIntervalLabel, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 5 );

    // Runs from 0 to 60 and starts at 5. Zero is a valid entry that turns the automatic checks
    // off.
    m_updateInterval = new wxSpinCtrl( this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                                       wxSP_ARROW_KEYS, 0, 60, 5 );
    m_updateInterval->SetToolTip( _( "Number of minutes between remote update checks.  Zero disables automatic "
                                     "checks." ) );
    remoteGrid->Add( m_updateInterval, 0, wxALIGN_CENTER_VERTICAL, 5 );

    m_updateIntervalUnits = new wxStaticText( this, wxID_ANY, _( "minutes" ) );
    remoteGrid->Add( m_updateIntervalUnits, 0, wxALIGN_CENTER_VERTICAL, 5 );

    remoteBox->Add( remoteGrid, 0, wxEXPAND | wxALL, 5 );
    column->Add( remoteBox, 0, wxEXPAND, 5 );

    // Commit data
    wxBoxSizer* commitBox = new wxBoxSizer( wxVERTICAL );
    m_commitHeading = new wxStaticText( this, wxID_ANY, _( "Git Commit Data" ) );
    commitBox->Add( m_commitHeading, 0, wxTOP | wxRIGHT | wxLEFT, 13 );
    m_commitLine = new wxStaticLine( this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxLI_HORIZONTAL );
    commitBox->Add( m_commitLine, 0, wxEXPAND | wxTOP | wxBOTTOM, 2 );

    wxFlexGridSizer* commitGrid = new wxFlexGridSizer( 0, 2, 5, 5 );
    commitGrid->AddGrowableCol( 1 );
    commitGrid->SetFlexibleDirection( wxBOTH );

    m_useDefaultAuthor = new wxCheckBox( this, wxID_ANY, _( "Use default values" ) );
    // Starts ticked, which is why the author labels and fields below are created disabled. Change
    // one and the other has to follow.
    m_useDefaultAuthor->SetValue( true );
    commitGrid->Add( m_useDefaultAuthor, 0, wxLEFT, 5 );
    // Fills the second cell beside the check box. Without it the "Author name:" label would slip
    // into this row and every later label and field would change columns.
    commitGrid->Add( 0, 0, 1, wxEXPAND, 5 );

    m_authorNameLabel = new wxStaticText( this, wxID_ANY, _( "Author name:" ) );
    m_authorNameLabel->Enable( false );
    commitGrid->Add( m_authorNameLabel, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 5 );

    m_author = new wxTextCtrl( this, wxID_ANY, wxEmptyString );
    m_author->Enable( false );
    commitGrid->Add( m_author, 0, wxEXPAND | wxALIGN_CENTER_VERTICAL, 5 );

    m_authorEmailLabel = new wxStaticText( this, wxID_ANY, _( "Author e-mail:" ) );
    m_authorEmailLabel->Enable( false );
    commitGrid->Add( m_authorEmailLabel, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 5 );

    m_authorEmail = new wxTextCtrl( this, wxID_ANY, wxEmptyString );
    m_authorEmail->Enable( false );
    commitGrid->Add( m_authorEmail, 0, wxEXPAND | wxALIGN_CENTER_VERTICAL, 5 );

    commitBox->Add( commitGrid, 0, wxEXPAND | wxALL, 5 );
    column->Add( commitBox, 0, wxEXPAND, 5 );

    outer->Add( column, 1, wxEXPAND | wxRIGHT, 20 );

    // The panel takes ownership of the sizer tree here. Layout and Fit come afterwards, as both
    // work on the finished tree.
    SetSizer( outer );
    Layout();
    outer->Fit( this );

    // Bound through virtual methods, so a click runs the override of the subclass. Changes made by
    // SetValue send no event and do not come through here.
    m_enableGit->Bind( wxEVT_CHECKBOX, &PANEL_GIT_REPOS_BASE::onTrackingSwitchClicked, this );
    m_useDefaultAuthor->Bind( wxEVT_CHECKBOX, &PANEL_GIT_REPOS_BASE::onUseDefaultsClicked, this );
}


// The child controls outlive this destructor and are destroyed later by wxWindow, so their
// handlers are removed first. The arguments must match those given to Bind.
PANEL_GIT_REPOS_BASE::~PANEL_GIT_REPOS_BASE()
{
    m_enableGit->Unbind( wxEVT_CHECKBOX, &PANEL_GIT_REPOS_BASE::onTrackingSwitchClicked, this );
    m_useDefaultAuthor->Unbind( wxEVT_CHECKBOX, &PANEL_GIT_REPOS_BASE::onUseDefaultsClicked, this );
}
