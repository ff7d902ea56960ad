/*
 * Checks that ShowImagePreview puts a base64 picture into a modal dialog at the picture's own
 * size, and that input without a picture opens no dialog. A modal hook closes the dialog in place
 * of a user: it queues a look at the dialog, stores what it saw and ends it, which lets the
 * preview call return. The test then compares the stored records with the picture it made.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/base64.h>
#include <wx/dialog.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/modalhook.h>
#include <wx/mstream.h>
#include <wx/statbmp.h>
#include <wx/timer.h>

#include <view/file_attach.h>
#include <view/webp_image_handler.h>

#include "../agent_log.h"
#include "../gui_log.h"

namespace
{
/// Looks at every modal dialog once it is up and closes it again.
class PREVIEW_WATCH : public wxModalDialogHook
{
public:
    PREVIEW_WATCH() { Register(); }
    ~PREVIEW_WATCH() override { Unregister(); }

    struct SEEN
    {
        wxString title;
        wxColour background;
        wxSize   picture;
        bool     shown = false;
        bool     resizable = false;
    };

    std::vector<SEEN> m_seen;

protected:
    // Runs before the dialog is up, so the look is queued with CallAfter and happens inside the
    // dialog's modal loop. Returning wxID_NONE lets the dialog go on; another value would be taken
    // as its result and it would not be shown.
    int Enter( wxDialog* aDialog ) override
    {
        aDialog->CallAfter(
                [this, aDialog]()
                {
                    SEEN seen;
                    seen.title = aDialog->GetTitle();
                    seen.background = aDialog->GetBackgroundColour();
                    seen.shown = aDialog->IsShown();
                    seen.resizable = aDialog->HasFlag( wxRESIZE_BORDER );

                    for( wxWindow* child : aDialog->GetChildren() )
                    {
                        if( wxStaticBitmap* bitmap = dynamic_cast<wxStaticBitmap*>( child ) )
                            seen.picture = bitmap->GetBitmap().GetSize();
                    }

                    m_seen.push_back( seen );
                    aDialog->EndModal( wxID_OK );
                } );

        // A dialog that the call above does not reach is ended by the guard.
        m_guard.Bind( wxEVT_TIMER,
                      [aDialog]( wxTimerEvent& )
                      {
                          // EndModal is valid just for a dialog that is still modal.
                          if( aDialog->IsModal() )
                              aDialog->EndModal( wxID_CANCEL );
                      } );
        m_guard.StartOnce( 10000 );
        return wxID_NONE;
    }

    void Exit( wxDialog* ) override { m_guard.Stop(); }

private:
    wxTimer m_guard;
};

std::string PngBase64( int aWidth, int aHeight )
{
    EnsureImageHandlers();
    wxImage image( aWidth, aHeight );
    image.SetRGB( wxRect( 0, 0, aWidth, aHeight ), 250, 200, 0 );
    // The picture is encoded in memory, so its size is known exactly without a file on disk.
    wxMemoryOutputStream out;
    image.SaveFile( out, wxBITMAP_TYPE_PNG );
    std::vector<char> bytes( out.GetSize() );
    out.CopyTo( bytes.data(), bytes.size() );
    return std::string( wxBase64Encode( bytes.data(), bytes.size() ).ToAscii() );
}
} // namespace


TEST( GuiFileAttach, ImagePreviewShowsThePictureUnscaled )
{
    GUI_LOG_CAPTURE log;
    wxFrame*          parent = new wxFrame( nullptr, wxID_ANY, "Agent" );
    PREVIEW_WATCH watch;

    ShowImagePreview( parent, PngBase64( 300, 120 ) );

    ASSERT_EQ( watch.m_seen.size(), 1u );
    EXPECT_EQ( watch.m_seen[0].title, "Image Preview" );
    EXPECT_EQ( watch.m_seen[0].background, wxColour( 28, 28, 28 ) );
    EXPECT_EQ( watch.m_seen[0].picture, wxSize( 300, 120 ) );
    EXPECT_TRUE( watch.m_seen[0].shown );
    EXPECT_TRUE( watch.m_seen[0].resizable );

    // Nothing to show, no window.
    ShowImagePreview( parent, "@@" );
    // This is valid base64, but its four bytes are no picture.
    ShowImagePreview( parent, std::string( wxBase64Encode( "text", 4 ).ToAscii() ) );
    ShowImagePreview( nullptr, "" );
    EXPECT_EQ( watch.m_seen.size(), 1u );

    parent->Destroy();
}
