/*
 * Lets the user edit hotkeys in a working copy and commits them only when the page is accepted.
 * TransferDataToWindow fills m_hotkeyStore from m_actions and builds the tree from it; filtering,
 * importing and resetting then work on the store and the tree. TransferDataFromWindow passes the
 * edits to the actions and afterwards writes the user's hotkey file. Import and the optional table
 * dump share chooseFile, which can be answered by an injected chooser instead of the toolkit's
 * dialog.
 */
#include <preferences/panel_hotkeys_editor.h>

#include <sys/stat.h>

#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/srchctrl.h>
#include <wx/sizer.h>
#include <wx/wfstream.h>
#include <wx/txtstrm.h>

#include <advanced_config.h>
#include <dialogs/paged_dialog.h>
#include <eda_base_frame.h>
#include <file_ext.h>
#include <hotkeys/widget_hotkey_list.h>
#include <hotkeys_basic.h>
#include <paths.h>
#include <qoui.h>
#include <tool/tool_action.h>
#include <widgets/button_row_panel.h>


namespace
{
/// Whether the hotkey table may be written to aFile: its folder and, when it exists, the file
/// must be writable, and must not have lost every write permission bit (which root would ignore).
bool hotkeyTableTargetWritable( const wxFileName& aFile )
{
    // The mask 0222 covers the write bits of owner, group and others. Mode 0444 gives 0 and is
    // refused, while 0644 gives 0200 and passes. A path that cannot be examined with stat counts
    // as not writable.
    auto grantsWrite = []( const wxString& aPath )
    {
        struct stat info;
        return ::stat( aPath.fn_str(), &info ) == 0 && ( info.st_mode & 0222 ) != 0;
    };

    wxString folder = aFile.GetPath();

    // The folder is checked even when the file already exists, so a writable file in a read-only
    // folder is still refused.
    if( !wxFileName::IsDirWritable( folder ) || !grantsWrite( folder ) )
        return false;

    // A file that does not exist yet is acceptable, because the folder check above already covers
    // creating it.
    if( aFile.FileExists() && ( !aFile.IsFileWritable() || !grantsWrite( aFile.GetFullPath() ) ) )
        return false;

    return true;
}
} // namespace


PANEL_HOTKEYS_EDITOR::PANEL_HOTKEYS_EDITOR( EDA_BASE_FRAME* aFrame, wxWindow* aParent, bool aReadOnly ) :
        RESETTABLE_PANEL( aParent, wxID_ANY, wxDefaultPosition, wxDefaultSize ),
        m_frame( aFrame )
{
    wxBoxSizer* mainSizer = new wxBoxSizer( wxVERTICAL );
    wxBoxSizer* bMargins = new wxBoxSizer( wxVERTICAL );

    m_filterSearch = new wxSearchCtrl( this, wxID_ANY );
    m_filterSearch->ShowSearchButton( false );
    m_filterSearch->ShowCancelButton( true );
    m_filterSearch->SetDescriptiveText( _( "Type filter text" ) );
    m_filterSearch->SetMinSize( wxSize( -1, GetTextExtent( wxS( "qb" ) ).y + 10 ) );
    bMargins->Add( m_filterSearch, 0, wxEXPAND | wxTOP | wxRIGHT, 5 );

    // The list works on m_hotkeyStore, which is still empty here; the rows appear once the creator
    // has filled m_actions and TransferDataToWindow runs.
    m_hotkeyListCtrl = new WIDGET_HOTKEY_LIST( this, m_hotkeyStore, aReadOnly );
    bMargins->Add( m_hotkeyListCtrl, 1, wxEXPAND | wxTOP | wxRIGHT, 5 );

    m_buttonRowSizer = new wxBoxSizer( wxHORIZONTAL );
    installButtons( m_buttonRowSizer );
    bMargins->Add( m_buttonRowSizer, 0, wxEXPAND, 5 );

    mainSizer->Add( bMargins, 1, wxEXPAND, 0 );
    SetSizer( mainSizer );
    Layout();
    mainSizer->Fit( this );

    m_filterSearch->Bind( wxEVT_COMMAND_TEXT_UPDATED, &PANEL_HOTKEYS_EDITOR::onFilterText, this );
}


PANEL_HOTKEYS_EDITOR::~PANEL_HOTKEYS_EDITOR()
{
    // The arguments must match those of the Bind call in the constructor for the handler to be
    // found. The search control still exists here, since child windows are destroyed later by the
    // wxWindow base class.
    m_filterSearch->Unbind( wxEVT_COMMAND_TEXT_UPDATED, &PANEL_HOTKEYS_EDITOR::onFilterText, this );
}


