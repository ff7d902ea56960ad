/*
 * Assembles HTML pages by appending fragments to one wxString. Each builder starts with
 * tplPageHead and tplBodyStart, adds the repeated blocks through small helpers that return markup,
 * and closes in its last append the tags it left open. The page sheets use CSS variables that
 * TEMPLATE_PAGE_STYLE defines, so they work only when joined to it. The tpl helpers insert their
 * arguments unchanged, which leaves escaping to the caller. The sheets are filled during static
 * initialisation, so the builders must not be called from another source file's static
 * initialisers.
 */
#include <dialogs/template_pages.h>

#include <cmath>

#include <wx/intl.h>

namespace
{
/// The title goes into the page as text: a folder name may hold markup characters.
wxString templatePageEscape( const wxString& aText )
{
    wxString out;
    // Enough when nothing needs replacing; the string grows by itself when an entity is longer
    // than its character.
    out.reserve( aText.length() );

    // One pass over the input, writing to a separate string, so the ampersand of an inserted
    // entity is never escaped again: "R&D <v2>" becomes "R&amp;D &lt;v2&gt;".
    for( wxUniChar c : aText )
    {
        switch( c.GetValue() )
        {
        case '&': out += wxS( "&amp;" ); break;
        case '<': out += wxS( "&lt;" ); break;
        case '>': out += wxS( "&gt;" ); break;
        // Quotes are replaced as well, so the result would also fit inside a quoted attribute
        // value.
        case '"': out += wxS( "&quot;" ); break;
        case '\'': out += wxS( "&#39;" ); break;
        default: out += c; break;
        }
    }

    return out;
}


// The shapes inherit stroke and fill from the svg element. With currentColor the lines take the
// CSS colour of the surrounding element, so .hint-icon, .feature-icon and .tip-icon decide how the
// icon is tinted.
wxString tplSvgIcon( const wxString& aShapes )
{
    return wxS( "<svg width=\"24\" height=\"24\" viewBox=\"0 0 24 24\" fill=\"none\" stroke=\"currentColor\" "
                "stroke-width=\"2\" stroke-linecap=\"round\" stroke-linejoin=\"round\">" )
           + aShapes + wxS( "</svg>" );
}


wxString tplInfoIcon()
{
    // The last line is only 0.01 long: with round caps and a stroke width of 2 it shows as the dot
    // of the "i", which a line with butt caps would not.
    return tplSvgIcon( wxS( "<circle cx=\"12\" cy=\"12\" r=\"10\"></circle>"
                         "<line x1=\"12\" y1=\"16\" x2=\"12\" y2=\"12\"></line>"
                         "<line x1=\"12\" y1=\"8\" x2=\"12.01\" y2=\"8\"></line>" ) );
}


wxString tplDocumentIcon()
{
    // The path is the sheet with its top right corner cut off; the first polyline draws the fold
    // there, and the remaining shapes are the lines of text.
    return tplSvgIcon( wxS( "<path d=\"M14 2H6a2 2 0 0 0-2 2v16a2 2 0 0 0 2 2h12a2 2 0 0 0 2-2V8z\"></path>"
                         "<polyline points=\"14 2 14 8 20 8\"></polyline>"
                         "<line x1=\"16\" y1=\"13\" x2=\"8\" y2=\"13\"></line>"
                         "<line x1=\"16\" y1=\"17\" x2=\"8\" y2=\"17\"></line>"
                         "<polyline points=\"10 9 9 9 8 9\"></polyline>" ) );
}


/// Eight teeth around (12, 12): each tooth rises from radius 7.5 to 10 and back.
wxString tplGearIcon()
{
    wxString path;

    for( int tooth = 0; tooth < 8; ++tooth )
    {
        const double centre = tooth * 45.0;
        // Corners of one tooth as angle in degrees and radius. A tooth spans 30 of its 45 degrees,
        // so the line from one tooth's last corner to the next tooth's first, for example from 15
        // to 30 degrees, forms the gap.
        const double corners[4][2] = { { centre - 15.0, 7.5 }, { centre - 8.0, 10.0 },
                                       { centre + 8.0, 10.0 }, { centre + 15.0, 7.5 } };

        for( int i = 0; i < 4; ++i )
        {
            const double angle = corners[i][0] * M_PI / 180.0;
            // Polar to page coordinates around the centre of the 24 by 24 view box. The first
            // corner, -15 degrees at radius 7.5, gives x = 12 + 7.24 and y = 12 - 1.94, written as
            // "M19.24 10.06". SVG's y axis points down, so the teeth follow each other clockwise.
            const double x = 12.0 + corners[i][1] * std::cos( angle );
            const double y = 12.0 + corners[i][1] * std::sin( angle );

            // Whatever the user's locale, SVG wants a decimal point.
            path += ( tooth == 0 && i == 0 ) ? wxS( "M" ) : wxS( "L" );
            // Needs no separator after the pair, because the next command letter ends the number.
            path += wxString::FromCDouble( x, 2 ) + wxS( " " ) + wxString::FromCDouble( y, 2 );
        }
    }

    // Closes the outline from the last tooth's final corner, at 330 degrees, back to the first one
    // at 345, which draws the eighth gap.
    path += wxS( "Z" );

    return tplSvgIcon( wxS( "<circle cx=\"12\" cy=\"12\" r=\"3\"></circle><path d=\"" ) + path + wxS( "\"></path>" ) );
}


wxString tplLayersIcon()
{
    // The polygon is the top sheet; the two open lines repeat its lower edge 5 and 10 units
    // further down, so the sheets beneath look partly covered.
    return tplSvgIcon( wxS( "<polygon points=\"12 2 2 7 12 12 22 7 12 2\"></polygon>"
                         "<polyline points=\"2 17 12 22 22 17\"></polyline>"
                         "<polyline points=\"2 12 12 17 22 12\"></polyline>" ) );
}


// Expects aTitle to be escaped already. The page's own sheet follows the shared style, so at equal
// specificity its rules win.
wxString tplPageHead( const wxString& aTitle, const wxString& aSheet )
{
    return wxS( "<!DOCTYPE html><html lang=\"en\"><head><meta charset=\"UTF-8\">"
                "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1.0\"><title>" )
           + aTitle + wxS( "</title><style>" ) + TEMPLATE_PAGE_STYLE + aSheet + wxS( "</style></head>" );
}


// Leaves the body element open for the builder to close; aDark reaches the page solely as this
// class name.
wxString tplBodyStart( bool aDark )
{
    return aDark ? wxS( "<body class=\"orvil-dark\">" ) : wxS( "<body class=\"\">" );
}


// The class names have to match the markup from BuildTemplateInfoHtml and tplInfoStep; a renamed
// class silently loses its rules. The last-child rule drops the 14px margin under the final step,
// so the box keeps its even 20px padding.
const wxString TEMPLATE_INFO_SHEET =
        wxS( ".card{max-width: 600px;margin: 0 auto;background: var(--bg-elevated);border-radius: 8px;padding: 28px;"
             "box-shadow: var(--shadow);border: 1px solid var(--border);}"
             ".header{display: flex;align-items: center;gap: 12px;margin-bottom: 20px;}"
             ".badge{background: var(--accent);color: #FFFFFF;padding: 4px 10px;border-radius: 4px;"
             "font-size: 0.75rem;font-weight: 600;letter-spacing: 0.03em;text-transform: uppercase;}"
             ".template-name{font-size: 1.25rem;font-weight: 600;color: var(--text-primary);margin: 0;}"
             ".description{color: var(--text-secondary);margin-bottom: 24px;}"
             ".steps{background: var(--bg-secondary);border-radius: 6px;padding: 20px;margin-bottom: 20px;}"
             ".steps-title{font-size: 0.875rem;font-weight: 600;color: var(--text-primary);margin: 0 0 16px 0;}"
             ".step{display: flex;gap: 12px;margin-bottom: 14px;}"
             ".step:last-child{margin-bottom: 0;}"
             ".step-number{flex-shrink: 0;width: 24px;height: 24px;display: flex;align-items: center;"
             "justify-content: center;background: var(--accent);color: #FFFFFF;border-radius: 50%;"
             "font-size: 0.75rem;font-weight: 600;}"
             ".step-content h4{margin: 0 0 2px 0;font-size: 0.875rem;font-weight: 600;color: var(--text-primary);}"
             ".step-content p{margin: 0;font-size: 0.8125rem;color: var(--text-secondary);}"
             ".hint{display: flex;align-items: flex-start;gap: 10px;padding: 12px 14px;"
             "background: var(--accent-subtle);border-radius: 6px;border-left: 3px solid var(--accent);}"
             ".hint-icon{flex-shrink: 0;color: var(--accent);}"
             ".hint-text{font-size: 0.8125rem;color: var(--text-secondary);margin: 0;}"
             "code{background: var(--bg-secondary);padding: 2px 6px;border-radius: 3px;font-size: 0.8125rem;"
             "font-family: 'SF Mono', Monaco, Consolas, monospace;}" );


// Belongs to BuildWelcomeHtml and tplWelcomeFeature. It defines .card and .header again with other
// values, such as 32px padding instead of 28px, so joining both sheets in one page would let the
// later one override the earlier. The flex gap spaces the features, so no last-child rule is
// needed.
const wxString TEMPLATE_WELCOME_SHEET =
        wxS( ".card{max-width: 600px;margin: 0 auto;background: var(--bg-elevated);border-radius: 8px;padding: 32px;"
             "box-shadow: var(--shadow);border: 1px solid var(--border);}"
             ".header{text-align: center;margin-bottom: 28px;}"
             ".title{font-size: 1.5rem;font-weight: 600;color: var(--text-primary);margin: 0 0 8px 0;}"
             ".subtitle{font-size: 0.95rem;color: var(--text-secondary);margin: 0;}"
             ".features{display: flex;flex-direction: column;gap: 16px;margin-bottom: 28px;}"
             ".feature{display: flex;align-items: flex-start;gap: 14px;padding: 14px;background: var(--bg-secondary);"
             "border-radius: 6px;}"
             ".feature-icon{flex-shrink: 0;width: 40px;height: 40px;display: flex;align-items: center;"
             "justify-content: center;background: var(--accent-subtle);border-radius: 8px;color: var(--accent);}"
             ".feature-content h3{margin: 0 0 4px 0;font-size: 0.95rem;font-weight: 600;color: var(--text-primary);}"
             ".feature-content p{margin: 0;font-size: 0.875rem;color: var(--text-secondary);}"
             ".tip{display: flex;align-items: flex-start;gap: 10px;padding: 12px 14px;background: var(--accent-subtle);"
             "border-radius: 6px;border-left: 3px solid var(--accent);}"
             ".tip-icon{flex-shrink: 0;color: var(--accent);}"
             ".tip-text{font-size: 0.875rem;color: var(--text-secondary);margin: 0;}" );


wxString tplInfoStep( int aNumber, const wxString& aHeading, const wxString& aText )
{
    // The texts are arguments and not part of the format string, so a percent sign in a
    // translation is printed as it stands.
    return wxString::Format( wxS( "<div class=\"step\"><span class=\"step-number\">%d</span>"
                                  "<div class=\"step-content\"><h4>%s</h4><p>%s</p></div></div>" ),
                             aNumber, aHeading, aText );
}


wxString tplWelcomeFeature( const wxString& aIcon, const wxString& aHeading, const wxString& aText )
{
    // aIcon must be finished markup, such as the result of tplSvgIcon, because it is placed
    // directly inside the icon box.
    return wxS( "<div class=\"feature\"><div class=\"feature-icon\">" ) + aIcon
           + wxS( "</div><div class=\"feature-content\"><h3>" ) + aHeading + wxS( "</h3><p>" ) + aText
           + wxS( "</p></div></div>" );
}
} // namespace


