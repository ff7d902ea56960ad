/*
 * Supplies behaviour that design items inherit: type tests, walks up the parent chain, group
 * lookup, and text search and replacement. MatchesText and ReplaceInText branch on the search
 * mode; for regular expressions both go through compileRegex, which keeps the compiled pattern in
 * the caller's search data, so repeated calls with unchanged options do not compile again. In the
 * other modes they work on copies, upper-cased unless case matters. Some virtual methods are
 * fallbacks that assert and return a neutral value. A static object near the end fills the name
 * table that GetTypeDisplayName reads and registers the Type property.
 */
#include <eda_item.h>

#include <cwctype>

#include <wx/debug.h>
#include <wx/log.h>
#include <wx/translation.h>

#include <eda_combined_matcher.h>
#include <eda_group.h>
#include <properties/property.h>

namespace
{
// Letters and digits follow the C library's current locale. The underscore counts as a word
// character too, so "net" is not a whole word in "net_1".
bool isWordChar( wxUniChar aChar )
{
    return std::iswalnum( static_cast<wint_t>( aChar.GetValue() ) ) || aChar == '_';
}


/// Whether the occurrence [aStart, aEnd) in aText has no word character on either side.
bool isWholeWord( const wxString& aText, size_t aStart, size_t aEnd )
{
    // The position tests come first so that neither index leaves the text: nothing precedes
    // position 0, and aText.length() is one past the last character.
    bool startBounded = aStart == 0 || !isWordChar( aText[aStart - 1] );
    bool endBounded = aEnd == aText.length() || !isWordChar( aText[aEnd] );
    return startBounded && endBounded;
}


/// Compiles the find text into the search data's cache unless it already holds it.
bool compileRegex( const EDA_SEARCH_DATA& aSearchData )
{
    // Case is ignored by the expression library: upper-casing the pattern would turn escapes such
    // as \d, \w, \s and \b into their opposites.
    int flags = aSearchData.caseSensitive ? wxRE_DEFAULT : wxRE_DEFAULT | wxRE_ICASE;

    // Pattern and flags must both agree, since the same text compiled with and without wxRE_ICASE
    // matches differently. IsValid covers an earlier failed compilation, after which the
    // remembered pattern no longer describes what the expression holds.
    if( aSearchData.regex.IsValid() && aSearchData.regexPattern == aSearchData.findText
        && aSearchData.regexFlags == flags )
    {
        return true;
    }

    // Silences the error wxRegEx logs for a malformed pattern. A search tests many texts with one
    // pattern, and a half-typed one would otherwise report an error for each; here it simply
    // matches nothing.
    wxLogNull quiet;

    if( !aSearchData.regex.Compile( aSearchData.findText, flags ) )
        return false;

    // Recorded after success, so that a pattern that failed to compile is never taken for the
    // cached one.
    aSearchData.regexPattern = aSearchData.findText;
    aSearchData.regexFlags = flags;
    return true;
}


/// The replacement for the last match of aRegex in aText at aOffset: "\N" stands for the Nth
/// subexpression, "&" for the whole match, and a backslash takes the next character as it is.
wxString expandReplacement( const wxRegEx& aRegex, const wxString& aText, size_t aOffset,
                            const wxString& aReplacement )
{
    // Example: the pattern "R(\d+)" matched "R12" and the replacement is "C\1-&". "C" is copied,
    // "\1" gives "12", "-" is copied and "&" gives "R12", so the result is "C12-R12".
    wxString out;

    for( size_t i = 0; i < aReplacement.length(); ++i )
    {
        wxUniChar c = aReplacement[i];
        size_t    index;

        if( c == '&' )
        {
            index = 0;
        }
        else if( c == '\\' && i + 1 < aReplacement.length() && wxIsdigit( aReplacement[i + 1] ) )
        {
            index = 0;

            // Takes all following digits as one number, so "\12" means subexpression twelve, not
            // subexpression one followed by a "2". The increment of i inside the index consumes
            // each digit.
            while( i + 1 < aReplacement.length() && wxIsdigit( aReplacement[i + 1] ) )
                index = index * 10 + ( aReplacement[++i].GetValue() - '0' );
        }
        else
        {
            // "\&" therefore yields a plain "&". A backslash at the very end has nothing to escape
            // and is copied as it stands.
            if( c == '\\' && i + 1 < aReplacement.length() )
                c = aReplacement[++i];

            out += c;
            continue;
        }

        size_t start = 0;
        size_t len = 0;

        // Match positions count from where matching began, not from the start of aText, hence
        // aOffset. A number beyond the pattern's subexpressions, or one that took no part in the
        // match, adds nothing.
        if( index < aRegex.GetMatchCount() && aRegex.GetMatch( &start, &len, index ) )
            out += aText.Mid( aOffset + start, len );
    }

    return out;
}


/// Replaces every match of aRegex in aText and answers how many there were. An empty match
/// steps over one character, so that expressions such as "x*" end.
int replaceAllMatches( const wxRegEx& aRegex, wxString& aText, const wxString& aReplacement )
{
    // Matching and copying use this untouched copy, while aText is written once at the end.
    const wxString text = aText;
    const size_t   length = text.length();
    wxString       result;
    size_t         pos = 0;
    int            count = 0;

    // The bound includes length, so an empty match at the end of the text still counts.
    // wxRE_NOTBOL stops "^" from matching again at each later starting point. Example: "x*"
    // replaced by "-" in "ab" gives "-a-b-" with a count of 3.
    while( pos <= length && aRegex.Matches( text.wc_str() + pos, pos ? wxRE_NOTBOL : 0 ) )
    {
        size_t start = 0;
        size_t len = 0;

        if( !aRegex.GetMatch( &start, &len ) )
            break;

        // start is relative to pos, so it is also the number of unmatched characters to copy
        // before the replacement.
        result.append( text, pos, start );
        result += expandReplacement( aRegex, text, pos, aReplacement );
        ++count;
        pos += start + len;

        if( len == 0 )
        {
            // The character stepped over is not part of the match and has to be copied by hand, or
            // it would vanish from the result.
            if( pos < length )
                result += text[pos];

            ++pos;
        }
    }

    // Copies what follows the last match. After an empty match at the end, pos is length + 1,
    // which this test keeps away from append.
    if( pos < length )
        result.append( text, pos, wxString::npos );

    if( count > 0 )
        aText = result;

    return count;
}
} // namespace


