/*
 * Drives the path configuration dialog without a user: a subclass opens up its grid and event
 * handlers, modal hooks answer the message boxes and folder choosers, and a fixture replaces the
 * process-wide variable map with the test's own. A test fills the map and, where it needs them,
 * the library table rows, then builds the dialog, loads the grid with TransferDataToWindow, edits
 * cells and stores them with TransferDataFromWindow. The map, the common settings and the library
 * rows are global, so the fixture saves or clears them around each test.
 */
#include <vector>

#include <gtest/gtest.h>
#include <wx/dirdlg.h>
#include <wx/richmsgdlg.h>
#include <wx/textctrl.h>

#include <common_settings.h>
#include <dialogs/dialog_configure_paths.h>
#include <env_vars.h>
#include <grid_text_editors.h>
#include <library_manager.h>
#include <pgm_base.h>
#include <qodialog.h>
#include <wx_grid.h>

#include "modal_capture.h"
#include "test_env.h"

namespace
{
/// Reaches the dialog's grid and handlers.
class PATHS_DIALOG : public DIALOG_CONFIGURE_PATHS
{
public:
    using DIALOG_CONFIGURE_PATHS::DIALOG_CONFIGURE_PATHS;

    WX_GRID* Grid() { return m_varGrid; }

    // Reads name, path and flag of each row in that fixed order, so a test can compare the whole
    // grid with one ROWS literal. An empty grid gives an empty vector.
    std::vector<std::vector<wxString>> Rows()
    {
        std::vector<std::vector<wxString>> rows;

        for( int row = 0; row < m_varGrid->GetNumberRows(); ++row )
            rows.push_back( { m_varGrid->GetCellValue( row, NAME_COL ), m_varGrid->GetCellValue( row, PATH_COL ),
                              m_varGrid->GetCellValue( row, FLAG_COL ) } );

        return rows;
    }

    /// Edits one cell as the grid would; false when the edit was vetoed.
    bool Edit( int aRow, int aCol, const wxString& aText )
    {
        // The changing event carries the proposed text while the cell still holds the old one, so
        // the handler can compare the two or veto. It is called directly, without an open editor.
        wxGridEvent event( m_varGrid->GetId(), wxEVT_GRID_CELL_CHANGING, m_varGrid, aRow, aCol );
        event.SetString( aText );
        OnEnvVarCellChanging( event );

        // Both ends are trimmed before the text is stored, so " NEW " reaches the cell as "NEW".
        // After a veto the cell keeps its old text.
        if( event.IsAllowed() )
            m_varGrid->SetCellValue( aRow, aCol, aText.Strip( wxString::both ) );

        return event.IsAllowed();
    }

    // A refused OK or path edit leaves its error pending, and this update handler is what shows
    // it. The tests call it by hand instead of waiting for an idle event.
    void ShowPendingError()
    {
        wxUpdateUIEvent event;
        OnShowPendingError( event );
    }

    // The row is selected first because the command event carries no row number.
    void Remove( int aRow )
    {
        m_varGrid->SelectRow( aRow );
        wxCommandEvent event;
        OnRemoveEnvVar( event );
    }

    // Callers follow this with DisableCellEditControl, so that no cell editor is open when they
    // write to other cells.
    void Add()
    {
        wxCommandEvent event;
        OnAddEnvVar( event );
    }

    void Help()
    {
        wxCommandEvent event;
        OnShowHelp( event );
    }

    // Refers to the dialog's own member, so each call gives the folder stored there at that
    // moment, such as the one a browse has just chosen.
    const wxString& BrowseDir() const { return m_browseDir; }

    /// Opens the editor of a cell and returns its text control.
    wxTextCtrl* OpenEditor( int aRow, int aCol )
    {
        // The grid edits the cell under its cursor, so the cursor has to be moved before the edit
        // control is enabled.
        m_varGrid->SetGridCursor( aRow, aCol );
        m_varGrid->EnableCellEditControl();

        wxGridCellEditor* editor = m_varGrid->GetCellEditor( aRow, aCol );
        wxTextCtrl*       text = dynamic_cast<wxTextCtrl*>( editor->GetControl() );
        // GetCellEditor adds a reference for the caller, which is released here. The text control
        // stays usable because the grid holds its own reference to the editor.
        editor->DecRef();
        return text;
    }

