/*
 * Moves files, text and images between the chat page, the disk and the clipboard. Picked files
 * become attachments, while messages from the page carry text or base64 data to copy or preview.
 * Message fields are checked for presence and type before use, and unusable ones mostly end the
 * request quietly. The file chooser, copy menu, image previewer and file opener can each be
 * replaced by a callback member; the built-in behaviour runs when none is set.
 */
#include <agent_frame.h>

#include <wx/base64.h>
#include <wx/clipbrd.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/menu.h>
#include <wx/mstream.h>

#include <bridge/webview_bridge.h>


namespace
{
// wxWidgets reads this as pairs of description and pattern separated by "|". The first pair is
// preselected.
const wxString ATTACH_DIALOG_FILTER =
        wxS( "Supported files (*.png;*.jpg;*.jpeg;*.gif;*.webp;*.bmp;*.pdf)|*.png;*.jpg;*.jpeg;*.gif;*.webp;*.bmp;*.pdf|"
             "Image files (*.png;*.jpg;*.jpeg;*.gif;*.webp;*.bmp)|*.png;*.jpg;*.jpeg;*.gif;*.webp;*.bmp|"
             "PDF files (*.pdf)|*.pdf|All files (*.*)|*.*" );

// Lower case and without the dot; callers lower the extension before comparing.
const char* const ATTACH_IMAGE_EXTENSIONS[] = { "png", "jpg", "jpeg", "gif", "webp", "bmp" };

bool attachIsImageExtension( const wxString& aExtension )
{
    for( const char* extension : ATTACH_IMAGE_EXTENSIONS )
    {
        if( aExtension == extension )
            return true;
    }

    return false;
}


/// The text member aKey of aMessage; empty when absent or not text.
std::string attachText( const nlohmann::json& aMessage, const char* aKey )
{
    if( !aMessage.is_object() || !aMessage.contains( aKey ) || !aMessage[aKey].is_string() )
        return std::string();

    return aMessage[aKey].get<std::string>();
}
} // namespace


// Reduces a name from the page to a bare file name with a PDF or image extension, or to an empty
// string, which callers treat as refusal. "a/b\c.PDF" is cut to "b\c.PDF", then to "c.PDF".
std::string AgentPreviewFileName( const std::string& aName )
{
    wxString name = wxString::FromUTF8( aName );

    // The page's name never chooses a folder.
    wxFileName file( name.AfterLast( '/' ).AfterLast( '\\' ) );
    wxString   extension = file.GetExt().Lower();

    if( file.GetName().IsEmpty() || ( extension != wxS( "pdf" ) && !attachIsImageExtension( extension ) ) )
        return std::string();

    return file.GetFullName().utf8_string();
}


// StartsWith() writes the rest only when the prefix matches, so "Add: R1" gives "@{R1} " and "R1"
// gives the same. The trailing space separates it from further typing.
wxString AgentSelectionReference( const wxString& aLabel )
{
    wxString reference = aLabel;
    reference.StartsWith( wxS( "Add: " ), &reference );
    return wxS( "@{" ) + reference + wxS( "} " );
}


void AGENT_FRAME::DoAttachClick()
{
    const long    style = wxFD_OPEN | wxFD_FILE_MUST_EXIST | wxFD_MULTIPLE;
    wxArrayString paths;

    // A false return from the chooser counts as cancelling, like leaving the dialog without OK.
    if( m_fileChooser )
    {
        if( !m_fileChooser( this, wxS( "Attach File" ), ATTACH_DIALOG_FILTER, style, paths ) )
            return;
    }
    else
    {
        wxFileDialog dialog( this, wxS( "Attach File" ), wxEmptyString, wxEmptyString, ATTACH_DIALOG_FILTER, style );

        if( dialog.ShowModal() != wxID_OK )
            return;

        dialog.GetPaths( paths );
    }

    for( const wxString& path : paths )
    {
        wxString        extension = wxFileName( path ).GetExt().Lower();
        FILE_ATTACHMENT attachment;
        wxString        error;
        bool            loaded = false;

        if( extension == wxS( "pdf" ) )
            loaded = LoadFileFromDisk( path, attachment, &error );
        else if( attachIsImageExtension( extension ) )
            loaded = LoadImageForAttachment( path, attachment, &error );

        // Three outcomes: loaded files become attachments, a loader's error is shown as a toast,
        // and a file of another type, for which no loader ran, has its path put into the input
        // text.
        if( loaded )
        {
            m_bridge->AddAttachment( wxString::FromUTF8( attachment.base64 ),
                                     wxString::FromUTF8( attachment.media_type ),
                                     wxString::FromUTF8( attachment.filename ) );
        }
        else if( !error.IsEmpty() )
        {
            m_bridge->ShowToast( error, wxS( "error" ) );
        }
        else
        {
            m_bridge->AppendInputText( path );
        }
    }
}