// The extern declaration in the header gives this constant external linkage; a namespace-scope
// const would otherwise be local to this file. The text ends up both in a style element and
// between backticks in TemplateStyleScript, so it must not contain a backtick, a backslash, "${"
// or a closing style tag. The color-scheme entry is what allows light-dark() to pick its second
// colour.
const wxString TEMPLATE_PAGE_STYLE =
        wxS( ":root{color-scheme: light dark;"
             "--bg-primary: light-dark(#FFFFFF, #1E1E1E);"
             "--bg-secondary: light-dark(#F3F3F3, #2D2D2D);"
             "--bg-elevated: light-dark(#FFFFFF, #333333);"
             "--text-primary: light-dark(#1F2328, #DED3DD);"
             "--text-secondary: light-dark(#545454, #848484);"
             "--accent: light-dark(#1A81C4, #42B8EB);"
             "--accent-subtle: light-dark(rgba(26, 129, 196, 0.08), rgba(66, 184, 235, 0.1));"
             "--border: light-dark(#E0E0E0, #404040);"
             "--shadow: light-dark(0 1px 3px rgba(0,0,0,0.06), 0 1px 3px rgba(0,0,0,0.2));}"
             "body{background-color: var(--bg-primary);color: var(--text-primary);"
             "font-family: -apple-system, BlinkMacSystemFont, 'Segoe UI', Roboto, sans-serif;}"
             "a, a:link{color: light-dark(#0D4A8B, #A7D7FC);}"
             "a:hover{color: light-dark(#0A2540, #EBF5FE);}"
             "a:visited{color: light-dark(#7C3EAE, #E9DDFC);}"
             "img{max-width: 100%;height: auto;}" );


