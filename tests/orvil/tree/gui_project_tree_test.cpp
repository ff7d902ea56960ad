/*
 * Drives the project tree control, its items and the pane around it in a running GUI and checks
 * what they cause. Most cases put items into the tree by numeric kind and path, act on them, and
 * compare the outcome with journal lines, recorded message boxes, opened windows or the files on
 * disk. The journal is emptied as it is taken, so a case first discards what opening a project
 * wrote and then reads the lines of one action at a time. Other cases look at the control itself:
 * its settings, sort order and icon lists, and whether the pictures can be told apart pixel by
 * pixel.
 */
#include <set>
#include <string>
#include <vector>

#include <sys/stat.h>

#include <gtest/gtest.h>
#include <wx/filename.h>
#include <wx/image.h>
#include <wx/imaglist.h>
#include <wx/msgdlg.h>

#include <bitmap_store.h>
#include <qogit_common.h>

#include <jobsets/jobset_frame.h>

#include "tree_fixture.h"

namespace
{
using LINES = std::vector<std::string>;

class GuiProjectTree : public GuiTreeFixture
{
protected:
    /// Opens the single-board project "p" with a schematic and a board.
    void openProject()
    {
        // ASSERT_TRUE leaves a function by a plain return, so this helper has to stay void.
        ASSERT_TRUE( m_frame->OpenProject( wxFileName( singleProject( wxS( "p" ), { wxS( "orvil_sch" ),
                                                                                      wxS( "orvil_pcb" ) } ) ) ) );
        // Opening a project writes journal lines of its own; dropping them here lets the first
        // activate() of a test return just what the activation did.
        takeJournal();
    }


