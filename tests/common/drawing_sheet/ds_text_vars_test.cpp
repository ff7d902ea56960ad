#include <gtest/gtest.h>

#include <map>
#include <memory>

#include <build_version.h>
#include <drawing_sheet/ds_draw_item.h>
#include <expand_vars.h>
#include <pgm_base.h>
#include <project.h>
#include <project_file.h>
#include <title_block.h>

namespace
{
/// A project named "board" whose own variables are a map of the test's.
class SHEET_VARS_PROJECT : public PROJECT
{
public:
    SHEET_VARS_PROJECT() { SetProjectFullName( wxS( "/work/board/board.orvil_pro" ) ); }

    bool TextVarResolver( wxString* aToken ) const override
    {
        ++m_lookups;

        if( *aToken == wxS( "PROJECTNAME" ) )
            return PROJECT::TextVarResolver( aToken );

        auto it = m_vars.find( *aToken );

        if( it == m_vars.end() )
            return false;

        *aToken = it->second;
        return true;
    }

    std::map<wxString, wxString> m_vars;
    mutable int                  m_lookups = 0;
};
} // namespace


TEST( DrawingSheetTextVars, Expansion )
{
    SHEET_VARS_PROJECT project;
    project.m_vars = { { wxS( "P" ), wxS( "pv" ) }, { wxS( "SELF" ), wxS( "${SELF}" ) } };

    TITLE_BLOCK titleBlock;
    titleBlock.m_title = wxS( "On ${SHEETNAME}" );
    titleBlock.m_revision = wxS( "${REVISION}" );
    titleBlock.m_comments[0] = wxS( "${TITLE}" );

    const std::map<wxString, wxString> extras = { { wxS( "REV" ), wxS( "B" ) },
                                                  { wxS( "SHEETNAME" ), wxS( "never" ) } };

    struct CASE
    {
        const char* name;
        bool        titleBlock;
        bool        extras;
        bool        project;
        const char* docFile;
        const char* text;
        const char* expected;
    };

    const CASE cases[] = {
        { "page of count", false, false, false, "", "Sheet ${#} of ${##}", "Sheet 2 of 3" },
        { "file name", false, false, false, "/a/b/board.ext", "${FILENAME}", "board.ext" },
        { "file path", false, false, false, "/a/b/board.ext", "${FILEPATH}", "/a/b/board.ext" },
        { "file name expanded", false, false, true, "/a/${PROJECTNAME}.ext", "${FILENAME}", "board.ext" },
        { "file path kept", false, false, true, "/a/${PROJECTNAME}.ext", "${FILEPATH}", "/a/${PROJECTNAME}.ext" },
        { "names are case-sensitive", false, false, false, "", "${sheetname}|${SHEETNAME}", "${sheetname}|Main" },
        { "page facts", false, false, false, "", "${PAPER} ${LAYER} ${VARIANT} ${VARIANT_DESC} ${SHEETPATH}",
          "A3 F.Fab v1 first /main/" },
        { "title block field names the sheet", true, false, false, "", "${TITLE}", "On Main" },
        { "title block field names itself", true, false, false, "", "${REVISION}", "${REVISION}" },
        { "title block hidden while nested", true, false, false, "", "${COMMENT1}", "${TITLE}" },
        { "extra value without title block", false, true, false, "", "${REV}", "B" },
        { "extra value with title block", true, true, false, "", "${REV}", "${REV}" },
        { "page rows before extra values", false, true, false, "", "${SHEETNAME}", "Main" },
        { "project variable", true, true, true, "", "${P}", "pv" },
        { "project variable naming itself", false, false, true, "", "${SELF}", "${SELF}" },
        { "unknown", false, false, false, "", "${NOPE}", "${NOPE}" },
        { "expression", false, false, false, "", "@{${##}*2}", "6" },
        { "no expression", false, false, false, "", "@ {1+2} ${#}", "@ {1+2} 2" },
        { "nested name", true, false, false, "", "${COMMENT${##}}", "" },
    };

    for( const CASE& c : cases )
    {
        SCOPED_TRACE( c.name );
        DS_DRAW_ITEM_LIST list;
        list.SetPageNumber( wxS( "2" ) );
        list.SetSheetCount( 3 );
        list.SetSheetName( wxS( "Main" ) );
        list.SetSheetPath( wxS( "/main/" ) );
        list.SetPaperFormat( wxS( "A3" ) );
        list.SetSheetLayer( wxS( "F.Fab" ) );
        list.SetVariant( wxS( "v1" ), wxS( "first" ) );
        list.SetFileName( wxString::FromUTF8( c.docFile ) );
        list.SetTitleBlock( c.titleBlock ? &titleBlock : nullptr );
        list.SetProperties( c.extras ? &extras : nullptr );
        list.SetProject( c.project ? &project : nullptr );

        EXPECT_EQ( list.BuildFullText( wxString::FromUTF8( c.text ) ), wxString::FromUTF8( c.expected ) );
        EXPECT_EQ( list.GetTitleBlock(), c.titleBlock ? &titleBlock : nullptr );
    }
}


TEST( DrawingSheetTextVars, VersionNeedsAProgram )
{
    DS_DRAW_ITEM_LIST list;
    ASSERT_NE( PgmOrNull(), nullptr );
    EXPECT_EQ( list.BuildFullText( wxS( "${ORVIL_VERSION}" ) ),
               wxString::Format( wxS( "Nuv %s (Orvil %s)" ), GetNuvVersion(), GetBaseVersion() ) );

    // Without a program object the name goes down the chain like any other.
    SHEET_VARS_PROJECT project;
    project.m_vars = { { wxS( "ORVIL_VERSION" ), wxS( "from project" ) } };
    list.SetProject( &project );
    PGM_BASE* program = PgmOrNull();
    SetPgm( nullptr );
    wxString text = list.BuildFullText( wxS( "${ORVIL_VERSION}" ) );
    SetPgm( program );
    EXPECT_EQ( text, wxS( "from project" ) );
}


TEST( DrawingSheetTextVars, OfferedNames )
{
    wxArrayString names;
    names.push_back( wxS( "before" ) );
    DS_DRAW_ITEM_LIST::GetTextVars( &names );

    wxArrayString titleBlockNames;
    TITLE_BLOCK::GetContextualTextVars( &titleBlockNames );

    const char* const own[] = { "before", "ORVIL_VERSION", "#", "##", "SHEETNAME", "SHEETPATH", "FILENAME", "FILEPATH",
                                "PROJECTNAME", "PAPER", "LAYER", "VARIANT", "VARIANT_DESC" };
    ASSERT_EQ( names.size(), std::size( own ) + titleBlockNames.size() );

    for( size_t i = 0; i < std::size( own ); ++i )
        EXPECT_EQ( names[i], wxString::FromUTF8( own[i] ) );

    for( size_t i = 0; i < titleBlockNames.size(); ++i )
        EXPECT_EQ( names[std::size( own ) + i], titleBlockNames[i] );

    EXPECT_NE( titleBlockNames.Index( wxS( "TITLE" ) ), wxNOT_FOUND );
}
