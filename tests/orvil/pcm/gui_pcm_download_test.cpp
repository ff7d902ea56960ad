/*
 * Checks that a download over its byte limit fails and that the user hears of it through one
 * message box, which appears when a dialog window is set and not otherwise. The error log has to
 * stay empty in both rounds.
 */
#include <sstream>

#include <gtest/gtest.h>
#include <wx/msgdlg.h>

#include <pcm/plugin_content_manager.h>

#include <modal_capture.h>
#include <repository_server.h>

#include "../log_capture.h"
#include "pcm_test_reporter.h"


TEST( GuiPcmDownload, TooLargeIsShownOnlyWithTheDialog )
{
    REPOSITORY_SERVER server;
    // One byte more than the limit of 20480 passed below, so the smallest possible overrun must
    // already fail.
    server.ServeFile( "/big", std::string( 20481, 'b' ) );

    // Lends its address as a non-null dialog pointer; there is no DIALOG_PCM object behind it.
    int                    standIn = 0;
    PLUGIN_CONTENT_MANAGER pcm( []( int ) {} );

    for( bool withDialog : { false, true } )
    {
        SCOPED_TRACE( withDialog ? "dialog" : "no dialog" );
        pcm.SetDialogWindow( withDialog ? reinterpret_cast<DIALOG_PCM*>( &standIn ) : nullptr );

        MODAL_CAPTURE      modal;
        LOG_CAPTURE        capture;
        RECORDING_REPORTER reporter;
        std::ostringstream out;

        EXPECT_FALSE( pcm.DownloadToStream( wxString::FromUTF8( server.Url( "/big" ) ), &out, &reporter, 20480,
                                            PCM_ACCEPT_V2 ) );
        EXPECT_TRUE( capture.Errors().empty() );

        if( withDialog )
        {
            ASSERT_EQ( modal.Messages().size(), 1u );
            EXPECT_EQ( modal.Messages()[0].message, wxS( "Download is too large." ) );
            EXPECT_TRUE( modal.Messages()[0].style & wxOK );
            EXPECT_TRUE( modal.Messages()[0].style & wxCENTRE );
        }
        else
        {
            EXPECT_TRUE( modal.Messages().empty() );
        }
    }
}