EDA_ITEM::EDA_ITEM( EDA_ITEM* aParent, ORVIL_T aType, bool aFirstViewFlag, bool aSecondViewFlag ) :
        VIEW_ITEM( aFirstViewFlag, aSecondViewFlag ),
        m_itemType( aType ),
        m_flags( 0 ),
        m_parent( aParent ),
        m_owningGroup( nullptr )
{
}


EDA_ITEM::EDA_ITEM( ORVIL_T aType, bool aFirstViewFlag, bool aSecondViewFlag ) :
        EDA_ITEM( nullptr, aType, aFirstViewFlag, aSecondViewFlag )
{
}


EDA_ITEM::EDA_ITEM( const EDA_ITEM& aOther ) :
        VIEW_ITEM( aOther ),
        SERIALIZABLE( aOther ),
        m_uuid( aOther.m_uuid ),
        m_itemType( aOther.m_itemType ),
        m_flags( aOther.m_flags ),
        m_parent( aOther.m_parent ),
        m_owningGroup( aOther.m_owningGroup )
{
}


EDA_ITEM& EDA_ITEM::operator=( const EDA_ITEM& aOther )
{
    // m_uuid is const and so cannot be taken over; the remaining members are copied.
    VIEW_ITEM::operator=( aOther );
    m_itemType = aOther.m_itemType;
    m_flags = aOther.m_flags;
    m_parent = aOther.m_parent;
    m_owningGroup = aOther.m_owningGroup;
    return *this;
}


void EDA_ITEM::SetParent( EDA_ITEM* aParent )
{
    // An item that was its own parent would make the loops in FindAncestorOfType and
    // MarkChangedUpward run forever. Longer cycles are not looked for, so callers must not build
    // them. After the assertion the old parent stays in place.
    wxASSERT( aParent != this );

    if( aParent != this )
        m_parent = aParent;
}


// An empty list matches nothing; a caller that wants all types has to pass SCAN_ANY_TYPE.
bool EDA_ITEM::MatchesAnyType( const std::vector<ORVIL_T>& aScanTypes ) const
{
    for( ORVIL_T scanType : aScanTypes )
    {
        if( scanType == SCAN_ANY_TYPE || scanType == m_itemType )
            return true;
    }

    return false;
}


wxString EDA_ITEM::GetTypeDisplayName() const
{
    // The table holds untranslated names, so the translation happens at each call, in the language
    // active at that moment.
    return wxGetTranslation( ENUM_NAME_TABLE<ORVIL_T>::Instance().NameOf( m_itemType ) );
}


