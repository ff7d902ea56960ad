/*
 * Lets a tree book hold pages that cost little until they are needed. AddLazyPage() and
 * AddLazySubPage() put a LAZY_PAGE placeholder with its factory into the book, and the real page
 * is created as a child of the placeholder when Show() or ResolvePage() first reaches Resolve().
 * The book still points at the placeholder afterwards, so callers that want the real page have to
 * go through ResolvePage().
 */
#include <dialogs/wx_treebook.h>

#include <wx/sizer.h>
#include <wx/toplevel.h>

#include <dialog_shim.h>


LAZY_PAGE::LAZY_PAGE( wxWindow* aParent, PAGE_FACTORY aFactory ) :
        wxPanel( aParent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxBORDER_NONE,
                 wxPanelNameStr ),
        m_factory( std::move( aFactory ) ),
        m_mainSizer( new wxBoxSizer( wxVERTICAL ) ),
        m_contents( nullptr )
{
    SetSizer( m_mainSizer );
}


// Once a page exists it is returned at once; after a factory that gave null, the next call runs
// the factory again.
wxWindow* LAZY_PAGE::Resolve()
{
    if( m_contents )
        return m_contents;

    m_contents = m_factory( this );

    // A factory may have no page to give; the placeholder then stays empty.
    if( !m_contents )
        return nullptr;

    m_mainSizer->Add( m_contents, 1, wxEXPAND, 5 );
    m_mainSizer->Layout();

    // The size asked of the empty placeholder is remembered: the book must ask again.
    InvalidateBestSize();

    // The page loads its data here because the dialog's own transfer may have run before the page
    // existed.
    m_contents->TransferDataToWindow();

    if( DIALOG_SHIM* dialog = dynamic_cast<DIALOG_SHIM*>( wxGetTopLevelParent( this ) ) )
        dialog->SelectAllInTextCtrls( GetChildren() );

    return m_contents;
}


bool LAZY_PAGE::Show( bool aShow )
{
    // Hiding a page that was never visited leaves its factory unused.
    if( aShow )
    {
        if( wxWindow* page = Resolve() )
            page->Show();
    }

    return wxPanel::Show( aShow );
}


WX_TREEBOOK::WX_TREEBOOK( wxWindow* aParent, wxWindowID aId, const wxPoint& aPos, const wxSize& aSize,
                          long aStyle, const wxString& aName ) :
        wxTreebook( aParent, aId, aPos, aSize, aStyle, aName )
{
}


bool WX_TREEBOOK::AddLazyPage( PAGE_FACTORY aFactory, const wxString& aText, bool aSelect, int aImageId )
{
    return AddPage( new LAZY_PAGE( this, std::move( aFactory ) ), aText, aSelect, aImageId );
}


bool WX_TREEBOOK::AddLazySubPage( PAGE_FACTORY aFactory, const wxString& aText, bool aSelect, int aImageId )
{
    return AddSubPage( new LAZY_PAGE( this, std::move( aFactory ) ), aText, aSelect, aImageId );
}


wxWindow* WX_TREEBOOK::ResolvePage( size_t aPage )
{
    wxWindow* page = GetPage( aPage );

    if( LAZY_PAGE* lazy = dynamic_cast<LAZY_PAGE*>( page ) )
        return lazy->Resolve();

    return page;
}
