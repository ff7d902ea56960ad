/*
 * Checks the way of a file into and out of a chat: reading documents and images from disk, taking
 * attachments from a page message, drawing them in user bubbles, and opening a preview. Images are
 * held to a size that depends on the model id in the shared TOOL_REGISTRY, so tests that rely on
 * the size set the id through SCOPED_MODEL. Pictures are made in memory, encoded, passed through
 * the code and decoded again to compare size and pixels. The preview tests put a fake opener first
 * on PATH and use a temporary folder of their own.
 */
#include <algorithm>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <wx/base64.h>
#include <wx/dir.h>
#include <wx/file.h>
#include <wx/filename.h>
#include <wx/image.h>
#include <wx/mstream.h>

#include <tools/tool_registry.h>
#include <view/file_attach.h>
#include <view/webp_image_handler.h>

#include "../agent_log.h"
#include "event_pump.h"
#include "test_env.h"

using nlohmann::json;

namespace
{
/// A lossless 3 x 2 WebP picture; its first pixel is transparent.
const char* const SMALL_WEBP = "UklGRioAAABXRUJQVlA4TB4AAAAvAkAAEC8wKIM8CvMf8BERUNO2ARvq/MupEf2P6QU=";

/// Sets the registry's model id while alive.
class SCOPED_MODEL
{
public:
    // The initialiser saves the current id before the body replaces it.
    explicit SCOPED_MODEL( const std::string& aModel ) :
            m_old( TOOL_REGISTRY::Instance().m_model )
    {
        TOOL_REGISTRY::Instance().m_model = aModel;
    }

    // Restoring in the destructor also covers a test that a failed ASSERT leaves early; otherwise
    // the id would leak into later tests through the singleton.
    ~SCOPED_MODEL() { TOOL_REGISTRY::Instance().m_model = m_old; }

private:
    std::string m_old;
};

std::string Base64( const std::string& aBytes )
{
    return std::string( wxBase64Encode( aBytes.data(), aBytes.size() ).ToAscii() );
}

// The image handlers must be registered before SaveFile can write a format. EXPECT is used because
// ASSERT needs a function that returns void.
std::string Encode( const wxImage& aImage, wxBitmapType aType )
{
    EnsureImageHandlers();
    wxMemoryOutputStream out;
    EXPECT_TRUE( aImage.SaveFile( out, aType ) );
    // The string gets its full size first, since CopyTo fills an existing buffer and does not grow
    // it.
    std::string bytes( out.GetSize(), '\0' );
    out.CopyTo( bytes.data(), bytes.size() );
    return bytes;
}

wxImage Decode( const std::string& aBase64 )
{
    EnsureImageHandlers();
    wxMemoryBuffer      bytes = wxBase64Decode( aBase64.data(), aBase64.size() );
    wxMemoryInputStream in( bytes.GetData(), bytes.GetDataLen() );
    wxImage             image;
    // With wxBITMAP_TYPE_ANY the format is found from the bytes, so the caller need not know
    // whether the code kept or converted it.
    image.LoadFile( in, wxBITMAP_TYPE_ANY );
    return image;
}

bool IsPng( const std::string& aBase64 )
{
    wxMemoryBuffer bytes = wxBase64Decode( aBase64.data(), aBase64.size() );
    // The length is tested first so that four bytes can be read. The hex escape ends at 89 because
    // P is not a hex digit.
    return bytes.GetDataLen() > 8 && std::string( static_cast<const char*>( bytes.GetData() ), 4 ) == "\x89PNG";
}

// False for a file that cannot be opened and also for a short write.
bool WriteBytes( const wxString& aPath, const std::string& aBytes )
{
    wxFile file( aPath, wxFile::write );
    return file.IsOpened() && file.Write( aBytes.data(), aBytes.size() ) == aBytes.size();
}

/// A file of aSize zero bytes.
void WriteSized( const wxString& aPath, size_t aSize )
{
    // A failed ASSERT here returns from this helper only; the calling test carries on.
    ASSERT_TRUE( WriteTextFile( aPath, "" ) );
    // Extending a file with truncate fills it with zero bytes, so a 32 MB file needs no buffer of
    // that size.
    ASSERT_EQ( truncate( aPath.fn_str(), static_cast<off_t>( aSize ) ), 0 );
}
} // namespace


