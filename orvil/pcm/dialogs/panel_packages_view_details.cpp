// The details pane of the package list view: page, version grid, version actions and the
// archive download.

#include <pcm/dialogs/panel_packages_view.h>

#include <algorithm>
#include <fstream>
#include <map>

#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/msgdlg.h>
#include <wx/utils.h>

#include <html_window.h>
#include <launch_external.h>
#include <orvil_settings.h>
#include <pgm_base.h>
#include <progress/wx_progress_reporters.h>
#include <qoplatform/ui.h>
#include <settings_manager.h>
#include <string_utils.h>
#include <wx_grid.h>

#include <pcm/dialogs/panel_package.h>
#include <pcm/pcm_task_manager.h>
#include <pcm/plugin_content_manager.h>


namespace
{
// Both replacements are process-wide and shared by every view; while one is empty, the real dialog
// or bell is used.
PANEL_PACKAGES_VIEW::SAVE_PATH_QUESTION g_pcmSavePathQuestion;
std::function<void()>                   g_pcmBell;

// Read with at(), which throws for a status that has no entry, so a new status value needs a line
// here.
const std::map<PCM_PACKAGE_VERSION_STATUS, wxString> PCM_STATUS_NAMES = {
    { PVS_INVALID, wxS( "invalid" ) },         { PVS_STABLE, wxS( "stable" ) },
    { PVS_TESTING, wxS( "testing" ) },         { PVS_DEVELOPMENT, wxS( "development" ) },
    { PVS_DEPRECATED, wxS( "deprecated" ) },
};


// Case-sensitive, and needs at most six characters of the text, the length of the longer prefix.
bool startsWithHttpScheme( const wxString& aText )
{
    return aText.StartsWith( wxS( "http:" ) ) || aText.StartsWith( wxS( "https:" ) );
}


// Inserts both arguments unchanged, so callers escape them first.
wxString pcmAnchor( const wxString& aTarget, const wxString& aText )
{
    return wxString::Format( wxS( "<a href='%s'>%s</a>" ), aTarget, aText );
}


/// The full description as paragraphs, with http and https addresses as links; escaped.
wxString convertPackageDescription( const wxString& aText )
{
    // The text is walked one character at a time in two modes. Outside a link, characters are
    // escaped and written at once; inside one, they are collected raw and escaped together when
    // the link ends.
    wxString out;
    wxString link;
    bool     inLink = false;

    for( size_t i = 0; i < aText.length(); ++i )
    {
        wxUniChar c = aText[i];

        if( inLink )
        {
            // A space or a newline ends a link. The newline also closes the current paragraph and
            // opens another, which relies on the caller wrapping the result in a paragraph.
            if( c == ' ' || c == '\n' )
            {
                out += pcmAnchor( EscapeHTML( link ), EscapeHTML( link ) );
                out += c == '\n' ? wxString( wxS( "</p><p>" ) ) : wxString( c );
                inLink = false;
                link.clear();
            }
            else
            {
                link += c;
            }
        }
        else if( startsWithHttpScheme( aText.Mid( i, 6 ) ) )
        {
            // The current character is kept as the first of the link, and the rest are added on
            // the following passes.
            inLink = true;
            link = c;
        }
        else if( c == '\n' )
        {
            out += wxS( "</p><p>" );
        }
        else
        {
            out += EscapeHTML( wxString( c ) );
        }
    }

    // A link that runs to the end of the text has no terminator, so it is written here.
    if( inLink )
        out += pcmAnchor( EscapeHTML( link ), EscapeHTML( link ) );

    return out;
}


// Takes raw text and returns escaped HTML. The key "email" gives a mail link, a value with a web
// scheme links to itself, and other values stay plain text.
wxString formatLinkEntry( const std::string& aName, const wxString& aValue )
{
    wxString escaped = EscapeHTML( aValue );

    if( aName == "email" )
        return pcmAnchor( wxS( "mailto:" ) + escaped, escaped );

    if( startsWithHttpScheme( escaped ) )
        return pcmAnchor( escaped, escaped );

    return escaped;
}


// Adds a list item with a nested list of contact entries, so it must be called while an outer list
// is open.
void appendContactHtml( wxString& aHtml, const wxString& aTitle, const PCM_CONTACT& aContact )
{
    aHtml += wxS( "<li>" ) + aTitle + wxS( ": " ) + EscapeHTML( aContact.name ) + wxS( "<ul>" );

    for( const auto& [key, value] : aContact.contact )
    {
        aHtml += wxS( "<li>" ) + EscapeHTML( wxString::FromUTF8( key ) ) + wxS( ": " ) + formatLinkEntry( key, value )
                 + wxS( "</li>" );
    }

    aHtml += wxS( "</ul>" );
}


// Returns the first match, or null if there is none. The pointer refers into aPackage and is valid
// only while its version list stays unchanged.
const PCM_PACKAGE_VERSION* findPackageVersion( const PCM_PACKAGE& aPackage, const wxString& aVersion )
{
    for( const PCM_PACKAGE_VERSION& version : aPackage.versions )
    {
        if( version.version == aVersion )
            return &version;
    }

    return nullptr;
}


/// Only web and mail addresses leave the program.
bool isBrowsableLink( const wxString& aHref )
{
    // Compared in lower case, so the spelling of the scheme in the page does not matter.
    wxString lower = aHref.Lower();
    return lower.StartsWith( wxS( "http://" ) ) || lower.StartsWith( wxS( "https://" ) )
           || lower.StartsWith( wxS( "mailto:" ) );
}
} // namespace


