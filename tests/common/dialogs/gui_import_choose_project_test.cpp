/*
 * Runs the modal project chooser without a user and checks which record each way of ending it
 * hands back, and what its rows show. A test builds a CHOOSER_DRIVER first, since its hook must be
 * in place when RunModal opens the dialog. The hook copies the list's cells and queues the test's
 * action, the modal loop then runs that action, and RunModal returns the chosen records. The
 * driver outlives the dialog, so the copied rows can still be compared after the call.
 */
#include <functional>
#include <vector>

#include <gtest/gtest.h>
#include <wx/listctrl.h>
#include <wx/modalhook.h>

#include <dialogs/dialog_import_choose_project.h>

namespace
{
/// Lets the chooser show, then runs m_action inside its modal loop; a chooser still open after
/// it ends with -7.
class CHOOSER_DRIVER : public wxModalDialogHook
{
public:
    explicit CHOOSER_DRIVER( std::function<void( DIALOG_IMPORT_CHOOSE_PROJECT&, wxListCtrl& )> aAction ) :
            m_action( std::move( aAction ) )
    {
        // From here on wxWidgets calls Enter for each modal dialog, so the driver has to be built
        // before RunModal.
        Register();
    }

    // Scope ends the hook, so a driver from one case does not act on the chooser of the next.
    ~CHOOSER_DRIVER() override { Unregister(); }

    std::vector<std::vector<wxString>> m_rows; ///< the cells as shown

protected:
    // Called before the dialog is shown. Returning wxID_NONE lets it show as usual, while another
    // value becomes the result of ShowModal without showing it.
    int Enter( wxDialog* aDialog ) override
    {
        auto* chooser = dynamic_cast<DIALOG_IMPORT_CHOOSE_PROJECT*>( aDialog );

        // A modal dialog of another type, such as a message box, is answered with Cancel at once,
        // so that it cannot block an unattended run.
        if( !chooser )
            return wxID_CANCEL;

        wxListCtrl* list = nullptr;

        // Looks only at direct children of the dialog, and the last list control found wins.
        for( wxWindow* child : chooser->GetChildren() )
        {
            if( auto* found = dynamic_cast<wxListCtrl*>( child ) )
                list = found;
        }

        // Without a list the loop does not run and m_rows stays empty.
        for( long row = 0; list && row < list->GetItemCount(); ++row )
        {
            std::vector<wxString> cells;

            for( int column = 0; column < list->GetColumnCount(); ++column )
                cells.push_back( list->GetItemText( row, column ) );

            m_rows.push_back( cells );
        }

        // The modal loop has not started yet, so the action cannot run here. CallAfter queues it
        // until the loop handles events, when EndModal and Close work as they would for a user.
        chooser->CallAfter(
                [this, chooser, list]()
                {
                    m_action( *chooser, *list );

                    // The action has usually ended the loop itself. Ending it a second time would
                    // trip an assertion in wxWidgets, hence the test for IsModal.
                    if( chooser->IsModal() )
                        chooser->EndModal( -7 );
                } );

        return wxID_NONE;
    }

    void Exit( wxDialog* ) override {}

private:
    std::function<void( DIALOG_IMPORT_CHOOSE_PROJECT&, wxListCtrl& )> m_action;
};


// Compares all six fields, ids as well as names, so a record that only looks the same in the list
// does not pass.
bool sameCombination( const IMPORT_PROJECT_COMBINATION& aLeft, const IMPORT_PROJECT_COMBINATION& aRight )
{
    return aLeft.combinationName == aRight.combinationName && aLeft.pcbName == aRight.pcbName
           && aLeft.schematicName == aRight.schematicName && aLeft.combinationId == aRight.combinationId
           && aLeft.pcbId == aRight.pcbId && aLeft.schematicId == aRight.schematicId;
}


// The names are out of alphabetical order, so a sorted list would be noticed. The last record has
// names but no ids, which is what blanks its row.
const std::vector<IMPORT_PROJECT_COMBINATION> CHOOSER_RECORDS = {
    { wxS( "Zeta" ), wxS( "Board Z" ), wxS( "Sheet Z" ), wxS( "z" ), wxS( "pz" ), wxS( "sz" ) },
    { wxS( "Alpha" ), wxS( "Board A" ), wxS( "Sheet A" ), wxS( "a" ), wxS( "pa" ), wxS( "sa" ) },
    { wxS( "Hidden" ), wxS( "No board" ), wxS( "No sheet" ), wxEmptyString, wxEmptyString, wxEmptyString },
};
} // namespace


