#include <memory>
#include <vector>

#include <gtest/gtest.h>
#include <wx/listctrl.h>
#include <wx/textctrl.h>

#include <dialogs/eda_list_dialog.h>

#include "assert_recorder.h"

namespace
{
std::vector<wxString> shown( EDA_LIST_DIALOG& aDialog )
{
    std::vector<wxString> rows;

    for( long row = 0; row < aDialog.GetList()->GetItemCount(); ++row )
        rows.push_back( aDialog.GetList()->GetItemText( row ) );

    return rows;
}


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
        EXPECT_EQ( sorted.GetTextSelection( 2 ), wxEmptyString );
        EXPECT_TRUE( recorder.Has( wxEmptyString, wxEmptyString, wxS( "Invalid list control column." ) ) );
    }

    sorted.GetFilter()->SetValue( wxS( "JOB" ) );
    EXPECT_EQ( shown( sorted ), ( std::vector<wxString>{ "Job2", "job10" } ) );

    EDA_LIST_DIALOG given( nullptr, wxS( "Pick" ), headers, rows( { "job10", "Job2" } ), wxS( "Job2" ), false );
    EXPECT_EQ( shown( given ), ( std::vector<wxString>{ "job10", "Job2" } ) );
    EXPECT_EQ( given.GetTextSelection( 0 ), wxS( "Job2" ) );

    given.SetListLabel( wxS( "Select job type:" ) );
    given.HideFilter();
    EXPECT_TRUE( given.GetList()->HasFlag( wxLC_NO_HEADER ) );
    EXPECT_FALSE( given.GetFilter()->IsShown() );
}