TEST( FileAttach, SideLimitFollowsTheModel )
{
    // The version may be written with a dot or a dash and stand anywhere in the id: "a4.8" gets
    // the larger side, while 4.6 and an empty id get 1568.
    const std::vector<std::pair<std::string, int>> cases = {
        { "claude-opus-4-8", 2576 }, { "model-4.7-beta", 2576 }, { "x-4-7", 2576 }, { "a4.8", 2576 },
        { "claude-sonnet-4-6", 1568 }, { "", 1568 }, { "CLAUDE-4.6", 1568 },
    };

    for( const auto& [model, side] : cases )
    {
        // Declared inside the loop, so the former id is back before the next row sets its own.
        SCOPED_MODEL scoped( model );
        EXPECT_EQ( GetMaxImageDimension(), side ) << model;
    }
}


TEST( FileAttach, ScaledSizes )
{
    struct CASE
    {
        int width, height, side, expectedWidth, expectedHeight;
    };

    // Results are cut, not rounded. For 6000 x 4000 with a huge side limit, halving 24 million
    // pixels means a factor of about 0.7071, so 4242.6 becomes 4242 and 2828.4 becomes 2828. For
    // 3000 x 2000 at side 1568 the height 1045.3 becomes 1045, and the width ends one below the
    // limit at 1567. Sizes already within both limits, such as 1568 x 1000, stay as they are.
    const CASE cases[] = {
        { 4000, 3000, 1568, 1568, 1176 },
        { 3000, 2000, 1568, 1567, 1045 },
        { 6000, 4000, 100000, 4242, 2828 }, // the pixel limit alone
        { 6000, 4000, 2576, 2576, 1717 },   // then the side limit
        { 1568, 1000, 1568, 1568, 1000 },
        { 1000, 4000, 1568, 392, 1568 },
        { 1, 1, 1568, 1, 1 },
    };

    for( const CASE& c : cases )
    {
        wxSize size = LimitedImageSize( c.width, c.height, c.side );
        EXPECT_EQ( size, wxSize( c.expectedWidth, c.expectedHeight ) ) << c.width << "x" << c.height << " " << c.side;
    }
}


TEST( FileAttach, SupportedImageTypes )
{
    // The match is exact: "image/PNG" and the common misspelling "image/jpg" are refused below.
    for( const char* type : { "image/jpeg", "image/png", "image/gif", "image/webp" } )
        EXPECT_TRUE( IsSupportedImageType( type ) ) << type;

    for( const char* type : { "image/bmp", "image/jpg", "image/PNG", "application/pdf", "" } )
        EXPECT_FALSE( IsSupportedImageType( type ) ) << type;
}


