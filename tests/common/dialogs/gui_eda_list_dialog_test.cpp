/*
 * Tests the natural text order and a list dialog with sorting, a wildcard filter, preselection,
 * column sizing and extra check boxes. Each dialog is built with its rows and then driven
 * directly, by setting the filter, selecting rows or sending events, and the outcome is read from
 * the list control or through GetTextSelection. Row numbers mean positions as shown, so sorting
 * and filtering change which item a number refers to. Calls with bad arguments are expected to
 * assert and carry on, which a recorder in scope observes.
 */
#include <memory>
#include <vector>

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/checkbox.h>
#include <wx/listctrl.h>
#include <wx/textctrl.h>

#include <dialogs/eda_list_dialog.h>
#include <math/util.h>

#include "assert_recorder.h"

namespace
{
// Reads the first column only, from top to bottom, as the list stands after sorting and filtering.
std::vector<wxString> shown( EDA_LIST_DIALOG& aDialog )
{
    std::vector<wxString> rows;

    for( long row = 0; row < aDialog.GetList()->GetItemCount(); ++row )
        rows.push_back( aDialog.GetList()->GetItemText( row ) );

    return rows;
}


// Adds an upper-case copy as the second column, so a test can tell which column a text came from:
// "Job2" gives "Job2" and "JOB2".
std::vector<wxArrayString> rows( std::initializer_list<const char*> aTexts )
{
    std::vector<wxArrayString> result;

    for( const char* text : aTexts )
    {
        wxArrayString row;
        row.Add( wxString( text ) );
        row.Add( wxString( text ).Upper() );
        result.push_back( row );
    }

    return result;
}
} // namespace


TEST( NaturalOrder, NumbersCompareByValueLettersWithoutCase )
{
    // Runs of digits compare as numbers, so job2 comes before job10 because 2 is less than 10.
    // x007 and x7 have the same value, and neither is less than the other, as a strict order for
    // sorting requires. Ignoring case puts archive before Board, where plain character codes would
    // put the capital first.
    const struct
    {
        const char* left;
        const char* right;
        bool        less;
    } cases[] = {
        { "job2", "job10", true }, { "job10", "job2", false }, { "Board", "archive", false },
        { "archive", "Board", true }, { "a", "a1", true }, { "x007", "x7", false }, { "x7", "x007", false },
        { "Gerbers 9", "gerbers 10", true },
    };

    for( const auto& c : cases )
        EXPECT_EQ( NaturalLess( wxString( c.left ), wxString( c.right ) ), c.less ) << c.left << " < " << c.right;
}


TEST( GuiEdaListDialog, SortsFiltersAndReportsTheSelection )
{
    wxArrayString headers;
    headers.Add( wxS( "Name" ) );
    headers.Add( wxS( "Upper" ) );

    EDA_LIST_DIALOG sorted( nullptr, wxS( "Pick" ), headers, rows( { "job10", "Job2", "alpha" } ), wxEmptyString, true );
    EXPECT_EQ( shown( sorted ), ( std::vector<wxString>{ "alpha", "Job2", "job10" } ) );
    EXPECT_EQ( sorted.GetTextSelection( 0 ), wxEmptyString );

    sorted.SelectRow( 1 );
    EXPECT_EQ( sorted.GetTextSelection( 0 ), wxS( "Job2" ) );
    EXPECT_EQ( sorted.GetTextSelection( 1 ), wxS( "JOB2" ) );

    {
        ASSERT_RECORDER recorder;
        // Two headers make columns 0 and 1, so 2 is the first invalid one. It asserts and still
        // returns an empty text.
        EXPECT_EQ( sorted.GetTextSelection( 2 ), wxEmptyString );
        EXPECT_TRUE( recorder.Has( wxEmptyString, wxEmptyString, wxS( "Invalid list control column." ) ) );
    }

    // The filter ignores case, so JOB keeps both Job2 and job10 and drops alpha.
    sorted.GetFilter()->SetValue( wxS( "JOB" ) );
    EXPECT_EQ( shown( sorted ), ( std::vector<wxString>{ "Job2", "job10" } ) );

    // With sorting off the rows keep the given order, and the preselection text picks the second
    // of them.
    EDA_LIST_DIALOG given( nullptr, wxS( "Pick" ), headers, rows( { "job10", "Job2" } ), wxS( "Job2" ), false );
    EXPECT_EQ( shown( given ), ( std::vector<wxString>{ "job10", "Job2" } ) );
    EXPECT_EQ( given.GetTextSelection( 0 ), wxS( "Job2" ) );

    given.SetListLabel( wxS( "Select job type:" ) );
    given.HideFilter();
    EXPECT_TRUE( given.GetList()->HasFlag( wxLC_NO_HEADER ) );
    EXPECT_FALSE( given.GetFilter()->IsShown() );
}