wxString BuildTemplateInfoHtml( const wxString& aTitle, bool aDark )
{
    // Escaped once, then used twice: in the title element and in the heading. Escaping again at
    // either place would show the entities as text.
    const wxString title = templatePageEscape( aTitle );

    wxString html = tplPageHead( title + wxS( " - Orvil Template" ), TEMPLATE_INFO_SHEET );
    html += tplBodyStart( aDark );
    // The card div opened here stays open until the last append, while the header div is closed at
    // once.
    html += wxS( "<div class=\"card\"><div class=\"header\"><span class=\"badge\">" ) + _( "Template" )
            + wxS( "</span><h1 class=\"template-name\">" ) + title + wxS( "</h1></div>" );
    html += wxS( "<p class=\"description\">" )
            + _( "This template does not include a description. You can still use it to create a new project." )
            + wxS( "</p>" );
    html += wxS( "<div class=\"steps\"><h3 class=\"steps-title\">" ) + _( "To use this template" ) + wxS( "</h3>" );
    html += tplInfoStep( 1, _( "Create the project" ),
                      _( "Click OK to create a new project folder with this template's contents." ) );
    html += tplInfoStep( 2, _( "Open schematic and PCB" ),
                      _( "Use the Project Manager to launch the Schematic and PCB editors." ) );
    html += tplInfoStep( 3, _( "Review settings" ),
                      _( "Verify libraries, design rules, and board stackup match your needs." ) );
    html += wxS( "</div>" );
    // The path sits in a literal between two translated pieces, so translators cannot alter it,
    // and the spaces around it do not depend on them.
    html += wxS( "<div class=\"hint\"><div class=\"hint-icon\">" ) + tplInfoIcon()
            + wxS( "</div><p class=\"hint-text\">" ) + _( "Add a description by creating" )
            + wxS( " <code>meta/info.html</code> " ) + _( "inside this template's directory." )
            + wxS( "</p></div>" );
    html += wxS( "</div></body></html>" );
    return html;
}


