/*
 * Loads files and images for sending with a chat message, renders them as HTML and opens previews
 * of them. Attachments travel as FILE_ATTACHMENT values that hold Base64 text, a media type and a
 * file name. Images are brought under a pixel limit and a side limit that depends on the current
 * model: LimitedImageSize computes the size and LimitImage applies the same arithmetic to the
 * pixels. RenderStoredUserMessage rebuilds the bubble of a stored message from its JSON.
 * OpenPreviewFile writes decoded data into a folder private to the user before handing it to the
 * desktop.
 */
#include <view/file_attach.h>
#include <view/webp_image_handler.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <nlohmann/json.hpp>
#include <wx/base64.h>
#include <wx/dialog.h>
#include <wx/ffile.h>
#include <wx/filename.h>
#include <wx/image.h>
#include <wx/log.h>
#include <wx/mstream.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stdpaths.h>
#include <wx/utils.h>

#include <tools/tool_registry.h>
#include <view/chat_html.h>

using nlohmann::json;

namespace
{
// 32 * 1024 * 1024 bytes, the "32 MB" of the error text in LoadFileFromDisk. The size is taken
// before Base64 encoding, which makes the text a third longer.
constexpr size_t  MAX_DOCUMENT_BYTES = 33554432;
constexpr int64_t MAX_IMAGE_PIXELS = 12000000;

// Double quotes need replacing only inside an attribute. Single quotes are left alone, so
// attributes built from this text must use double quotes. UTF-8 text passes intact because the
// replaced characters are all ASCII.
std::string Escape( const std::string& aText, bool aAttribute )
{
    std::string out;
    out.reserve( aText.size() );

    for( char c : aText )
    {
        switch( c )
        {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += aAttribute ? "&quot;" : "\""; break;
        default: out += c;
        }
    }

    return out;
}

std::string ImageTag( const std::string& aMediaType, const std::string& aBase64 )
{
    return "<img src=\"data:" + Escape( aMediaType, true ) + ";base64," + Escape( aBase64, true )
           + "\" style=\"max-width:100%; border-radius:6px; margin:4px 0; display:block;\" />";
}

/// aText in the locale's encoding; in UTF-8 when the locale cannot hold it, so no name is lost.
std::string Narrow( const wxString& aText )
{
    wxScopedCharBuffer narrow = aText.mb_str();

    // A conversion that fails gives an empty buffer, so an empty result from non-empty text is the
    // sign to switch to UTF-8.
    if( !aText.empty() && narrow.length() == 0 )
        return aText.utf8_string();

    return std::string( narrow.data(), narrow.length() );
}

/// The reverse of Narrow.
wxString Widen( const std::string& aText )
{
    // The locale is tried first, as in Narrow; UTF-8 is used only when the locale conversion
    // yields nothing.
    wxString wide( aText.c_str(), wxConvLibc );

    if( !aText.empty() && wide.empty() )
        wide = wxString::FromUTF8( aText );

    return wide;
}

std::string EncodeBase64( const void* aData, size_t aSize )
{
    // Straight into narrow text: the wide-string form is slow for documents of many megabytes.
    std::string encoded( wxBase64EncodedSize( aSize ), '\0' );
    size_t      written = wxBase64Encode( encoded.data(), encoded.size(), aData, aSize );

    // The buffer is allocated at the size computed for the encoded text and then cut to what was
    // really written. A failed encoding gives an empty string.
    encoded.resize( written == wxCONV_FAILED ? 0 : written );
    return encoded;
}

/// Strict decoding; empty for text that is not valid Base64.
wxMemoryBuffer DecodeBase64( const std::string& aText )
{
    // The loop variable is unsigned because a plain char may be signed, and then bytes from 0x80
    // upwards would be negative and pass this test.
    for( unsigned char c : aText )
    {
        if( c >= 0x80 )
            return wxMemoryBuffer();
    }

    size_t         errorAt = 0;
    wxMemoryBuffer decoded = wxBase64Decode( aText.data(), aText.size(), wxBase64DecodeMode_Strict, &errorAt );
    return decoded;
}

// The format is detected from the data, not from a stored media type. Empty input, which is also
// what DecodeBase64 returns for invalid text, fails here without a log message.
bool LoadImageFromBytes( const wxMemoryBuffer& aBytes, wxImage& aImage )
{
    if( aBytes.GetDataLen() == 0 )
        return false;

    EnsureImageHandlers();
    wxLogNull               quiet;
    wxMemoryInputStream     stream( aBytes.GetData(), aBytes.GetDataLen() );
    return aImage.LoadFile( stream, wxBITMAP_TYPE_ANY ) && aImage.IsOk();
}

// Asks whether LimitedImageSize would change the size, so an image that already fits is not
// encoded again.
bool BreaksLimits( const wxImage& aImage )
{
    wxSize limited = LimitedImageSize( aImage.GetWidth(), aImage.GetHeight(), GetMaxImageDimension() );
    return limited.GetWidth() != aImage.GetWidth() || limited.GetHeight() != aImage.GetHeight();
}

/// Scales at most twice, as LimitedImageSize decides, with the toolkit's high-quality mode.
void LimitImage( wxImage& aImage )
{
    int     width = aImage.GetWidth();
    int     height = aImage.GetHeight();
    // Widened before multiplying: 50000 x 50000 is 2.5 billion, which is more than a 32-bit int
    // can hold.
    int64_t pixels = static_cast<int64_t>( width ) * height;

    if( pixels > MAX_IMAGE_PIXELS )
    {
        double f = std::sqrt( static_cast<double>( MAX_IMAGE_PIXELS ) / static_cast<double>( pixels ) );
        aImage.Rescale( static_cast<int>( width * f ), static_cast<int>( height * f ), wxIMAGE_QUALITY_HIGH );
    }

    int side = GetMaxImageDimension();
    // Read again because the first step may have changed the size. The steps and the truncation
    // must stay the same as in LimitedImageSize, or BreaksLimits would judge by other numbers than
    // those applied here.
    width = aImage.GetWidth();
    height = aImage.GetHeight();

    if( std::max( width, height ) > side )
    {
        double f = std::min( static_cast<double>( side ) / width, static_cast<double>( side ) / height );
        aImage.Rescale( static_cast<int>( width * f ), static_cast<int>( height * f ), wxIMAGE_QUALITY_HIGH );
    }
}

// wxImage can save only through a registered handler; both callers get here after
// EnsureImageHandlers has run. aBase64 is written only on success.
bool EncodePng( const wxImage& aImage, std::string& aBase64 )
{
    wxMemoryOutputStream out;

    if( !aImage.SaveFile( out, wxBITMAP_TYPE_PNG ) )
        return false;

    std::vector<char> bytes( out.GetSize() );
    out.CopyTo( bytes.data(), bytes.size() );
    aBase64 = EncodeBase64( bytes.data(), bytes.size() );
    return true;
}

void SetError( wxString* aError, const wxString& aText )
{
    if( aError )
        *aError = aText;
}

// Expects the extension without its dot and ignores case. The list is wider than
// IsSupportedImageType: it also takes PDF and BMP.
bool IsAttachableExtension( const wxString& aExtension )
{
    wxString ext = aExtension.Lower();
    return ext == wxS( "pdf" ) || ext == wxS( "png" ) || ext == wxS( "jpg" ) || ext == wxS( "jpeg" )
           || ext == wxS( "gif" ) || ext == wxS( "webp" ) || ext == wxS( "bmp" );
}

/// The preview folder, made private to the user when it is created; false when it exists in
/// another form (a link, someone else's, open to others) or cannot be made.
bool EnsurePrivateFolder( const wxString& aPath )
{
    std::string path = aPath.fn_str().data();

    // Creating first and examining only on EEXIST leaves no gap between a test and the creation.
    // Mode 0700 gives access to the owner alone.
    if( mkdir( path.c_str(), 0700 ) == 0 )
        return true;

    if( errno != EEXIST )
        return false;

    struct stat info;

    // lstat looks at the entry itself, so a symbolic link is seen as a link and fails the
    // directory test, even when it points to a suitable folder.
    if( lstat( path.c_str(), &info ) != 0 )
        return false;

    // The mask 077 covers the rights of group and others: 0700 passes, while 0755 leaves 055 and
    // is refused.
    return S_ISDIR( info.st_mode ) && info.st_uid == geteuid() && ( info.st_mode & 077 ) == 0;
}
} // namespace


