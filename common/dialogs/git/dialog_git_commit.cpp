#include <dialogs/git/dialog_git_commit.h>

#include <cstdio>

#include <wx/button.h>
#include <wx/imaglist.h>
#include <wx/listctrl.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/translation.h>

#include <bitmaps.h>
#include <qo_bitmap.h>

namespace
{
/// Image list positions of the file states shown.
enum COMMIT_ROW_ICON
{
    COMMIT_ICON_MODIFIED = 2,
    COMMIT_ICON_NEW = 3,
    COMMIT_ICON_DELETED = 4
};

/// Classification of a status bit set: the first test that any bit matches wins.
struct COMMIT_STATUS_RULE
{
    int             anyOf;
    const char*     text;
    COMMIT_ROW_ICON icon;
    int             stagedBit;
};

const COMMIT_STATUS_RULE commitStatusRules[] = {
    { 0x81, "New", COMMIT_ICON_NEW, 0x1 },
    { 0x102, "Modified", COMMIT_ICON_MODIFIED, 0x2 },
    { 0x204, "Deleted", COMMIT_ICON_DELETED, 0x4 },
};
} // namespace


DIALOG_GIT_COMMIT::DIALOG_GIT_COMMIT( wxWindow* aParent, git_repository* aRepository,
                                      const wxString& aDefaultAuthorName, const wxString& aDefaultAuthorEmail,
                                      const std::map<wxString, int>& aFiles ) :
        DIALOG_SHIM( aParent, wxID_ANY, _( "Commit Changes" ), wxDefaultPosition, wxDefaultSize,
                     wxDEFAULT_FRAME_STYLE ),
        m_spreading( false )
{
    wxBoxSizer* main = new wxBoxSizer( wxVERTICAL );

    m_files = new wxListCtrl( this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxLC_REPORT );
    m_files->EnableCheckBoxes( true );
    m_files->AppendColumn( _( "Filename" ), wxLIST_FORMAT_LEFT, 200 );
    m_files->AppendColumn( _( "Status" ), wxLIST_FORMAT_LEFT, 200 );

    wxImageList* images = new wxImageList( 16, 16, true, 9 );
    const BITMAPS icons[] = { BITMAPS::git_current, BITMAPS::git_current, BITMAPS::git_modified,
                              BITMAPS::git_added,   BITMAPS::git_deleted, BITMAPS::git_behind,
                              BITMAPS::git_ahead,   BITMAPS::git_conflict };

    for( BITMAPS icon : icons )
        images->Add( QoBitmap( icon ) );

    m_files->AssignImageList( images, wxIMAGE_LIST_SMALL );

    for( const auto& [path, status] : aFiles )
    {
        long row = m_files->InsertItem( m_files->GetItemCount(), path, -1 );
        bool classified = false;

        for( const COMMIT_STATUS_RULE& rule : commitStatusRules )
        {
            if( status & rule.anyOf )
            {
                m_files->SetItem( row, 1, wxGetTranslation( rule.text ) );
                m_files->SetItemImage( row, rule.icon );

                if( status & rule.stagedBit )
                    m_files->CheckItem( row, true );

                classified = true;
                break;
            }
        }

        if( !classified )
        {
            std::printf( " Unknown status: %d\n", status );
            std::fflush( stdout );
        }
    }

    main->Add( m_files, 1, wxEXPAND | wxALL, 5 );
    main->Add( new wxStaticText( this, wxID_ANY, _( "Commit Message:" ) ), 0, wxALL, 5 );

    m_message = new wxTextCtrl( this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, wxTE_MULTILINE );
    main->Add( m_message, 1, wxEXPAND | wxALL, 5 );
    main->Add( new wxStaticText( this, wxID_ANY, _( "Author:" ) ), 0, wxALL, 5 );

    m_author = new wxTextCtrl( this, wxID_ANY, aDefaultAuthorName + wxS( " <" ) + aDefaultAuthorEmail + wxS( ">" ) );
    main->Add( m_author, 0, wxEXPAND | wxALL, 5 );

    wxStdDialogButtonSizer* buttons = new wxStdDialogButtonSizer;
    buttons->AddButton( new wxButton( this, wxID_CANCEL ) );
    m_commitButton = new wxButton( this, wxID_OK, _( "OK" ) );
    buttons->AddButton( m_commitButton );
    buttons->Realize();
    main->Add( buttons, 0, wxALIGN_RIGHT | wxALL, 5 );

    SetupStandardButtons( { { wxID_OK, _( "C&ommit" ) } } );
    SetSizer( main );
    Layout();
    Fit();

    m_message->Bind( wxEVT_TEXT, &DIALOG_GIT_COMMIT::onMessageText, this );
    m_files->Bind( wxEVT_LIST_ITEM_CHECKED, &DIALOG_GIT_COMMIT::onItemChecked, this );
    m_files->Bind( wxEVT_LIST_ITEM_UNCHECKED, &DIALOG_GIT_COMMIT::onItemUnchecked, this );

    finishDialogSettings();
}


