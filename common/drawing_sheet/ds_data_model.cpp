/*
 * Keeps the items and page settings of a drawing sheet and fills them from a file, a string or the
 * built-in sheet texts. The loaders all lead to readText, which parses into a scratch model and
 * moves the result over only once the parser has returned. Instance() hands out the current model,
 * the built-in one unless an alternate is set. A model owns its items: ClearItems and the
 * destructor delete them, while RemoveItem only lets go.
 */
#include <drawing_sheet/ds_data_model.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <new>

#include <wx/filename.h>
#include <wx/intl.h>

#include <drawing_sheet/drawing_sheet_parser.h>
#include <drawing_sheet/ds_data_item.h>
#include <page_info.h>

namespace
{
DS_DATA_MODEL  g_builtInSheetModel;
DS_DATA_MODEL* g_alternateSheetModel = nullptr;
} // namespace


DS_DATA_MODEL::~DS_DATA_MODEL()
{
    ClearItems();
}


DS_DATA_MODEL& DS_DATA_MODEL::Instance()
{
    return g_alternateSheetModel ? *g_alternateSheetModel : g_builtInSheetModel;
}


// The model is not owned here. The caller must keep it alive while it is set and pass null before
// deleting it, which brings the built-in model back.
void DS_DATA_MODEL::SetAlternateInstance( DS_DATA_MODEL* aModel )
{
    g_alternateSheetModel = aModel;
}


// Has to run again after a load, since readText replaces the margins but leaves the two page area
// corners alone. A mil is 0.0254 mm, so 25.4 units per mil give 1000 per millimetre, and a page
// 11000 mils wide with a right margin of 10 ends at 279.4 - 10 = 269.4.
void DS_DATA_MODEL::SetupPageArea( const PAGE_INFO& aPage, double aMilsToIU )
{
    m_UnitsPerMm = aMilsToIU / 0.0254;
    m_TopLeft = VECTOR2D( m_LeftMargin, m_TopMargin );
    m_BottomRight = VECTOR2D( aPage.GetWidthMils() * 0.0254 - m_RightMargin,
                              aPage.GetHeightMils() * 0.0254 - m_BottomMargin );
}


void DS_DATA_MODEL::ClearItems()
{
    for( DS_DATA_ITEM* item : m_Items )
        delete item;

    m_Items.clear();
}


// The model takes ownership, so the same pointer must not be added twice: ClearItems would delete
// it twice.
void DS_DATA_MODEL::AddItem( DS_DATA_ITEM* aItem )
{
    m_Items.push_back( aItem );
}


// The item is not deleted and passes back to the caller. A pointer that is not in the model
// changes nothing.
void DS_DATA_MODEL::RemoveItem( DS_DATA_ITEM* aItem )
{
    m_Items.erase( std::remove( m_Items.begin(), m_Items.end(), aItem ), m_Items.end() );
}


DS_DATA_ITEM* DS_DATA_MODEL::ItemAt( unsigned aIndex ) const
{
    return aIndex < m_Items.size() ? m_Items[aIndex] : nullptr;
}


void DS_DATA_MODEL::readText( const std::string& aText, const wxString& aSource, bool aAppend )
{
    // Read into a scratch model so that a failure leaves this one as it was.
    DS_DATA_MODEL scratch;
    // The scratch model starts with the current settings, so a value that the parser does not
    // touch comes back unchanged when they are copied back below.
    scratch.m_DefaultLineWidth = m_DefaultLineWidth;
    scratch.m_DefaultTextSize = m_DefaultTextSize;
    scratch.m_DefaultTextThickness = m_DefaultTextThickness;
    scratch.m_AllowEmpty = m_AllowEmpty;
    scratch.m_LeftMargin = m_LeftMargin;
    scratch.m_RightMargin = m_RightMargin;
    scratch.m_TopMargin = m_TopMargin;
    scratch.m_BottomMargin = m_BottomMargin;

    DRAWING_SHEET_PARSER parser( aText.c_str(), aSource );
    // When this throws, the scratch model's destructor deletes the items read so far, and the old
    // items have not been cleared yet.
    parser.ReadInto( &scratch );

    if( !aAppend )
        ClearItems();

    m_Items.insert( m_Items.end(), scratch.m_Items.begin(), scratch.m_Items.end() );
    // The items now belong to this model; left in the list, they would be deleted with the scratch
    // model.
    scratch.m_Items.clear();

    m_DefaultLineWidth = scratch.m_DefaultLineWidth;
    m_DefaultTextSize = scratch.m_DefaultTextSize;
    m_DefaultTextThickness = scratch.m_DefaultTextThickness;
    m_AllowEmpty = scratch.m_AllowEmpty;
    m_FormatVersion = scratch.m_FormatVersion;
    m_LeftMargin = scratch.m_LeftMargin;
    m_RightMargin = scratch.m_RightMargin;
    m_TopMargin = scratch.m_TopMargin;
    m_BottomMargin = scratch.m_BottomMargin;
}