// The old function is handed back so that a test can restore it when it is done.
PANEL_PACKAGES_VIEW::SAVE_PATH_QUESTION PANEL_PACKAGES_VIEW::SetSavePathQuestion( SAVE_PATH_QUESTION aQuestion )
{
    SAVE_PATH_QUESTION previous = std::move( g_pcmSavePathQuestion );
    g_pcmSavePathQuestion = std::move( aQuestion );
    return previous;
}


std::function<void()> PANEL_PACKAGES_VIEW::SetBell( std::function<void()> aBell )
{
    std::function<void()> previous = std::move( g_pcmBell );
    g_pcmBell = std::move( aBell );
    return previous;
}


void PANEL_PACKAGES_VIEW::ringBell()
{
    if( g_pcmBell )
        g_pcmBell();
    else
        wxBell();
}


// A missing size gives a dash, while a known size of zero gives "0 B". The kB branch uses integer
// division, so 2500 becomes "2 kB", and 1500000 becomes "1.5 MB".
wxString PANEL_PACKAGES_VIEW::formatPackageSize( const std::optional<uint64_t>& aSize )
{
    if( !aSize )
        return wxS( "-" );

    uint64_t size = *aSize;

    if( size < 1024 )
        return wxString::Format( wxS( "%lld B" ), static_cast<long long>( size ) );

    if( size < 1048576 )
        return wxString::Format( wxS( "%lld kB" ), static_cast<long long>( size / 1000 ) );

    return wxString::Format( wxS( "%.1f MB" ), size / 1000.0 / 1000.0 );
}


// Touches no widget, so the page can be built and checked without a view. Tags, maintainer and
// resources appear only when the package has them.
wxString PANEL_PACKAGES_VIEW::BuildDetailsPage( const PCM_PACKAGE& aPackage )
{
    wxString page;

    page += wxS( "<h5>" ) + EscapeHTML( aPackage.name ) + wxS( "</h5>" );
    page += wxS( "<p>" ) + convertPackageDescription( aPackage.description_full ) + wxS( "</p>" );
    page += wxS( "<p><b>" ) + _( "Metadata" ) + wxS( "</b></p>" );
    page += wxS( "<ul>" );
    page += wxS( "<li>" ) + _( "Package identifier: " ) + EscapeHTML( aPackage.identifier ) + wxS( "</li>" );
    page += wxS( "<li>" ) + _( "License: " ) + EscapeHTML( aPackage.license ) + wxS( "</li>" );

    if( !aPackage.tags.empty() )
    {
        wxString tags;

        // The raw tags are joined first and escaped once as a whole below.
        for( const std::string& tag : aPackage.tags )
        {
            if( !tags.IsEmpty() )
                tags += wxS( ", " );

            tags += wxString::FromUTF8( tag );
        }

        page += wxS( "<li>" ) + _( "Tags: " ) + EscapeHTML( tags ) + wxS( "</li>" );
    }

    appendContactHtml( page, _( "Author" ), aPackage.author );

    if( aPackage.maintainer )
        appendContactHtml( page, _( "Maintainer" ), *aPackage.maintainer );

    if( !aPackage.resources.empty() )
    {
        page += wxS( "<li>" ) + _( "Resources" ) + wxS( "<ul>" );

        for( const auto& [name, value] : aPackage.resources )
        {
            page += wxS( "<li>" ) + EscapeHTML( wxString::FromUTF8( name ) ) + wxS( ": " )
                    + formatLinkEntry( name, value ) + wxS( "</li>" );
        }

        page += wxS( "</ul>" );
    }

    page += wxS( "</ul>" );
    return page;
}