void AGENT_FRAME::OnBridgeCopy( const nlohmann::json& aMessage )
{
    wxString text = wxString::FromUTF8( attachText( aMessage, "text" ) );

    if( text.IsEmpty() || !wxTheClipboard->Open() )
        return;

    // The clipboard takes ownership of the data object, so it must not be deleted here.
    wxTheClipboard->SetData( new wxTextDataObject( text ) );
    wxTheClipboard->Close();
}


void AGENT_FRAME::OnBridgeCopyImage( const nlohmann::json& aMessage )
{
    std::string src = attachText( aMessage, "src" );
    // In a data URL the base64 part follows the first comma. Without a comma the image stays
    // invalid and no menu appears.
    size_t      comma = src.find( ',' );
    wxImage     image;

    if( comma != std::string::npos )
    {
        wxMemoryBuffer bytes = wxBase64Decode( wxString::FromUTF8( src.substr( comma + 1 ) ), wxBase64DecodeMode_Strict );

        if( bytes.GetDataLen() > 0 )
        {
            // Silences wxWidgets' messages for data that is not a PNG; the IsOk() test below
            // handles that case.
            wxLogNull             quiet;
            wxMemoryInputStream stream( bytes.GetData(), bytes.GetDataLen() );
            image.LoadFile( stream, wxBITMAP_TYPE_PNG );
        }
    }

    if( !image.IsOk() )
        return;

    // Kept in a member because the menu handler reads it from there.
    m_copyImage = image;

    wxMenu menu;
    menu.Append( ID_AGENT_COPY_IMAGE, wxS( "Copy Image" ) );
    menu.Bind( wxEVT_MENU,
               [this]( wxCommandEvent& )
               {
                   if( !m_copyImage.IsOk() || !wxTheClipboard->Open() )
                       return;

                   wxTheClipboard->SetData( new wxBitmapDataObject( wxBitmap( m_copyImage ) ) );
                   // Flush() lets the image stay on the clipboard after the program exits.
                   wxTheClipboard->Flush();
                   wxTheClipboard->Close();
               },
               ID_AGENT_COPY_IMAGE );

    if( m_copyMenuShower )
        m_copyMenuShower( menu );
    else
        PopupMenu( &menu, ScreenToClient( wxGetMousePosition() ) );
}


void AGENT_FRAME::OnBridgePreviewImage( const nlohmann::json& aMessage )
{
    std::string base64 = attachText( aMessage, "base64" );

    // Plain base64 is preferred; otherwise the part of src after its first comma is used.
    if( base64.empty() )
    {
        std::string src = attachText( aMessage, "src" );
        size_t      comma = src.find( ',' );

        if( comma == std::string::npos )
            return;

        base64 = src.substr( comma + 1 );
    }

    if( m_imagePreviewer )
        m_imagePreviewer( this, base64 );
    else
        ShowImagePreview( this, base64 );
}


void AGENT_FRAME::OnBridgePreviewFile( const nlohmann::json& aMessage )
{
    if( !aMessage.is_object() )
        return;

    // A filename of the wrong type ends the request, while an absent one falls back to
    // "document.pdf" below. An empty name is refused by AgentPreviewFileName().
    if( aMessage.contains( "filename" ) && !aMessage["filename"].is_string() )
        return;

    std::string content = attachText( aMessage, "base64" );

    if( content.empty() )
        return;

    std::string given = aMessage.contains( "filename" ) ? attachText( aMessage, "filename" ) : "document.pdf";
    std::string name = AgentPreviewFileName( given );

    if( name.empty() )
    {
        wxLogInfo( wxS( "AGENT_FRAME::OnBridgePreviewFile - refused file name: %s" ), wxString::FromUTF8( given ) );
        return;
    }

    if( m_fileOpener )
        m_fileOpener( content, name );
    else
        OpenPreviewFile( content, name );
}


void AGENT_FRAME::DoSelectionPillClick()
{
    wxLogInfo( wxS( "AGENT_FRAME::DoSelectionPillClick called" ) );

    if( m_selectionPillLabel.IsEmpty() )
        return;

    // Built before the label is cleared. The cleared label then makes a second click do nothing.
    wxString reference = AgentSelectionReference( m_selectionPillLabel );
    m_selectionPillLabel.clear();
    m_bridge->SetSelectionPill( wxEmptyString, false );
    m_bridge->AppendInputText( reference );
}