TEST( FileAttach, DocumentsFromDisk )
{
    TEMP_DIR dir;
    // 32 MB is 32 x 1024 x 1024 = 33554432 bytes. That size is still accepted and one byte more is
    // not.
    WriteSized( dir.File( "exact.pdf" ), 33554432 );
    WriteSized( dir.File( "over.pdf" ), 33554433 );
    WriteSized( dir.File( "empty.pdf" ), 0 );
    ASSERT_TRUE( WriteTextFile( dir.File( "Notes.PDF" ), "%PDF-1.4" ) );
    ASSERT_TRUE( WriteTextFile( dir.File( "data.bin" ), "abc" ) );

    struct CASE
    {
        const char* file;
        bool        ok;
        std::string error;
        std::string mediaType;
    };

    // The media type follows the extension in either case, so "Notes.PDF" is a PDF, and an unknown
    // extension becomes application/octet-stream. Error texts name the file without its folder.
    const std::vector<CASE> cases = {
        { "exact.pdf", true, "", "application/pdf" },
        { "over.pdf", false, "File too large (max 32 MB): over.pdf", "" },
        { "empty.pdf", false, "File is empty: empty.pdf", "" },
        { "missing.pdf", false, "Could not open file: missing.pdf", "" },
        { "Notes.PDF", true, "", "application/pdf" },
        { "data.bin", true, "", "application/octet-stream" },
    };

    for( const CASE& c : cases )
    {
        SCOPED_TRACE( c.file );
        // Filled with "old" so that the failing rows can show that a refused file leaves the
        // record untouched.
        FILE_ATTACHMENT   attachment{ "old", "old", "old" };
        wxString          error;
        AGENT_LOG_CAPTURE log;

        EXPECT_EQ( LoadFileFromDisk( dir.File( c.file ), attachment, &error ), c.ok );
        // Successful rows expect an empty text, so a load that works must not write to error.
        EXPECT_EQ( error.utf8_string(), c.error );

        if( c.ok )
        {
            EXPECT_EQ( attachment.filename, c.file );
            EXPECT_EQ( attachment.media_type, c.mediaType );
        }
        else
        {
            EXPECT_EQ( attachment.base64, "old" );
            EXPECT_EQ( attachment.filename, "old" );
        }
    }

    FILE_ATTACHMENT exact;
    ASSERT_TRUE( LoadFileFromDisk( dir.File( "exact.pdf" ), exact ) );
    // Base64 turns every 3 bytes, or a rest of them, into 4 characters: 33554432 / 3 rounds up to
    // 11184811, times 4 is 44739244.
    EXPECT_EQ( exact.base64.size(), 44739244u );
    // Zero bits encode as the letter A.
    EXPECT_EQ( exact.base64.substr( 0, 4 ), "AAAA" );

    FILE_ATTACHMENT small;
    ASSERT_TRUE( LoadFileFromDisk( dir.File( "Notes.PDF" ), small ) );
    EXPECT_EQ( small.base64, Base64( "%PDF-1.4" ) );

    // The warning names the path as given; without a place for the error text nothing breaks.
    AGENT_LOG_CAPTURE log;
    FILE_ATTACHMENT   over;
    EXPECT_FALSE( LoadFileFromDisk( dir.File( "over.pdf" ), over ) );
    // The log line gives the exact byte counts and the full path, unlike the short text meant for
    // the user.
    EXPECT_EQ( LogLinesStartingWith( log, "File too large" ),
               std::vector<std::string>{ "File too large to attach (33554433 bytes, max 33554432): "
                                         + dir.File( "over.pdf" ).utf8_string() } );
}


// Images from disk are decoded and written again as PNG, whatever their format, and scaled on the
// way if they exceed the limit.
TEST( FileAttach, ImagesFromDisk )
{
    // This id fixes the side limit at 1568, on which the expected sizes below depend.
    SCOPED_MODEL model( "claude-sonnet-4-6" );
    TEMP_DIR     dir;
    wxImage      photo( 20, 10 );
    photo.SetRGB( wxRect( 0, 0, 20, 10 ), 30, 120, 200 );
    ASSERT_TRUE( WriteBytes( dir.File( "photo.jpg" ), Encode( photo, wxBITMAP_TYPE_JPEG ) ) );
    ASSERT_TRUE( WriteBytes( dir.File( "wide.bmp" ), Encode( wxImage( 3000, 20 ), wxBITMAP_TYPE_BMP ) ) );
    wxMemoryBuffer webp = wxBase64Decode( SMALL_WEBP );
    ASSERT_TRUE( WriteBytes( dir.File( "pic.webp" ),
                             std::string( static_cast<const char*>( webp.GetData() ), webp.GetDataLen() ) ) );
    ASSERT_TRUE( WriteTextFile( dir.File( "broken.png" ), "not a picture" ) );

    // A small JPEG comes back as PNG under its own name.
    FILE_ATTACHMENT attachment;
    wxString        error;
    ASSERT_TRUE( LoadImageForAttachment( dir.File( "photo.jpg" ), attachment, &error ) );
    EXPECT_EQ( attachment.media_type, "image/png" );
    EXPECT_EQ( attachment.filename, "photo.jpg" );
    EXPECT_TRUE( IsPng( attachment.base64 ) );
    EXPECT_EQ( Decode( attachment.base64 ).GetSize(), wxSize( 20, 10 ) );

    // A wide one is scaled to the side limit.
    ASSERT_TRUE( LoadImageForAttachment( dir.File( "wide.bmp" ), attachment, &error ) );
    // The factor is 1568 / 3000, about 0.5227: the height of 20 becomes 10.45 and is cut to 10,
    // and the width comes out as 1567.
    EXPECT_EQ( Decode( attachment.base64 ).GetSize(), wxSize( 1567, 10 ) );

    // WebP loads, transparency included.
    ASSERT_TRUE( LoadImageForAttachment( dir.File( "pic.webp" ), attachment, &error ) );
    // PNG is lossless, so exact colour and alpha values can be compared after the round trip.
    wxImage fromWebp = Decode( attachment.base64 );
    ASSERT_EQ( fromWebp.GetSize(), wxSize( 3, 2 ) );
    ASSERT_TRUE( fromWebp.HasAlpha() );
    EXPECT_EQ( fromWebp.GetAlpha( 0, 0 ), 0 );
    EXPECT_EQ( fromWebp.GetAlpha( 1, 0 ), 255 );
    EXPECT_EQ( fromWebp.GetRed( 1, 0 ), 200 );
    EXPECT_EQ( fromWebp.GetGreen( 1, 1 ), 160 );

    // What does not load is an error, and the record stays.
    FILE_ATTACHMENT kept{ "k", "k", "k" };

    // A file with unreadable content and a missing file give the same message, with the bare file
    // name.
    for( const char* name : { "broken.png", "missing.png" } )
    {
        EXPECT_FALSE( LoadImageForAttachment( dir.File( name ), kept, &error ) );
        EXPECT_EQ( error, wxString( "Could not load image: " ) + name );
        EXPECT_EQ( kept.base64, "k" );
    }
}


