#ifndef FILE_ATTACH_H
#define FILE_ATTACH_H

#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>
#include <wx/string.h>

class wxImage;
class wxSize;
class wxWindow;

/// One file attached to a chat message.
struct FILE_ATTACHMENT
{
    std::string base64;     ///< the file's bytes, standard Base64 with padding
    std::string media_type;
    std::string filename;   ///< name and extension, no folder
};

/// The longest image side that the selected model takes.
int GetMaxImageDimension();

/// Whether a media type is one of the image types sent to the model as images.
bool IsSupportedImageType( const std::string& aMediaType );

/// Reads a document of at most 32 MiB; false (with aError when given) when it cannot be used.
bool LoadFileFromDisk( const wxString& aPath, FILE_ATTACHMENT& aAttachment, wxString* aError = nullptr );

/// Reads an image, limits its size and stores it as PNG; false (with aError) when it cannot.
bool LoadImageForAttachment( const wxString& aPath, FILE_ATTACHMENT& aAttachment, wxString* aError = nullptr );

/// The size an image of aWidth x aHeight is scaled to: first to at most 12,000,000 pixels, then
/// to a longest side of at most aMaxSide.
wxSize LimitedImageSize( int aWidth, int aHeight, int aMaxSide );

/// The attachments that the page sent with a message; large images come back as PNG.
std::vector<FILE_ATTACHMENT> ParseAttachments( const nlohmann::json& aMessage );

/// The chip that stands for one document in a bubble.
std::string BuildAttachmentChipHtml( const std::string& aName, const std::string& aBase64 );

/// The attachments part of a user bubble.
std::string BuildInlineImageHtml( const std::vector<FILE_ATTACHMENT>& aAttachments );

/// The bubble of a stored user message, media above the words; empty when it shows nothing.
std::string RenderStoredUserMessage( const nlohmann::json& aContent );

/// The folder, private to the user, into which previews are written.
wxString GetPreviewFolder();

/// Writes a document or image to the preview folder and opens it with the desktop's
/// application; only the attachable file types are opened.
void OpenPreviewFile( const std::string& aBase64, const std::string& aFileName );

/// Shows an image in a modal window.
void ShowImagePreview( wxWindow* aParent, const std::string& aBase64 );

#endif