// Without aAppend, an empty name loads the default sheet and counts as success, while a file that
// is missing or cannot be opened loads it and answers false. A short read or a parse error answers
// false and keeps the present items, as does any failure with aAppend.
bool DS_DATA_MODEL::LoadFromFile( const wxString& aFullFileName, wxString* aMessage, bool aAppend )
{
    auto say = [&]( const wxString& aText )
    {
        if( aMessage )
            *aMessage = aText;
    };

    if( !aAppend )
    {
        if( aFullFileName.IsEmpty() )
        {
            LoadDefaultSheet();
            return true;
        }

        if( !wxFileName::FileExists( aFullFileName ) )
        {
            say( _( "File not found." ) );
            LoadDefaultSheet();
            return false;
        }
    }

    std::unique_ptr<FILE, int ( * )( FILE* )> file( fopen( aFullFileName.fn_str(), "rb" ), fclose );

    if( !file )
    {
        say( _( "File could not be opened." ) );

        if( !aAppend )
            LoadDefaultSheet();

        return false;
    }

    wxULongLong size = wxFileName::GetSize( aFullFileName );
    size_t      length = size == wxInvalidSize ? 0 : static_cast<size_t>( size.GetValue() );

    try
    {
        // Allocated inside the try block so that a file too large for memory ends in a message and
        // not in an escaping exception.
        std::string buffer( length + 10, '\0' );

        if( fread( buffer.data(), 1, length, file.get() ) != length )
        {
            say( _( "Drawing sheet was not fully read." ) );
            return false;
        }

        buffer.resize( length );
        readText( buffer, aFullFileName, aAppend );
    }
    catch( const IO_ERROR& error )
    {
        say( error.What() );
        return false;
    }
    catch( const std::bad_alloc& )
    {
        say( _( "Ran out of memory." ) );
        return false;
    }

    return true;
}


// Failures are silent: the model keeps what it had, and the caller gets no sign of it. A null
// aText is read as empty text.
void DS_DATA_MODEL::LoadFromText( const char* aText, bool aAppend )
{
    try
    {
        readText( aText ? aText : "", wxS( "Sheet from memory" ), aAppend );
    }
    catch( const IO_ERROR& )
    {
    }
    catch( const std::bad_alloc& )
    {
    }
}


void DS_DATA_MODEL::LoadDefaultSheet()
{
    LoadFromText( DefaultSheetText().c_str(), false );
}


void DS_DATA_MODEL::LoadEmptySheet()
{
    LoadFromText( EmptySheetText().c_str(), false );
}


namespace
{
// The opening parenthesis of the first line stays open here; each text built on these lines has to
// close it with its last line.
const char* const SHEET_SETUP_LINES = "(orvil_wks (version 20210606) (generator pagrin)\n"
                                      "(setup (textsize 1.5 1.5)(linewidth 0.15)(textlinewidth 0.15)\n"
                                      "(left_margin 10)(right_margin 10)(top_margin 10)(bottom_margin 10))\n";
} // namespace


std::string DS_DATA_MODEL::EmptySheetText()
{
    std::string text( SHEET_SETUP_LINES );
    text += "(line (name \"segm1:Line\") (start 0 0) (end 0 0))\n"
            ")\n";
    return text;
}