// Unlike images from disk, a picture from the page is re-encoded only when it is too large.
TEST( FileAttach, AttachmentsFromThePage )
{
    SCOPED_MODEL model( "claude-sonnet-4-6" );

    wxImage small( 40, 30 );
    wxImage large( 3000, 2000 );
    small.SetRGB( wxRect( 0, 0, 40, 30 ), 200, 10, 10 );
    large.SetRGB( wxRect( 0, 0, 3000, 2000 ), 10, 200, 10 );
    const std::string smallJpeg = Base64( Encode( small, wxBITMAP_TYPE_JPEG ) );
    const std::string largeJpeg = Base64( Encode( large, wxBITMAP_TYPE_JPEG ) );

    // Six entries go in: a small picture, one over the limit, one without data, one that is not
    // base64, one whose bytes are no picture, and a large picture labelled as a PDF.
    json message = { { "text", "see" },
                     { "attachments",
                       json::array( { { { "base64", smallJpeg }, { "media_type", "image/jpeg" }, { "filename", "s.jpg" } },
                                      { { "base64", largeJpeg }, { "media_type", "image/jpeg" }, { "filename", "l.jpg" } },
                                      { { "base64", "" }, { "media_type", "image/png" }, { "filename", "empty.png" } },
                                      { { "base64", "!!notbase64" }, { "media_type", "image/png" } },
                                      { { "base64", Base64( "plain text" ) }, { "media_type", "image/gif" },
                                        { "filename", "t.gif" } },
                                      { { "base64", largeJpeg }, { "media_type", "application/pdf" },
                                        { "filename", "big.pdf" } } } ) } };

    std::vector<FILE_ATTACHMENT> result = ParseAttachments( message );
    // The entry with empty data is dropped, so from index 2 on the results stand one place before
    // their inputs.
    ASSERT_EQ( result.size(), 5u );

    // Identical text shows that a picture within the limit keeps its original bytes and type.
    EXPECT_EQ( result[0].base64, smallJpeg );
    EXPECT_EQ( result[0].media_type, "image/jpeg" );
    EXPECT_EQ( result[0].filename, "s.jpg" );

    EXPECT_EQ( result[1].media_type, "image/png" );
    // The type changes to PNG through scaling, but the name keeps its .jpg extension.
    EXPECT_EQ( result[1].filename, "l.jpg" );
    EXPECT_EQ( Decode( result[1].base64 ).GetSize(), wxSize( 1567, 1045 ) );

    // Data that cannot be decoded is passed on unchanged, and a missing filename becomes an empty
    // string.
    EXPECT_EQ( result[2].base64, "!!notbase64" );
    EXPECT_EQ( result[2].filename, "" );
    EXPECT_EQ( result[3].media_type, "image/gif" );
    EXPECT_EQ( result[4].base64, largeJpeg ); // documents pass unchanged

    // No attachments key, a value that is not an array, and a message that is not an object each
    // give an empty list.
    EXPECT_TRUE( ParseAttachments( json::object( { { "text", "x" } } ) ).empty() );
    EXPECT_TRUE( ParseAttachments( json::object( { { "attachments", "x" } } ) ).empty() );
    EXPECT_TRUE( ParseAttachments( json::array() ).empty() );
    // A field of the wrong type is not skipped: the JSON exception reaches the caller.
    EXPECT_THROW( ParseAttachments( json::parse( R"({"attachments":[{"base64":5}]})" ) ), json::type_error );
}


