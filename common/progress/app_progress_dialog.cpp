/*
 * Wraps the wxWidgets progress dialog, sizing it to its content when it opens and letting pending
 * timer events run after each update.
 */
#include <progress/app_progress_dialog.h>

#include <wx/evtloop.h>
#include <wx/sizer.h>

APP_PROGRESS_DIALOG::APP_PROGRESS_DIALOG( const wxString& aTitle, const wxString& aMessage, int aMaximum,
                                          wxWindow* aParent, int aStyle ) :
        wxProgressDialog( aTitle, aMessage.IsEmpty() ? wxString( wxS( " " ) ) : aMessage, aMaximum, aParent,
                          aStyle )
{
    Layout();

    if( GetSizer() )
        GetSizer()->Fit( this );
}


APP_PROGRESS_DIALOG::~APP_PROGRESS_DIALOG()
{
}


bool APP_PROGRESS_DIALOG::Update( int aValue, const wxString& aNewMsg, bool* aSkip )
{
    // The answer is kept before yielding, so handlers that run below cannot alter what is
    // returned.
    bool goOn = wxProgressDialog::Update( aValue, aNewMsg, aSkip );

    // There is no active loop when the application is not processing events; the yield is then
    // skipped.
    if( wxEventLoopBase* loop = wxEventLoopBase::GetActive() )
        loop->YieldFor( wxEVT_CATEGORY_TIMER );

    return goOn;
}