EDA_ITEM* EDA_ITEM::Clone() const
{
    // Reached when a class is cloned without overriding this method. Where assertions do not stop
    // the program, the caller gets null.
    wxASSERT_MSG( false, wxS( "Clone not implemented in derived class " ) + GetClassName() + wxS( ".  Bad programmer!" ) );
    return nullptr;
}


INSPECTION_RESULT EDA_ITEM::AcceptInspector( const ITEM_INSPECTOR& aInspector, void* aTestData,
                                             const std::vector<ORVIL_T>& aScanTypes )
{
    // The type test comes first, so the inspector never sees an item of a type that was not asked
    // for. CONTINUE_SCAN is also the answer for a skipped item. Children are not visited here.
    if( MatchesAnyType( aScanTypes ) && aInspector( this, aTestData ) == INSPECTION_RESULT::STOP_SCAN )
        return INSPECTION_RESULT::STOP_SCAN;

    return INSPECTION_RESULT::CONTINUE_SCAN;
}


wxString EDA_ITEM::GetItemDescription( UNITS_PROVIDER* aUnitsProvider, bool aFull ) const
{
    // The text returned after the assertion names the class, so the missing override can be traced
    // from what the user sees.
    wxFAIL_MSG( wxS( "GetItemDescription() was not overridden for item type " ) + GetClassName() );
    return wxS( "Undefined item description for " ) + GetClassName();
}


BITMAPS EDA_ITEM::GetMenuBitmapId() const
{
    // The store's generic item icon.
    return static_cast<BITMAPS>( 134 );
}


EDA_ITEM* EDA_ITEM::FindAncestorOfType( ORVIL_T aType ) const
{
    for( EDA_ITEM* ancestor = m_parent; ancestor; ancestor = ancestor->m_parent )
    {
        if( ancestor->Type() == aType )
            return ancestor;
    }

    return nullptr;
}


QOID EDA_ITEM::GetOwningGroupId() const
{
    // EDA_GROUP carries no identifier of its own; AsEdaItem leads to the item side of the group,
    // which does.
    if( EDA_GROUP* group = GetOwningGroup() )
        return group->AsEdaItem()->m_uuid;

    return niluuid;
}


void EDA_ITEM::MarkChangedUpward()
{
    // The walk does not stop at an ancestor that is already marked, so it always reaches the
    // topmost parent.
    for( EDA_ITEM* item = this; item; item = item->m_parent )
        item->m_flags |= IS_CHANGED;
}


bool EDA_ITEM::MatchesText( const wxString& aText, const EDA_SEARCH_DATA& aSearchData ) const
{
    // Replace mode turns away items whose text cannot be changed before any text is compared.
    if( aSearchData.replaceMode && !SupportsTextReplace() )
        return false;

    // Works on aText as given, because compileRegex already handles case through its flags. An
    // invalid pattern matches nothing.
    if( aSearchData.searchMode == EDA_SEARCH_MODE::SEARCH_REGULAR_EXPRESSION )
        return compileRegex( aSearchData ) && aSearchData.regex.Matches( aText );

    wxString text = aText;
    wxString searchText = aSearchData.findText;

    if( !aSearchData.caseSensitive )
    {
        // Both sides are upper-cased, so "gnd" finds "GND" and the reverse. The caller's text and
        // options stay as they are.
        text.MakeUpper();
        searchText.MakeUpper();
    }

    switch( aSearchData.searchMode )
    {
    case EDA_SEARCH_MODE::SEARCH_COMBINED:
        return EDA_COMBINED_MATCHER( searchText, CTX_SEARCH ).Find( text );

    case EDA_SEARCH_MODE::SEARCH_WHOLE_WORD:
        // Tries each occurrence until one is bounded. Searching "subnet net" for "net" first finds
        // position 3, which fails because "b" precedes it, then position 7, which succeeds. Moving
        // on by one character rather than by the word's length also tests overlapping occurrences.
        for( size_t p = 0; p < text.length(); )
        {
            size_t i = text.find( searchText, p );

            if( i == wxString::npos )
                return false;

            if( isWholeWord( text, i, i + searchText.length() ) )
                return true;

            p = i + 1;
        }

        return false;

    case EDA_SEARCH_MODE::SEARCH_WILDCARD:
        // The pattern has to cover the whole text: "R1" does not match "R12", but "R*" does.
        return text.Matches( searchText );

    default:
        return text.Contains( searchText );
    }
}