TEST( FileAttach, BubbleHtml )
{
    // The part shared by both kinds of chip; it stops at the cursor value, where they begin to
    // differ.
    const std::string chipStart = "<div class=\"doc-preview\" style=\"display:flex; align-items:center; gap:6px; "
                                  "padding:6px 10px; background:#333; border-radius:6px; margin:4px 0; color:#ccc; "
                                  "font-size:12px; width:fit-content; cursor:";

    std::string chip = BuildAttachmentChipHtml( "a<b>&\"c\".pdf", "QU\"JD" );
    // Searching backwards from position 0 can match only at the start, so rfind serves as a prefix
    // test. Both the data and the name are escaped, because a quote in either would end its
    // attribute.
    EXPECT_EQ( chip.rfind( chipStart + "pointer;\" data-file-base64=\"QU&quot;JD\" "
                                       "data-file-name=\"a&lt;b&gt;&amp;&quot;c&quot;.pdf\"><svg ",
                           0 ),
               0u )
            << chip;
    EXPECT_NE( chip.find( "<span>a&lt;b&gt;&amp;&quot;c&quot;.pdf</span></div>" ), std::string::npos );

    // A chip without data has a default cursor and no data attributes, so it offers nothing to
    // click.
    std::string inert = BuildAttachmentChipHtml( "doc.pdf", "" );
    EXPECT_EQ( inert.rfind( chipStart + "default;\"><svg ", 0 ), 0u ) << inert;

    // The output keeps the order of the list: images become img tags and other files become chips.
    EXPECT_EQ( BuildInlineImageHtml( { { "QUJD", "image/png", "p.png" }, { "JVBE", "application/pdf", "d.pdf" } } ),
               "<img src=\"data:image/png;base64,QUJD\" style=\"max-width:100%; border-radius:6px; margin:4px 0; "
               "display:block;\" />"
                       + BuildAttachmentChipHtml( "d.pdf", "JVBE" ) );
    EXPECT_EQ( BuildInlineImageHtml( {} ), "" );
}


