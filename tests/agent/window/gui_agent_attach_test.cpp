/*
 * Drives the agent window's attachment, preview, image copy, selection pill and clipboard handling
 * by sending page messages through the bridge and then reading what came out. Output is either a
 * script recorded in m_scripts or a call to a hook on the frame that takes the place of a dialog,
 * menu or opener, so nothing waits for a user. The hooks capture locals of the test body by
 * reference, so they must not be called after it ends. Recorded scripts pile up until cleared, so
 * a test that checks a later step on its own empties m_scripts first.
 */
#include <wx/base64.h>
#include <wx/clipbrd.h>
#include <wx/filedlg.h>
#include <wx/image.h>
#include <wx/menu.h>
#include <wx/mstream.h>

#include "agent_chat_fixture.h"


using GuiAgentAttach = AGENT_CHAT_FIXTURE;


TEST_F( GuiAgentAttach, ChosenFilesBecomeChipsPathsOrOneToastEach )
{
    // Image handlers are registered for the whole process, so PNG is added only when no earlier
    // test has done so. Without it the SaveFile below fails.
    if( !wxImage::FindHandler( wxBITMAP_TYPE_PNG ) )
        wxImage::AddHandler( new wxPNGHandler );

    // The upper-case extension checks that the file type is recognised whatever its case: the chip
    // must still say image/png.
    wxString picture = m_home.Path() + wxS( "/board.PNG" );
    wxImage  image( 3, 2 );
    ASSERT_TRUE( image.SaveFile( picture, wxBITMAP_TYPE_PNG ) );

    wxString notes = m_home.Path() + wxS( "/notes.txt" );
    ASSERT_TRUE( WriteTextFile( notes, "some notes" ) );

    // This file is never created, so choosing it takes the failure path and yields the error
    // toast.
    wxString missing = m_home.Path() + wxS( "/gone.pdf" );

    struct SHOWN
    {
        wxWindow* parent = nullptr;
        wxString  title;
        wxString  filter;
        long      style = 0;
    } shown;

    wxArrayString answer;
    answer.Add( picture );
    answer.Add( missing );
    answer.Add( notes );
    bool confirm = true;

    m_frame->m_fileChooser = [&]( wxWindow* aParent, const wxString& aTitle, const wxString& aFilter, long aStyle,
                                  wxArrayString& aPaths )
    {
        // The hook keeps its arguments for the checks below and hands back the prepared paths. It
        // reads confirm at call time, so the later cancel needs no new hook.
        shown = { aParent, aTitle, aFilter, aStyle };
        aPaths = answer;
        return confirm;
    };

    Page( { { "action", "attach_click" } } );

    EXPECT_EQ( shown.parent, m_frame.get() );
    EXPECT_EQ( shown.title, wxS( "Attach File" ) );
    EXPECT_EQ( shown.filter, wxS( "Supported files (*.png;*.jpg;*.jpeg;*.gif;*.webp;*.bmp;*.pdf)|*.png;*.jpg;*.jpeg;"
                                  "*.gif;*.webp;*.bmp;*.pdf|Image files (*.png;*.jpg;*.jpeg;*.gif;*.webp;*.bmp)|"
                                  "*.png;*.jpg;*.jpeg;*.gif;*.webp;*.bmp|PDF files (*.pdf)|*.pdf|All files (*.*)|*.*" ) );
    // The flags are tested bit by bit, which leaves the window free to add other dialog styles.
    EXPECT_TRUE( shown.style & wxFD_OPEN );
    EXPECT_TRUE( shown.style & wxFD_MULTIPLE );

    std::vector<wxString> chips = Scripts( wxS( "App.Input.addAttachment(" ) );
    ASSERT_EQ( chips.size(), 1u );
    EXPECT_TRUE( chips[0].Contains( wxS( "', 'image/png', '" ) ) ) << chips[0];
    // Compared in lower case and only up to the dot, so the chip may change the case or the
    // extension of the name.
    EXPECT_TRUE( chips[0].Lower().Contains( wxS( "board." ) ) ) << chips[0];

    std::vector<wxString> toasts = Scripts( wxS( "App.showToast(" ) );
    ASSERT_EQ( toasts.size(), 1u );
    EXPECT_TRUE( toasts[0].Contains( wxS( "gone.pdf" ) ) ) << toasts[0];
    EXPECT_TRUE( toasts[0].EndsWith( wxS( ", 2500, 'error');" ) ) ) << toasts[0];

    // A file that is neither image nor PDF puts its path into the input, not its content: the text
    // here is the full path of notes.txt.
    EXPECT_EQ( Scripts( wxS( "App.Input.appendText(" ) ),
               std::vector<wxString>{ Call( wxS( "App.Input.appendText" ), notes ) } );

    // A dialog the user cancels changes nothing.
    m_scripts.clear();
    // The hook still fills in the three paths, so only its false return tells the window to ignore
    // them.
    confirm = false;
    Page( { { "action", "attach_click" } } );
    EXPECT_TRUE( m_scripts.empty() );
}


