/*
 * Edits a table of named paths and writes it back to the program's variable map on OK.
 * TransferDataToWindow() makes the rows from that map and from names found in library locations,
 * cell edits are checked as they happen, and TransferDataFromWindow() checks the rows again before
 * storing them. Both checks record a problem through setPendingError() instead of showing it, and
 * a later update event makes OnShowPendingError() report it and open the cell. A hidden flag
 * column marks externally defined rows, which the final check passes over and whose path edits
 * raise a warning.
 */
#include <dialogs/dialog_configure_paths.h>

#include <set>

#include <wx/msgdlg.h>
#include <wx/regex.h>
#include <wx/settings.h>
#include <wx/utils.h>

#include <bitmaps.h>
#include <common_settings.h>
#include <display_error.h>
#include <env_vars.h>
#include <grid_text_editors.h>
#include <grid_tricks.h>
#include <html_window.h>
#include <library_manager.h>
#include <pgm_base.h>
#include <qo_bitmap.h>
#include <qodialog.h>
#include <std_bitmap_button.h>
#include <validators/validators.h>
#include <wx_grid.h>

namespace
{
/// The variable of the open project's folder; never listed or defined here.
const wxString PROJECT_VAR_NAME = wxS( "QOPRJMOD" );
// Flagged rows are recognised by a non-empty cell, so the text itself is never compared.
const wxString EXTERNAL_FLAG = wxS( "external" );
} // namespace


const wxString DIALOG_CONFIGURE_PATHS::EXTERNAL_WARNING_KEY = wxS( "env_var_overwrite_warning" );


DIALOG_CONFIGURE_PATHS::DIALOG_CONFIGURE_PATHS( wxWindow* aParent ) :
        DIALOG_CONFIGURE_PATHS_BASE( aParent, wxID_ANY, _( "Configure Paths" ) ),
        m_pendingErrorGrid( nullptr ),
        m_pendingErrorRow( -1 ),
        m_pendingErrorCol( -1 ),
        m_helpPane( nullptr ),
        m_heightWithoutHelp( 400 ),
        m_gridTricks( nullptr )
{
    m_addButton->SetBitmap( QoBitmapBundle( BITMAPS::small_plus ) );
    m_deleteButton->SetBitmap( QoBitmapBundle( BITMAPS::small_trash ) );

    // The base form creates one blank row and two columns. The row is dropped so that loading
    // starts from an empty table, and the appended column gets index 2, which is FLAG_COL, and is
    // hidden by its zero width.
    m_varGrid->DeleteRows( 0, m_varGrid->GetNumberRows() );
    m_varGrid->AppendCols( 1 );
    m_varGrid->SetColSize( FLAG_COL, 0 );
    m_varGrid->UseNativeColHeader( true );

    wxGridCellAttr* attr = new wxGridCellAttr;
    // The editor receives the address of m_browseDir, which is still empty at this point;
    // TransferDataToWindow() fills it later. SetColAttr() takes over the attribute, so it is not
    // released here.
    attr->SetEditor( new GRID_CELL_PATH_EDITOR( this, m_varGrid, &m_browseDir ) );
    m_varGrid->SetColAttr( PATH_COL, attr );

    m_gridTricks = new GRID_TRICKS( m_varGrid );
    // A pushed handler has to be popped again before the grid is destroyed; the destructor does
    // this.
    m_varGrid->PushEventHandler( m_gridTricks );

    m_varGrid->SetSelectionMode( wxGrid::wxGridSelectRows );
    m_initialFocusTarget = m_varGrid;

    SetupStandardButtons();

    // The changing event comes before the grid stores the new text and can be vetoed, which the
    // checks rely on.
    m_varGrid->Bind( wxEVT_GRID_CELL_CHANGING, &DIALOG_CONFIGURE_PATHS::OnEnvVarCellChanging, this );

    // The grid writes the editor's own text after the checks have put the trimmed one in the cell.
    m_varGrid->Bind( wxEVT_GRID_CELL_CHANGED,
                     [this]( wxGridEvent& aEvent )
                     {
                         wxString text = m_varGrid->GetCellValue( aEvent.GetRow(), aEvent.GetCol() );
                         m_varGrid->SetCellValue( aEvent.GetRow(), aEvent.GetCol(),
                                                  text.Trim( true ).Trim( false ) );
                         aEvent.Skip();
                     } );

    m_varGrid->SetupColumnAutosizer( PATH_COL );
    GetSizer()->SetSizeHints( this );
    Centre( wxBOTH );
}