// The model name is read on every call, so a change of model applies to the next image. Any name
// containing one of the four listed fragments gets the larger side.
int GetMaxImageDimension()
{
    const std::string& model = TOOL_REGISTRY::Instance().m_model;

    for( const char* newer : { "4.7", "4-7", "4.8", "4-8" } )
    {
        if( model.find( newer ) != std::string::npos )
            return 2576;
    }

    return 1568;
}


// An exact, case-sensitive comparison. The answer decides whether ParseAttachments checks an
// attachment's size and whether BuildInlineImageHtml shows a picture or a file chip.
bool IsSupportedImageType( const std::string& aMediaType )
{
    return aMediaType == "image/jpeg" || aMediaType == "image/png" || aMediaType == "image/gif"
           || aMediaType == "image/webp";
}


// Applies the pixel limit first and the side limit to what is left. With aMaxSide 2000, 8000 x
// 6000 has 48 million pixels, so the factor is sqrt(12/48) = 0.5 and gives 4000 x 3000; the longer
// side is still too long, and a second factor of 0.5 gives 2000 x 1500. Sizes within both limits
// come back unchanged.
wxSize LimitedImageSize( int aWidth, int aHeight, int aMaxSide )
{
    int64_t pixels = static_cast<int64_t>( aWidth ) * aHeight;

    if( pixels > MAX_IMAGE_PIXELS )
    {
        double f = std::sqrt( static_cast<double>( MAX_IMAGE_PIXELS ) / static_cast<double>( pixels ) );
        aWidth = static_cast<int>( aWidth * f );
        aHeight = static_cast<int>( aHeight * f );
    }

    if( std::max( aWidth, aHeight ) > aMaxSide )
    {
        double f = std::min( static_cast<double>( aMaxSide ) / aWidth, static_cast<double>( aMaxSide ) / aHeight );
        aWidth = static_cast<int>( aWidth * f );
        aHeight = static_cast<int>( aHeight * f );
    }

    return wxSize( aWidth, aHeight );
}


