#ifndef HTML_WINDOW_H
#define HTML_WINDOW_H

#include <wx/html/htmlwin.h>

/// The suite's HTML view: a toolkit HTML window with the suite's construction defaults.
class HTML_WINDOW : public wxHtmlWindow
{
public:
    HTML_WINDOW( wxWindow* aParent, wxWindowID aId = wxID_ANY, const wxPoint& aPos = wxDefaultPosition,
                 const wxSize& aSize = wxDefaultSize, long aStyle = wxHW_DEFAULT_STYLE,
                 const wxString& aName = wxS( "htmlWindow" ) ) :
            wxHtmlWindow( aParent, aId, aPos, aSize, aStyle, aName )
    {
    }
};

#endif
