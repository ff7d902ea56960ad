/*
 * Opens a real context menu on the display and records what its owner tool hears, once for Escape
 * and once for a chosen item. The start command wakes a handler that sets the menu and then waits
 * for choice and close events, while the timer of KEY_TYPIST types the keys during the menu's own
 * event loop. Each case builds its frame, manager and tool anew.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/frame.h>

#include <tool/action_menu.h>
#include <tool/tool_manager.h>
#include <tool/tools_holder.h>

#include "menu_test_support.h"

namespace
{
/// A frame window that holds its own tools.
class POPUP_FRAME : public wxFrame, public TOOLS_HOLDER
{
public:
    POPUP_FRAME() : wxFrame( nullptr, wxID_ANY, "popup", wxPoint( 0, 0 ), wxSize( 300, 300 ) ) {}

    // The frame serves as its own canvas; the cast is needed because this is const here.
    wxWindow* GetToolCanvas() const override { return const_cast<POPUP_FRAME*>( this ); }
};
} // namespace


TEST( GuiContextMenuPopup, OwnerHearsTheChoiceOrTheCancelThenTheClose )
{
    struct CASE
    {
        const char*              name;
        std::vector<int>         keys;
        std::vector<std::string> heard;
    };

    // The first Down highlights "First" and the second moves on to "Second", so Return chooses id
    // 11. Escape is heard as a choice of id -1.
    const CASE cases[] = {
        { "cancelled", { WXK_ESCAPE }, { "choice -1", "closed" } },
        { "second item chosen", { WXK_DOWN, WXK_DOWN, WXK_RETURN }, { "choice 11", "closed" } },
    };

    for( const CASE& c : cases )
    {
        POPUP_FRAME* frame = new POPUP_FRAME();
        frame->Show();
        wxYield();

        ACTION_MENU menu( true );
        menu.Add( "First", 10, BITMAPS::INVALID_BITMAP );
        menu.Add( "Second", 11, BITMAPS::INVALID_BITMAP );

        // Declared before the manager, so it is destroyed after it: the handler writes here by
        // reference.
        std::vector<std::string> heard;
        JOURNAL                  journal;
        TOOL_MANAGER             manager;
        manager.SetEnvironment( nullptr, nullptr, nullptr, nullptr, frame );

        SCRIPTED_TOOL* owner = new SCRIPTED_TOOL( "popup.owner", journal );
        owner->On( CommandEvent( "popup.owner.start" ),
                   [&]( SCRIPTED_TOOL& aTool, const TOOL_EVENT& )
                   {
                       aTool.Activate();
                       aTool.SetContextMenu( &menu, MENU_NOW );

                       while( TOOL_EVENT* evt = aTool.Wait( TOOL_EVENT( TC_COMMAND, TA_CHOICE_MENU_CHOICE )
                                                            || TOOL_EVENT( TC_COMMAND, TA_CHOICE_MENU_CLOSED ) ) )
                       {
                           if( evt->Kind() == TA_CHOICE_MENU_CHOICE )
                               heard.push_back( "choice " + std::to_string( evt->GetCommandId().value_or( 0 ) ) );
                           else
                               heard.push_back( "closed" );
                       }

                       return 0;
                   } );

        manager.RegisterTool( owner );
        manager.InitTools();

        {
            // The timer must be running before the command goes out, since the open menu holds up
            // ProcessEvent.
            KEY_TYPIST typist( c.keys );
            manager.ProcessEvent( CommandEvent( "popup.owner.start" ) );
        }

        EXPECT_EQ( heard, c.heard ) << c.name;

        // The menu of the tool itself is untouched by what happened in its copy.
        EXPECT_EQ( menu.GetSelected(), -1 ) << c.name;

        manager.ShutdownAllTools();
        // Destroy only queues the frame; the idle pass deletes it before the next case.
        frame->Destroy();
        wxTheApp->ProcessIdle();
    }
}