DIALOG_GIT_COMMIT::~DIALOG_GIT_COMMIT()
{
    m_message->Unbind( wxEVT_TEXT, &DIALOG_GIT_COMMIT::onMessageText, this );
    m_files->Unbind( wxEVT_LIST_ITEM_CHECKED, &DIALOG_GIT_COMMIT::onItemChecked, this );
    m_files->Unbind( wxEVT_LIST_ITEM_UNCHECKED, &DIALOG_GIT_COMMIT::onItemUnchecked, this );
}


void DIALOG_GIT_COMMIT::onMessageText( wxCommandEvent& aEvent )
{
    // Blanks count as a message; the caller judges what it gets.
    if( m_message->GetValue().IsEmpty() )
    {
        m_commitButton->Disable();
        m_commitButton->SetToolTip( _( "Commit message cannot be empty" ) );
    }
    else
    {
        m_commitButton->Enable();
        m_commitButton->UnsetToolTip();
    }

    aEvent.Skip();
}


void DIALOG_GIT_COMMIT::onItemChecked( wxListEvent& aEvent )
{
    spreadCheck( aEvent.GetIndex(), true );
}


void DIALOG_GIT_COMMIT::onItemUnchecked( wxListEvent& aEvent )
{
    spreadCheck( aEvent.GetIndex(), false );
}


void DIALOG_GIT_COMMIT::spreadCheck( long aItem, bool aChecked )
{
    // Ticking rows below may report back here.
    if( m_spreading || aItem < 0 || !( m_files->GetItemState( aItem, wxLIST_STATE_SELECTED ) & wxLIST_STATE_SELECTED ) )
        return;

    m_spreading = true;

    for( long row = m_files->GetNextItem( -1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED ); row != -1;
         row = m_files->GetNextItem( row, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED ) )
    {
        if( row != aItem && m_files->IsItemChecked( row ) != aChecked )
            m_files->CheckItem( row, aChecked );
    }

    m_spreading = false;
}


std::vector<wxString> DIALOG_GIT_COMMIT::GetSelectedFiles() const
{
    std::vector<wxString> files;

    for( long row = 0; row < m_files->GetItemCount(); ++row )
    {
        if( m_files->IsItemChecked( row ) )
            files.push_back( m_files->GetItemText( row, 0 ) );
    }

    return files;
}


wxString DIALOG_GIT_COMMIT::GetCommitMessage() const
{
    return m_message->GetValue();
}


wxString DIALOG_GIT_COMMIT::GetAuthorName() const
{
    wxString text = m_author->GetValue();
    size_t   open = text.find( '<' );

    if( open == wxString::npos )
        return wxString();

    return text.Left( open ).Strip( wxString::trailing );
}


wxString DIALOG_GIT_COMMIT::GetAuthorEmail() const
{
    wxString text = m_author->GetValue();
    size_t   open = text.find( '<' );
    size_t   close = text.find( '>' );

    if( open == wxString::npos || close == wxString::npos || close < open )
        return wxString();

    return text.Mid( open + 1, close - open - 1 ).Strip( wxString::trailing );
}
