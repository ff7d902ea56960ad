/*
 * Finds a shared library in the module search folders, loads it and asks its entry function for
 * web page views. The entry is kept after the first success and later calls go straight to it; a
 * failed attempt keeps nothing, so the next call searches again.
 */
#include <widgets/web_page_view.h>

#include <dlfcn.h>

#include <wx/filename.h>
#include <wx/intl.h>

#include <qoway.h>

const char* const WEB_PAGE_VIEW_LIBRARY = "liborvil_webview.so";
const char* const WEB_PAGE_VIEW_ENTRY = "ORVIL_WEB_PAGE_VIEW_1";

namespace
{
using MAKE_WEB_PAGE_VIEW = WEB_PAGE_VIEW*( wxWindow* );

/// The library's entry, looked up once; the library stays loaded for the rest of the run.
MAKE_WEB_PAGE_VIEW* webPageViewEntry( wxString& aError )
{
    static MAKE_WEB_PAGE_VIEW* entry = nullptr;

    if( entry )
        return entry;

    wxString file;

    // The first folder that has the file wins; later folders are not tried, even when loading then
    // fails.
    for( const wxString& folder : QOWAY::ModuleSearchPaths() )
    {
        wxFileName candidate( folder, wxString::FromUTF8( WEB_PAGE_VIEW_LIBRARY ) );

        if( candidate.FileExists() )
        {
            file = candidate.GetFullPath();
            break;
        }
    }

    if( file.IsEmpty() )
    {
        aError = wxString::Format( _( "%s not found" ), WEB_PAGE_VIEW_LIBRARY );
        return nullptr;
    }

    // Local binding: the library keeps its own copy of the common code to itself.
    void* handle = dlopen( file.fn_str(), RTLD_NOW | RTLD_LOCAL );

    if( !handle )
    {
        const char* why = dlerror();
        aError = wxString::Format( _( "Cannot load %s: %s" ), file, why ? wxString::FromUTF8( why ) : wxString() );
        return nullptr;
    }

    // dlsym knows only the name, so nothing checks that the library's function really has this
    // signature; both sides must change together.
    entry = reinterpret_cast<MAKE_WEB_PAGE_VIEW*>( dlsym( handle, WEB_PAGE_VIEW_ENTRY ) );

    if( !entry )
    {
        aError = wxString::Format( _( "%s has no %s" ), file, WEB_PAGE_VIEW_ENTRY );
        dlclose( handle );
    }

    return entry;
}
} // namespace


WEB_PAGE_VIEW* MakeWebPageView( wxWindow* aParent, wxString* aError )
{
    wxString            why;
    MAKE_WEB_PAGE_VIEW* entry = webPageViewEntry( why );
    WEB_PAGE_VIEW*      view = entry ? entry( aParent ) : nullptr;

    // An empty reason at this point means that the library was loaded but its entry returned null.
    if( !view && why.IsEmpty() )
        why = _( "no web view could be made" );

    // Written on success too, as an empty string, so an old message does not remain.
    if( aError )
        *aError = why;

    return view;
}