bool EDA_ITEM::ReplaceInText( const EDA_SEARCH_DATA& aSearchData, wxString& aText )
{
    // An empty find text would match everywhere without ever moving on.
    if( aSearchData.findText.IsEmpty() )
        return false;

    if( aSearchData.searchMode == EDA_SEARCH_MODE::SEARCH_REGULAR_EXPRESSION )
        return compileRegex( aSearchData ) && replaceAllMatches( aSearchData.regex, aText, aSearchData.replaceText ) > 0;

    // Positions are found in the (upper-cased) copies; the untouched pieces come from aText.
    wxString text = aText;
    // An index found in text is used to cut pieces from aText, which relies on MakeUpper leaving
    // the number and order of characters unchanged.
    wxString searchText = aSearchData.findText;

    if( !aSearchData.caseSensitive )
    {
        text.MakeUpper();
        searchText.MakeUpper();
    }

    bool     wholeWord = aSearchData.searchMode == EDA_SEARCH_MODE::SEARCH_WHOLE_WORD;
    wxString result;
    bool     replaced = false;
    size_t   p = 0;

    while( p < text.length() )
    {
        size_t i = text.find( searchText, p );

        if( i == wxString::npos )
        {
            // No further occurrence: the rest of the original is taken over and the loop ends.
            result += aText.Mid( p );
            break;
        }

        result += aText.Mid( p, i - p );
        size_t e = i + searchText.length();

        if( wholeWord && !isWholeWord( text, i, e ) )
        {
            // Moves past one character of a rejected occurrence. Replacing the whole word "net" by
            // "gnd" in "Net net_1", ignoring case, replaces position 0, rejects position 4 because
            // "_" follows, and gives "gnd net_1".
            result += aText[i];
            p = i + 1;
            continue;
        }

        result += aSearchData.replaceText;
        replaced = true;
        // Continues behind the found text in the source. Inserted text is never searched, so
        // replacing "a" by "aa" comes to an end.
        p = e;
    }

    // When nothing was replaced, the collected pieces add up to the original text.
    aText = result;
    return replaced;
}


bool EDA_ITEM::operator<( const EDA_ITEM& aItem ) const
{
    // Reached when items are compared through the base class. Answering false for each pair makes
    // all items equivalent, so sorting this way gives no meaningful order.
    wxFAIL_MSG( wxString::Format( wxS( "Less than operator not defined for item type %s." ), GetClassName() ) );
    return false;
}


