#ifndef TEMPLATE_PAGES_H
#define TEMPLATE_PAGES_H

#include <wx/string.h>

/// The style sheet every template page shares: colour variables that follow the page's light or
/// dark colour scheme, body colours and font, link colours and image sizing.
extern const wxString TEMPLATE_PAGE_STYLE;

/// The page of a template that has no readable info file. aTitle is inserted as text.
wxString BuildTemplateInfoHtml( const wxString& aTitle, bool aDark );

/// The page shown before a template is chosen.
wxString BuildWelcomeHtml( bool aDark );

/// The script that appends TEMPLATE_PAGE_STYLE to a loaded page's head.
wxString TemplateStyleScript();

#endif