    /// Types into the open editor: each key goes through the control's handlers, and one that
    /// none of them takes is inserted as the native control would.
    static void Type( wxTextCtrl* aText, const char* aKeys )
    {
        for( const char* key = aKeys; *key; ++key )
        {
            wxKeyEvent event( wxEVT_CHAR );
            event.m_keyCode = *key;
            event.m_uniChar = *key;
            event.SetEventObject( aText );
            event.SetId( aText->GetId() );

            // A true result means that a handler took the key, either to refuse it or to insert
            // something in its place. Inserting it here as well would undo the filtering under
            // test.
            if( !aText->GetEventHandler()->ProcessEvent( event ) )
            {
                aText->MarkDirty();
                aText->WriteText( wxString( wxUniChar( *key ) ) );
            }
        }
    }
};


/// Answers folder choosers: with OK and aChoice when one is given, else with Cancel.
class FOLDER_CHOOSER : public wxModalDialogHook
{
public:
    // Registration lasts as long as the object, so a chooser is answered only while a
    // FOLDER_CHOOSER is in scope.
    explicit FOLDER_CHOOSER( const wxString& aChoice = wxEmptyString ) : m_choice( aChoice ) { Register(); }
    ~FOLDER_CHOOSER() override { Unregister(); }

    int m_asked = 0;

protected:
    // An answer other than wxID_NONE makes ShowModal return it at once, without showing a window
    // that would wait for a user.
    int Enter( wxDialog* aDialog ) override
    {
        // Other kinds of dialog, and choosers met without a choice, are cancelled before the
        // counter is reached. m_asked therefore counts only the choosers answered with OK.
        wxDirDialog* dir = dynamic_cast<wxDirDialog*>( aDialog );

        if( !dir || m_choice.IsEmpty() )
            return wxID_CANCEL;

        ++m_asked;
        // The qualified name calls the base class version, which just stores the path, instead of
        // the platform's override. The caller then finds the choice through GetPath as after a
        // real selection.
        dir->wxDirDialogBase::SetPath( m_choice );
        return wxID_OK;
    }

    void Exit( wxDialog* ) override {}

private:
    wxString m_choice;
};


/// Answers message boxes with OK, ticking their do-not-show box when asked to.
class TICKING_CAPTURE : public MODAL_CAPTURE
{
public:
    bool m_tick = false;

protected:
    int Enter( wxDialog* aDialog ) override
    {
        // The tick has to be set before the base class answers, because the code that opened the
        // box reads it once ShowModal has returned. ShowCheckBox sets label and state together, so
        // the present label is passed back unchanged.
        if( wxRichMessageDialog* box = dynamic_cast<wxRichMessageDialog*>( aDialog ); box && m_tick )
            box->ShowCheckBox( box->GetCheckBoxText(), true );

        return MODAL_CAPTURE::Enter( aDialog );
    }
};


// Gives each test an empty variable map with the overwrite warning switched on, and puts the saved
// state back afterwards.
class GuiConfigurePaths : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The members are values, so these copies keep their content when the live map is cleared
        // below.
        m_savedVars = Pgm().GetLocalEnvVariables();
        m_savedStored = Pgm().GetCommonSettings()->m_Env.vars;
        m_savedWarning = Pgm().GetCommonSettings()->m_SuppressedPrompts.env_var_overwrite_warning;
        Pgm().GetLocalEnvVariables().clear();
        // A warning suppressed earlier in the run would otherwise stay silent and spoil the
        // message counts.
        Pgm().GetCommonSettings()->m_SuppressedPrompts.env_var_overwrite_warning = false;
        QODIALOG::ClearDoNotShowAgainDialogs();
    }

    void TearDown() override
    {
        // Three table types in two scopes make six row sets, all emptied here. Rows left behind
        // would add the variables they mention to the grid of the next dialog.
        for( auto type : { LIBRARY_TABLE_TYPE::SYMBOL, LIBRARY_TABLE_TYPE::FOOTPRINT, LIBRARY_TABLE_TYPE::DESIGN_BLOCK } )
        {
            for( auto scope : { LIBRARY_TABLE_SCOPE::GLOBAL, LIBRARY_TABLE_SCOPE::PROJECT } )
                Pgm().GetLibraryManager().SetRows( type, scope, {} );
        }

        // The flag is cleared by name whichever test ran, and before the saved map goes back, so
        // whatever the call changes in the test's map is replaced by the restore.
        Pgm().SetLocalEnvVarExternal( wxS( "EXT_LIBS" ), false );
        Pgm().GetLocalEnvVariables() = m_savedVars;
        Pgm().GetCommonSettings()->m_Env.vars = m_savedStored;
        Pgm().GetCommonSettings()->m_SuppressedPrompts.env_var_overwrite_warning = m_savedWarning;
        QODIALOG::ClearDoNotShowAgainDialogs();
    }

    ENV_VAR_MAP                  m_savedVars;
    std::map<wxString, wxString> m_savedStored;
    bool                         m_savedWarning = false;
};