namespace
{
// Decodes the texts as UTF-8 because one test passes a symbol outside ASCII, written as three
// bytes.
std::vector<wxArrayString> oneColumn( std::initializer_list<const char*> aTexts )
{
    std::vector<wxArrayString> result;

    for( const char* text : aTexts )
    {
        wxArrayString row;
        row.Add( wxString::FromUTF8( text ) );
        result.push_back( row );
    }

    return result;
}


wxArrayString headings( std::initializer_list<const char*> aTexts )
{
    wxArrayString result;

    for( const char* text : aTexts )
        result.Add( wxString( text ) );

    return result;
}
} // namespace


TEST( GuiEdaListDialog, TheFilterMatchesKeysByWildcardsAndKeepsTheNaturalOrder )
{
    // The preselection and sort arguments are left out, and the expected rows are in natural
    // order, so sorting is the default.
    EDA_LIST_DIALOG dlg( nullptr, wxS( "Pick" ), headings( { "Name" } ),
                         oneColumn( { "Map", "Job 10", "preamp 2", "CLAMP", "Job 2", "arp", "Amp", "Job 1" } ) );

    // A filter may match anywhere in the text, as "amp" does in CLAMP and preamp 2. The question
    // mark stands for one character, so "a?p" also finds arp but not Map, where nothing lies
    // between the a and the p. Both "**" and an empty filter show all eight rows.
    const struct
    {
        const char*           filter;
        std::vector<wxString> rows;
    } cases[] = {
        { "amp", { "Amp", "CLAMP", "preamp 2" } },
        { "a?p", { "Amp", "arp", "CLAMP", "preamp 2" } },
        { "**", { "Amp", "arp", "CLAMP", "Job 1", "Job 2", "Job 10", "Map", "preamp 2" } },
        { "job", { "Job 1", "Job 2", "Job 10" } },
        { "", { "Amp", "arp", "CLAMP", "Job 1", "Job 2", "Job 10", "Map", "preamp 2" } },
    };

    // One dialog takes the filters in turn, so the cases also check that rows hidden by an earlier
    // filter come back.
    for( const auto& c : cases )
    {
        SCOPED_TRACE( c.filter );
        dlg.GetFilter()->SetValue( wxString( c.filter ) );
        EXPECT_EQ( shown( dlg ), c.rows );
    }

    // Unsorted, the given order stays.
    EDA_LIST_DIALOG plain( nullptr, wxS( "Pick" ), headings( { "Name" } ), oneColumn( { "Job 10", "Job 2" } ),
                           wxEmptyString, false );
    EXPECT_EQ( shown( plain ), ( std::vector<wxString>{ "Job 10", "Job 2" } ) );
}


TEST( GuiEdaListDialog, SizesFollowTheRowAndColumnCounts )
{
    std::vector<wxArrayString> sixteen;
    std::vector<wxArrayString> seventeen;

    for( int i = 0; i < 16; ++i )
    {
        wxArrayString row;
        row.Add( wxString::Format( wxS( "Row %d" ), i ) );
        row.Add( wxS( "x" ) );
        sixteen.push_back( row );
    }

    seventeen = sixteen;
    // The extra row repeats the first one, so the two dialogs differ in row count but not in text
    // widths. That is why their minimum widths can be compared below.
    seventeen.push_back( sixteen.front() );

    EDA_LIST_DIALOG few( nullptr, wxS( "Pick" ), headings( { "A", "B" } ), sixteen );
    EDA_LIST_DIALOG many( nullptr, wxS( "Pick" ), headings( { "A", "B" } ), seventeen );

    int base = few.GetList()->GetMinSize().y;
    EXPECT_GT( base, 0 );
    // One row more than sixteen raises the minimum height by the factor 1.66, rounded: a base of
    // 100 would give 166.
    EXPECT_EQ( many.GetList()->GetMinSize().y, QoROUND( base * 1.66 ) );
    EXPECT_EQ( many.GetList()->GetMinSize().x, few.GetList()->GetMinSize().x );

    // Two columns share the client width 42 : 58.
    few.GetList()->SetClientSize( 500, 300 );
    ASSERT_EQ( few.GetList()->GetClientSize().x, 500 );
    // The columns are laid out in response to the dialog's size event, so one is sent by hand once
    // the list has its new width.
    wxSizeEvent resized( few.GetSize() );
    few.GetEventHandler()->ProcessEvent( resized );
    // Of 500 pixels, 42 percent are 210 and the remaining 58 percent are 290.
    EXPECT_EQ( few.GetList()->GetColumnWidth( 0 ), 210 );
    EXPECT_EQ( few.GetList()->GetColumnWidth( 1 ), 290 );
}