// Fills the page and the grid, picks a version row, then sets the buttons from that choice.
// selectTile calls it after setting m_selectedTile, which the row choice and the buttons read.
void PANEL_PACKAGES_VIEW::showPackageDetails( const PACKAGE_VIEW_DATA& aPackageData )
{
    const PCM_PACKAGE& package = aPackageData.package;

    m_metadataPage->SetPage( BuildDetailsPage( package ) );

    wxSizeEvent resize( m_detailsScroller->GetSize() );
    // Called directly because the page height depends on the content just set. The handler does
    // not read the event; it only satisfies the signature.
    OnDetailsResized( resize );

    m_gridVersions->Freeze();

    // Old rows go first, as the loop below inserts from row 0. The check avoids a delete call on
    // an empty grid.
    if( m_gridVersions->GetNumberRows() > 0 )
        m_gridVersions->DeleteRows( 0, m_gridVersions->GetNumberRows() );

    wxString installed;

    // The manager is asked only in the two states in which a version is installed.
    if( aPackageData.state == PCM_STATE_INSTALLED || aPackageData.state == PCM_STATE_UPDATE_AVAILABLE )
        installed = m_pcm->GetInstalledPackageVersion( package.identifier );

    wxFont bold = m_gridVersions->GetDefaultCellFont();
    bold.SetWeight( wxFONTWEIGHT_BOLD );

    // Counts the rows shown and not the versions read. If the second of three versions is skipped
    // as incompatible, the third lands in row 1.
    int row = 0;

    for( const PCM_PACKAGE_VERSION& version : package.versions )
    {
        if( !version.compatible && !m_showAllCheck->IsChecked() )
            continue;

        m_gridVersions->InsertRows( row );
        m_gridVersions->SetCellValue( row, 0, version.version );
        m_gridVersions->SetCellValue( row, 1, formatPackageSize( version.download_size ) );
        m_gridVersions->SetCellValue( row, 2, formatPackageSize( version.install_size ) );
        m_gridVersions->SetCellValue( row, 3, version.compatible ? wxString( wxS( "\u2714" ) ) : wxString() );
        m_gridVersions->SetCellAlignment( row, 3, wxALIGN_CENTER, wxALIGN_CENTER );
        m_gridVersions->SetCellValue( row, 4, PCM_STATUS_NAMES.at( version.status ) );

        // The installed version stands out in bold across all its columns.
        if( version.version == installed )
        {
            for( int col = 0; col < m_gridVersions->GetNumberCols(); ++col )
                m_gridVersions->SetCellFont( row, col, bold );
        }

        ++row;
    }

    // Done after filling, so the widths take the new cell texts into account.
    for( int col = 0; col < m_gridVersions->GetNumberCols(); ++col )
        m_gridVersions->SetColSize( col, m_gridVersions->GetVisibleWidth( col, true, true, false ) );

    if( m_gridVersions->GetNumberRows() > 0 )
    {
        // The installed version is preferred, then the tile's suggested one, then the first row.
        wxString wanted = aPackageData.current_version;

        if( wanted.IsEmpty() && m_selectedTile )
            wanted = m_selectedTile->GetSuggestedVersion();

        if( wanted.IsEmpty() )
        {
            m_gridVersions->SelectRow( 0 );
        }
        else
        {
            // If the wanted version is not among the rows, for instance because incompatible ones
            // are hidden, this loop selects nothing.
            for( int i = 0; i < m_gridVersions->GetNumberRows(); ++i )
            {
                if( m_gridVersions->GetCellValue( i, 0 ) == wanted )
                {
                    m_gridVersions->SelectRow( i );
                    m_gridVersions->SetGridCursor( i, 0 );
                    break;
                }
            }
        }
    }

    m_gridVersions->Thaw();
    // Has to follow the row selection, which decides both the label and the enabled state.
    updateVersionButtons();

    // Undoes the hiding done by clearPackageDetails; the scroller then measures its contents
    // again.
    m_metadataPage->Show();
    m_versionsArea->ShowItems( true );
    m_versionsArea->Layout();
    m_detailsScroller->FitInside();
}