TEST( FileAttach, StoredUserBubbles )
{
    // The wrapper around every bubble that is not empty; the table below composes its expected
    // HTML from these pieces.
    const std::string open = "<div class=\"user-msg-row my-3\"><div class=\"user-msg py-2 px-3.5 whitespace-pre-wrap "
                             "break-words\">";
    const std::string close = "</div></div>";
    const std::string oldImage = "<i style=\"color:#808080;\">(Image from previous session)</i><br>";
    const std::string oldPdf = "<i style=\"color:#808080;\">(PDF from previous session)</i><br>";

    auto textBlock = []( const std::string& aText ) { return json( { { "type", "text" }, { "text", aText } } ); };

    struct CASE
    {
        const char* name;
        json        content;
        std::string html;
    };

    // Media are gathered ahead of the text, so "look" comes last although its block is first. An
    // image whose data is "__stripped__" and a document with empty data become placeholder notes.
    // Context blocks are removed only when closed. If nothing is left to show, the result is an
    // empty string without a bubble.
    const std::vector<CASE> cases = {
        { "a stripped image, then escaped text",
          json::array( { { { "type", "image" }, { "source", { { "data", "__stripped__" } } } },
                         textBlock( "a<b & c\nd" ) } ),
          open + oldImage + "a&lt;b &amp; c<br>d" + close },
        { "media stand above the text whatever their order",
          json::array( { textBlock( "look" ),
                         { { "type", "image" }, { "source", { { "data", "QUJD" }, { "media_type", "image/gif" } } } },
                         { { "type", "document" }, { "source", { { "data", "" } } } } } ),
          open + "<img src=\"data:image/gif;base64,QUJD\" style=\"max-width:100%; border-radius:6px; margin:4px 0; "
                 "display:block;\" />"
                  + oldPdf + "look" + close },
        { "a stored document is a chip named PDF document",
          json::array( { { { "type", "document" }, { "source", { { "data", "JVBE" } } } } } ),
          open + BuildAttachmentChipHtml( "PDF document", "JVBE" ) + close },
        { "the context blocks are left out",
          json::array( { textBlock( "<project_context>\n{\"p\":1}\n</project_context>\n\n<schematic_changes_by_user>\n"
                                    "- R1: moved\n</schematic_changes_by_user>\n\nOnly this" ) } ),
          open + "Only this" + close },
        { "an edits block alone is left out", json::array( { textBlock( "<schematic_changes_by_user>\nx\n</schematic_changes_by_user>\n\nHi" ) } ),
          open + "Hi" + close },
        { "an unclosed block stays", json::array( { textBlock( "<project_context>\nno end" ) } ),
          open + "&lt;project_context&gt;<br>no end" + close },
        { "two texts on two lines, an empty one adds nothing",
          json::array( { textBlock( "one" ), textBlock( "" ), textBlock( "two" ) } ), open + "one<br>two" + close },
        { "an image block without source and other types show nothing",
          json::array( { { { "type", "image" } }, { { "type", "tool_result" } }, json::object() } ), "" },
        { "the values of an object", { { "b", textBlock( "x" ) } }, open + "x" + close },

        { "null", json(), "" },
    };

    for( const CASE& c : cases )
        EXPECT_EQ( RenderStoredUserMessage( c.content ), c.html ) << c.name;

    // Blocks must be objects; a bare string inside the array raises a type error instead of being
    // shown as text.
    EXPECT_THROW( RenderStoredUserMessage( json::array( { "text" } ) ), json::type_error );
}


namespace
{
/// A recording desktop opener first on PATH, and a private temporary folder.
class PreviewFiles : public ::testing::Test
{
protected:
    // The fake opener's folder goes in front of the existing PATH, which stays in place so that
    // the shell and other tools are still found.
    PreviewFiles() :
            m_path( "PATH", m_bin.Path() + ":" + wxGetenv( "PATH" ) ),
            m_tmp( "TMPDIR", m_tmpDir.Path() )
    {
        m_record = m_bin.File( "opened.txt" );
        // The script appends its first argument as one line to the record, so the record lists
        // what was opened and how often.
        EXPECT_TRUE( WriteTextFile( m_bin.File( "xdg-open" ),
                                    "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" + m_record.utf8_string() + "'\n" ) );
        // Without the execute bit the script would be passed over in the PATH search.
        chmod( m_bin.File( "xdg-open" ).fn_str(), 0755 );
    }

    // Openers run as separate processes, so this waits until the record has at least aExpected
    // lines or the time limit is reached. It returns what is there, leaving the verdict to the
    // caller.
    std::vector<std::string> opened( size_t aExpected )
    {
        PumpConsoleEventsUntil( [&]() { return TextLines( ReadTextFile( m_record ) ).size() >= aExpected; }, 5000 );
        return TextLines( ReadTextFile( m_record ) );
    }

    // The two folders must stay declared before the SCOPED_ENV members, whose initialisers use
    // their paths. Destruction runs in reverse, so the environment objects go before the folders.
    TEMP_DIR   m_bin;
    TEMP_DIR   m_tmpDir;
    SCOPED_ENV m_path;
    SCOPED_ENV m_tmp;
    wxString   m_record;
};
} // namespace


