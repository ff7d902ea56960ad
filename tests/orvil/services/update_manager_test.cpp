#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/frame.h>

#include <update/update_manager.h>

#include "event_pump.h"

namespace
{
/// A check that waits until released or cancelled and records what it was asked.
struct SLOW_CHECK
{
    std::atomic<bool> release{ false };
    std::atomic<int>  runs{ 0 };
    std::atomic<bool> sawCancel{ false };
    std::vector<bool> manual;

    UPDATE_MANAGER::CHECK Make( std::function<void( wxWindow* )> aResult = nullptr )
    {
        return [this, aResult]( bool aManual, const std::atomic<bool>& aCancel )
        {
            manual.push_back( aManual );
            ++runs;

            while( !release && !aCancel )
                std::this_thread::sleep_for( std::chrono::milliseconds( 2 ) );

            sawCancel = aCancel.load();
            return aResult;
        };
    }
};
} // namespace


TEST( UpdateManager, ARequestWhileACheckRunsIsDroppedAndTheDestructorCancels )
{
    SLOW_CHECK check;

    {
        UPDATE_MANAGER updates( check.Make() );
        updates.CheckForUpdate( nullptr, false );
        EXPECT_TRUE( updates.IsWorking() );

        // The manual request arrives while the automatic one runs: the checker skips it.
        updates.CheckForUpdate( nullptr, true );
    }

    EXPECT_EQ( check.runs, 1 );
    EXPECT_EQ( check.manual, std::vector<bool>{ false } );
    EXPECT_TRUE( check.sawCancel ) << "the destructor cancelled and waited for the running check";
}


TEST( GuiUpdateManager, TheResultRunsOnTheGuiThreadWithTheParent )
{
    wxFrame*         parent = new wxFrame( nullptr, wxID_ANY, wxS( "parent" ) );
    SLOW_CHECK       check;
    wxWindow*        seen = nullptr;
    std::thread::id  thread;

    check.release = true;

    {
        UPDATE_MANAGER updates( check.Make(
                [&]( wxWindow* aParent )
                {
                    seen = aParent;
                    thread = std::this_thread::get_id();
                } ) );

        updates.CheckForUpdate( parent, true );
        ASSERT_TRUE( PumpEventsUntil( [&]() { return seen != nullptr; } ) );
        ASSERT_TRUE( PumpEventsUntil( [&]() { return !updates.IsWorking(); } ) );

        // Done: the next request runs.
        updates.CheckForUpdate( parent, false );
    }

    // Its result may already be queued on the parent: it runs now, while what it writes lives.
    wxTheApp->ProcessPendingEvents();

    EXPECT_EQ( seen, parent );
    EXPECT_EQ( thread, std::this_thread::get_id() );
    EXPECT_EQ( check.manual, ( std::vector<bool>{ true, false } ) );
    parent->Destroy();
}