// Reads the whole file into memory and encodes it. aAttachment is filled only after every check
// has passed, so a failure leaves it as it was; aError may be null.
bool LoadFileFromDisk( const wxString& aPath, FILE_ATTACHMENT& aAttachment, wxString* aError )
{
    wxString name = wxFileName( aPath ).GetFullName();
    wxFFile  file;

    {
        // Keeps the toolkit from logging the failed open, which is reported through aError
        // instead. The scope ends here so that the size warning below still gets logged.
        wxLogNull quiet;

        if( !file.Open( aPath, wxS( "rb" ) ) )
        {
            SetError( aError, wxString::Format( wxS( "Could not open file: %s" ), name ) );
            return false;
        }
    }

    wxFileOffset length = file.Length();

    // Length() returns a negative value on failure, so this also catches a length that could not
    // be read and must come before the cast to an unsigned type.
    if( length < 1 )
    {
        SetError( aError, wxString::Format( wxS( "File is empty: %s" ), name ) );
        return false;
    }

    // Exactly 33554432 bytes are still accepted; one byte more is refused.
    if( static_cast<uint64_t>( length ) > MAX_DOCUMENT_BYTES )
    {
        SetError( aError, wxString::Format( wxS( "File too large (max 32 MB): %s" ), name ) );
        wxLogWarning( "File too large to attach (%zu bytes, max %zu): %s", static_cast<size_t>( length ),
                      MAX_DOCUMENT_BYTES, aPath );
        return false;
    }

    std::vector<char> bytes( static_cast<size_t>( length ) );

    // A short read counts as a failure, so a file that shrinks in the meantime is not attached in
    // part.
    if( file.Read( bytes.data(), bytes.size() ) != bytes.size() )
    {
        SetError( aError, wxString::Format( wxS( "Failed to read file: %s" ), name ) );
        return false;
    }

    aAttachment.base64 = EncodeBase64( bytes.data(), bytes.size() );
    aAttachment.filename = Narrow( name );
    // The type comes from the extension alone. Anything but a PDF becomes a generic binary type,
    // which BuildInlineImageHtml shows as a chip.
    aAttachment.media_type = wxFileName( aPath ).GetExt().Lower() == wxS( "pdf" ) ? "application/pdf"
                                                                                 : "application/octet-stream";
    return true;
}