TEST_F( PreviewFiles, WrittenPrivatelyAndOpened )
{
    const wxString folder = GetPreviewFolder();
    EXPECT_TRUE( folder.StartsWith( m_tmpDir.Path() ) );

    OpenPreviewFile( Base64( "%PDF-1.4 body" ), "report.pdf" );
    // Only the last part of the name may be used: the file must land in the preview folder as
    // nuv_preview_Scan.PNG, not two levels up.
    OpenPreviewFile( Base64( "second" ), "../../elsewhere/Scan.PNG" );

    const std::string report = ( folder + "/nuv_preview_report.pdf" ).utf8_string();
    const std::string scan = ( folder + "/nuv_preview_Scan.PNG" ).utf8_string();
    std::vector<std::string> first = opened( 2 );
    std::sort( first.begin(), first.end() ); // the openers run side by side
    // Scan comes before report because upper-case letters sort before lower-case ones in byte
    // order.
    EXPECT_EQ( first, ( std::vector<std::string>{ scan, report } ) );
    EXPECT_EQ( ReadTextFile( wxString::FromUTF8( report ) ), "%PDF-1.4 body" );

    struct stat info;
    ASSERT_EQ( stat( folder.fn_str(), &info ), 0 );
    // The folder must have exactly the owner's rights.
    EXPECT_EQ( info.st_mode & 0777, 0700u );
    ASSERT_EQ( stat( report.c_str(), &info ), 0 );
    // For the file it is enough that group and others have no rights at all.
    EXPECT_EQ( info.st_mode & 0077, 0u );

    // The next preview of the same name overwrites it.
    OpenPreviewFile( Base64( "new" ), "report.pdf" );
    // The record is never cleared, so the third opening brings the total to three.
    EXPECT_EQ( opened( 3 ).size(), 3u );
    EXPECT_EQ( ReadTextFile( wxString::FromUTF8( report ) ), "new" );
}


TEST_F( PreviewFiles, RefusedWithoutWritingOrOpening )
{
    const wxString folder = GetPreviewFolder();

    // The refused inputs are, in order, text that is not base64, empty data, two file types that a
    // desktop could run, and a name without an extension.
    OpenPreviewFile( "@@not base64@@", "bad.pdf" );
    OpenPreviewFile( "", "empty.pdf" );
    OpenPreviewFile( Base64( "#!/bin/sh\n" ), "run.sh" );
    OpenPreviewFile( Base64( "[Desktop Entry]" ), "x.desktop" );
    OpenPreviewFile( Base64( "%PDF" ), "PDF document" );

    // The condition never holds, so events are pumped for the whole interval; an opener started by
    // mistake gets time to leave its line in the record.
    PumpConsoleEventsUntil( []() { return false; }, 200 );
    EXPECT_TRUE( ReadTextFile( m_record ).empty() );

    wxArrayString files;

    // Refused previews need not create the folder, so it is listed only if it exists.
    if( wxFileName::DirExists( folder ) )
        wxDir::GetAllFiles( folder, &files );

    EXPECT_TRUE( files.IsEmpty() );
}


TEST_F( PreviewFiles, FolderOrFileThatIsNotPrivateIsNotUsed )
{
    const wxString folder = GetPreviewFolder();
    TEMP_DIR       target;

    // A link in place of the folder.
    ASSERT_EQ( symlink( target.Path().fn_str(), folder.fn_str() ), 0 );
    OpenPreviewFile( Base64( "x" ), "a.pdf" );
    EXPECT_FALSE( wxFileName::FileExists( target.File( "nuv_preview_a.pdf" ) ) );
    // Removes the link itself and not its target, which frees the name for the real folder made
    // next.
    ASSERT_EQ( unlink( folder.fn_str() ), 0 );

    // A folder open to others.
    ASSERT_EQ( mkdir( folder.fn_str(), 0755 ), 0 );
    // The mode given to mkdir is reduced by the umask; setting it again makes sure that others
    // really can read the folder.
    chmod( folder.fn_str(), 0755 );
    OpenPreviewFile( Base64( "x" ), "a.pdf" );
    EXPECT_FALSE( wxFileName::FileExists( folder + "/nuv_preview_a.pdf" ) );

    // A link in place of the file.
    chmod( folder.fn_str(), 0700 );
    // The folder is private by now, so the link is the only remaining reason to refuse. Its target
    // does not exist, and a write that followed the link would create it, which the check below
    // would notice.
    ASSERT_EQ( symlink( target.File( "victim.pdf" ).fn_str(), ( folder + "/nuv_preview_a.pdf" ).fn_str() ), 0 );
    OpenPreviewFile( Base64( "x" ), "a.pdf" );
    EXPECT_FALSE( wxFileName::FileExists( target.File( "victim.pdf" ) ) );

    // One wait at the end covers all three attempts, none of which may have started the opener.
    PumpConsoleEventsUntil( []() { return false; }, 200 );
    EXPECT_TRUE( ReadTextFile( m_record ).empty() );
}