wxString PANEL_HOTKEYS_EDITOR::GetResetTooltip() const
{
    return _( "Reset all hotkeys to the built-in Orvil defaults" );
}


void PANEL_HOTKEYS_EDITOR::installButtons( wxSizer* aSizer )
{
    std::vector<BUTTON_ROW_ITEM> left = {
        { wxID_RESET, _( "Undo All Changes" ), _( "Undo all changes made so far in this dialog" ),
          [this]( wxCommandEvent& )
          {
              // Passing false goes back to the keys in force before editing, whereas ResetPanel
              // passes true to get the built-in defaults.
              m_hotkeyListCtrl->ResetHotkeys( false );
          } },
        { wxID_ANY, _( "Import Hotkeys..." ),
          _( "Import hotkey definitions from an external file, replacing the current values" ),
          [this]( wxCommandEvent& )
          {
              importHotkeyFile();
          } },
    };

    std::vector<BUTTON_ROW_ITEM> right;

    // The dump button exists only when the advanced configuration enables it; otherwise the
    // right-hand group stays empty.
    if( ADVANCED_CFG::GetCfg().m_EnableHotkeyDump )
    {
        right.push_back( { wxID_ANY, wxS( "Dump Hotkeys" ), wxEmptyString,
                           [this]( wxCommandEvent& )
                           {
                               writeHotkeyTable();
                           } } );
    }

    BUTTON_ROW_PANEL* row = new BUTTON_ROW_PANEL( this, left, right );
    aSizer->Add( row, 1, wxEXPAND | wxALL, QOUI::GetStdMargin() );
}


bool PANEL_HOTKEYS_EDITOR::TransferDataToWindow()
{
    // The store is rebuilt from the actions each time, so edits that were not committed are
    // dropped here.
    m_hotkeyStore.Init( m_actions, true );

    if( !m_hotkeyListCtrl->LoadHotkeysIntoTree() )
        return false;

    // Loading rebuilds the tree without regard to the search box, so text still standing there has
    // to be applied again.
    if( !m_filterSearch->GetValue().IsEmpty() )
        m_hotkeyListCtrl->FilterCommands( m_filterSearch->GetValue() );

    return true;
}


bool PANEL_HOTKEYS_EDITOR::TransferDataFromWindow()
{
    // The edits must reach the actions first, because WriteHotkeyFile takes its keys from
    // m_actions.
    if( !m_hotkeyListCtrl->StoreEditedHotkeys() )
        return false;

    // Only a return value of 1 counts as success; any other value keeps the page from being
    // accepted.
    if( WriteHotkeyFile( m_actions ) != 1 )
    {
        // The keys are set, but would be lost at the next start: say so and keep the dialog open.
        wxString path = wxFileName( PATHS::GetUserSettingsPath(), wxS( "user" ),
                                    wxString::FromUTF8( FILEEXT::HotkeyFileExtension ) )
                                .GetFullPath();
        wxString message = wxString::Format( _( "Could not write the hotkey file '%s'." ), path );

        // Outside a paged dialog there is nowhere to show the message, but the method still
        // returns false.
        if( PAGED_DIALOG* dialog = PAGED_DIALOG::GetDialog( this ) )
            dialog->ReportPageError( message, this );

        return false;
    }

    return true;
}


void PANEL_HOTKEYS_EDITOR::ResetPanel()
{
    m_hotkeyListCtrl->ResetHotkeys( true );
}


void PANEL_HOTKEYS_EDITOR::onFilterText( wxCommandEvent& aEvent )
{
    m_hotkeyListCtrl->FilterCommands( aEvent.GetString() );
}


wxString PANEL_HOTKEYS_EDITOR::chooseFile( const wxString& aCaption, const wxString& aExtension,
                                           const wxString& aWildcard, int aStyle )
{
    // Without a frame the folder is empty, which leaves the starting place to the chooser.
    wxString folder = m_frame ? m_frame->m_lastFolder : wxString();

    // An injected chooser replaces the dialog completely and gets the same folder, filter and
    // parent window. Both ways return an empty path on cancel, which the callers test for.
    if( m_fileChooser )
        return m_fileChooser( aCaption, folder, aExtension, aWildcard, aStyle, wxGetTopLevelParent( this ) );

    return wxFileSelector( aCaption, folder, wxEmptyString, aExtension, aWildcard, aStyle,
                           wxGetTopLevelParent( this ) );
}