TEST_F( GuiAgentAttach, PreviewsOpenOnlyBaseNamesOfPreviewableTypes )
{
    std::vector<std::pair<std::string, std::string>> opened;
    m_frame->m_fileOpener = [&]( const std::string& aData, const std::string& aName )
    {
        opened.emplace_back( aData, aName );
    };

    struct CASE
    {
        nlohmann::json message;
        std::string    opened; // empty: nothing opened
    };

    // A missing filename falls back to document.pdf, while an empty one opens nothing. Folders are
    // cut off first, so "/tmp/x/Photo.JPG" becomes "Photo.JPG" and "dir/" leaves no name. The last
    // extension decides, in any case: "archive.pdf.desktop" counts as desktop and is refused.
    // Empty data opens nothing even with a good name.
    const std::vector<CASE> cases = {
        { { { "base64", "JVBERg==" } }, "document.pdf" },
        { { { "base64", "JVBERg==" }, { "filename", "spec.pdf" } }, "spec.pdf" },
        { { { "base64", "JVBERg==" }, { "filename", "../../home/u/.bashrc.pdf" } }, ".bashrc.pdf" },
        { { { "base64", "JVBERg==" }, { "filename", "/tmp/x/Photo.JPG" } }, "Photo.JPG" },
        { { { "base64", "JVBERg==" }, { "filename", "run.sh" } }, "" },
        { { { "base64", "JVBERg==" }, { "filename", "archive.pdf.desktop" } }, "" },
        { { { "base64", "JVBERg==" }, { "filename", "" } }, "" },
        { { { "base64", "JVBERg==" }, { "filename", "dir/" } }, "" },
        { { { "base64", "" }, { "filename", "spec.pdf" } }, "" },
    };

    for( const CASE& c : cases )
    {
        opened.clear();
        nlohmann::json message = c.message;
        message["action"] = "preview_file";
        Page( message );

        if( c.opened.empty() )
        {
            EXPECT_TRUE( opened.empty() ) << message.dump();
        }
        else
        {
            // ASSERT rather than EXPECT, because the next lines index the first element.
            ASSERT_EQ( opened.size(), 1u ) << message.dump();
            EXPECT_EQ( opened[0].first, "JVBERg==" );
            EXPECT_EQ( opened[0].second, c.opened ) << message.dump();
        }
    }

    // A name of the wrong type is no name at all.
    opened.clear();
    // Calls the handler directly instead of going through the bridge. A number as filename must
    // not fall back to document.pdf the way a missing filename does.
    m_frame->OnBridgePreviewFile( { { "base64", "JVBERg==" }, { "filename", 5 } } );
    EXPECT_TRUE( opened.empty() );
}


TEST_F( GuiAgentAttach, ImagePreviewTakesBase64OrTheDataPartOfSrc )
{
    std::vector<std::string> shown;
    m_frame->m_imagePreviewer = [&]( wxWindow* aParent, const std::string& aData )
    {
        EXPECT_EQ( aParent, m_frame.get() );
        shown.push_back( aData );
    };

    // With both fields present base64 wins, so BBBB must not show up.
    Page( { { "action", "preview_image" }, { "base64", "AAAA" }, { "src", "data:image/png;base64,BBBB" } } );
    // The data starts after the first comma only, so "CC,DD" stays whole.
    Page( { { "action", "preview_image" }, { "src", "data:image/png;base64,CC,DD" } } );
    Page( { { "action", "preview_image" }, { "src", "no comma here" } } );
    Page( { { "action", "preview_image" } } );

    EXPECT_EQ( shown, ( std::vector<std::string>{ "AAAA", "CC,DD" } ) );
}


