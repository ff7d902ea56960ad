/*
 * Builds the update notice's controls and routes its button clicks to virtual handlers. The
 * constructor nests an icon and text grid above a button row, fits the window to them and then
 * connects the four buttons; the destructor disconnects them. The message starts empty, so a
 * derived class has to set it and fit the window again.
 */
#include <update/dialog_update_notice_base.h>

#include <wx/button.h>
#include <wx/intl.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>


DIALOG_UPDATE_NOTICE_BASE::DIALOG_UPDATE_NOTICE_BASE( wxWindow* aParent, wxWindowID aId, const wxString& aTitle,
                                                      const wxPoint& aPos, const wxSize& aSize, long aStyle ) :
        DIALOG_SHIM( aParent, aId, aTitle, aPos, aSize, aStyle )
{
    // Default sizes on both sides set no minimum or maximum for the window.
    SetSizeHints( wxDefaultSize, wxDefaultSize );

    wxBoxSizer*       mainSizer = new wxBoxSizer( wxVERTICAL );
    // Zero rows means the count follows from the content: two columns, 10 pixels between rows,
    // none between columns.
    wxFlexGridSizer*  grid = new wxFlexGridSizer( 0, 2, 10, 0 );
    grid->SetFlexibleDirection( wxBOTH );
    grid->SetNonFlexibleGrowMode( wxFLEX_GROWMODE_SPECIFIED );

    // Created without a picture; it holds the first grid cell, so the texts fall into the second
    // column.
    m_icon = new wxStaticBitmap( this, wxID_ANY, wxNullBitmap );
    grid->Add( m_icon, 0, wxALIGN_CENTER_VERTICAL | wxALL, 10 );

    wxBoxSizer* texts = new wxBoxSizer( wxVERTICAL );

    m_heading = new wxStaticText( this, wxID_ANY, _( "A new version of Nuv is available!" ) );
    // A width of -1 turns wrapping off, so the text breaks only at its own line breaks.
    m_heading->Wrap( -1 );
    wxFont font = wxSystemSettings::GetFont( wxSYS_DEFAULT_GUI_FONT );
    m_heading->SetFont( font.Bold() );
    texts->Add( m_heading, 0, wxALL, 5 );

    m_message = new wxStaticText( this, wxID_ANY, wxEmptyString );
    m_message->Wrap( -1 );
    texts->Add( m_message, 0, wxLEFT | wxRIGHT | wxBOTTOM, 5 );

    grid->Add( texts, 1, wxEXPAND | wxRIGHT, 5 );
    // A third cell, which opens a second grid row beneath the icon.
    grid->Add( 0, 0, 1, wxEXPAND, 5 );

    // The grid has proportion 1 and the button row 0, so extra height goes to the grid and the
    // buttons keep theirs.
    mainSizer->Add( grid, 1, wxEXPAND | wxALL, 5 );

    wxBoxSizer* buttons = new wxBoxSizer( wxHORIZONTAL );

    m_skipButton = new wxButton( this, wxID_ANY, _( "&Skip This Version" ) );
    m_skipButton->SetToolTip( _( "Ignores the update notice for the announced new version. Additional update "
                                 "notes will be displayed for newer versions." ) );
    buttons->Add( m_skipButton, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5 );

    // The stretching spacer takes up spare width, which keeps the skip button at the left edge and
    // pushes the other three to the right.
    buttons->Add( 0, 0, 1, wxEXPAND, 5 );

    m_remindButton = new wxButton( this, wxID_ANY, _( "&Remind Me Later" ) );
    m_remindButton->SetToolTip( _( "Close this update notice. The update notice will be shown again when you "
                                   "relaunch Nuv." ) );
    buttons->Add( m_remindButton, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5 );

    m_detailsButton = new wxButton( this, wxID_ANY, _( "&View Details" ) );
    m_detailsButton->SetToolTip( _( "Launch a web browser to the release announcements page." ) );
    // No left border here: the neighbour's right border of 5 already makes the gap, which would
    // otherwise be 10.
    buttons->Add( m_detailsButton, 0, wxALIGN_CENTER_VERTICAL | wxTOP | wxRIGHT | wxBOTTOM, 5 );

    m_downloadsButton = new wxButton( this, wxID_ANY, _( "Open &Downloads Page" ) );
    m_downloadsButton->SetToolTip( _( "Go to the platform appropriate downloads page." ) );
    buttons->Add( m_downloadsButton, 0, wxALIGN_CENTER_VERTICAL | wxTOP | wxRIGHT | wxBOTTOM, 5 );

    mainSizer->Add( buttons, 0, wxEXPAND | wxLEFT | wxRIGHT, 5 );

    // The dialog owns the sizer from here on, and through it the nested ones. Centring comes after
    // fitting because it needs the final size.
    SetSizer( mainSizer );
    Layout();
    mainSizer->Fit( this );
    Centre( wxBOTH );

    // The base methods are named, but they are virtual, so a click runs the derived class's
    // override.
    m_skipButton->Bind( wxEVT_BUTTON, &DIALOG_UPDATE_NOTICE_BASE::OnSkipVersion, this );
    m_remindButton->Bind( wxEVT_BUTTON, &DIALOG_UPDATE_NOTICE_BASE::OnRemindLater, this );
    m_detailsButton->Bind( wxEVT_BUTTON, &DIALOG_UPDATE_NOTICE_BASE::OnViewDetails, this );
    m_downloadsButton->Bind( wxEVT_BUTTON, &DIALOG_UPDATE_NOTICE_BASE::OnOpenDownloads, this );
}


DIALOG_UPDATE_NOTICE_BASE::~DIALOG_UPDATE_NOTICE_BASE()
{
    // Each call must repeat the event, method and object given to Bind to find its connection. The
    // buttons still exist here, as the window deletes its children in a base destructor that runs
    // later.
    m_skipButton->Unbind( wxEVT_BUTTON, &DIALOG_UPDATE_NOTICE_BASE::OnSkipVersion, this );
    m_remindButton->Unbind( wxEVT_BUTTON, &DIALOG_UPDATE_NOTICE_BASE::OnRemindLater, this );
    m_detailsButton->Unbind( wxEVT_BUTTON, &DIALOG_UPDATE_NOTICE_BASE::OnViewDetails, this );
    m_downloadsButton->Unbind( wxEVT_BUTTON, &DIALOG_UPDATE_NOTICE_BASE::OnOpenDownloads, this );
}
