/*
 * Checks three properties of project tree items: how they are ordered, which kinds refuse deletion
 * and which folder a path belongs to. Items are built directly from a type and a path, with a null
 * last argument, so no tree window is needed. The tests share no state.
 */
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <tree/project_tree_item.h>

namespace
{

TEST( ProjectTreeItemTest, SortsFoldersThenRootFilesThenPathWithoutCase )
{
    std::vector<std::unique_ptr<PROJECT_TREE_ITEM>> items;
    auto add = [&]( TREE_FILE_TYPE aType, const char* aPath, bool aRoot )
    {
        items.push_back( std::make_unique<PROJECT_TREE_ITEM>( aType, wxString( aPath ), nullptr ) );
        items.back()->SetProjectRoot( aRoot );
    };

    add( TREE_FILE_TYPE::TEXT, "/p/b.txt", false );
    add( TREE_FILE_TYPE::DIRECTORY, "/p/src", false );
    add( TREE_FILE_TYPE::TEXT, "/p/A.txt", false );
    add( TREE_FILE_TYPE::SCHEMATIC, "/p/proj.orvil_sch", true );
    add( TREE_FILE_TYPE::DIRECTORY, "/p/Lib", false );
    add( TREE_FILE_TYPE::DIRECTORY, "/p/docs", false );

    // Raw pointers are sorted while items keeps ownership, so items must outlive order.
    std::vector<PROJECT_TREE_ITEM*> order;

    for( auto& item : items )
        order.push_back( item.get() );

    std::sort( order.begin(), order.end(),
               []( auto a, auto b ) { return CompareProjectTreeItems( a, b ) < 0; } );

    std::vector<std::string> names;

    for( PROJECT_TREE_ITEM* item : order )
        names.push_back( std::string( item->GetFileName().ToUTF8() ) );

    // Plain byte order would put /p/Lib before /p/docs, since 'L' is 76 and 'd' is 100; ignoring
    // case gives docs, Lib, src.
    EXPECT_EQ( names, ( std::vector<std::string>{ "/p/docs", "/p/Lib", "/p/src", "/p/proj.orvil_sch", "/p/A.txt",
                                                  "/p/b.txt" } ) );

    PROJECT_TREE_ITEM upper( TREE_FILE_TYPE::TEXT, wxS( "/p/READ.txt" ), nullptr );
    PROJECT_TREE_ITEM lower( TREE_FILE_TYPE::TEXT, wxS( "/p/read.txt" ), nullptr );

    // Paths that differ only in case tie, and a null on either side counts as a tie too.
    EXPECT_EQ( CompareProjectTreeItems( &upper, &lower ), 0 );
    EXPECT_EQ( CompareProjectTreeItems( nullptr, order.front() ), 0 );
    EXPECT_EQ( CompareProjectTreeItems( order.front(), nullptr ), 0 );
}


TEST( ProjectTreeItemTest, ProtectedKindsCannotBeDeleted )
{
    const std::vector<int> kept{ 1, 2, 3, 4, 5, 6, 16, 25, 26, 27, 28, 29 };

    // 0, for example, is missing from kept and must be deletable, while 1 must not be.
    for( int type = 0; type <= 33; ++type )
    {
        PROJECT_TREE_ITEM item( static_cast<TREE_FILE_TYPE>( type ), wxS( "/p/x" ), nullptr );
        bool protectedType = std::find( kept.begin(), kept.end(), type ) != kept.end();

        EXPECT_EQ( item.CanDelete(), !protectedType ) << "type " << type;
    }
}


TEST( ProjectTreeItemTest, DirOfFilesAndFolders )
{
    EXPECT_EQ( PROJECT_TREE_ITEM( TREE_FILE_TYPE::DIRECTORY, wxS( "/p/lib" ), nullptr ).GetDir(), wxS( "/p/lib" ) );
    EXPECT_EQ( PROJECT_TREE_ITEM( TREE_FILE_TYPE::TEXT, wxS( "/p/lib/a.txt" ), nullptr ).GetDir(), wxS( "/p/lib" ) );
}

} // namespace