DIALOG_CONFIGURE_PATHS::~DIALOG_CONFIGURE_PATHS()
{
    // Passing true also deletes the handler, so m_gridTricks must not be deleted separately.
    m_varGrid->PopEventHandler( true );
    m_varGrid->Unbind( wxEVT_GRID_CELL_CHANGING, &DIALOG_CONFIGURE_PATHS::OnEnvVarCellChanging, this );
}


bool DIALOG_CONFIGURE_PATHS::TransferDataToWindow()
{
    if( !wxDialog::TransferDataToWindow() )
        return false;

    const ENV_VAR_MAP& envVars = Pgm().GetLocalEnvVariables();

    for( const auto& [name, value] : envVars )
    {
        AddEnvVarRow( name, value, Pgm().IsLocalEnvVarExternal( name ) );

        // The first value that is not empty and does not begin with a variable reference becomes
        // the browse folder. With "${BASE}/lib" followed by "/opt/lib", the second one is taken.
        if( m_browseDir.IsEmpty() && !value.StartsWith( wxS( "${" ) ) && !value.StartsWith( wxS( "$(" ) ) )
            m_browseDir = value;
    }

    // Names that library locations reference, in either bracket form.
    wxRegEx                 reference( wxS( ".*?(\\$\\{(.+?)\\})|(\\$\\((.+?)\\)).*?" ), wxRE_ADVANCED );
    // A set, so a name used by many library rows is listed once.
    std::set<wxString>      referenced;
    const LIBRARY_MANAGER&  libs = Pgm().GetLibraryManager();

    for( LIBRARY_TABLE_TYPE type : { LIBRARY_TABLE_TYPE::SYMBOL, LIBRARY_TABLE_TYPE::FOOTPRINT,
                                     LIBRARY_TABLE_TYPE::DESIGN_BLOCK } )
    {
        for( LIBRARY_TABLE_SCOPE scope : { LIBRARY_TABLE_SCOPE::GLOBAL, LIBRARY_TABLE_SCOPE::PROJECT } )
        {
            for( const LIBRARY_TABLE_ROW& row : libs.Rows( type, scope, true ) )
            {
                // Works on a copy, because the loop cuts each match out of the text to reach the
                // next one.
                wxString uri = row.uri;

                while( reference.Matches( uri ) )
                {
                    // Group 2 holds the name from the curly form and group 4 the one from the
                    // round form: "${LIBS}/a" fills group 2 with "LIBS", while "$(LIBS)/a" leaves
                    // it empty and fills group 4.
                    wxString name = reference.GetMatch( uri, 2 );

                    if( name.IsEmpty() )
                        name = reference.GetMatch( uri, 4 );

                    if( !name.IsEmpty() )
                        referenced.insert( name );

                    // A match that removes nothing would loop for ever.
                    if( !uri.Replace( reference.GetMatch( uri, 0 ), wxEmptyString ) )
                        break;
                }
            }
        }
    }

    for( const wxString& name : referenced )
    {
        // Names from the map already have a row, and a second one would compete with it when the
        // table is stored.
        if( envVars.count( name ) || name == PROJECT_VAR_NAME )
            continue;

        wxString value;
        // A referenced name that the process environment defines is shown with that value and
        // flagged as external. Otherwise its path stays empty, and OK is refused until the path is
        // filled in or the row is removed.
        bool     defined = wxGetEnv( name, &value );
        AddEnvVarRow( name, defined ? value : wxString(), defined );
    }

    return true;
}