using ROWS = std::vector<std::vector<wxString>>;
} // namespace


// Four grid rows come out of two map entries and three library rows. MISSING_LIB is mentioned
// twice, in both reference styles, but listed once; ALPHA is in the map already and is not
// repeated; QOPRJMOD gets no row, and neither does OTHER, which only a map value mentions.
TEST_F( GuiConfigurePaths, ListsTheMapThenLibraryReferencesAndRefusesAnUndefinedOneWithoutChangingTheMap )
{
    // ZED is given first, yet ALPHA is expected on row 0, since the map's part of the grid is in
    // name order.
    Pgm().GetLocalEnvVariables() = { { wxS( "ZED" ), wxS( "${OTHER}/z" ) }, { wxS( "ALPHA" ), wxS( "/a" ) } };
    Pgm().GetLibraryManager().SetRows( LIBRARY_TABLE_TYPE::FOOTPRINT, LIBRARY_TABLE_SCOPE::PROJECT,
                                       { { wxS( "x" ), wxS( "${MISSING_LIB}/a/$(MISSING_LIB)/${QOPRJMOD}" ) },
                                         { wxS( "y" ), wxS( "$(ENV_LIB)/y" ) },
                                         { wxS( "z" ), wxS( "${ALPHA}/z" ) } } );
    // ENV_LIB takes its path from the process environment, which gives its row the text
    // "/from/env" and the flag "external". MISSING_LIB has no value there either, so its path
    // stays empty. Both must be arranged before the dialog loads.
    SCOPED_ENV env( wxS( "ENV_LIB" ), wxS( "/from/env" ) );
    SCOPED_ENV unset( wxS( "MISSING_LIB" ) );

    PATHS_DIALOG dlg( nullptr );
    ASSERT_TRUE( dlg.TransferDataToWindow() );

    EXPECT_EQ( dlg.Rows(), ( ROWS{ { wxS( "ALPHA" ), wxS( "/a" ), wxS( "" ) },
                                   { wxS( "ZED" ), wxS( "${OTHER}/z" ), wxS( "" ) },
                                   { wxS( "ENV_LIB" ), wxS( "/from/env" ), wxS( "external" ) },
                                   { wxS( "MISSING_LIB" ), wxS( "" ), wxS( "" ) } } ) );

    // The defined-nowhere row stops OK, and the rows above it are not written.
    dlg.Edit( 0, DIALOG_CONFIGURE_PATHS::PATH_COL, wxS( "/changed" ) );
    EXPECT_FALSE( dlg.TransferDataFromWindow() );
    EXPECT_EQ( Pgm().GetLocalEnvVariables().at( wxS( "ALPHA" ) ), wxS( "/a" ) );

    // The capture begins after the refused OK, so the single message it records comes from the
    // pending-error handler.
    MODAL_CAPTURE capture;
    dlg.ShowPendingError();
    ASSERT_EQ( capture.Messages().size(), 1u );
    EXPECT_EQ( capture.Messages()[0].message, wxS( "Environment variable path cannot be empty." ) );
    // The cursor is taken to the offending cell, here the path of MISSING_LIB on row 3. Any editor
    // opened there is closed before the dialog goes away.
    EXPECT_EQ( dlg.Grid()->GetGridCursorRow(), 3 );
    EXPECT_EQ( dlg.Grid()->GetGridCursorCol(), (int) DIALOG_CONFIGURE_PATHS::PATH_COL );
    dlg.Grid()->DisableCellEditControl();
}