TEST( GuiEdaListDialog, SelectionTextsPreselectionAndActivation )
{
    EDA_LIST_DIALOG dlg( nullptr, wxS( "Add New Destination" ), headings( { "Destination Types" } ),
                         oneColumn( { "\xe2\x98\x86 Gerber", "Drill \xe2\x98\x86", "Archive" } ), wxS( "Nowhere" ) );

    // Nothing matched the preselection.
    EXPECT_EQ( dlg.GetSelectedRow(), -1 );
    EXPECT_EQ( dlg.GetTextSelection(), wxString() );

    dlg.SelectRow( 0 );
    EXPECT_EQ( dlg.GetTextSelection(), wxS( "Archive" ) );
    dlg.SelectRow( 1 );
    EXPECT_EQ( dlg.GetTextSelection(), wxString::FromUTF8( "Drill \xe2\x98\x86" ) );
    // The mark in front of Gerber is dropped together with its blank, while the one behind Drill
    // was kept. Callers can thus compare the returned text with the plain name.
    dlg.SelectRow( 2 );
    EXPECT_EQ( dlg.GetTextSelection(), wxS( "Gerber" ) );

    {
        ASSERT_RECORDER recorder;
        EXPECT_EQ( dlg.GetTextSelection( 1 ), wxString() );
        EXPECT_TRUE( recorder.Has( wxEmptyString, wxS( "unsigned( aColumn ) < unsigned( m_listBox->GetColumnCount() )" ),
                                   wxS( "Invalid list control column." ) ) );
    }

    // A preselected row is selected; activating a row answers OK.
    EDA_LIST_DIALOG given( nullptr, wxS( "Pick" ), headings( { "Name" } ), oneColumn( { "Job 2", "Job 1" } ),
                           wxS( "Job 2" ) );
    EXPECT_EQ( given.GetTextSelection(), wxS( "Job 2" ) );

    int answer = wxID_NONE;
    // The handler bound last runs first, and since it does not skip the event, the dialog's own OK
    // handling is not reached.
    given.Bind( wxEVT_BUTTON, [&]( wxCommandEvent& aEvent ) { answer = aEvent.GetId(); }, wxID_OK );

    wxListEvent activated( wxEVT_LIST_ITEM_ACTIVATED, given.GetList()->GetId() );
    activated.SetEventObject( given.GetList() );
    given.GetList()->GetEventHandler()->ProcessEvent( activated );
    // Activation queues the button event and does not send it at once, so the answer is still
    // unset here and changes only when the pending events are processed.
    EXPECT_EQ( answer, wxID_NONE );
    wxTheApp->ProcessPendingEvents();
    EXPECT_EQ( answer, wxID_OK );
}


TEST( GuiEdaListDialog, ExtraCheckBoxesWriteTheirFlags )
{
    EDA_LIST_DIALOG dlg( nullptr, wxS( "Pick" ), headings( { "Name" } ), oneColumn( { "a" } ) );
    bool            first = true;
    bool            second = false;

    // The dialog keeps the pointer and writes through it in storeCheckboxValues, so the flag must
    // still exist at that time. Its present value sets the initial state of the box.
    dlg.AddExtraCheckbox( wxS( "First" ), &first );
    dlg.AddExtraCheckbox( wxS( "Second" ), &second );

    {
        ASSERT_RECORDER recorder;
        // A null pointer asserts and adds no box, so the count below stays at 2.
        dlg.AddExtraCheckbox( wxS( "Nothing" ), nullptr );
        EXPECT_TRUE( recorder.Has( wxEmptyString, wxEmptyString, wxS( "Null pointer for checkbox value." ) ) );
    }

    std::vector<wxCheckBox*> boxes;

    for( wxWindow* child : dlg.GetChildren() )
    {
        if( wxCheckBox* box = dynamic_cast<wxCheckBox*>( child ) )
            boxes.push_back( box );
    }

    ASSERT_EQ( boxes.size(), 2u );
    EXPECT_TRUE( boxes[0]->GetValue() );
    EXPECT_FALSE( boxes[1]->GetValue() );

    boxes[0]->SetValue( false );
    boxes[1]->SetValue( true );
    // Changing a box does not touch its flag. The flags take the new values only when
    // storeCheckboxValues runs.
    EXPECT_TRUE( first );
    dlg.storeCheckboxValues();
    EXPECT_FALSE( first );
    EXPECT_TRUE( second );
}


TEST( GuiEdaListDialog, ARowOfTheWrongWidthAssertsAndIsStillInserted )
{
    // Created before the dialog because the assertion is raised while the constructor fills the
    // list.
    ASSERT_RECORDER recorder;
    wxArrayString   wide;
    wide.Add( wxS( "Board" ) );
    wide.Add( wxS( "extra" ) );

    // One heading makes one column, but the row has two cells, so the width check fails for it.
    EDA_LIST_DIALOG dlg( nullptr, wxS( "Pick" ), headings( { "Name" } ), { wide } );

    EXPECT_TRUE( recorder.Has( wxEmptyString, wxS( "(int) itemList[row].GetCount() == m_listBox->GetColumnCount()" ) ) )
            << recorder.Describe();
    EXPECT_EQ( shown( dlg ), std::vector<wxString>{ wxS( "Board" ) } );
}