// Appends one row without looking for an existing row of the same name, so callers that load
// variables must avoid duplicates themselves. The external state is kept twice: as a background
// colour set only here, and as the flag that the checks read.
void DIALOG_CONFIGURE_PATHS::AddEnvVarRow( const wxString& aName, const wxString& aPath, bool aExternal )
{
    int row = m_varGrid->GetNumberRows();
    m_varGrid->AppendRows( 1 );

    m_varGrid->SetCellValue( row, NAME_COL, aName );

    wxGridCellAttr*        nameAttr = m_varGrid->GetOrCreateCellAttr( row, NAME_COL );
    GRID_CELL_TEXT_EDITOR* nameEditor = new GRID_CELL_TEXT_EDITOR();
    nameEditor->SetValidator( ENV_VAR_NAME_VALIDATOR() );
    nameAttr->SetEditor( nameEditor );
    // Immutable names cannot be edited, and OnRemoveEnvVar() keeps their rows from being deleted;
    // their paths stay editable.
    nameAttr->SetReadOnly( ENV_VAR::IsEnvVarImmutable( aName ) );
    // GetOrCreateCellAttr() returns a counted reference, so it must be released once the attribute
    // is set up. The grid keeps its own.
    nameAttr->DecRef();

    m_varGrid->SetCellValue( row, PATH_COL, aPath );

    wxGridCellAttr* pathAttr = m_varGrid->GetOrCreateCellAttr( row, PATH_COL );
    pathAttr->SetBackgroundColour(
            wxSystemSettings::GetColour( aExternal ? wxSYS_COLOUR_MENU : wxSYS_COLOUR_LISTBOX ) );
    pathAttr->DecRef();

    m_varGrid->SetCellValue( row, FLAG_COL, aExternal ? EXTERNAL_FLAG : wxString() );
}


// Holds a single error, so a later call replaces one that has not been shown yet. A non-null grid
// is what marks an error as waiting.
void DIALOG_CONFIGURE_PATHS::setPendingError( const wxString& aText, wxGrid* aGrid, int aRow, int aCol )
{
    m_pendingErrorText = aText;
    m_pendingErrorGrid = aGrid;
    m_pendingErrorRow = aRow;
    m_pendingErrorCol = aCol;
}


// Checks the rows, stores them in the variable map and then drops the variables that no longer
// have a row. Returning false keeps the dialog open.
bool DIALOG_CONFIGURE_PATHS::TransferDataFromWindow()
{
    // Text in a cell editor that is still open has not reached the grid, so it is committed before
    // the cells are read.
    if( !m_varGrid->CommitPendingChanges() )
        return false;

    if( !wxDialog::TransferDataFromWindow() )
        return false;

    // Every row is checked before the map changes, so a refused OK leaves it as it was.
    for( int row = 0; row < m_varGrid->GetNumberRows(); ++row )
    {
        wxString name = m_varGrid->GetCellValue( row, NAME_COL );
        wxString path = m_varGrid->GetCellValue( row, PATH_COL );

        // Flagged rows are exempt from these checks, and a row with neither name nor path counts
        // as unused rather than wrong.
        if( !m_varGrid->GetCellValue( row, FLAG_COL ).IsEmpty() || ( name.IsEmpty() && path.IsEmpty() ) )
            continue;

        if( name.IsEmpty() )
        {
            setPendingError( _( "Environment variable name cannot be empty." ), m_varGrid, row, NAME_COL );
            return false;
        }

        if( path.IsEmpty() )
        {
            setPendingError( _( "Environment variable path cannot be empty." ), m_varGrid, row, PATH_COL );
            return false;
        }
    }

    ENV_VAR_MAP&       envVars = Pgm().GetLocalEnvVariables();
    std::set<wxString> names;

    for( int row = 0; row < m_varGrid->GetNumberRows(); ++row )
    {
        wxString name = m_varGrid->GetCellValue( row, NAME_COL );
        wxString path = m_varGrid->GetCellValue( row, PATH_COL );
        // Names of flagged rows are collected as well; otherwise the removal loop below would
        // erase their entries.
        names.insert( name );

        if( m_varGrid->GetCellValue( row, FLAG_COL ).IsEmpty() && name.IsEmpty() && path.IsEmpty() )
            continue;

        // If two rows carry the same name, the lower one wins.
        envVars[name] = path;
    }

    // Removes deleted and renamed variables. When A is renamed to B, B has been stored above, and
    // A is missing from the names and is erased here.
    for( auto it = envVars.begin(); it != envVars.end(); )
    {
        if( names.count( it->first ) )
        {
            ++it;
        }
        else
        {
            // Must come before the erase, which destroys the key that it reads.
            Pgm().SetLocalEnvVarExternal( it->first, false );
            it = envVars.erase( it );
        }
    }

    Pgm().SetLocalEnvVariables();
    return true;
}