TEST_F( GuiAgentAttach, CopyImageOffersItsMenuOnlyForADecodablePng )
{
    if( !wxImage::FindHandler( wxBITMAP_TYPE_PNG ) )
        wxImage::AddHandler( new wxPNGHandler );

    wxImage image( 2, 2 );
    // PNG is lossless, so the red value 10 set here can be checked exactly after the round trip
    // through the page message.
    image.SetRGB( 0, 0, 10, 20, 30 );
    wxMemoryOutputStream out;
    ASSERT_TRUE( image.SaveFile( out, wxBITMAP_TYPE_PNG ) );
    wxStreamBuffer* buffer = out.GetOutputStreamBuffer();
    wxString        png = wxBase64Encode( buffer->GetBufferStart(), buffer->GetBufferSize() );

    std::vector<wxString> menus;
    m_frame->m_copyMenuShower = [&]( wxMenu& aMenu )
    {
        // ASSERT leaves only this lambda, not the test. The menu is then not recorded, and the
        // comparison of menus after the message fails as well.
        ASSERT_EQ( aMenu.GetMenuItemCount(), 1u );
        menus.push_back( aMenu.FindItemByPosition( 0 )->GetItemLabelText() );
        EXPECT_EQ( aMenu.FindItemByPosition( 0 )->GetId(), ID_AGENT_COPY_IMAGE );
    };

    Page( { { "action", "copy_image" }, { "src", "data:image/png;base64," + png.utf8_string() } } );
    ASSERT_EQ( menus, std::vector<wxString>{ wxS( "Copy Image" ) } );
    EXPECT_TRUE( m_frame->m_copyImage.IsOk() );
    EXPECT_EQ( m_frame->m_copyImage.GetRed( 0, 0 ), 10 );

    // Nothing decodable: no menu, even with an earlier image kept.
    for( const char* src : { "data:image/png;base64,!!!!", "data:image/png;base64,QUFBQQ==", "no comma", "" } )
    {
        // The count stays at 1, the menu from the good image above.
        Page( { { "action", "copy_image" }, { "src", src } } );
        EXPECT_EQ( menus.size(), 1u ) << src;
    }
}


TEST_F( GuiAgentAttach, ThePillPutsItsReferenceIntoTheInputOnce )
{
    struct CASE
    {
        wxString label;
        wxString appended;
    };

    // A leading "Add: " is dropped and the rest is wrapped, so "Add: R5 +2" gives "@{R5 +2} ". The
    // trailing space is part of the expected text. A label without the prefix is used whole.
    const std::vector<CASE> cases = {
        { wxS( "Add: Selection" ), wxS( "@{Selection} " ) },
        { wxS( "Add: R5 +2" ), wxS( "@{R5 +2} " ) },
        { wxS( "Add: track \u00b7 GND" ), wxS( "@{track \u00b7 GND} " ) },
        { wxS( "Selection" ), wxS( "@{Selection} " ) },
    };

    for( const CASE& c : cases )
    {
        m_scripts.clear();
        m_frame->m_selectionPillLabel = c.label;
        Page( { { "action", "selection_pill_click" } } );

        // Compares the full list, so the pill must be hidden before the text is appended and no
        // other script may run.
        EXPECT_EQ( m_scripts, ( std::vector<wxString>{ wxS( "App.Controls.setSelectionPill('', false);" ),
                                                       Call( wxS( "App.Input.appendText" ), c.appended ) } ) )
                << c.label;
        EXPECT_TRUE( m_frame->m_selectionPillLabel.IsEmpty() );

        // The pill is hidden now: a second click does nothing.
        m_scripts.clear();
        Page( { { "action", "selection_pill_click" } } );
        EXPECT_TRUE( m_scripts.empty() );
    }
}


TEST_F( GuiAgentAttach, CopyPutsTextOnTheClipboardAndAnEmptyTextLeavesIt )
{
    auto clipboardText = []()
    {
        wxTextDataObject data;

        // The marker differs from any expected text, so a clipboard that cannot be opened shows up
        // as a failed comparison. Each successful Open is paired with Close, since the window
        // needs the clipboard again for the next copy.
        if( !wxTheClipboard->Open() )
            return wxString( wxS( "<closed>" ) );

        wxTheClipboard->GetData( data );
        wxTheClipboard->Close();
        return data.GetText();
    };

    // The arrow checks that text outside ASCII survives the way through JSON and the clipboard.
    Page( { { "action", "copy" }, { "text", "R5 \u2192 10k" } } );
    EXPECT_EQ( clipboardText(), wxString::FromUTF8( "R5 \u2192 10k" ) );

    Page( { { "action", "copy" }, { "text", "" } } );
    Page( { { "action", "copy" } } );
    // Still the first text: neither an empty nor a missing text may clear what the user copied
    // before.
    EXPECT_EQ( clipboardText(), wxString::FromUTF8( "R5 \u2192 10k" ) );
}