wxString BuildWelcomeHtml( bool aDark )
{
    // A fixed title without markup characters, so it skips templatePageEscape.
    wxString html = tplPageHead( wxS( "Orvil Project Template Selector" ), TEMPLATE_WELCOME_SHEET );
    html += tplBodyStart( aDark );
    html += wxS( "<div class=\"card\"><div class=\"header\"><h1 class=\"title\">" ) + _( "Select a Template" )
            + wxS( "</h1><p class=\"subtitle\">" )
            + _( "Templates provide pre-configured project structures to jumpstart your design." )
            + wxS( "</p></div>" );
    // This wrapper must enclose all the feature blocks, since its column layout sets the distance
    // between them.
    html += wxS( "<div class=\"features\">" );
    html += tplWelcomeFeature( tplDocumentIcon(), _( "Pre-configured Libraries" ),
                            _( "Common symbols and footprints already linked and ready to use." ) );
    html += tplWelcomeFeature( tplGearIcon(), _( "Design Rules" ),
                            _( "Electrical and mechanical constraints configured for the intended application." ) );
    html += tplWelcomeFeature( tplLayersIcon(), _( "Board Stackups" ),
                            _( "Layer configurations optimized for common manufacturing processes." ) );
    html += wxS( "</div>" );
    html += wxS( "<div class=\"tip\"><div class=\"tip-icon\">" ) + tplInfoIcon() + wxS( "</div><p class=\"tip-text\">" )
            + _( "Recently used templates appear at the top. Use the folder icon to browse custom template "
                 "directories." )
            + wxS( "</p></div>" );
    html += wxS( "</div></body></html>" );
    return html;
}


wxString TemplateStyleScript()
{
    // The function wrapper keeps the variable out of the page's global scope. The backtick literal
    // takes the sheet with its quotes unescaped. Running the script needs an existing
    // document.head, and each further run appends another style element.
    return wxS( "(function() {\n"
                "    var style = document.createElement( 'style' );\n"
                "    style.textContent = `" )
           + TEMPLATE_PAGE_STYLE
           + wxS( "`;\n"
                  "    document.head.appendChild( style );\n"
                  "})();" );
}