bool LoadImageForAttachment( const wxString& aPath, FILE_ATTACHMENT& aAttachment, wxString* aError )
{
    wxString name = wxFileName( aPath ).GetFullName();
    wxImage  image;

    EnsureImageHandlers();

    {
        wxLogNull quiet;

        if( !image.LoadFile( aPath, wxBITMAP_TYPE_ANY ) || !image.IsOk() )
        {
            SetError( aError, wxString::Format( wxS( "Could not load image: %s" ), name ) );
            return false;
        }
    }

    // Runs on every image, but changes only those above a limit.
    LimitImage( image );

    std::string encoded;

    if( !EncodePng( image, encoded ) )
    {
        SetError( aError, wxString::Format( wxS( "Could not load image: %s" ), name ) );
        return false;
    }

    aAttachment.base64 = std::move( encoded );
    // The image is always encoded again as PNG whatever its format on disk, while the name stays
    // as it was: "photo.jpg" keeps its name and gets the type image/png.
    aAttachment.media_type = "image/png";
    aAttachment.filename = Narrow( name );
    return true;
}


// Reads the attachments array of a message and scales down images that are too large. A message
// without such an array gives an empty list. Elements are expected to be JSON objects, because
// value() throws on anything else.
std::vector<FILE_ATTACHMENT> ParseAttachments( const json& aMessage )
{
    std::vector<FILE_ATTACHMENT> result;

    if( !aMessage.is_object() || !aMessage.contains( "attachments" ) || !aMessage["attachments"].is_array() )
        return result;

    for( const json& element : aMessage["attachments"] )
    {
        FILE_ATTACHMENT attachment;
        attachment.base64 = element.value( "base64", std::string() );
        attachment.media_type = element.value( "media_type", std::string() );
        attachment.filename = element.value( "filename", std::string() );

        // An entry without data is dropped, whatever its name and type say.
        if( attachment.base64.empty() )
            continue;

        if( IsSupportedImageType( attachment.media_type ) )
        {
            wxImage image;

            // An image that cannot be decoded or already fits is passed on with its original data
            // and type.
            if( LoadImageFromBytes( DecodeBase64( attachment.base64 ), image ) && BreaksLimits( image ) )
            {
                LimitImage( image );
                std::string encoded;

                // Encoding goes into a local string first, so if it fails the original data stays
                // paired with its original type.
                if( EncodePng( image, encoded ) )
                {
                    attachment.base64 = std::move( encoded );
                    attachment.media_type = "image/png";
                }
            }
        }

        result.push_back( std::move( attachment ) );
    }

    return result;
}


std::string BuildAttachmentChipHtml( const std::string& aName, const std::string& aBase64 )
{
    // Escaped for attribute use because the name appears both in data-file-name and as visible
    // text; the stricter form is correct in both places.
    std::string name = Escape( aName, true );
    std::string cursor = "default";
    std::string attributes;

    // Only a chip that carries its file gets the pointer cursor and the data attributes. The whole
    // content is embedded in the page: a document at the 32 MB limit adds 44739244 characters.
    if( !aBase64.empty() )
    {
        cursor = "pointer";
        attributes = " data-file-base64=\"" + Escape( aBase64, true ) + "\" data-file-name=\"" + name + "\"";
    }

    return "<div class=\"doc-preview\" style=\"display:flex; align-items:center; gap:6px; padding:6px 10px; "
           "background:#333; border-radius:6px; margin:4px 0; color:#ccc; font-size:12px; width:fit-content; "
           "cursor:"
           + cursor + ";\"" + attributes
           + "><svg width=\"16\" height=\"16\" viewBox=\"0 0 24 24\" fill=\"none\" stroke=\"currentColor\" "
             "stroke-width=\"2\" stroke-linecap=\"round\" stroke-linejoin=\"round\"><path d=\"M14 2H6a2 2 0 0 "
             "0-2 2v16a2 2 0 0 0 2 2h12a2 2 0 0 0 2-2V8z\"/><polyline points=\"14 2 14 8 20 8\"/><line "
             "x1=\"16\" y1=\"13\" x2=\"8\" y2=\"13\"/><line x1=\"16\" y1=\"17\" x2=\"8\" y2=\"17\"/><polyline "
             "points=\"10 9 9 9 8 9\"/></svg><span>"
           + name + "</span></div>";
}