void PANEL_HOTKEYS_EDITOR::importHotkeyFile()
{
    wxString path = chooseFile( _( "Import Hotkeys File:" ), wxString::FromUTF8( FILEEXT::HotkeyFileExtension ),
                                wxString::FromUTF8( FILEEXT::HotkeyFileWildcard() ), wxFD_OPEN );

    if( path.IsEmpty() )
        return;

    // Maps an action name to its pair of keys, the primary one first and the alternative second.
    std::map<std::string, std::pair<int, int>> importedKeys;
    ReadHotkeyFile( path, importedKeys );

    // Remembered only after a file was chosen, so cancelling leaves the frame's last folder as it
    // was.
    if( m_frame )
        m_frame->m_lastFolder = wxFileName( path ).GetPath( wxPATH_GET_VOLUME );

    for( HOTKEY_SECTION& section : m_hotkeyStore.GetSections() )
    {
        for( HOTKEY_ENTRY& entry : section.m_entries )
        {
            // front() on an empty vector is undefined behaviour, so entries without actions are
            // passed over.
            if( entry.m_actions.empty() )
                continue;

            // An entry may stand for several actions; the name of the first one alone decides
            // which imported keys it gets.
            auto it = importedKeys.find( entry.m_actions.front()->GetName() );

            if( it != importedKeys.end() )
            {
                // Only the edit fields change here. The actions keep their current keys until
                // TransferDataFromWindow runs, so an import can still be cancelled with the
                // dialog. Entries whose name is absent from the file keep the keys they had.
                entry.m_editKey = it->second.first;
                entry.m_editKeyAlt = it->second.second;
            }
        }
    }

    // The tree does not follow changes made directly in the store, so it is loaded again.
    m_hotkeyListCtrl->LoadHotkeysIntoTree();
}


void PANEL_HOTKEYS_EDITOR::writeHotkeyTable()
{
    wxString path = chooseFile( wxS( "Hotkeys File" ), wxString::FromUTF8( FILEEXT::TextFileExtension ),
                                wxString::FromUTF8( FILEEXT::TextFileWildcard() ), wxFD_SAVE );

    if( path.IsEmpty() )
        return;

    wxFileName fileName( path );

    // This test has to come before the stream is constructed, because opening it creates the file
    // or truncates an existing one.
    if( !hotkeyTableTargetWritable( fileName ) )
        return;

    // Silences wxWidgets log messages until the function returns, so a failed open or write brings
    // up no error box.
    wxLogNull          quiet;
    wxFileOutputStream stream( path );

    if( !stream.IsOk() )
        return;

    // Writes UTF-8 and turns each "\n" into the line ending of the platform, so the text below can
    // use "\n" throughout.
    wxTextOutputStream out( stream, wxEOL_NATIVE, wxConvUTF8 );

    auto line = [&out]( const wxString& aText )
    {
        out.WriteString( aText + wxS( "\n" ) );
    };

    for( HOTKEY_SECTION& section : m_hotkeyStore.GetSections() )
    {
        line( wxS( "=== " ) + section.m_title );
        line( wxEmptyString );
        // Each section becomes an AsciiDoc table with a header row and three columns; the "|==="
        // lines open and close it.
        line( wxS( "[width=\"100%\",options=\"header\",cols=\"20%,15%,65%\"]" ) );
        line( wxS( "|===" ) );
        line( _( "| Action | Default Hotkey | Description" ) );

        for( const HOTKEY_ENTRY& entry : section.m_entries )
        {
            // An entry without actions still gets a row, with its name and description left blank,
            // so that the three cells per row stay in step.
            const TOOL_ACTION* action = entry.m_actions.empty() ? nullptr : entry.m_actions.front();

            line( wxS( "| " ) + ( action ? action->GetFriendlyName() : wxString() ) );

            // The key comes from the edit field, so uncommitted edits appear in the table. Zero or
            // a negative code gives an empty cell instead of a kbd macro.
            if( entry.m_editKey > 0 )
                line( wxS( "  | kbd:[" ) + KeyCodeToText( entry.m_editKey ) + wxS( "]" ) );
            else
                line( wxS( "  |" ) );

            line( wxS( "  | " ) + ( action ? action->GetDescription() : wxString() ) );
        }

        line( wxS( "|===" ) );
        line( wxEmptyString );
    }

    // The text layer is flushed before the file stream under it is closed.
    out.Flush();
    stream.Close();
}