// Runs two dialogs in turn on the same global map, so the second one loads what the first one
// stored.
TEST_F( GuiConfigurePaths, SavingRenamesDuplicatesDeletionsAndImmutableRows )
{
    // Asking for the versioned name keeps the test independent of the version number. The dialog
    // refuses to remove a row with this name.
    const wxString immutable = ENV_VAR::GetVersionedEnvVarName( wxS( "TEMPLATE_DIR" ) );
    // The row numbers below rely on OLD sorting before the versioned name: OLD is row 0, the
    // immutable variable row 1, and the first added row is row 2.
    Pgm().GetLocalEnvVariables() = { { wxS( "OLD" ), wxS( "/o" ) }, { immutable, wxS( "/t" ) } };

    {
        PATHS_DIALOG dlg( nullptr );
        ASSERT_TRUE( dlg.TransferDataToWindow() );
        EXPECT_TRUE( dlg.Edit( 0, DIALOG_CONFIGURE_PATHS::NAME_COL, wxS( " NEW " ) ) );

        dlg.Add();
        dlg.Grid()->DisableCellEditControl();
        // Two rows now carry the name NEW, row 0 with "/o" and row 2 with "/lower". The lower one
        // wins on saving, and OLD vanishes from the map because its row was renamed. SetCellValue
        // writes straight into the cell, past the changing handler.
        dlg.Grid()->SetCellValue( 2, DIALOG_CONFIGURE_PATHS::NAME_COL, wxS( "NEW" ) );
        dlg.Grid()->SetCellValue( 2, DIALOG_CONFIGURE_PATHS::PATH_COL, wxS( "/lower" ) );
        dlg.Add();  // left empty: ignored
        dlg.Grid()->DisableCellEditControl();

        ASSERT_TRUE( dlg.TransferDataFromWindow() );
        EXPECT_EQ( Pgm().GetLocalEnvVariables(), ( ENV_VAR_MAP{ { wxS( "NEW" ), wxS( "/lower" ) }, { immutable, wxS( "/t" ) } } ) );
    }

    {
        PATHS_DIALOG dlg( nullptr );
        ASSERT_TRUE( dlg.TransferDataToWindow() );

        // Counting down keeps the numbers of the rows still to be visited unchanged when one is
        // removed.
        for( int row = dlg.Grid()->GetNumberRows() - 1; row >= 0; --row )
            dlg.Remove( row );

        // The immutable row stays; deleting it only rings.
        EXPECT_EQ( dlg.Rows(), ( ROWS{ { immutable, wxS( "/t" ), wxS( "" ) } } ) );
        // The grid's own DeleteRows goes past the dialog's check for immutable names. With no row
        // left, OK stores an empty map, which shows that saving replaces the map and does not
        // merge into it.
        dlg.Grid()->DeleteRows( 0, 1 );
        ASSERT_TRUE( dlg.TransferDataFromWindow() );
        EXPECT_TRUE( Pgm().GetLocalEnvVariables().empty() );
    }
}


TEST_F( GuiConfigurePaths, CellEditsCheckNamesAndWarnAboutExternalPaths )
{
    Pgm().GetLocalEnvVariables() = { { wxS( "EXT_LIBS" ), wxS( "/e" ) }, { wxS( "MINE" ), wxS( "/m" ) } };
    // The flag has to be set before loading, because TransferDataToWindow fills the flag column.
    Pgm().SetLocalEnvVarExternal( wxS( "EXT_LIBS" ), true );

    PATHS_DIALOG dlg( nullptr );
    ASSERT_TRUE( dlg.TransferDataToWindow() );
    EXPECT_EQ( dlg.Rows()[0][2], wxS( "external" ) );

    {
        MODAL_CAPTURE capture;
        // The refusal is a veto, so Edit never writes the reserved name and MINE is still in the
        // cell afterwards.
        EXPECT_FALSE( dlg.Edit( 1, DIALOG_CONFIGURE_PATHS::NAME_COL, wxS( "QOPRJMOD" ) ) );
        ASSERT_EQ( capture.Messages().size(), 1u );
        EXPECT_EQ( capture.Messages()[0].message, wxS( "The name QOPRJMOD is reserved, and cannot be used." ) );
        EXPECT_EQ( dlg.Grid()->GetCellValue( 1, DIALOG_CONFIGURE_PATHS::NAME_COL ), wxS( "MINE" ) );
    }

    {
        // The first edit shows the warning and ticks its box, which sets the suppression flag in
        // the common settings. The second edit is allowed without a box, so the count stays at 1.
        TICKING_CAPTURE capture;
        capture.m_tick = true;
        EXPECT_TRUE( dlg.Edit( 0, DIALOG_CONFIGURE_PATHS::PATH_COL, wxS( "/e2" ) ) );
        ASSERT_EQ( capture.Messages().size(), 1u );
        EXPECT_TRUE( capture.Messages()[0].message.StartsWith( wxS( "This path was defined  externally" ) ) );
        EXPECT_TRUE( Pgm().GetCommonSettings()->m_SuppressedPrompts.env_var_overwrite_warning );

        EXPECT_TRUE( dlg.Edit( 0, DIALOG_CONFIGURE_PATHS::PATH_COL, wxS( "/e3" ) ) );
        EXPECT_EQ( capture.Messages().size(), 1u );
    }

    // A renamed external row is no longer external.
    EXPECT_TRUE( dlg.Edit( 0, DIALOG_CONFIGURE_PATHS::NAME_COL, wxS( "EXT_RENAMED" ) ) );
    EXPECT_EQ( dlg.Rows()[0][2], wxS( "" ) );
}


