#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <tool/tool_action.h>

#include "ui_test_frame.h"

namespace
{
TOOL_ACTION s_openProject( TOOL_ACTION_ARGS().Name( "frameui.Drop.openProject" ).FriendlyName( "Open" ) );
TOOL_ACTION s_viewGerber( TOOL_ACTION_ARGS().Name( "frameui.Drop.viewGerber" ).FriendlyName( "View" ) );


/// A frame that opens projects and, through the one Gerber entry, every Gerber file; "nul" is
/// accepted with no action at all.
class GuiFrameDroppedFiles : public ::testing::Test, protected UI_FRAME_SETUP
{
protected:
    GuiFrameDroppedFiles()
    {
        frame->m_acceptedExtensions[wxS( "orvil_pro" )] = &s_openProject;
        frame->m_acceptedExtensions[wxS( "gbr" )] = &s_viewGerber;
        frame->m_acceptedExtensions[wxS( "nul" )] = nullptr;
    }

    /// Drops aFiles (absolute paths) on the frame as the toolkit does.
    void drop( const std::vector<std::string>& aFiles )
    {
        wxString* files = new wxString[aFiles.size()];

        for( size_t i = 0; i < aFiles.size(); ++i )
            files[i] = wxString::FromUTF8( aFiles[i] );

        // The event owns the names.
        wxDropFilesEvent event( wxEVT_DROP_FILES, static_cast<int>( aFiles.size() ), files );
        frame->CollectDroppedFiles( event );
    }
};
} // namespace


TEST_F( GuiFrameDroppedFiles, AcceptedFilesOpenInDropOrderWithTheirActions )
{
    struct CASE
    {
        const char*              name;
        std::vector<std::string> files;
        std::string              opened; ///< what the open step was handed
        std::vector<std::string> ran;    ///< the actions run, with their file
    };

    const CASE cases[] = {
        { "known, unknown and Gerber files",
          { "/drop/a.orvil_pro", "/drop/notes.txt", "/drop/b.gbr", "/drop/c.orvil_pro" },
          "open a.orvil_pro b.gbr c.orvil_pro",
          { "frameui.Drop.openProject /drop/a.orvil_pro", "frameui.Drop.viewGerber /drop/b.gbr",
            "frameui.Drop.openProject /drop/c.orvil_pro" } },
        { "extension in other letter case", { "/drop/A.ORVIL_PRO" }, "open ", {} },
        { "nothing accepted", { "/drop/notes.txt", "/drop/noext" }, "open ", {} },
        { "Gerber layer without an action of its own", { "/drop/top.gtl", "/drop/b.gbr" }, "open top.gtl b.gbr",
          { "frameui.Drop.viewGerber /drop/b.gbr" } },
        { "accepted with no action", { "/drop/x.nul" }, "open x.nul", {} },
    };

    for( const CASE& c : cases )
    {
        SCOPED_TRACE( c.name );
        frame->m_log.clear();
        ran.clear();

        drop( c.files );

        EXPECT_EQ( frame->m_log, ( std::vector<std::string>{ "raise", c.opened } ) );
        EXPECT_EQ( ran, c.ran );
        EXPECT_TRUE( frame->m_droppedFiles.empty() );
    }
}


TEST_F( GuiFrameDroppedFiles, ListIsEmptiedWhateverTheOpenStepLeft )
{
    // A frame whose own open step opens nothing leaves the list for the base to empty.
    frame->m_openThroughBase = false;
    drop( { "/drop/a.orvil_pro", "/drop/b.gbr" } );

    EXPECT_EQ( frame->m_log, ( std::vector<std::string>{ "raise", "open a.orvil_pro b.gbr" } ) );
    EXPECT_TRUE( ran.empty() );
    EXPECT_TRUE( frame->m_droppedFiles.empty() );
}