// Empties and hides the pane but leaves m_selectedTile alone; callers reset it themselves.
void PANEL_PACKAGES_VIEW::clearPackageDetails()
{
    m_metadataPage->SetPage( wxEmptyString );
    m_metadataPage->Hide();
    m_versionsArea->ShowItems( false );
    m_detailsScroller->FitInside();

    m_gridVersions->Freeze();

    if( m_gridVersions->GetNumberRows() > 0 )
        m_gridVersions->DeleteRows( 0, m_gridVersions->GetNumberRows() );

    m_gridVersions->Thaw();
}


// Sizes the page in two passes, because the height of the text depends on the width it is wrapped
// to. The first pass applies the visible width, the second the height measured from it.
void PANEL_PACKAGES_VIEW::OnDetailsResized( wxSizeEvent& aEvent )
{
    wxSize size = QOPLATFORM::UI::GetClientSizeWithoutScrollbars( m_metadataPage->GetParent() );
    // A client width of 500 gives a page of 490; the clamp keeps a very narrow pane from producing
    // a negative size.
    size.x = std::max( size.x - 10, 0 );
    size.y = std::max( size.y, 0 );

    m_metadataPage->SetMinSize( size );
    m_metadataPage->SetMaxSize( size );
    m_metadataPage->SetSize( size );
    m_metadataPage->Layout();

    // With 800 pixels of laid-out text the page becomes 812 high. Without a parsed page, the
    // height of the visible area stays.
    if( wxHtmlContainerCell* content = m_metadataPage->GetInternalRepresentation() )
        size.y = content->GetHeight() + 12;

    m_metadataPage->SetMinSize( size );
    m_metadataPage->SetMaxSize( size );
    m_metadataPage->SetSize( size );
    m_metadataPage->Layout();

    Refresh();
}


void PANEL_PACKAGES_VIEW::OnMetadataLinkClicked( wxHtmlLinkEvent& aEvent )
{
    wxString href = aEvent.GetLinkInfo().GetHref();

    // Links with other schemes are ignored without a message.
    if( isBrowsableLink( href ) )
        LaunchBrowser( href );
}


void PANEL_PACKAGES_VIEW::OnMetadataMouseWheel( wxMouseEvent& aEvent )
{
    // The page is as tall as its content and has no scrollbar, so the wheel has to move the
    // scroller around it.
    m_detailsScroller->GetEventHandler()->ProcessEvent( aEvent );
}


// The event is not skipped, so the grid's own click handling does not run and the clicked row ends
// up as the only selected one.
void PANEL_PACKAGES_VIEW::OnVersionCellClick( wxGridEvent& aEvent )
{
    m_gridVersions->ClearSelection();
    m_gridVersions->SelectRow( aEvent.GetRow() );
    updateVersionButtons();
}


void PANEL_PACKAGES_VIEW::OnShowAllVersionsToggled( wxCommandEvent& aEvent )
{
    if( m_selectedTile )
    {
        wxMouseEvent dummy;
        // Selecting the tile again rebuilds the grid, which reads the check box while adding its
        // rows.
        m_selectedTile->OnTileClick( dummy );
    }

    updateVersionButtons();
}


bool PANEL_PACKAGES_VIEW::isVersionSelectionUnambiguous() const
{
    return m_gridVersions->GetNumberRows() == 1 || m_gridVersions->GetSelectedRows().size() == 1;
}


// Works out what the action button would do. Callers must have passed canRunVersionAction, which
// guarantees a selected tile and one clear version.
PCM_PACKAGE_ACTION PANEL_PACKAGES_VIEW::getAction() const
{
    wxASSERT_MSG( m_gridVersions->GetNumberRows() == 1 || m_gridVersions->GetSelectedRows().size() == 1,
                  wxS( "getAction() called with ambiguous version selection" ) );

    wxArrayInt selected = m_gridVersions->GetSelectedRows();
    // A grid with a single row counts as a clear choice even when that row is not selected, so row
    // 0 is used then.
    int        row = selected.size() == 1 ? selected[0] : 0;
    wxString   version = m_gridVersions->GetCellValue( row, 0 );

    const PACKAGE_VIEW_DATA& data = m_selectedTile->GetPackageData();

    // With 1.2.0 installed, choosing 1.2.0 means uninstall, while 1.3.0 or an older 1.1.0 both
    // mean update.
    if( data.state == PCM_STATE_INSTALLED || data.state == PCM_STATE_UPDATE_AVAILABLE )
        return version == data.current_version ? PCM_ACTION_UNINSTALL : PCM_ACTION_UPDATE;

    return PCM_ACTION_INSTALL;
}


