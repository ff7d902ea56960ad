/*
 * Builds the draw items of a drawing sheet for one page, prints them and fills in the variables of
 * a text. BuildDrawItemsList notes the title block and the paper type, then lets the model items
 * that belong on the page sync their draw items. BuildFullText reads both later, so the title
 * block has to outlive those calls. The project is held by a plain pointer, which a destroy hook
 * clears if the project goes first.
 */
#include <drawing_sheet/ds_draw_item.h>

#include <algorithm>
#include <functional>

#include <wx/filename.h>

#include <drawing_sheet/ds_data_item.h>
#include <drawing_sheet/ds_data_model.h>
#include <build_version.h>
#include <expand_vars.h>
#include <expression_evaluator.h>
#include <pgm_base.h>
#include <page_info.h>
#include <project.h>
#include <title_block.h>

namespace
{
/// The product name the version variable starts with.
const wxString SHEET_PRODUCT_NAME( wxS( "Nuv" ) );
} // namespace


DS_DRAW_ITEM_LIST::DS_DRAW_ITEM_LIST( const EDA_IU_SCALE& aIuScale ) : m_unitScale( &aIuScale )
{
}


DS_DRAW_ITEM_LIST::~DS_DRAW_ITEM_LIST()
{
    // Without this, a project that outlives the list would later call a hook that writes into
    // freed memory. If the project went first, its hook has already set m_project to null and
    // there is nothing to remove.
    if( m_project )
        const_cast<PROJECT*>( m_project )->RemoveDestroyHook( hookKey() );
}


wxString DS_DRAW_ITEM_LIST::hookKey() const
{
    // The address makes the key unique among live lists, so several lists can hook the same
    // project. Adding and removing must use this same key.
    return wxString::Format( wxS( "ds_draw_item_list:%p" ), static_cast<const void*>( this ) );
}


void DS_DRAW_ITEM_LIST::SetProject( const PROJECT* aProject )
{
    if( aProject == m_project )
        return;

    // The old project is unhooked before the pointer changes; otherwise its end would clear the
    // pointer to the new project.
    if( m_project )
        const_cast<PROJECT*>( m_project )->RemoveDestroyHook( hookKey() );

    m_project = aProject;

    if( m_project )
    {
        const_cast<PROJECT*>( m_project )->AddDestroyHook( hookKey(),
                                                           [this]()
                                                           {
                                                               m_project = nullptr;
                                                           } );
    }
}


void DS_DRAW_ITEM_LIST::BuildDrawItemsList( const PAGE_INFO& aPageInfo, const TITLE_BLOCK& aTitleBlock )
{
    DS_DATA_MODEL& model = DS_DATA_MODEL::Instance();

    // Only the address is kept, and BuildFullText follows it later.
    m_titleBlock = &aTitleBlock;
    m_paperFormat = aPageInfo.GetType();

    // The model items replace their draw items below: the old pointers must go first.
    m_items.clear();

    if( model.GetCount() == 0 && !model.m_AllowEmpty )
        model.LoadFromFile( wxEmptyString, nullptr, false );

    // A positive m_unitsPerMil overrides the scale given to the constructor; zero or less means it
    // is not set.
    double iuPerMil = m_unitsPerMil > 0.0 ? m_unitsPerMil : m_unitScale->IU_PER_MILS;
    // The model is a shared instance that may still hold the area of another page, so this comes
    // before any item is synced.
    model.SetupPageArea( aPageInfo, iuPerMil );

    for( DS_DATA_ITEM* item : model.GetItems() )
    {
        // With m_firstPage false, a PAGE1_ONLY item is left out here; with it true, the next test
        // drops the NOT_ON_PAGE1 items. Items with another option pass both.
        if( item->m_PageOption == PAGE1_ONLY && !m_firstPage )
            continue;

        if( item->m_PageOption == NOT_ON_PAGE1 && m_firstPage )
            continue;

        item->SyncDrawItems( this, nullptr );
    }
}


void DS_DRAW_ITEM_LIST::Print( const QOGFX::RENDER_SETTINGS* aSettings )
{
    // Bitmaps print during the first pass and everything else waits here, so lines and texts end
    // up on top of images. Within each group the list order is kept.
    std::vector<DS_DRAW_ITEM_BASE*> later;

    for( DS_DRAW_ITEM_BASE* item = FirstItem(); item; item = NextItem() )
    {
        if( item->Type() == DS_BITMAP_T )
            item->PrintItem( aSettings );
        else
            later.push_back( item );
    }

    for( DS_DRAW_ITEM_BASE* item : later )
        item->PrintItem( aSettings );
}