TEST( GuiImportChooseProject, EndingTheChooser )
{
    const struct
    {
        const char*                                                        name;
        std::function<void( DIALOG_IMPORT_CHOOSE_PROJECT&, wxListCtrl& )> action;
        // An index into CHOOSER_RECORDS; a negative value means that RunModal must return an empty
        // vector.
        int                                                                expected; ///< record, -1 none
    } cases[] = {
        { "OK at once",
          []( DIALOG_IMPORT_CHOOSE_PROJECT& aDialog, wxListCtrl& )
          {
              // Hands the click straight to the button's own handlers. Nothing is selected first,
              // so the expected record 0 shows that the chooser opens with its first row selected.
              wxCommandEvent ok( wxEVT_BUTTON, wxID_OK );
              ok.SetEventObject( aDialog.FindWindow( wxID_OK ) );
              aDialog.FindWindow( wxID_OK )->GetEventHandler()->ProcessEvent( ok );
          },
          0 },
        { "activating the second row",
          []( DIALOG_IMPORT_CHOOSE_PROJECT&, wxListCtrl& aList )
          {
              // A made-up activation event does not select anything by itself, so the row is
              // selected first, and the event then names the same row in m_itemIndex.
              aList.SetItemState( 1, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED );
              wxListEvent activated( wxEVT_LIST_ITEM_ACTIVATED, aList.GetId() );
              activated.SetEventObject( &aList );
              activated.m_itemIndex = 1;
              aList.GetEventHandler()->ProcessEvent( activated );
          },
          1 },
        { "the close box", []( DIALOG_IMPORT_CHOOSE_PROJECT& aDialog, wxListCtrl& ) { aDialog.Close(); }, -1 },
        { "OK with no row selected",
          []( DIALOG_IMPORT_CHOOSE_PROJECT& aDialog, wxListCtrl& aList )
          {
              // Clears the selection that the chooser opens with. Ending with wxID_OK must then
              // give no record instead of falling back to the first.
              aList.SetItemState( 0, 0, wxLIST_STATE_SELECTED );
              aDialog.EndModal( wxID_OK );
          },
          -1 },
    };

    for( const auto& c : cases )
    {
        SCOPED_TRACE( c.name );
        CHOOSER_DRIVER driver( c.action );

        std::vector<IMPORT_PROJECT_COMBINATION> chosen = DIALOG_IMPORT_CHOOSE_PROJECT::RunModal( nullptr, CHOOSER_RECORDS );

        if( c.expected < 0 )
        {
            EXPECT_TRUE( chosen.empty() );
        }
        else
        {
            // Must stop the test on failure, because the next line reads chosen[0].
            ASSERT_EQ( chosen.size(), 1u );
            EXPECT_TRUE( sameCombination( chosen[0], CHOOSER_RECORDS[c.expected] ) );
        }
    }
}


TEST( GuiImportChooseProject, RowsKeepTheirOrderAndBlankCellsWithoutIds )
{
    // Has ids for the combination and the board but none for the schematic, so only its third cell
    // should be blank.
    IMPORT_PROJECT_COMBINATION onlyBoard{ wxS( "Name" ), wxS( "Board" ), wxS( "Sheet" ), wxS( "c" ), wxS( "p" ),
                                          wxEmptyString };
    std::vector<IMPORT_PROJECT_COMBINATION> records = CHOOSER_RECORDS;
    records.push_back( onlyBoard );

    CHOOSER_DRIVER driver( []( DIALOG_IMPORT_CHOOSE_PROJECT& aDialog, wxListCtrl& aList )
                           {
                               // One row at a time: selecting another leaves only that one.
                               aList.SetItemState( 3, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED );
                               EXPECT_EQ( aList.GetSelectedItemCount(), 1 );
                               EXPECT_TRUE( aList.HasFlag( wxLC_SINGLE_SEL ) );
                               aDialog.EndModal( wxID_OK );
                           } );

    std::vector<IMPORT_PROJECT_COMBINATION> chosen = DIALOG_IMPORT_CHOOSE_PROJECT::RunModal( nullptr, records );

    // Row 2 is blank throughout because all three of its ids are empty. Row 3 hides "Sheet" only
    // on screen: the record returned below must still carry that name.
    EXPECT_EQ( driver.m_rows, ( std::vector<std::vector<wxString>>{ { "Zeta", "Board Z", "Sheet Z" },
                                                                     { "Alpha", "Board A", "Sheet A" },
                                                                     { "", "", "" },
                                                                     { "Name", "Board", "" } } ) );
    ASSERT_EQ( chosen.size(), 1u );
    EXPECT_TRUE( sameCombination( chosen[0], onlyBoard ) );
}