// The help handler is a toggle: one call makes the client area taller and the next one takes the
// extra height away. The height to compare with must be read before the first call.
TEST_F( GuiConfigurePaths, HelpTwiceRestoresTheHeight )
{
    PATHS_DIALOG dlg( nullptr );
    ASSERT_TRUE( dlg.TransferDataToWindow() );
    int height = dlg.GetClientSize().y;

    dlg.Help();
    EXPECT_GT( dlg.GetClientSize().y, height );
    dlg.Help();
    EXPECT_EQ( dlg.GetClientSize().y, height );
}


// Works through the real cell editors, so the key filter and the grid's own changing event take
// part, which Edit() would bypass.
TEST_F( GuiConfigurePaths, TypedNamesAreFilteredAndAnEmptiedExternalPathWarnsThenFails )
{
    Pgm().GetLocalEnvVariables() = { { wxS( "EXT_LIBS" ), wxS( "/e" ) } };
    Pgm().SetLocalEnvVarExternal( wxS( "EXT_LIBS" ), true );

    PATHS_DIALOG dlg( nullptr );
    ASSERT_TRUE( dlg.TransferDataToWindow() );

    // A new row's name as typed: a leading digit, blanks and hyphens refused, letters raised.
    dlg.Add();
    dlg.Grid()->DisableCellEditControl();
    // EXT_LIBS fills row 0, so the added row is row 1. Its editor is closed and opened again to
    // get hold of the text control.
    wxTextCtrl* name = dlg.OpenEditor( 1, DIALOG_CONFIGURE_PATHS::NAME_COL );
    ASSERT_TRUE( name );
    // The 2 is refused as a leading digit, the letters are raised, the hyphen and the blank are
    // dropped, and the 3 is taken because it no longer comes first. That leaves MYLIBS3.
    PATHS_DIALOG::Type( name, "2my-libs 3" );
    EXPECT_EQ( name->GetValue(), wxS( "MYLIBS3" ) );
    // Closing the editor copies its text into the cell, so the control is checked before this call
    // and the cell after it.
    dlg.Grid()->DisableCellEditControl();
    EXPECT_EQ( dlg.Grid()->GetCellValue( 1, DIALOG_CONFIGURE_PATHS::NAME_COL ), wxS( "MYLIBS3" ) );
    dlg.Grid()->SetCellValue( 1, DIALOG_CONFIGURE_PATHS::PATH_COL, wxS( "/m" ) );

    // Emptying the external path: the warning inside the edit, then the error on the cell.
    {
        MODAL_CAPTURE capture;
        wxTextCtrl*   path = dlg.OpenEditor( 0, DIALOG_CONFIGURE_PATHS::PATH_COL );
        ASSERT_TRUE( path );
        // Two blanks count as an empty path. ChangeValue sends no text event, so nothing happens
        // until closing the editor raises the changing event: the handler shows the external-path
        // warning at once and leaves the empty-path error pending for ShowPendingError.
        path->ChangeValue( wxS( "  " ) );
        dlg.Grid()->DisableCellEditControl();
        ASSERT_EQ( capture.Messages().size(), 1u );
        EXPECT_TRUE( capture.Messages()[0].message.StartsWith( wxS( "This path was defined  externally" ) ) );

        dlg.ShowPendingError();
        ASSERT_EQ( capture.Messages().size(), 2u );
        EXPECT_EQ( capture.Messages()[1].message, wxS( "Environment variable path cannot be empty." ) );
        EXPECT_EQ( dlg.Grid()->GetGridCursorRow(), 0 );
        EXPECT_TRUE( dlg.Grid()->IsCellEditControlShown() );
        dlg.Grid()->CancelPendingChanges();
    }

    // The edit was refused and the external row is not checked on OK: the typed row is saved.
    EXPECT_EQ( dlg.Grid()->GetCellValue( 0, DIALOG_CONFIGURE_PATHS::FLAG_COL ), wxS( "external" ) );
    ASSERT_TRUE( dlg.TransferDataFromWindow() );
    EXPECT_EQ( Pgm().GetLocalEnvVariables().at( wxS( "MYLIBS3" ) ), wxS( "/m" ) );
}


