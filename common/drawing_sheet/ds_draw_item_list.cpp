#include <drawing_sheet/ds_draw_item.h>

#include <wx/filefn.h>

#include <drawing_sheet/ds_data_item.h>
#include <drawing_sheet/ds_data_model.h>
#include <expand_vars.h>
#include <page_info.h>
#include <project.h>
#include <title_block.h>

DS_DRAW_ITEM_LIST::DS_DRAW_ITEM_LIST( const EDA_IU_SCALE& aIuScale ) : m_iuScale( &aIuScale )
{
}


DS_DRAW_ITEM_LIST::~DS_DRAW_ITEM_LIST()
{
    if( m_project )
        const_cast<PROJECT*>( m_project )->RemoveDestroyHook( hookKey() );
}


wxString DS_DRAW_ITEM_LIST::hookKey() const
{
    return wxString::Format( wxS( "ds_draw_item_list:%p" ), static_cast<const void*>( this ) );
}


void DS_DRAW_ITEM_LIST::SetProject( const PROJECT* aProject )
{
    if( aProject == m_project )
        return;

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

    m_titleBlock = &aTitleBlock;
    m_paperName = aPageInfo.GetType();

    // The model items replace their draw items below: the old pointers must go first.
    m_items.clear();

    if( model.GetCount() == 0 && !model.m_AllowEmpty )
        model.LoadFromFile( wxEmptyString, nullptr, false );

    double iuPerMil = m_iuPerMil > 0.0 ? m_iuPerMil : m_iuScale->IU_PER_MILS;
    model.SetupPageArea( aPageInfo, iuPerMil );

    for( DS_DATA_ITEM* item : model.GetItems() )
    {
        if( item->m_PageOption == PAGE1_ONLY && !m_firstPage )
            continue;

        if( item->m_PageOption == NOT_ON_PAGE1 && m_firstPage )
            continue;

        item->SyncDrawItems( this, nullptr );
    }
}


void DS_DRAW_ITEM_LIST::Print( const QOGFX::RENDER_SETTINGS* aSettings )
{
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


wxString DS_DRAW_ITEM_LIST::BuildFullText( const wxString& aText ) const
{
    auto resolve = [&]( const wxString& aName, wxString* aValue ) -> bool
    {
        if( aName == wxS( "#" ) )
            *aValue = m_pageNumber;
        else if( aName == wxS( "##" ) )
            *aValue = wxString::Format( wxS( "%d" ), m_sheetTotal );
        else if( aName == wxS( "SHEETNAME" ) )
            *aValue = m_sheetName;
        else if( aName == wxS( "SHEETPATH" ) )
            *aValue = m_sheetPath;
        else if( aName == wxS( "FILENAME" ) )
            *aValue = wxFileNameFromPath( m_fileName );
        else if( aName == wxS( "FILEPATH" ) )
            *aValue = m_fileName;
        else if( aName == wxS( "PAPER" ) )
            *aValue = m_paperName;
        else if( aName == wxS( "LAYER" ) )
            *aValue = m_layerName;
        else if( aName == wxS( "VARIANT" ) )
            *aValue = m_variantName;
        else if( aName == wxS( "VARIANT_DESC" ) )
            *aValue = m_variantDesc;
        else if( aName == wxS( "ORVIL_VERSION" ) )
            *aValue = wxS( "Nuv" );
        else if( m_titleBlock && aName == wxS( "TITLE" ) )
            *aValue = m_titleBlock->m_title;
        else if( m_titleBlock && aName == wxS( "ISSUE_DATE" ) )
            *aValue = m_titleBlock->m_date;
        else if( m_titleBlock && aName == wxS( "REVISION" ) )
            *aValue = m_titleBlock->m_revision;
        else if( m_titleBlock && aName == wxS( "COMPANY" ) )
            *aValue = m_titleBlock->m_company;
        else if( m_properties && m_properties->count( aName ) )
            *aValue = m_properties->at( aName );
        else if( m_project && m_project->HasProjectFile() && m_project->GetTextVars().count( aName ) )
            *aValue = m_project->GetTextVars().at( aName );
        else
            return false;

        return true;
    };

    wxString out;
    size_t   i = 0;

    while( i < aText.length() )
    {
        if( aText[i] == '$' && i + 1 < aText.length() && aText[i + 1] == '{' )
        {
            size_t close = aText.find( '}', i + 2 );

            if( close != wxString::npos )
            {
                wxString name = aText.Mid( i + 2, close - i - 2 );
                wxString value;

                if( resolve( name, &value ) )
                {
                    out += value;
                    i = close + 1;
                    continue;
                }
            }
        }

        out += aText[i];
        ++i;
    }

    return out;
}
