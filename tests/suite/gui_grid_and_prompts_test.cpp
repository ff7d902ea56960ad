/*
 * Drives GUI helpers with real wx windows and captured message boxes: row deletion and cell
 * editing in WX_GRID, the prompt for unsaved changes, keys and variable names in a styled text
 * editor, and the launcher for external files. The frames are not shown, and MODAL_CAPTURE answers
 * in place of a user, so no prompt waits for input. Callbacks that count or record their calls let
 * the tests see what the helpers did.
 */
#include <memory>
#include <vector>

#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/stc/stc.h>

#include <display_error.h>
#include <expand_vars.h>
#include <launch_external.h>
#include <scintilla_tricks.h>
#include <wx_grid.h>

#include "modal_capture.h"

namespace
{
// Frames are released with Destroy(), not delete, because wx may still have events pending for
// them and puts off the deletion. Controls created inside a frame are deleted with it, so the
// tests hold them as plain pointers.
struct FRAME_DELETER
{
    void operator()( wxFrame* aFrame ) const { aFrame->Destroy(); }
};

using FRAME_PTR = std::unique_ptr<wxFrame, FRAME_DELETER>;
} // namespace


TEST( GuiWxGrid, RowsToDeleteComeFromTheHighestDown )
{
    FRAME_PTR frame( new wxFrame( nullptr, wxID_ANY, wxS( "grid" ) ) );
    WX_GRID*  grid = new WX_GRID( frame.get(), wxID_ANY );
    grid->CreateGrid( 5, 1 );
    grid->SetSelectionMode( wxGrid::wxGridSelectRows );

    const struct
    {
        const char*      name;
        std::vector<int> selected;
        // Row of the grid cursor, which counts only when no row is selected: the first case leaves
        // it at 0, and 0 is not handed over.
        int              cursor;
        std::vector<int> handed;
    } cases[] = {
        { "selection", { 1, 4, 2 }, 0, { 4, 2, 1 } },
        { "cursor row without a selection", {}, 3, { 3 } },
    };

    for( const auto& c : cases )
    {
        SCOPED_TRACE( c.name );
        grid->ClearSelection();
        grid->SetGridCursor( c.cursor, 0 );

        for( int row : c.selected )
            grid->SelectRow( row, true );

        std::vector<int> handed;
        // Going down from the highest row keeps the remaining numbers valid while rows are
        // deleted: once 4 is gone, 2 and 1 still name the same rows. The rows were selected as 1,
        // 4, 2, so the order is made here.
        grid->OnDeleteRows( [&]( int aRow ) { handed.push_back( aRow ); } );
        EXPECT_EQ( handed, c.handed );
    }
}


TEST( GuiWxGrid, CancelDropsTheOpenEditAndCommitTakesIt )
{
    FRAME_PTR frame( new wxFrame( nullptr, wxID_ANY, wxS( "grid" ) ) );
    WX_GRID*  grid = new WX_GRID( frame.get(), wxID_ANY );
    grid->CreateGrid( 1, 1 );
    grid->SetCellValue( 0, 0, wxS( "before" ) );

    int changes = 0;
    grid->Bind( wxEVT_GRID_CELL_CHANGED, [&]( wxGridEvent& ) { changes++; } );

    // Cancel has to come first: it leaves the cell at its old text and the counter at 0, which the
    // commit round then raises to 1.
    for( bool commit : { false, true } )
    {
        SCOPED_TRACE( commit );
        grid->SetGridCursor( 0, 0 );
        grid->EnableCellEditControl();
        // GetCellEditor returns a counted reference, which DecRef gives back below; without that
        // the editor would never be freed.
        wxGridCellEditor* editor = grid->GetCellEditor( 0, 0 );
        // A cell without a special type is edited in a wxTextCtrl, so the cast holds. Setting its
        // value stands in for typing.
        static_cast<wxTextCtrl*>( editor->GetControl() )->SetValue( wxS( "typed" ) );
        editor->DecRef();

        if( commit )
            EXPECT_TRUE( grid->CommitPendingChanges() );
        else
            grid->CancelPendingChanges();

        EXPECT_FALSE( grid->IsCellEditControlEnabled() );
        EXPECT_EQ( grid->GetCellValue( 0, 0 ), commit ? wxS( "typed" ) : wxS( "before" ) );
        EXPECT_EQ( changes, commit ? 1 : 0 );
    }

    grid->OverrideBestSize( wxSize( 123, 45 ) );
    EXPECT_EQ( grid->GetBestSize(), wxSize( 123, 45 ) );
}