TEST_F( GuiConfigurePaths, TheBrowseButtonPutsTheChosenFolderIntoTheOpenCell )
{
    TEMP_DIR first;
    TEMP_DIR second;
    // B_PATH points at a subfolder x that is never created, so its cell names no existing folder.
    // Two separate temporary folders let the test tell the starting folder from the chosen one.
    Pgm().GetLocalEnvVariables() = { { wxS( "A_PATH" ), first.Path() }, { wxS( "B_PATH" ), wxS( "${A_PATH}/x" ) } };

    PATHS_DIALOG dlg( nullptr );
    ASSERT_TRUE( dlg.TransferDataToWindow() );
    // The shared folder is already set once the rows are loaded, before any chooser has opened.
    EXPECT_EQ( dlg.BrowseDir(), first.Path() );

    ASSERT_TRUE( dlg.OpenEditor( 1, DIALOG_CONFIGURE_PATHS::PATH_COL ) );
    wxGridCellEditor*      cellEditor = dlg.Grid()->GetCellEditor( 1, DIALOG_CONFIGURE_PATHS::PATH_COL );
    // The pointer is used after the DecRef below, which holds as long as the grid keeps its own
    // reference to the editor.
    GRID_CELL_PATH_EDITOR* editor = dynamic_cast<GRID_CELL_PATH_EDITOR*>( cellEditor );
    cellEditor->DecRef();
    ASSERT_TRUE( editor );
    ASSERT_TRUE( editor->BrowseButton() );
    EXPECT_TRUE( editor->BrowseButton()->IsShown() );
    wxTextCtrl* text = dynamic_cast<wxTextCtrl*>( editor->GetControl() );

    // A reference that names no folder starts in the shared folder; a cancel changes nothing.
    EXPECT_EQ( editor->BrowseStart(), first.Path() );
    {
        FOLDER_CHOOSER chooser;
        editor->Browse();
        EXPECT_EQ( text->GetValue(), wxS( "${A_PATH}/x" ) );
    }

    // A cell naming a folder starts there; the chosen folder becomes the text and the next start.
    text->ChangeValue( first.Path() + wxS( "/missing.txt" ) );
    EXPECT_EQ( editor->BrowseStart(), first.Path() );
    text->ChangeValue( wxS( "${A_PATH}" ) );
    EXPECT_EQ( editor->BrowseStart(), first.Path() );
    {
        FOLDER_CHOOSER chooser( second.Path() );
        // Clicking the button instead of calling Browse() also covers the connection between
        // button and editor. The count of 1 shows that one click opens one chooser.
        wxCommandEvent click( wxEVT_BUTTON, editor->BrowseButton()->GetId() );
        click.SetEventObject( editor->BrowseButton() );
        editor->BrowseButton()->GetEventHandler()->ProcessEvent( click );
        EXPECT_EQ( chooser.m_asked, 1 );
    }

    EXPECT_EQ( text->GetValue(), second.Path() );
    EXPECT_EQ( dlg.BrowseDir(), second.Path() );

    // Ending the edit does two things checked below: it hides the button and commits the chosen
    // folder to the cell.
    dlg.Grid()->DisableCellEditControl();
    EXPECT_FALSE( editor->BrowseButton()->IsShown() );
    EXPECT_EQ( dlg.Grid()->GetCellValue( 1, DIALOG_CONFIGURE_PATHS::PATH_COL ), second.Path() );
}
