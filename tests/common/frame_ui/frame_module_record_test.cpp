/*
 * Checks the module record that a qoface fills on start and that a frame takes its defaults from.
 * The first test runs start and end on a module object of its own. The fixture test changes the
 * record of Qoface() and looks at it through the frame, ending with a close that writes the window
 * placement to the settings.
 */
#include <gtest/gtest.h>

#include <app_settings.h>
#include <pgm_base.h>
#include <qoface_base.h>
#include <search_stack.h>
#include <settings_manager.h>

#include "plain_qoface.h"
#include "ui_test_frame.h"

namespace
{
class RECORD_SETTINGS : public APP_SETTINGS_BASE
{
public:
    RECORD_SETTINGS() : APP_SETTINGS_BASE( wxS( "frame_module_record_test" ), 1 ) {}
};
} // namespace


TEST( ModuleObjectRecord, StartFillsTheRecordAndEndReleasesItsSettingsOnce )
{
    // A non-ASCII name and a module id.
    PLAIN_QOFACE module( "caf\xc3\xa9", FACE_AGENT );
    EXPECT_STREQ( module.ModuleInfo().GetName(), "caf\xc3\xa9" );
    EXPECT_EQ( module.Id(), FACE_AGENT );
    EXPECT_TRUE( module.ModuleInfo().GetHelpName().IsEmpty() );

    ASSERT_TRUE( module.OnQofaceStart( nullptr, 5, nullptr ) );
    EXPECT_EQ( module.StartFlags(), 5 );
    EXPECT_EQ( module.ModuleInfo().GetHelpName(), wxString::FromUTF8( "caf\xc3\xa9" ) );

    SEARCH_STACK expected;
    GlobalPathsAppend( &expected, FACE_AGENT );
    EXPECT_EQ( module.ModuleInfo().SearchPaths(), expected );

    // Without settings the end does nothing; with them it releases them, once.
    module.OnQofaceEnd();

    SETTINGS_MANAGER& mgr = Pgm().GetSettingsManager();
    module.ModuleInfo().SetSettings( mgr.RegisterSettings( new RECORD_SETTINGS ) );
    module.OnQofaceEnd();
    EXPECT_EQ( module.ModuleInfo().GetSettings(), nullptr );
    // The manager no longer finds the settings either, so the end released them and did not just
    // clear the record's pointer.
    EXPECT_EQ( mgr.GetAppSettings<RECORD_SETTINGS>(), nullptr );
    module.OnQofaceEnd();
}


class GuiFrameModuleRecord : public ::testing::Test, protected UI_FRAME_SETUP
{
protected:
    // Runs before the base class is destroyed. The record lets go of the settings first and the
    // manager releases them afterwards; the other order could leave a dangling pointer in the
    // record.
    ~GuiFrameModuleRecord() override
    {
        MODULE_INFO& record = Qoface().ModuleInfo();
        record.SetSettings( nullptr );
        record.SearchPaths().Clear();

        if( m_settings )
            Pgm().GetSettingsManager().FlushAndRelease( m_settings, false );
    }

    RECORD_SETTINGS* m_settings = nullptr;
};


TEST_F( GuiFrameModuleRecord, FrameDefaultsComeFromTheModuleRecord )
{
    MODULE_INFO& record = Qoface().ModuleInfo();

    // A record without settings: the frame has none.
    EXPECT_EQ( frame->config(), nullptr );

    m_settings = Pgm().GetSettingsManager().RegisterSettings( new RECORD_SETTINGS );
    record.SetSettings( m_settings );
    record.SetupHelpName();
    record.SearchPaths().AddPaths( wxS( "/opt/frame-module-record" ) );

    EXPECT_EQ( frame->config(), m_settings );
    EXPECT_EQ( frame->ModuleHelpName(), wxS( "common_tests" ) );
    // Compares addresses: the frame must hand out the record's own stack, not a copy.
    EXPECT_EQ( &frame->ModuleSearchPaths(), &record.SearchPaths() );

    // The close flow saves the window into the module's settings.
    m_settings->m_Window.placement.width = 1;
    wxYield();
    frame->m_modal = true;
    frame->Close();
    EXPECT_TRUE( frame->m_closing );
    // Width 1 was planted above, so another value shows that the close stored the placement.
    EXPECT_NE( m_settings->m_Window.placement.width, 1 );
}
