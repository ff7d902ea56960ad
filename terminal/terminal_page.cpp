#include "terminal_page.h"

#include <string>

#include <wx/log.h>

// The bundled page with its placeholders (built from terminal/page).
extern const char TERMINAL_PAGE_TEMPLATE[];

namespace
{
void replaceOnce( std::string& aText, const std::string& aToken, const std::string& aValue )
{
    size_t at = aText.find( aToken );

    if( at != std::string::npos )
        aText.replace( at, aToken.size(), aValue );
}
} // namespace


bool IsUsableFontUrl( const wxString& aUrl )
{
    if( !aUrl.StartsWith( wxS( "https://" ) ) && !aUrl.StartsWith( wxS( "http://" ) ) )
        return false;

    for( wxUniChar c : aUrl )
    {
        if( c <= ' ' || c == 0x7f || wxString( wxS( "'\"\\()<>;{}" ) ).Find( c ) != wxNOT_FOUND )
            return false;
    }

    return true;
}


wxString BuildTerminalPage( bool aIsLight, const wxString& aFontUrl )
{
    std::string page( TERMINAL_PAGE_TEMPLATE );
    std::string fontStyle;

    if( IsUsableFontUrl( aFontUrl ) )
    {
        fontStyle = "<style>@font-face{font-family:'Symbols Nerd Font Mono';font-style:normal;font-weight:normal;"
                    "font-display:swap;src:url('"
                    + aFontUrl.utf8_string() + "') format('woff2')}</style>";
    }
    else if( !aFontUrl.empty() )
    {
        wxLogWarning( "PTY_WEBVIEW: Web font address not used: %s", aFontUrl );
    }

    replaceOnce( page, "@@WEB_FONT_STYLE@@", fontStyle );
    replaceOnce( page, "@@BACKGROUND@@", aIsLight ? "#ffffff" : "#1e1e1e" );
    replaceOnce( page, "@@IS_LIGHT@@", aIsLight ? "true" : "false" );
    return wxString::FromUTF8( page );
}