bool PANEL_PACKAGES_VIEW::canRunVersionAction() const
{
    if( !m_selectedTile )
        return false;

    // While an operation on the package is pending, no second one may be requested.
    PCM_PACKAGE_STATE state = m_selectedTile->GetPackageData().state;

    if( state == PCM_STATE_PENDING_INSTALL || state == PCM_STATE_PENDING_UNINSTALL
        || state == PCM_STATE_PENDING_UPDATE )
    {
        return false;
    }

    return isVersionSelectionUnambiguous();
}


void PANEL_PACKAGES_VIEW::updateVersionButtons()
{
    // Downloading does not depend on the package state, so it stays available while an operation
    // is pending.
    m_downloadButton->Enable( m_selectedTile && isVersionSelectionUnambiguous() );

    if( canRunVersionAction() )
    {
        m_actionButton->Enable();

        switch( getAction() )
        {
        case PCM_ACTION_INSTALL:   m_actionButton->SetLabel( _( "Install" ) ); break;
        case PCM_ACTION_UNINSTALL: m_actionButton->SetLabel( _( "Uninstall" ) ); break;
        case PCM_ACTION_UPDATE:    m_actionButton->SetLabel( _( "Update" ) ); break;
        }
    }
    else
    {
        m_actionButton->Disable();
        m_actionButton->SetLabel( _( "Pending" ) );
    }
}


// Turns the chosen row into a request to the callback. An uninstall goes out at once with the
// installed version; install and update first find the version record and may ask for
// confirmation.
void PANEL_PACKAGES_VIEW::OnVersionActionClicked( wxCommandEvent& aEvent )
{
    if( !canRunVersionAction() )
    {
        ringBell();
        return;
    }

    PCM_PACKAGE_ACTION action = getAction();

    // A copy: the callback changes the tile's state and refreshes this pane.
    PACKAGE_VIEW_DATA data = m_selectedTile->GetPackageData();

    if( action == PCM_ACTION_UNINSTALL )
    {
        m_actionCallback( data, PCM_ACTION_UNINSTALL, data.current_version );
        return;
    }

    // getAction accepts an unselected single row, but the line below indexes the selection, so the
    // row is selected first.
    if( m_gridVersions->GetNumberRows() == 1 )
        m_gridVersions->SelectRow( 0 );

    wxString version = m_gridVersions->GetCellValue( m_gridVersions->GetSelectedRows()[0], 0 );

    // The result points into the local copy, so it stays valid while the message box is open.
    const PCM_PACKAGE_VERSION* found = findPackageVersion( data.package, version );

    if( !found )
    {
        wxFAIL_MSG( wxS( "Could not find package version" ) );
        return;
    }

    // Such a version can be chosen only while "Show all versions" is ticked; answering no sends no
    // request.
    if( !found->compatible )
    {
        int answer = wxMessageBox( _( "This package version is incompatible with your Nuv version or platform. "
                                      "Are you sure you want to install it anyway?" ),
                                   _( "Install package" ), wxICON_EXCLAMATION | wxYES_NO,
                                   wxGetTopLevelParent( this ) );

        if( answer == wxNO )
            return;
    }

    m_actionCallback( data, action, version );
}