// Checks a cell edit before the grid accepts it. The trimmed text is written to the cell straight
// away, so the old value is saved first for the comparison and for restoring a refused name.
void DIALOG_CONFIGURE_PATHS::OnEnvVarCellChanging( wxGridEvent& aEvent )
{
    wxGrid*  grid = dynamic_cast<wxGrid*>( aEvent.GetEventObject() );
    int      row = aEvent.GetRow();
    int      col = aEvent.GetCol();
    wxString text = aEvent.GetString();
    text.Trim( true ).Trim( false );

    if( !grid )
        return;

    wxString previous = grid->GetCellValue( row, col );
    grid->SetCellValue( row, col, text );

    if( text.IsEmpty() )
    {
        // The message is left for OnShowPendingError(), so no error box opens in the middle of the
        // grid's change event.
        setPendingError( col == NAME_COL ? _( "Environment variable name cannot be empty." )
                                         : _( "Environment variable path cannot be empty." ),
                         grid, row, col );
        aEvent.Veto();
    }

    if( grid != m_varGrid )
        return;

    if( col == PATH_COL )
    {
        COMMON_SETTINGS* settings = Pgm().GetCommonSettings();

        // The warning concerns only rows that are still flagged. It does not stop the edit, and it
        // stays away once the user has chosen not to see it again.
        if( !grid->GetCellValue( row, FLAG_COL ).IsEmpty() && settings
            && !settings->m_SuppressedPrompts.env_var_overwrite_warning )
        {
            QODIALOG dlg( this,
                          _( "This path was defined  externally to the running process and\n"
                             "will only be temporarily overwritten." ),
                          QODIALOG::KD_WARNING, wxEmptyString );
            dlg.SetExtendedMessage(
                    _( "The next time Nuv is launched, any paths that have already\n"
                       "been defined are honored and any settings defined in the path\n"
                       "configuration dialog are ignored.  If you did not intend for\n"
                       "this behavior, either rename any conflicting entries or remove\n"
                       "the external environment variable(s) from your system." ) );
            dlg.DoNotShowCheckbox( EXTERNAL_WARNING_KEY );
            dlg.ShowModal();

            if( dlg.DoNotShowAgain() )
                settings->m_SuppressedPrompts.env_var_overwrite_warning = true;
        }
    }
    else if( col == NAME_COL && text != previous )
    {
        if( text == PROJECT_VAR_NAME )
        {
            wxMessageBox( wxString::Format( _( "The name %s is reserved, and cannot be used." ), PROJECT_VAR_NAME ),
                          wxMessageBoxCaptionStr, wxOK | wxCENTRE, nullptr );
            // The veto only stops the grid from writing the new text. The cell already holds it
            // from above, so the old name has to be put back by hand.
            grid->SetCellValue( row, col, previous );
            aEvent.Veto();
        }
        else
        {
            // A renamed row no longer stands for the external variable.
            grid->SetCellValue( row, FLAG_COL, wxEmptyString );
        }
    }
}


// Runs on update events and returns at once unless an error is waiting. It then reports the error
// once and reopens the cell at fault for editing.
void DIALOG_CONFIGURE_PATHS::OnShowPendingError( wxUpdateUIEvent& aEvent )
{
    if( !m_pendingErrorGrid )
        return;

    // Cleared first: the message box below raises update events of its own.
    wxGrid* grid = m_pendingErrorGrid;
    m_pendingErrorGrid = nullptr;

    DisplayErrorMessage( this, m_pendingErrorText, wxEmptyString );

    grid->SetFocus();
    grid->MakeCellVisible( m_pendingErrorRow, m_pendingErrorCol );
    grid->SetGridCursor( m_pendingErrorRow, m_pendingErrorCol );
    grid->EnableCellEditControl( true );
    grid->ShowCellEditControl();
}