namespace
{
/// Fills the item-type name table and registers the item base's description.
struct EDA_ITEM_DESC
{
    EDA_ITEM_DESC()
    {
        // wxTRANSLATE marks the names for extraction and leaves them untranslated;
        // GetTypeDisplayName translates them. Several types share a name, for example BRD_TRACE_T
        // and BRD_ARC_T are both "Track", so a name cannot be turned back into one type.
        ENUM_NAME_TABLE<ORVIL_T>::Instance()
                .Add( NOT_USED, wxTRANSLATE( "<not used>" ) )
                .Add( SCREEN_T, wxTRANSLATE( "Screen" ) )
                .Add( SCHEMATIC_T, wxTRANSLATE( "Schematic" ) )
                .Add( BRD_FOOTPRINT_T, wxTRANSLATE( "Footprint" ) )
                .Add( BRD_PAD_T, wxTRANSLATE( "Pad" ) )
                .Add( BRD_SHAPE_T, wxTRANSLATE( "Graphic" ) )
                .Add( BRD_REFERENCE_IMAGE_T, wxTRANSLATE( "Reference Image" ) )
                .Add( BRD_GENERATOR_T, wxTRANSLATE( "Generator" ) )
                .Add( BRD_FIELD_T, wxTRANSLATE( "Text" ) )
                .Add( BRD_TEXT_T, wxTRANSLATE( "Text" ) )
                .Add( BRD_TEXTBOX_T, wxTRANSLATE( "Text Box" ) )
                .Add( BRD_TABLE_T, wxTRANSLATE( "Table" ) )
                .Add( BRD_TABLECELL_T, wxTRANSLATE( "Table Cell" ) )
                .Add( BRD_TRACE_T, wxTRANSLATE( "Track" ) )
                .Add( BRD_ARC_T, wxTRANSLATE( "Track" ) )
                .Add( BRD_VIA_T, wxTRANSLATE( "Via" ) )
                .Add( BRD_MARKER_T, wxTRANSLATE( "Marker" ) )
                .Add( BRD_DIM_ALIGNED_T, wxTRANSLATE( "Dimension" ) )
                .Add( BRD_DIM_ORTHOGONAL_T, wxTRANSLATE( "Dimension" ) )
                .Add( BRD_DIM_CENTER_T, wxTRANSLATE( "Dimension" ) )
                .Add( BRD_DIM_RADIAL_T, wxTRANSLATE( "Dimension" ) )
                .Add( BRD_DIM_LEADER_T, wxTRANSLATE( "Leader" ) )
                .Add( BRD_TARGET_T, wxTRANSLATE( "Target" ) )
                .Add( BRD_POINT_T, wxTRANSLATE( "Point" ) )
                .Add( BRD_ZONE_T, wxTRANSLATE( "Zone" ) )
                .Add( BRD_ITEM_LIST_T, wxTRANSLATE( "ItemList" ) )
                .Add( BRD_NETINFO_T, wxTRANSLATE( "NetInfo" ) )
                .Add( BRD_GROUP_T, wxTRANSLATE( "Group" ) )
                .Add( BRD_BARCODE_T, wxTRANSLATE( "Barcode" ) )
                .Add( SCH_MARKER_T, wxTRANSLATE( "Marker" ) )
                .Add( SCH_JUNCTION_T, wxTRANSLATE( "Junction" ) )
                .Add( SCH_NO_CONNECT_T, wxTRANSLATE( "No-Connect Flag" ) )
                .Add( SCH_WIRE_ENTRY_T, wxTRANSLATE( "Wire Entry" ) )
                .Add( SCH_BUS_ENTRY_T, wxTRANSLATE( "Bus Entry" ) )
                .Add( SCH_LINE_T, wxTRANSLATE( "Line" ) )
                .Add( SCH_BITMAP_T, wxTRANSLATE( "Bitmap" ) )
                .Add( SCH_SHAPE_T, wxTRANSLATE( "Graphic" ) )
                .Add( SCH_RULE_AREA_T, wxTRANSLATE( "Rule Area" ) )
                .Add( SCH_TEXT_T, wxTRANSLATE( "Text" ) )
                .Add( SCH_TEXTBOX_T, wxTRANSLATE( "Text Box" ) )
                .Add( SCH_TABLE_T, wxTRANSLATE( "Table" ) )
                .Add( SCH_TABLECELL_T, wxTRANSLATE( "Table Cell" ) )
                .Add( SCH_LABEL_T, wxTRANSLATE( "Net Label" ) )
                .Add( SCH_DIRECTIVE_LABEL_T, wxTRANSLATE( "Directive Label" ) )
                .Add( SCH_GLOBAL_LABEL_T, wxTRANSLATE( "Global Label" ) )
                .Add( SCH_HIER_LABEL_T, wxTRANSLATE( "Hierarchical Label" ) )
                .Add( SCH_FIELD_T, wxTRANSLATE( "Field" ) )
                .Add( SCH_SYMBOL_T, wxTRANSLATE( "Symbol" ) )
                .Add( SCH_PIN_T, wxTRANSLATE( "Pin" ) )
                .Add( SCH_SHEET_PIN_T, wxTRANSLATE( "Sheet Pin" ) )
                .Add( SCH_SHEET_T, wxTRANSLATE( "Sheet" ) )
                .Add( SCH_GROUP_T, wxTRANSLATE( "Group" ) )
                .Add( SCH_MODULE_BLOCK_T, wxTRANSLATE( "Multi-Board Module Block" ) )
                .Add( SCH_MODULE_BLOCK_PIN_T, wxTRANSLATE( "Module Block Pin" ) )
                .Add( SCH_SCREEN_T, wxTRANSLATE( "SCH Screen" ) )
                .Add( SCH_LIB_SYMBOL_T, wxTRANSLATE( "Symbol" ) )
                .Add( GERBER_LAYOUT_T, wxTRANSLATE( "Gerber Layout" ) )
                .Add( GERBER_DRAW_ITEM_T, wxTRANSLATE( "Draw Item" ) )
                .Add( GERBER_IMAGE_T, wxTRANSLATE( "Image" ) );

        PROPERTY_MANAGER& registry = PROPERTY_MANAGER::Instance();
        registry.RegisterType( TYPE_HASH( EDA_ITEM ), TYPE_NAME( EDA_ITEM ) );

        // The null setter makes the type readable but not changeable, matching EDA_ITEM, which
        // offers no method to set it.
        auto type = new PROPERTY_ENUM<EDA_ITEM, ORVIL_T>( wxS( "Type" ), nullptr, &EDA_ITEM::Type );
        registry.AddProperty( type, wxEmptyString ).SetMark( 0 );
    }
} s_edaItemDesc;
} // namespace


IMPLEMENT_ENUM_TO_WXANY( ORVIL_T )