// Saves the chosen version's archive to a file the user picks, then checks its digest. Nothing is
// written until a tile, a single version, an address, a digest and a path are all present.
void PANEL_PACKAGES_VIEW::OnDownloadVersionClicked( wxCommandEvent& aEvent )
{
    if( !m_selectedTile )
    {
        ringBell();
        return;
    }

    if( m_gridVersions->GetNumberRows() == 1 )
    {
        m_gridVersions->SelectRow( 0 );
    }
    else if( m_gridVersions->GetSelectedRows().size() != 1 )
    {
        // Reached with several rows and no single choice, and also with an empty grid.
        ringBell();
        return;
    }

    // The checks above leave exactly one selected row, so index 0 exists.
    wxString           versionText = m_gridVersions->GetCellValue( m_gridVersions->GetSelectedRows()[0], 0 );
    const PCM_PACKAGE& package = m_selectedTile->GetPackageData().package;

    const PCM_PACKAGE_VERSION* found = findPackageVersion( package, versionText );

    if( !found )
    {
        wxASSERT_MSG( found, wxS( "Could not find package version" ) );
        return;
    }

    // A copy: the message boxes below run the event loop.
    PCM_PACKAGE_VERSION version = *found;
    wxString            identifier = package.identifier;
    wxWindow*           topLevel = wxGetTopLevelParent( this );

    if( !version.download_url )
    {
        wxMessageBox( _( "Package download url is not specified" ), _( "Error downloading package" ),
                      wxICON_INFORMATION | wxOK, topLevel );
        return;
    }

    // An archive without a digest cannot be told apart from a tampered one.
    if( !version.download_sha256 )
    {
        wxMessageBox( _( "Package download checksum is not specified" ), _( "Error downloading package" ),
                      wxICON_INFORMATION | wxOK, topLevel );
        return;
    }

    PGM_BASE*       pgm = PgmOrNull();
    // Without a program object or its settings the dialog gets no starting folder, and the one
    // chosen is not remembered.
    ORVIL_SETTINGS* settings = pgm ? pgm->GetSettingsManager().GetAppSettings<ORVIL_SETTINGS>( "orvil" ) : nullptr;
    wxString        folder = settings ? settings->m_PcmLastDownloadDir : wxString();
    // Identifier "tool" and version "1.2.0" propose "tool_v1.2.0.zip".
    wxString        name = wxString::Format( wxS( "%s_v%s.zip" ), identifier, versionText );
    wxString        path;

    if( g_pcmSavePathQuestion )
    {
        path = g_pcmSavePathQuestion( topLevel, folder, name );
    }
    else
    {
        wxFileDialog dialog( topLevel, _( "Save Package" ), folder, name, wxS( "ZIP files (*.zip)|*.zip" ),
                             wxFD_SAVE | wxFD_OVERWRITE_PROMPT );
        QOPLATFORM::UI::EnableNonLocalFileChooser( &dialog );

        if( dialog.ShowModal() == wxID_OK )
            path = dialog.GetPath();
    }

    // An empty path means the user cancelled, so no file is created.
    if( path.IsEmpty() )
        return;

    // Stored before the download starts, so the folder is remembered even if the transfer fails.
    if( settings )
        settings->m_PcmLastDownloadDir = wxFileName( path ).GetPath();

    bool ok = false;

    {
        // Opening the file discards its earlier contents. The surrounding block ends the life of
        // the stream and the progress dialog before the file is removed or read again.
        std::ofstream out( path.utf8_string(), std::ios::binary | std::ios::trunc );

        WX_PROGRESS_REPORTER reporter( this, _( "Download Package" ), 1, wxPD_CAN_ABORT, true );
        ok = m_pcm->DownloadToStream( *version.download_url, &out, &reporter, PcmArchiveSizeLimit( version ),
                                      std::string() );
        // Closing flushes the buffered data, so the check below also catches a write that fails
        // only at this point, such as on a full disk.
        out.close();

        if( ok && !out.good() )
        {
            wxLogError( _( "Could not write the file '%s'." ), path );
            ok = false;
        }
    }

    // A failed or aborted transfer leaves no partial file behind.
    if( !ok )
    {
        if( wxFileExists( path ) )
            wxRemoveFile( path );

        return;
    }

    bool match = false;

    {
        std::ifstream in( path.utf8_string(), std::ios::binary );
        // A file that cannot be opened again counts as a mismatch. The digest is known to be
        // present from the check above, and the block closes the file before it may be removed,
        // which Windows requires.
        match = in && PLUGIN_CONTENT_MANAGER::CheckStreamHash( in, *version.download_sha256 );
    }

    if( !match )
    {
        // The archive stays on disk while the question is open and is removed only if the user
        // answers no.
        int answer = wxMessageBox( _( "Integrity of the downloaded package could not be verified, hash does not "
                                      "match. Are you sure you want to keep this file?" ),
                                   _( "Keep downloaded file" ), wxICON_EXCLAMATION | wxYES_NO, topLevel );

        if( answer == wxNO )
            wxRemoveFile( path );
    }
}