void DIALOG_CONFIGURE_PATHS::OnAddEnvVar( wxCommandEvent& aEvent )
{
    m_varGrid->OnAddRow(
            [&]() -> std::pair<int, int>
            {
                AddEnvVarRow( wxEmptyString, wxEmptyString, false );
                // The new row is always the last one: with three rows before the call, the result
                // is row 3 and the name column.
                return { m_varGrid->GetNumberRows() - 1, NAME_COL };
            } );
}


void DIALOG_CONFIGURE_PATHS::OnRemoveEnvVar( wxCommandEvent& aEvent )
{
    // The first callback decides whether a row may go, ringing the bell for an immutable name, and
    // the second removes a single row.
    m_varGrid->OnDeleteRows(
            [&]( int aRow )
            {
                if( ENV_VAR::IsEnvVarImmutable( m_varGrid->GetCellValue( aRow, NAME_COL ) ) )
                {
                    wxBell();
                    return false;
                }

                return true;
            },
            [&]( int aRow )
            {
                m_varGrid->DeleteRows( aRow, 1 );
            } );
}


// Toggles the help text. The pane is built on the first call and afterwards only shown or hidden,
// with the dialog height adjusted to match.
void DIALOG_CONFIGURE_PATHS::OnShowHelp( wxCommandEvent& aEvent )
{
    wxSizer* sizer = GetSizer();

    if( !m_helpPane )
    {
        m_helpPane = new HTML_WINDOW( this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxHW_SCROLLBAR_AUTO,
                                      wxS( "htmlWindow" ) );

        wxString page = _( "Enter the name and value for each environment variable.  Grey entries are names that "
                           "have been defined externally at the system or user level.  Environment variables "
                           "defined at the system or user level take precedence over the ones defined in this "
                           "table.  This means the values in this table are ignored." );
        page << wxS( "<br><br><b>" );
        page << _( "To ensure environment variable names are valid on all platforms, the name field will only "
                   "accept upper case letters, digits, and the underscore characters." );
        page << wxS( "</b>" );

        for( const wxString& name : ENV_VAR::GetPredefinedEnvVars() )
        {
            page << wxS( "<br><br><b>" ) << name << wxS( "</b>" );

            wxString help = ENV_VAR::LookUpEnvVarHelp( name );

            if( !help.IsEmpty() )
                page << wxS( ": " ) << help;
        }

        m_helpPane->SetPage( page );
        m_helpPane->Show( false );
        // Inserted ahead of the sizer's last item, so that the help appears above whatever closes
        // the dialog's layout, the button row in the base form.
        sizer->Insert( sizer->GetItemCount() - 1, m_helpPane, 1, wxEXPAND | wxALL, 10 );
    }

    if( m_helpPane->IsShown() )
    {
        m_helpPane->Show( false );
        SetClientSize( wxSize( GetClientSize().x, m_heightWithoutHelp ) );
    }
    else
    {
        m_helpPane->Show( true );
        // Remembered on each showing, so hiding the help returns to the height the user had at
        // that moment.
        m_heightWithoutHelp = GetClientSize().y;

        int textHeight = GetTextExtent( wxS( "T" ) ).y;

        // A dialog at least 40 text lines high has room enough and keeps its size. With 15-pixel
        // lines the limit is 600: a height of 450 grows to 750, while 620 stays.
        if( GetClientSize().y < 40 * textHeight )
            SetClientSize( wxSize( GetClientSize().x, m_heightWithoutHelp + 20 * textHeight ) );
    }

    Layout();
}


int ShowConfigurePathsDialog( wxWindow* aParent )
{
    DIALOG_CONFIGURE_PATHS dlg( aParent );
    return dlg.ShowModal();
}