TEST( GuiPrompts, UnsavedChangesAnswers )
{
    const struct
    {
        int  answer;
        bool saveResult;
        // Whether the save function was called, not whether it succeeded; the second row calls it
        // and gets false.
        bool saved;
        bool mayClose;
    } cases[] = {
        { wxID_YES, true, true, true },
        { wxID_YES, false, true, false }, // a failed save keeps the window
        { wxID_NO, true, false, true },
        { wxID_CANCEL, true, false, false },
    };

    for( const auto& c : cases )
    {
        SCOPED_TRACE( c.answer );
        MODAL_CAPTURE capture( c.answer );
        bool          saved = false;

        bool mayClose = HandleUnsavedChanges( nullptr, wxS( "Save changes to 'a' before closing?" ),
                                              [&]()
                                              {
                                                  saved = true;
                                                  return c.saveResult;
                                              } );

        EXPECT_EQ( mayClose, c.mayClose );
        EXPECT_EQ( saved, c.saved );
        // One prompt for each attempt: a failed save does not ask again.
        ASSERT_EQ( capture.Messages().size(), 1u );
        EXPECT_EQ( capture.Messages()[0].message, wxS( "Save changes to 'a' before closing?" ) );
        EXPECT_EQ( capture.Messages()[0].yesLabel, wxS( "Save" ) );
        EXPECT_EQ( capture.Messages()[0].noLabel, wxS( "Discard Changes" ) );
    }

    MODAL_CAPTURE capture;
    DisplayError( nullptr, wxS( "No destinations defined" ) );
    ASSERT_EQ( capture.Messages().size(), 1u );
    EXPECT_EQ( capture.Messages()[0].message, wxS( "No destinations defined" ) );
}


TEST( GuiScintillaTricks, AcceptKeyAndVariableNameBeforeTheCaret )
{
    FRAME_PTR         frame( new wxFrame( nullptr, wxID_ANY, wxS( "stc" ) ) );
    wxStyledTextCtrl* editor = new wxStyledTextCtrl( frame.get(), wxID_ANY );
    int               accepted = 0;

    for( bool singleLine : { false, true } )
    {
        SCOPED_TRACE( singleLine );
        // Both passes share the counter, so it starts again from 0.
        accepted = 0;
        SCINTILLA_TRICKS tricks( editor, wxS( "{}" ), singleLine, [&]( wxKeyEvent& ) { accepted++; } );

        for( bool control : { true, false } )
        {
            // The event is built by hand and handed to the editor's handler, so the test needs
            // neither keyboard focus nor a visible window.
            wxKeyEvent key( wxEVT_CHAR_HOOK );
            key.m_keyCode = WXK_RETURN;
            key.m_controlDown = control;
            key.SetEventObject( editor );
            editor->GetEventHandler()->ProcessEvent( key );
        }

        // Return with Control accepts in both modes, Return alone only in a single-line editor.
        EXPECT_EQ( accepted, singleLine ? 2 : 1 );

        // A caret is inside a variable while the ${ before it has not been closed. Right after ${
        // the name is still empty, so only the return value tells that case from plain text.
        const struct
        {
            const char* text;
            bool        inside;
            const char* partial;
        } cases[] = { { "cp ${QOP", true, "QOP" }, { "cp ${", true, "" }, { "cp ${A} b", false, "" },
                      { "plain", false, "" } };

        for( const auto& c : cases )
        {
            editor->SetText( wxString( c.text ) );
            // The name is looked up before the caret, so the caret has to stand at the end of the
            // text.
            editor->GotoPos( editor->GetLength() );
            wxString partial;
            EXPECT_EQ( tricks.PartialTextVar( &partial ), c.inside ) << c.text;
            EXPECT_EQ( partial, wxString( c.partial ) ) << c.text;
        }
    }
}


TEST( ExternalLaunch, TheLauncherAnswersAndTextVarsExpandOnlyTheProjectName )
{
    std::vector<wxString> opened;
    // The previous launcher is kept because it must be put back: the lambda refers to the local
    // list, which is gone after the test.
    EXTERNAL_LAUNCHER     previous = SetExternalLauncher(
            [&]( const wxString& aPath )
            {
                opened.push_back( aPath );
                // Returning false shows that LaunchExternal passes on the launcher's answer.
                return false;
            } );

    EXPECT_FALSE( LaunchExternal( wxS( "/tmp/x" ) ) );
    EXPECT_EQ( opened, std::vector<wxString>{ wxS( "/tmp/x" ) } );
    SetExternalLauncher( previous );

    // Without a project nothing is replaced.
    EXPECT_EQ( ExpandTextVars( wxS( "${PROJECTNAME}/${OTHER}" ), nullptr, 0 ), wxS( "${PROJECTNAME}/${OTHER}" ) );
}