// Keeps the order of the attachments. An attachment whose type is not a supported image becomes a
// chip under its file name.
std::string BuildInlineImageHtml( const std::vector<FILE_ATTACHMENT>& aAttachments )
{
    std::string html;

    for( const FILE_ATTACHMENT& attachment : aAttachments )
    {
        if( IsSupportedImageType( attachment.media_type ) )
            html += ImageTag( attachment.media_type, attachment.base64 );
        else
            html += BuildAttachmentChipHtml( attachment.filename, attachment.base64 );
    }

    return html;
}


// Pictures and chips are collected apart from the text and placed before it in the bubble,
// wherever their blocks stood in the message.
std::string RenderStoredUserMessage( const json& aContent )
{
    static const std::string CONTEXT_START = "<project_context>\n";
    static const std::string CONTEXT_END = "\n</project_context>\n\n";
    static const std::string EDITS_START = "<schematic_changes_by_user>\n";
    static const std::string EDITS_END = "</schematic_changes_by_user>\n\n";

    std::string media;
    std::string words;

    auto dropBlock = []( std::string& aText, const std::string& aStart, const std::string& aEnd )
    {
        size_t end = aText.find( aEnd );

        // The block is removed only when it opens the text and is also closed; otherwise the text
        // stays complete.
        if( aText.rfind( aStart, 0 ) == 0 && end != std::string::npos )
            aText.erase( 0, end + aEnd.size() );
    };

    auto take = [&]( const json& aBlock )
    {
        std::string type = aBlock.value( "type", std::string() );

        if( type == "image" && aBlock.contains( "source" ) )
        {
            const json& source = aBlock["source"];
            std::string data = source.value( "data", std::string() );

            wxString mediaType = ToolImageMediaType( source.value( "media_type", std::string( "image/png" ) ) );

            // Stored and synced chats are outside input: only known image types and Base64 data.
            if( data == "__stripped__" || mediaType.IsEmpty() || !IsBase64Text( data ) )
                media += "<i style=\"color:#808080;\">(Image from previous session)</i><br>";
            else
                media += ImageTag( mediaType.utf8_string(), data );
        }
        else if( type == "document" && aBlock.contains( "source" ) )
        {
            std::string data = aBlock["source"].value( "data", std::string() );

            if( data.empty() || data == "__stripped__" )
                media += "<i style=\"color:#808080;\">(PDF from previous session)</i><br>";
            else
                media += BuildAttachmentChipHtml( "PDF document", data );
        }
        else if( type == "text" )
        {
            std::string text = aBlock.value( "text", std::string() );
            // The context goes first, because the changes block can only be recognised once it
            // stands at the start of the text.
            dropBlock( text, CONTEXT_START, CONTEXT_END );
            dropBlock( text, EDITS_START, EDITS_END );

            // The separator is added after the blocks are dropped, so a text that held nothing but
            // context leaves no blank line behind.
            if( !words.empty() && !text.empty() )
                words += "\n";

            words += text;
        }
    };

    if( aContent.is_array() || aContent.is_object() )
    {
        for( const json& block : aContent )
            take( block );
    }
    else if( !aContent.is_null() )
    {
        take( aContent );
    }

    // A message that held only dropped blocks gives no bubble at all.
    if( media.empty() && words.empty() )
        return std::string();

    std::string escaped;

    // Escaping comes before the line breaks are replaced, since the other order would escape the
    // <br> tags too. Texts "a" and "b<c" end up as "a<br>b&lt;c".
    for( char c : Escape( words, false ) )
    {
        if( c == '\n' )
            escaped += "<br>";
        else
            escaped += c;
    }

    return "<div class=\"user-msg-row my-3\"><div class=\"user-msg py-2 px-3.5 whitespace-pre-wrap break-words\">"
           + media + escaped + "</div></div>";
}