std::string DS_DATA_MODEL::DefaultSheetText()
{
    std::string text( SHEET_SETUP_LINES );
    // The repeat counts are upper limits, as copies off the page are dropped when draw items are
    // made. With a page area 277 mm wide, the marks that start at 50 and step by 50 appear at 50,
    // 100, 150, 200 and 250, and the other 25 of the 30 are skipped.
    text += "(rect (name \"\") (start 110 34) (end 2 2) (comment \"rect around the title block\"))\n"
            "(rect (name \"\") (start 0 0 ltcorner) (end 0 0) (repeat 2) (incrx 2) (incry 2))\n"
            "(line (name \"\") (start 50 2 ltcorner) (end 50 0 ltcorner) (repeat 30) (incrx 50))\n"
            "(tbtext \"1\" (name \"\") (pos 25 1 ltcorner) (font (size 1.3 1.3)) (repeat 100) (incrx 50))\n"
            "(line (name \"\") (start 50 2 lbcorner) (end 50 0 lbcorner) (repeat 30) (incrx 50))\n"
            "(tbtext \"1\" (name \"\") (pos 25 1 lbcorner) (font (size 1.3 1.3)) (repeat 100) (incrx 50))\n"
            "(line (name \"\") (start 0 50 ltcorner) (end 2 50 ltcorner) (repeat 30) (incry 50))\n"
            "(tbtext \"A\" (name \"\") (pos 1 25 ltcorner) (font (size 1.3 1.3)) (justify center) (repeat 100) (incry 50))\n"
            "(line (name \"\") (start 0 50 rtcorner) (end 2 50 rtcorner) (repeat 30) (incry 50))\n"
            "(tbtext \"A\" (name \"\") (pos 1 25 rtcorner) (font (size 1.3 1.3)) (justify center) (repeat 100) (incry 50))\n"
            "(tbtext \"Date: ${ISSUE_DATE}\" (name \"\") (pos 87 6.9))\n"
            "(line (name \"\") (start 110 5.5) (end 2 5.5))\n"
            "(tbtext \"${ORVIL_VERSION}\" (name \"\") (pos 109 4.1) (comment \"Orvil version\"))\n"
            "(line (name \"\") (start 110 8.5) (end 2 8.5))\n"
            "(tbtext \"Rev: ${REVISION}\" (name \"\") (pos 24 6.9) (font bold))\n"
            "(tbtext \"Size: ${PAPER}\" (name \"\") (pos 109 6.9) (comment \"Paper format name\"))\n"
            "(tbtext \"Id: ${#}/${##}\" (name \"\") (pos 24 4.1) (comment \"Sheet id\"))\n"
            "(line (name \"\") (start 110 12.5) (end 2 12.5))\n"
            "(tbtext \"Title: ${TITLE}\" (name \"\") (pos 109 10.7) (font (size 2 2) bold italic))\n"
            "(tbtext \"File: ${FILENAME}\" (name \"\") (pos 109 14.3))\n"
            "(line (name \"\") (start 110 18.5) (end 2 18.5))\n"
            "(tbtext \"Sheet: ${SHEETPATH}\" (name \"\") (pos 109 17))\n"
            "(tbtext \"${COMPANY}\" (name \"\") (pos 109 20) (font bold) (comment \"Company name\"))\n"
            "(tbtext \"${COMMENT1}\" (name \"\") (pos 109 23) (comment \"Comment 0\"))\n"
            "(tbtext \"${COMMENT2}\" (name \"\") (pos 109 26) (comment \"Comment 1\"))\n"
            "(tbtext \"${COMMENT3}\" (name \"\") (pos 109 29) (comment \"Comment 2\"))\n"
            "(tbtext \"${COMMENT4}\" (name \"\") (pos 109 32) (comment \"Comment 3\"))\n"
            "(line (name \"\") (start 90 8.5) (end 90 5.5))\n"
            "(line (name \"\") (start 26 8.5) (end 26 2))\n"
            ")\n";
    return text;
}
