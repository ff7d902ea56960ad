// The baseline of startup_bench: a bare toolkit frame, shown as soon as the application starts.
// Built twice: bare_frame (an empty frame) and bare_webview_frame (a frame holding a web view
// with a small page, as the agent window's start-up baseline).
#include <wx/app.h>
#include <wx/frame.h>
#include <wx/sizer.h>

#ifdef BARE_FRAME_WEBVIEW
#include <wx/webview.h>
#endif

class BARE_FRAME_APP : public wxApp
{
public:
    bool OnInit() override
    {
        wxFrame* frame = new wxFrame( nullptr, wxID_ANY, wxS( "Bare frame" ), wxDefaultPosition, wxSize( 800, 600 ) );

#ifdef BARE_FRAME_WEBVIEW
        wxWebView* view = wxWebView::New( frame, wxID_ANY );
        view->SetPage( wxS( "<html><body><p>Bare web view</p></body></html>" ), wxS( "about:blank" ) );

        wxBoxSizer* sizer = new wxBoxSizer( wxVERTICAL );
        sizer->Add( view, 1, wxEXPAND );
        frame->SetSizer( sizer );
#endif

        frame->Show( true );
        return true;
    }
};

wxIMPLEMENT_APP( BARE_FRAME_APP );