wxString GetPreviewFolder()
{
    // The effective user id in the name gives users who share a temporary directory separate
    // folders, such as orvil-preview-1000. EnsurePrivateFolder checks the owner against the same
    // id.
    return wxFileName( wxStandardPaths::Get().GetTempDir(),
                       wxString::Format( wxS( "orvil-preview-%lu" ), static_cast<unsigned long>( geteuid() ) ) )
            .GetFullPath();
}


// Decodes the data, checks the file type and the folder, writes the file and only then launches
// the application. Every failure ends the call without telling the user; the refusals of type and
// folder are logged.
void OpenPreviewFile( const std::string& aBase64, const std::string& aFileName )
{
    wxMemoryBuffer bytes = DecodeBase64( aBase64 );

    if( bytes.GetDataLen() == 0 )
        return;

    wxFileName given( Widen( aFileName ) );
    // Only the name and extension are taken over, so directories in the given name are lost and
    // the file stays in the preview folder: "../a/plan.pdf" becomes "nuv_preview_plan.pdf".
    wxString   fileName = wxS( "nuv_preview_" ) + given.GetName();

    if( given.HasExt() )
        fileName += wxS( "." ) + given.GetExt();

    // Only the types that can be attached go to the desktop's application.
    if( !given.HasExt() || !IsAttachableExtension( given.GetExt() ) )
    {
        wxLogWarning( "Preview refused for a file of this type: %s", fileName );
        return;
    }

    wxString folder = GetPreviewFolder();

    if( !EnsurePrivateFolder( folder ) )
    {
        wxLogWarning( "Preview folder is not private to the user: %s", folder );
        return;
    }

    wxString    path = folder + wxS( "/" ) + fileName;
    std::string native = path.fn_str().data();
    // O_NOFOLLOW makes the call fail if the file name is a symbolic link, and O_TRUNC replaces an
    // earlier preview of the same name. Mode 0600 applies only when the file is created.
    int fd = open( native.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600 );

    if( fd < 0 )
        return;

    const char* data = static_cast<const char*>( bytes.GetData() );
    size_t      left = bytes.GetDataLen();
    bool        written = true;

    while( left > 0 )
    {
        // write() may take fewer bytes than asked for, so the loop goes on from where it stopped.
        // An interrupted call is repeated; a result of zero counts as an error, which rules out an
        // endless loop.
        ssize_t n = write( fd, data, left );

        if( n < 0 && errno == EINTR )
            continue;

        if( n <= 0 )
        {
            written = false;
            break;
        }

        data += n;
        left -= static_cast<size_t>( n );
    }

    // close() stands first in the condition so that the descriptor is released even after a failed
    // write. An incomplete file is not opened.
    if( close( fd ) != 0 || !written )
        return;

    wxLaunchDefaultApplication( path );
}


// Shows the image at its full size in a modal dialog and returns once that is closed. Data that
// cannot be decoded opens nothing.
void ShowImagePreview( wxWindow* aParent, const std::string& aBase64 )
{
    wxImage image;

    if( !LoadImageFromBytes( DecodeBase64( aBase64 ), image ) )
        return;

    wxDialog* dialog = new wxDialog( aParent, wxID_ANY, wxS( "Image Preview" ), wxDefaultPosition, wxDefaultSize,
                                     wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER );
    dialog->SetBackgroundColour( wxColour( 28, 28, 28 ) );

    wxBoxSizer* sizer = new wxBoxSizer( wxVERTICAL );
    sizer->Add( new wxStaticBitmap( dialog, wxID_ANY, wxBitmap( image ) ), 1, wxALIGN_CENTER | wxALL, 10 );
    dialog->SetSizerAndFit( sizer );
    dialog->CentreOnParent( wxBOTH );

    dialog->ShowModal();
    // Destroy() also removes the bitmap control and the sizer, which belong to the dialog by then.
    dialog->Destroy();
}