    /// Activates a new item of aType for aRelative and returns what it did.
    LINES activate( int aType, const wxString& aRelative )
    {
        // The item is new on each call, so a path can be activated repeatedly without state left
        // over from an earlier item. The journal is read straight after, which works because
        // Activate() acts before it returns.
        addItem( aType, file( aRelative ) )->Activate( pane() );
        return takeJournal();
    }
};


TEST_F( GuiProjectTree, ControlSettingsSortAndIcons )
{
    EXPECT_EQ( tree()->GetId(), 6258 );
    EXPECT_EQ( tree()->GetName(), wxS( "EDATreeCtrl" ) );
    // The mask keeps the low six style bits and ignores whatever else the window has set. Of those
    // six, 0x20, 0x04 and 0x01 must be on and 0x10, 0x08 and 0x02 off.
    EXPECT_EQ( tree()->GetWindowStyleFlag() & 0x3f, 0x25 );
    EXPECT_TRUE( tree()->IsKindOf( wxCLASSINFO( PROJECT_TREE ) ) );
    ASSERT_NE( tree()->GetGitCommon(), nullptr );
    // The git data exists from the start, but holds no repository while no project is open.
    EXPECT_EQ( tree()->GetGitCommon()->GetRepo(), nullptr );

    // Siblings: folders, then project root files, then by path without case; an item without
    // data keeps its place.
    wxTreeItemId root = tree()->AddRoot( wxS( "root" ) );
    // Added out of order on purpose. A sort that minds letter case would put "Lib" before "docs",
    // and a sort by path alone would put "proj.orvil_sch" after "b.txt"; the root flag is what
    // lifts it above the text files.
    addItem( 11, wxS( "/p/b.txt" ) );
    addItem( 16, wxS( "/p/src" ) );
    addItem( 11, wxS( "/p/A.txt" ) );
    addItem( 4, wxS( "/p/proj.orvil_sch" ) )->SetProjectRoot( true );
    addItem( 16, wxS( "/p/Lib" ) );
    addItem( 16, wxS( "/p/docs" ) );
    tree()->SortChildren( root );

    LINES             order;
    wxTreeItemIdValue cookie;

    for( wxTreeItemId c = tree()->GetFirstChild( root, cookie ); c.IsOk(); c = tree()->GetNextChild( root, cookie ) )
        order.push_back( tree()->GetItemText( c ).utf8_string() );

    EXPECT_EQ( order, ( LINES{ "docs", "Lib", "src", "proj.orvil_sch", "A.txt", "b.txt" } ) );

    // Icons: 32 kinds and one list of 9 states, also after loading them again.
    for( int i = 0; i < 2; ++i )
    {
        // The second pass shows that loading replaces the lists. If it appended, the counts would
        // be 64 and 18.
        tree()->LoadIcons();
        EXPECT_EQ( tree()->GetImageCount(), 32 );
        ASSERT_NE( tree()->GetStateImageList(), nullptr );
        EXPECT_EQ( tree()->GetStateImageList()->GetImageCount(), 9 );
    }
}


namespace
{
/// The pixels of a bitmap, colour and opacity, for comparing pictures.
std::vector<unsigned char> pixelsOf( const wxBitmap& aBitmap )
{
    wxImage image = aBitmap.ConvertToImage();

    // GetAlpha() gives no buffer for an image without an alpha channel, and the copy below needs
    // one. Filling it in also gives all pictures the same layout, so that a missing channel alone
    // does not make two of them differ.
    if( !image.HasAlpha() )
        image.InitAlpha();

    // wxImage keeps three colour bytes per pixel and the opacity in a separate buffer of one byte
    // per pixel. The result is all colours followed by all opacities: a 16 x 16 picture gives 768
    // + 256 = 1024 bytes.
    const size_t               count = size_t( image.GetWidth() ) * image.GetHeight();
    std::vector<unsigned char> pixels( image.GetData(), image.GetData() + count * 3 );
    pixels.insert( pixels.end(), image.GetAlpha(), image.GetAlpha() + count );
    return pixels;
}


/// How many pixels are drawn at all (not fully transparent).
int drawnPixels( const wxBitmap& aBitmap )
{
    wxImage image = aBitmap.ConvertToImage();
    int     drawn = 0;

    for( int y = 0; y < image.GetHeight(); ++y )
    {
        // Each comparison adds 0 or 1. Without an alpha channel every pixel counts, so an opaque
        // 16 x 16 picture gives 256; the test for the channel comes first because the opacity of a
        // pixel may be asked for only when there is one.
        for( int x = 0; x < image.GetWidth(); ++x )
            drawn += !image.HasAlpha() || image.GetAlpha( x, y ) > 0;
    }

    return drawn;
}
} // namespace


TEST_F( GuiProjectTree, EveryGitStateHasAPictureOfItsOwnAtEverySize )
{
    // The tree's own list, at the state indices the git layer gives.
    tree()->LoadIcons();
    wxImageList* states = tree()->GetStateImageList();
    ASSERT_NE( states, nullptr );
    ASSERT_EQ( states->GetImageCount(), 9 );

    std::vector<std::vector<unsigned char>> seen;

    // State 0 is held to the same rules as the others, so it too needs a visible picture.
    for( int i = 0; i < states->GetImageCount(); ++i )
    {
        wxBitmap bitmap = states->GetBitmap( i );
        ASSERT_TRUE( bitmap.IsOk() ) << i;
        EXPECT_EQ( bitmap.GetSize(), wxSize( 16, 16 ) ) << i;
        // More than 128 of the 256 pixels must be drawn, so a blank or nearly blank picture fails
        // even if it differs from the rest.
        EXPECT_GT( drawnPixels( bitmap ), 16 * 16 / 2 ) << "state " << i << " is marked";

        std::vector<unsigned char> pixels = pixelsOf( bitmap );

        // Comparing with all earlier pictures covers each pair once: 36 pairs for 9 states.
        for( size_t j = 0; j < seen.size(); ++j )
            EXPECT_NE( pixels, seen[j] ) << "states " << j << " and " << i << " look the same";

        seen.push_back( pixels );
    }

    // Drawn at the larger size too, where a poor picture could blur into another.
    const BITMAPS icons[] = { BITMAPS::git_untracked, BITMAPS::git_current, BITMAPS::git_modified,
                              BITMAPS::git_added,     BITMAPS::git_deleted, BITMAPS::git_behind,
                              BITMAPS::git_ahead,     BITMAPS::git_conflict, BITMAPS::git_ignored };

    for( int size : { 16, 24 } )
    {
        // Starts empty for each size. Pictures of different sizes have pixel lists of different
        // length and would never be equal, so comparing across sizes would prove nothing.
        std::vector<std::vector<unsigned char>> drawn;

        for( BITMAPS icon : icons )
        {
            wxBitmap bitmap = GetBitmapStore()->GetBitmapBundle( icon, size ).GetBitmap( wxSize( size, size ) );
            ASSERT_TRUE( bitmap.IsOk() ) << int( icon );
            EXPECT_EQ( bitmap.GetSize(), wxSize( size, size ) );

            std::vector<unsigned char> pixels = pixelsOf( bitmap );

            for( const std::vector<unsigned char>& other : drawn )
                EXPECT_NE( pixels, other ) << "icon " << int( icon ) << " at " << size;

            drawn.push_back( pixels );
        }
    }
}


TEST_F( GuiProjectTree, EveryFileKindIconIsAPictureOfItsOwn )
{
    // Kinds that share a picture on purpose (schematic and its old format ...) share one BITMAPS
    // name; every name is drawn here, each differently, whatever the desktop's icon theme.
    std::vector<std::pair<int, std::vector<unsigned char>>> drawn;

    // Walks the enumerators by number, which relies on the tree icons standing together in BITMAPS
    // with these two names as first and last.
    for( int icon = int( BITMAPS::tree_legacy_project ); icon <= int( BITMAPS::tree_multi_board ); ++icon )
    {
        // The store must hold a drawing of its own for the icon, so that the picture does not
        // depend on one from outside.
        EXPECT_FALSE( BITMAP_STORE::DrawnIconSvg( BITMAPS( icon ) ).empty() ) << icon;

        wxBitmap bitmap = GetBitmapStore()->GetBitmapBundle( BITMAPS( icon ), 22 ).GetBitmap( wxSize( 22, 22 ) );
        ASSERT_TRUE( bitmap.IsOk() ) << icon;

        std::vector<unsigned char> pixels = pixelsOf( bitmap );

        for( const auto& [other, otherPixels] : drawn )
            EXPECT_NE( pixels, otherPixels ) << "icons " << other << " and " << icon << " look the same";

        drawn.emplace_back( icon, pixels );
    }

    // Guards the range walked above: adding, removing or moving an enumerator between the two ends
    // changes the count and shows up here.
    EXPECT_EQ( drawn.size(), 24u );
}


TEST_F( GuiProjectTree, SetStateTakesOnlyStatesWithIcons )
{
    PROJECT_TREE_ITEM* item = addItem( 11, wxS( "/p/a.txt" ) );

    // One item takes all four values in turn, among them a negative one. None may stick: the state
    // stays 0 and both images stay at 10, the picture for kind 11.
    for( int state : { 0, 1, -1, 8 } )
    {
        item->SetState( state );
        EXPECT_EQ( item->GetState(), 0 ) << state;
        EXPECT_EQ( tree()->GetItemImage( item->GetId(), wxTreeItemIcon_Normal ), 10 ) << state;
        EXPECT_EQ( tree()->GetItemImage( item->GetId(), wxTreeItemIcon_Selected ), 10 ) << state;
    }
}


TEST_F( GuiProjectTree, ActivateOpensEachKindWhereItBelongs )
{
    openProject();
    // Activating a job set loads it into a window instead of passing its path on, so the file must
    // exist and have content.
    ASSERT_TRUE( WriteTextFile( file( wxS( "p/run.orvil_jobset" ) ), "{}\n" ) );
    DIALOG_LOG boxes;

    struct CASE
    {
        int         type;
        const char* file;
        // Journal lines in the order they must appear; an empty list means the activation left no
        // line at all.
        LINES       expected;
    };

    // The kind picks the action, and the path matters as well for kind 6: the open project's own
    // board runs editPCB without a path, while another board goes to editOtherPCB with its path.
    // Library kinds 26 to 28 give two lines, first the action that brings up the editor, then the
    // mail that names the file. "a b.txt" shows that a space does not split a path. Kinds 2, 3, 4
    // and 16 depend on the open project, its sheets or the tree's state and are tried separately.
    const CASE cases[] = {
        { 0, "p/x.bin", { "external p/x.bin" } },
        { 5, "p/old.brd", { "action orvil.Control.editOtherPCB p/old.brd" } },
        { 6, "p/p.orvil_pcb", { "action orvil.Control.editPCB" } },
        { 6, "p/other.orvil_pcb", { "action orvil.Control.editOtherPCB p/other.orvil_pcb" } },
        { 7, "p/p-F_Cu.gbr", { "action orvil.Control.viewGerbers p/p-F_Cu.gbr" } },
        { 8, "p/p.gbrjob", { "action orvil.Control.viewGerbers p/p.gbrjob" } },
        { 9, "p/bom.html", { "browser p/bom.html" } },
        { 10, "p/doc.pdf", { "external p/doc.pdf" } },
        { 11, "p/a b.txt", { "action orvil.Control.openTextEditor p/a b.txt" } },
        { 12, "p/readme.md", { "action orvil.Control.openTextEditor p/readme.md" } },
        { 13, "p/p.net", { "action orvil.Control.openTextEditor p/p.net" } },
        { 14, "p/p.cir", { "external p/p.cir" } },
        { 15, "p/notes.xyz", { "external p/notes.xyz" } },
        { 17, "p/p.cmp", { "external p/p.cmp" } },
        { 18, "p/drc.rpt", { "action orvil.Control.openTextEditor p/drc.rpt" } },
        { 19, "p/p.pos", { "external p/p.pos" } },
        { 20, "p/p.drl", { "action orvil.Control.viewGerbers p/p.drl" } },
        { 21, "p/p.nc", { "action orvil.Control.viewGerbers p/p.nc" } },
        { 22, "p/p.xnc", { "action orvil.Control.viewGerbers p/p.xnc" } },
        { 23, "p/p.svg", { "external p/p.svg" } },
        { 24, "p/bom.csv", { "external p/bom.csv" } },
        { 25, "p/frame.orvil_wks", { "action orvil.Control.editDrawingSheet p/frame.orvil_wks" } },
        { 26, "p/R.orvil_mod", { "action orvil.Control.editFootprints", "mail 9 17 p/R.orvil_mod" } },
        { 27, "p/old.lib", { "action orvil.Control.editSymbols", "mail 1 16 p/old.lib" } },
        { 28, "p/new.orvil_sym", { "action orvil.Control.editSymbols", "mail 1 16 p/new.orvil_sym" } },
        { 29, "p/p.orvil_dru", { "external p/p.orvil_dru" } },
        { 30, "p/p.zip", { "external p/p.zip" } },
        { 31, "p/run.orvil_jobset", {} },
        { 32, "p/p.orvil_mbs", { "action orvil.Control.editMultiBoardSchematic" } },
        { 33, "p/odd", { "external p/odd" } },
    };

    for( const CASE& c : cases )
        EXPECT_EQ( activate( c.type, wxString::FromUTF8( c.file ) ), c.expected ) << "type " << c.type;

    // The job set opened in its window, and only once.
    ASSERT_EQ( m_frame->GetJobsetFrames().size(), 1u );
    EXPECT_EQ( m_frame->GetJobsetFrames().front()->GetJobsetFileName(), file( wxS( "p/run.orvil_jobset" ) ) );

    // A folder opens and closes.
    ASSERT_TRUE( wxFileName::Mkdir( file( wxS( "p/sub" ) ) ) );
    PROJECT_TREE_ITEM* folder = addItem( 16, file( wxS( "p/sub" ) ) );
    // An item without children cannot be expanded, so the folder gets one before it is toggled.
    tree()->AppendItem( folder->GetId(), wxS( "child" ) );
    folder->Activate( pane() );
    EXPECT_TRUE( tree()->IsExpanded( folder->GetId() ) );
    folder->Activate( pane() );
    EXPECT_FALSE( tree()->IsExpanded( folder->GetId() ) );
    EXPECT_EQ( takeJournal(), LINES{} );
}


TEST_F( GuiProjectTree, ActivatingProjectFilesSwitchesToOthersOnly )
{
    openProject();
    wxString other = project( wxS( "q/q.orvil_pro" ) );

    // The root is the open project: nothing happens.
    PROJECT_TREE_ITEM* root = pane()->itemDataOf( tree()->GetRootItem() );
    ASSERT_NE( root, nullptr );
    EXPECT_EQ( root->GetType(), TREE_FILE_TYPE::PROJECT );
    root->Activate( pane() );
    EXPECT_EQ( m_frame->GetProjectFileName(), file( wxS( "p/p.orvil_pro" ) ) );

    // A project file other than the open one replaces it, without any question being answered
    // here.
    addItem( 2, other )->Activate( pane() );
    EXPECT_EQ( m_frame->GetProjectFileName(), other );
}


TEST_F( GuiProjectTree, SchematicsOfTheProjectShowTheirSheet )
{
    openProject();

    // p -> sub/a (relative) -> ../b, b -> sub/a again (a cycle); p -> ./x; p names "./P2" in
    // another letter case than the file.
    ASSERT_TRUE( WriteTextFile( file( wxS( "p/p.orvil_sch" ) ),
                                "(sheet\n  (property \"Sheetfile\" \"sub/a.orvil_sch\")\n)\n"
                                "(sheet (property   \"Sheetfile\"  \"./x.orvil_sch\"))\n"
                                "(sheet (property \"Sheetfile\" \"P2.orvil_sch\"))\n"
                                "(sheet (property \"Sheetfile\" \"missing.orvil_sch\"))\n" ) );
    ASSERT_TRUE( wxFileName::Mkdir( file( wxS( "p/sub" ) ) ) );
    ASSERT_TRUE( WriteTextFile( file( wxS( "p/sub/a.orvil_sch" ) ), "(property \"Sheetfile\" \"../b.orvil_sch\")\n" ) );
    ASSERT_TRUE( WriteTextFile( file( wxS( "p/b.orvil_sch" ) ), "(property \"Sheetfile\" \"sub/a.orvil_sch\")\n" ) );
    ASSERT_TRUE( WriteTextFile( file( wxS( "p/x.orvil_sch" ) ), "" ) );
    ASSERT_TRUE( WriteTextFile( file( wxS( "p/p2.orvil_sch" ) ), "" ) );
    ASSERT_TRUE( WriteTextFile( file( wxS( "p/lone.orvil_sch" ) ), "" ) );

    std::set<wxString> sheets;
    // The set contains the starting file and what is reached from it. "../b" is resolved from
    // p/sub, where it was named, and gives p/b; "sub/a" in b is then resolved from p and leads
    // back to a file already collected, which ends the cycle. The missing file is left out, and so
    // is P2, as the file on disk is p2. That last part needs a file system that tells letter case
    // apart.
    CollectSheetFiles( file( wxS( "p/p.orvil_sch" ) ), sheets );
    EXPECT_EQ( sheets, ( std::set<wxString>{ file( wxS( "p/p.orvil_sch" ) ), file( wxS( "p/sub/a.orvil_sch" ) ),
                                             file( wxS( "p/b.orvil_sch" ) ), file( wxS( "p/x.orvil_sch" ) ) } ) );

    // The project's top schematic needs no path: the editor action opens it by itself.
    EXPECT_EQ( activate( 4, wxS( "p/p.orvil_sch" ) ), LINES{ "action orvil.Control.editSchematic" } );

    // No schematic editor yet: the action runs, and without a frame afterwards nothing is mailed.
    EXPECT_EQ( activate( 4, wxS( "p/sub/a.orvil_sch" ) ), LINES{ "action orvil.Control.editSchematic" } );

    // Creates the schematic editor's frame. From here on a sheet of the project is mailed to that
    // frame and no action runs, so the two activations above have to come before this line.
    ASSERT_NE( m_board.Player( FRAME_SCH, true, nullptr ), nullptr );
    EXPECT_EQ( activate( 4, wxS( "p/sub/a.orvil_sch" ) ), LINES{ "mail 0 21 p/sub/a.orvil_sch" } );
    EXPECT_EQ( activate( 4, wxS( "p/b.orvil_sch" ) ), LINES{ "mail 0 21 p/b.orvil_sch" } );
    // Kind 3 takes the same route as kind 4 when the file is a sheet of the project.
    EXPECT_EQ( activate( 3, wxS( "p/x.orvil_sch" ) ), LINES{ "mail 0 21 p/x.orvil_sch" } );
    // Neither p2 nor lone is in the collected set, so both count as foreign schematics and go out
    // with their path, even though they lie in the project's folder and the editor is open.
    EXPECT_EQ( activate( 4, wxS( "p/p2.orvil_sch" ) ), LINES{ "action orvil.Control.editOtherSch p/p2.orvil_sch" } );
    EXPECT_EQ( activate( 4, wxS( "p/lone.orvil_sch" ) ),
               LINES{ "action orvil.Control.editOtherSch p/lone.orvil_sch" } );
}


TEST_F( GuiProjectTree, SheetReferencesToOtherThanFilesAreNotRead )
{
    ASSERT_EQ( mkfifo( file( wxS( "pipe.orvil_sch" ) ).fn_str(), 0600 ), 0 );
    ASSERT_TRUE( wxFileName::Mkdir( file( wxS( "dir.orvil_sch" ) ) ) );
    // Three references that resolve to existing names: a pipe, a folder and a regular file given
    // by its absolute path. Just the last may be followed, and its path must be taken as it is,
    // not joined to the folder of top.
    ASSERT_TRUE( WriteTextFile( file( wxS( "top.orvil_sch" ) ),
                                "(property \"Sheetfile\" \"pipe.orvil_sch\")\n"
                                "(property \"Sheetfile\" \"dir.orvil_sch\")\n"
                                "(property \"Sheetfile\" \"" + file( wxS( "abs.orvil_sch" ) ).utf8_string() + "\")\n" ) );
    ASSERT_TRUE( WriteTextFile( file( wxS( "abs.orvil_sch" ) ), "" ) );

    // A pipe no one writes to would block a plain open and read forever.
    std::set<wxString> sheets;
    CollectSheetFiles( file( wxS( "top.orvil_sch" ) ), sheets );

    EXPECT_EQ( sheets, ( std::set<wxString>{ file( wxS( "top.orvil_sch" ) ), file( wxS( "abs.orvil_sch" ) ) } ) );

    std::set<wxString> direct;
    // The starting path goes into the set before anything is read. A pipe as the start is
    // therefore listed itself, and the call still returns instead of waiting for a writer.
    CollectSheetFiles( file( wxS( "pipe.orvil_sch" ) ), direct );
    EXPECT_EQ( direct, std::set<wxString>{ file( wxS( "pipe.orvil_sch" ) ) } );
}


TEST_F( GuiProjectTree, InsideAContainerBoardsAndSchematicsGoToTheirSubBoard )
{
    const std::string idA = "11111111-1111-4111-8111-111111111111";
    // The sub-board is a complete project next to the container's folder, not inside it. The
    // container names it as "../boards/a/a.orvil_pro", which is relative to mb.
    project( wxS( "boards/a/a.orvil_pro" ) );
    ASSERT_TRUE( WriteTextFile( file( wxS( "boards/a/a.orvil_sch" ) ), "" ) );
    ASSERT_TRUE( WriteTextFile( file( wxS( "boards/a/a.orvil_pcb" ) ), "" ) );
    wxString main = project( wxS( "mb/main.orvil_pro" ),
                             "{\"multi_board\": {\"container\": true, \"sub_projects\": [{\"id\": \"" + idA
                                     + "\", \"name\": \"a\", \"path\": \"../boards/a/a.orvil_pro\"}]}}\n" );
    ASSERT_TRUE( m_frame->OpenProject( wxFileName( main ) ) );
    // Makes sure the project was recognised as a container; the routing checked below depends on
    // it.
    ASSERT_NE( m_frame->GetMultiBoardProjectFile(), nullptr );
    takeJournal();

    // The container's own schematic runs the multi-board action, where a single-board project
    // would run editSchematic.
    EXPECT_EQ( activate( 4, wxS( "mb/main.orvil_sch" ) ), LINES{ "action orvil.Control.editMultiBoardSchematic" } );
    // Files that belong to no sub-board are treated as foreign ones, as in a single-board project.
    EXPECT_EQ( activate( 6, wxS( "mb/loose.orvil_pcb" ) ), LINES{ "action orvil.Control.editOtherPCB mb/loose.orvil_pcb" } );
    EXPECT_EQ( activate( 4, wxS( "mb/loose.orvil_sch" ) ), LINES{ "action orvil.Control.editOtherSch mb/loose.orvil_sch" } );

    // The sub-board's files open in peer editors of the sub-board (through "." and "..").
    EXPECT_EQ( activate( 4, wxS( "mb/../boards/a/./a.orvil_sch" ) ), LINES{} );
    ASSERT_EQ( m_board.m_schematic.m_created.size(), 1u );
    EXPECT_EQ( m_board.m_schematic.m_created[0]->m_opened,
               std::vector<wxString>{ file( wxS( "boards/a/a.orvil_sch" ) ) } );

    EXPECT_EQ( activate( 6, wxS( "boards/a/a.orvil_pcb" ) ), LINES{} );
    ASSERT_EQ( m_board.m_board.m_created.size(), 1u );
    EXPECT_EQ( m_board.m_board.m_created[0]->m_opened, std::vector<wxString>{ file( wxS( "boards/a/a.orvil_pcb" ) ) } );
}


TEST_F( GuiProjectTree, RenameAndDeleteGuardTheFiles )
{
    ASSERT_TRUE( wxFileName::Mkdir( file( wxS( "dir" ) ) ) );

    struct CASE
    {
        int         type;
        const char* from;
        const char* to;
        // Passed on as the second argument of Rename(); when false, a changed extension is
        // accepted without asking.
        bool        check;
        int         answer;   ///< to the extension question
        bool        asked;    ///< the extension question came
        // Expected both as the return value and as the effect on disk.
        bool        renamed;
        const char* message;  ///< another box shown, or ""
    };

    // Boards and folders are refused silently, and so are an empty and an unchanged name. With
    // b.md the extension changes: answering No keeps the file, while check = false renames it
    // although No is set, since nobody is asked. "E2.TXT" brings no question because extensions
    // are compared without case. "kept.zip" exists already, so that rename fails with a box.
    const CASE cases[] = {
        { 6, "b.orvil_pcb", "c.orvil_pcb", true, wxID_YES, false, false, "" },
        { 16, "dir", "dir2", true, wxID_YES, false, false, "" },
        { 11, "a.txt", "", true, wxID_YES, false, false, "" },
        { 11, "a.txt", "a.txt", true, wxID_YES, false, false, "" },
        { 11, "a.txt", "b.md", true, wxID_NO, true, false, "" },
        { 11, "a.txt", "b.md", false, wxID_NO, false, true, "" },
        { 11, "c.txt", "d.md", true, wxID_YES, true, true, "" },
        { 11, "e.txt", "E2.TXT", true, wxID_NO, false, true, "" },
        { 30, "f.zip", "kept.zip", true, wxID_YES, false, false, "Unable to rename file ... " },
        { 32, "g.orvil_mbs", "h.orvil_mbs", true, wxID_YES, false, true, "" },
    };

    for( const CASE& c : cases )
    {
        SCOPED_TRACE( std::string( c.from ) + " -> " + c.to );

        wxString from = file( wxString::FromUTF8( c.from ) );
        wxString to = file( wxString::FromUTF8( c.to ) );

        // The folder was made once before the loop and is never renamed; writing a file under its
        // name would fail.
        if( c.type != 16 )
        {
            // The file contains its own old name, so reading that text at the target later proves
            // that this very file was moved.
            ASSERT_TRUE( WriteTextFile( from, c.from ) );
        }

        // Written again for each case, so the check at the end of the loop starts from known
        // content.
        ASSERT_TRUE( WriteTextFile( file( wxS( "kept.zip" ) ), "kept" ) );

        // A new log per case keeps the boxes of earlier cases out of m_messages. The answer must
        // be set before Rename(), which asks during the call.
        DIALOG_LOG boxes;
        boxes.m_messageAnswer = c.answer;

        PROJECT_TREE_ITEM* item = addItem( c.type, from );
        EXPECT_EQ( item->Rename( wxString::FromUTF8( c.to ), c.check ), c.renamed );

        std::vector<wxString> expected;

        // The question precedes the rename itself, so it is expected ahead of any failure box.
        if( c.asked )
            expected.push_back( wxS( "Changing file extension will change file type.\nDo you want to continue ?" ) );

        if( *c.message )
            expected.push_back( wxString::FromUTF8( c.message ) );

        EXPECT_EQ( boxes.m_messages, expected );
        EXPECT_EQ( item->GetFileName(), from ) << "the item follows the file system, not the call";
        // The old name must be gone exactly when the rename took place. Exists() accepts folders
        // as well as files, which the "dir" case needs.
        EXPECT_EQ( wxFileName::Exists( from ), !c.renamed || from == to );

        if( c.renamed )
        {
            EXPECT_EQ( ReadTextFile( to ), c.from );
        }

        EXPECT_EQ( ReadTextFile( file( wxS( "kept.zip" ) ) ), "kept" ) << "never overwritten";
    }
}


TEST_F( GuiProjectTree, DeleteMovesToTheTrashOrKeepsTheItem )
{
    ASSERT_TRUE( WriteTextFile( file( wxS( "old.zip" ) ), "zip" ) );
    ASSERT_TRUE( WriteTextFile( file( wxS( "rules.orvil_dru" ) ), "rules" ) );

    DIALOG_LOG boxes;

    // Refused kinds stay, on disk and in the tree.
    PROJECT_TREE_ITEM* rules = addItem( 29, file( wxS( "rules.orvil_dru" ) ) );
    // The id is copied before Delete(), because removing an item from the tree also destroys its
    // data object. Afterwards the pointer is merely compared, not followed.
    wxTreeItemId       rulesId = rules->GetId();
    rules->Delete();
    EXPECT_TRUE( wxFileName::FileExists( file( wxS( "rules.orvil_dru" ) ) ) );
    EXPECT_EQ( tree()->GetItemData( rulesId ), rules );

    // A failure shows why and keeps the item.
    PROJECT_TREE_ITEM* gone = addItem( 11, file( wxS( "gone.txt" ) ) );
    wxTreeItemId       goneId = gone->GetId();
    gone->Delete();
    ASSERT_EQ( boxes.m_messages.size(), 1u );
    EXPECT_EQ( boxes.m_messages[0], wxString::Format( wxS( "Can not move '%s' to trash." ), file( wxS( "gone.txt" ) ) ) );
    EXPECT_EQ( tree()->GetItemData( goneId ), gone );

    // An archive goes to the trash and leaves the tree.
    size_t before = tree()->GetCount();
    addItem( 30, file( wxS( "old.zip" ) ) )->Delete();
    EXPECT_FALSE( wxFileName::FileExists( file( wxS( "old.zip" ) ) ) );
    EXPECT_EQ( tree()->GetCount(), before );
    // Still the one box from the failed case: a successful move shows none.
    EXPECT_EQ( boxes.m_messages.size(), 1u );
}


TEST_F( GuiProjectTree, PendingActivationOpensOnIdleUnlessTheItemWent )
{
    openProject();

    PROJECT_TREE_ITEM* text = addItem( 11, file( wxS( "p/a.txt" ) ) );
    // An activation is remembered for a single selected item, so a selection left from opening the
    // project has to go first.
    tree()->UnselectAll();
    tree()->SelectItem( text->GetId() );

    wxTreeEvent activated( wxEVT_TREE_ITEM_ACTIVATED, tree(), text->GetId() );
    // Handling the event just records the item; nothing is opened until the pane gets an idle
    // event.
    tree()->GetEventHandler()->ProcessEvent( activated );
    EXPECT_EQ( pane()->GetPendingActivation(), text );

    wxIdleEvent idle;
    // The idle event carries out the activation and clears it, so a further idle event would not
    // open the file twice.
    pane()->GetEventHandler()->ProcessEvent( idle );
    EXPECT_EQ( takeJournal(), LINES{ "action orvil.Control.openTextEditor p/a.txt" } );
    EXPECT_EQ( pane()->GetPendingActivation(), nullptr );

    // The item goes before the idle event: nothing is opened.
    tree()->GetEventHandler()->ProcessEvent( activated );
    ASSERT_EQ( pane()->GetPendingActivation(), text );
    // The tree owns the item's data and destroys it here, so text must not be followed after this
    // line. The pane has to forget the item at this moment, or the next idle event would activate
    // a destroyed object.
    tree()->Delete( text->GetId() );
    EXPECT_EQ( pane()->GetPendingActivation(), nullptr );
    pane()->GetEventHandler()->ProcessEvent( idle );
    EXPECT_EQ( takeJournal(), LINES{} );

    // Two selected items: nothing is remembered.
    PROJECT_TREE_ITEM* one = addItem( 11, file( wxS( "p/one.txt" ) ) );
    PROJECT_TREE_ITEM* two = addItem( 11, file( wxS( "p/two.txt" ) ) );
    tree()->SelectItem( one->GetId() );
    // The tree allows several selected items, so this adds to the selection instead of replacing
    // it. The event below names one of the two, and that alone must not be enough.
    tree()->SelectItem( two->GetId() );
    wxTreeEvent both( wxEVT_TREE_ITEM_ACTIVATED, tree(), two->GetId() );
    tree()->GetEventHandler()->ProcessEvent( both );
    EXPECT_EQ( pane()->GetPendingActivation(), nullptr );
}

} // namespace