void DS_DRAW_ITEM_LIST::RemoveDrawItem( DS_DRAW_ITEM_BASE* aItem )
{
    // Takes out every entry equal to aItem without deleting the item; a pointer that is not in the
    // list changes nothing.
    m_items.erase( std::remove( m_items.begin(), m_items.end(), aItem ), m_items.end() );
}


void DS_DRAW_ITEM_LIST::GetTextVars( wxArrayString* aVars )
{
    for( const wxChar* name : { wxS( "ORVIL_VERSION" ), wxS( "#" ), wxS( "##" ), wxS( "SHEETNAME" ), wxS( "SHEETPATH" ),
                                wxS( "FILENAME" ), wxS( "FILEPATH" ), wxS( "PROJECTNAME" ), wxS( "PAPER" ),
                                wxS( "LAYER" ), wxS( "VARIANT" ), wxS( "VARIANT_DESC" ) } )
    {
        aVars->push_back( name );
    }

    TITLE_BLOCK::GetContextualTextVars( aVars );
}


wxString DS_DRAW_ITEM_LIST::BuildFullText( const wxString& aText )
{
    // Declared before it is assigned because the lambda passes itself on for nested expansion. It
    // captures this local by reference, so it must not be kept beyond the call.
    std::function<bool( wxString* )> resolver;

    resolver = [this, &resolver]( wxString* aToken ) -> bool
    {
        // An alias, not a copy: once *aToken is written, token reads as the new value.
        const wxString& token = *aToken;
        wxString        value;
        bool            found = true;

        // The names tested here win over title block, property and project variables of the same
        // name. With page number "2" and sheet count 5, "${#}/${##}" becomes "2/5". With no
        // program object, the version name falls through to the later sources.
        if( token == wxS( "ORVIL_VERSION" ) && PgmOrNull() )
            value = wxString::Format( wxS( "%s %s (Orvil %s)" ), SHEET_PRODUCT_NAME, GetNuvVersion(), GetBaseVersion() );
        else if( token == wxS( "#" ) )
            value = wxString::Format( wxS( "%s" ), m_pageNumber );
        else if( token == wxS( "##" ) )
            value = wxString::Format( wxS( "%d" ), m_sheetCount );
        else if( token == wxS( "SHEETNAME" ) )
            value = m_sheetName;
        else if( token == wxS( "SHEETPATH" ) )
            value = m_sheetPath;
        else if( token == wxS( "FILENAME" ) )
            value = wxFileName( m_docFileName ).GetFullName();
        else if( token == wxS( "FILEPATH" ) )
        {
            // The path as it is: a file name holding "${" is not expanded again.
            *aToken = wxFileName( m_docFileName ).GetFullPath();
            return true;
        }
        else if( token == wxS( "PAPER" ) )
            value = m_paperFormat;
        else if( token == wxS( "LAYER" ) )
            value = m_sheetLayer;
        else if( token == wxS( "VARIANT" ) )
            value = m_variantName;
        else if( token == wxS( "VARIANT_DESC" ) )
            value = m_variantDesc;
        else
            found = false;

        if( found )
        {
            *aToken = ExpandTextVars( value, m_project, m_textVarFlags );
            return true;
        }

        if( m_titleBlock )
        {
            if( m_titleBlock->TextVarResolver( aToken, m_project, m_textVarFlags ) )
            {
                // A title-block value may name other variables, but not the title block's own.
                const TITLE_BLOCK* titleBlock = m_titleBlock;
                m_titleBlock = nullptr;
                *aToken = ExpandTextVars( *aToken, &resolver, m_textVarFlags, 0 );
                // Restored so that the next token of the outer text can use the title block again.
                m_titleBlock = titleBlock;
                return true;
            }
        }
        else if( m_properties )
        {
            // Reached only while m_titleBlock is null, which includes the nested expansion of a
            // title block value above.
            if( auto it = m_properties->find( token ); it != m_properties->end() )
            {
                *aToken = ExpandTextVars( it->second, m_project, m_textVarFlags );
                return true;
            }
        }

        // The project is the last source; without one the token is reported as unresolved.
        return m_project && m_project->TextVarResolver( aToken );
    };

    wxString text = ExpandTextVars( aText, &resolver, m_textVarFlags, 0 );

    // Expressions are evaluated after the variables are replaced, so they work on values and not
    // on variable names.
    if( text.Contains( wxS( "@{" ) ) )
    {
        EXPRESSION_EVALUATOR evaluator( false );
        text = evaluator.Evaluate( text );
    }

    return text;
}
