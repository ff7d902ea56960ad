/*
 * Tests the frame's recent-files list: picking by menu id, handling files that have vanished,
 * updating, clearing and resizing. The fixture creates three real files and adds them through the
 * frame's own history, so the list reads c, b, a from the top. Menu bar rebuilds are queued rather
 * than run at once, so a test must call flush() before it reads a new value of m_menuRebuilds.
 * Message boxes and assertions are caught by scoped recorders, which see only what happens during
 * their lifetime.
 */
#include <gtest/gtest.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>

#include <common_settings.h>
#include <file_history.h>
#include <pgm_base.h>
#include <qoway.h>

#include "../widgets/widget_test_utils.h"
#include "assert_recorder.h"
#include "modal_capture.h"
#include "state_test_frame.h"
#include "test_env.h"

namespace
{
/// A frame with a menu bar and a recent-files list of three existing files, oldest first: a, b, c.
class GuiFrameHistory : public ::testing::Test, protected FRAME_TEST_BASE
{
protected:
    void SetUp() override
    {
        m_frame = new STATE_TEST_FRAME( &m_qoway );
        m_frame->SetMenuBar( new wxMenuBar );
        m_frame->Show();
        // Loading settings is what gives the frame its history. It has to come before the files
        // are added, because GetFileHistory() has no list to offer until then.
        m_frame->LoadSettings( &m_settings );

        for( const wxChar* name : { wxS( "a.ext" ), wxS( "b.ext" ), wxS( "c.ext" ) } )
        {
            // The files must exist on disk, since picking a missing one opens a question. If
            // writing fails, the test body is skipped but TearDown still deletes the frame.
            ASSERT_TRUE( WriteTextFile( m_dir.File( name ), "x" ) );
            m_frame->GetFileHistory()->AddFileToHistory( m_dir.File( name ) );
        }
    }

    // The frame goes here, before the fixture's members are destroyed, because it was given the
    // addresses of m_qoway and m_settings.
    void TearDown() override { delete m_frame; }

    // Copies the list from index 0, the most recent file, to the oldest, so front() is the latest
    // addition.
    std::vector<wxString> entries() const
    {
        std::vector<wxString> list;
        FILE_HISTORY*         history = m_frame->GetFileHistory();

        for( size_t i = 0; i < history->GetCount(); ++i )
            list.push_back( history->GetHistoryFile( i ) );

        return list;
    }

    /// Lets queued menu-bar rebuilds run.
    void flush() { RunMainLoopFor( 20 ); }

    TEMP_DIR            m_dir;
    QOWAY               m_qoway;
    STATE_TEST_SETTINGS m_settings;
    STATE_TEST_FRAME*   m_frame = nullptr;
};


TEST_F( GuiFrameHistory, MenuIdsPickTheFilesMostRecentFirst )
{
    MODAL_CAPTURE capture;

    // The index is the id minus the base 6001, so 6003 gives index 2, the oldest file. These
    // expectations also hold if a pick moves its file to the top: after 6002 the list would be b,
    // c, a, and index 2 would still be a.
    EXPECT_EQ( m_frame->GetFileFromHistory( 6001, wxS( "Project" ) ), m_dir.File( wxS( "c.ext" ) ) );
    EXPECT_EQ( m_frame->GetFileFromHistory( 6002, wxS( "Project" ) ), m_dir.File( wxS( "b.ext" ) ) );
    EXPECT_EQ( m_frame->GetFileFromHistory( 6003, wxS( "Project" ) ), m_dir.File( wxS( "a.ext" ) ) );
    EXPECT_TRUE( capture.Messages().empty() );

    // Each pick rebuilds the menu bar once, from the event loop.
    EXPECT_EQ( m_frame->m_menuRebuilds, 0 );
    flush();
    EXPECT_EQ( m_frame->m_menuRebuilds, 3 );
}


TEST_F( GuiFrameHistory, MissingFileIsKeptOrRemovedAsTheUserAnswers )
{
    // Each answer is paired with whether the missing entry should still be listed afterwards.
    const std::pair<int, bool> answers[] = { { wxID_NO, true }, { wxID_YES, false } };

    for( auto [answer, kept] : answers )
    {
        SCOPED_TRACE( answer == wxID_YES ? "Remove" : "Keep" );
        wxString missing = m_dir.File( wxS( "never-made.ext" ) );
        // Adding it last puts it at index 0, so id 6001 picks it.
        m_frame->GetFileHistory()->AddFileToHistory( missing );

        // The capture is created anew for each answer, so the count of one message below covers
        // this round alone.
        MODAL_CAPTURE capture( answer );
        EXPECT_EQ( m_frame->GetFileFromHistory( 6001, wxS( "Project" ) ), wxString() );

        ASSERT_EQ( capture.Messages().size(), 1u );
        const CAPTURED_MESSAGE& box = capture.Messages().front();
        EXPECT_EQ( box.message, wxString::Format( wxS( "File '%s' was not found.\n" ), missing ) );
        EXPECT_EQ( box.extendedMessage, wxS( "Do you want to remove it from list of recently opened files?" ) );
        EXPECT_EQ( box.caption, wxS( "Error" ) );
        // wxNO_DEFAULT is part of the mask but not of the expected value, so this also checks that
        // the No button is not made the default.
        EXPECT_EQ( box.style & ( wxYES_NO | wxNO_DEFAULT | wxICON_ERROR | wxCENTRE ),
                   wxYES_NO | wxICON_ERROR | wxCENTRE );
        EXPECT_EQ( box.yesLabel, wxS( "Remove" ) );
        EXPECT_EQ( box.noLabel, wxS( "Keep" ) );
        EXPECT_EQ( box.parent, m_frame );

        EXPECT_EQ( entries().front() == missing, kept );
        // Three files plus the missing one make four when it is kept, and three when it is
        // removed.
        EXPECT_EQ( entries().size(), kept ? 4u : 3u );
        EXPECT_EQ( entries().back(), m_dir.File( wxS( "a.ext" ) ) );

        // Resets the list for the next answer, as a kept entry would otherwise stay in it. The
        // files are given oldest first, which puts c at the top and a at the end again.
        m_frame->GetFileHistory()->Load( std::vector<wxString>{ m_dir.File( wxS( "a.ext" ) ), m_dir.File( wxS( "b.ext" ) ),
                                                                m_dir.File( wxS( "c.ext" ) ) } );
    }
}


TEST_F( GuiFrameHistory, IdOutsideTheListIsAnAssertion )
{
    MODAL_CAPTURE capture;

    // With three entries the valid ids are 6001 to 6003. 6000 is just below the base, 6004 is the
    // first one past the end (6001 + 3), and 6100 lies far beyond it.
    for( int id : { 6000, 6004, 6100 } )
    {
        SCOPED_TRACE( id );
        ASSERT_RECORDER recorder;

        EXPECT_EQ( m_frame->GetFileFromHistory( id, wxS( "Project" ) ), wxString() );
        EXPECT_TRUE( recorder.Has( wxS( "GetFileFromHistory" ),
                                   wxS( "cmdId >= baseId && cmdId < baseId + (int) aFileHistory->GetCount()" ) ) )
                << recorder.Describe();
    }

    EXPECT_TRUE( capture.Messages().empty() );
    EXPECT_EQ( entries().size(), 3u );
}


TEST_F( GuiFrameHistory, AnotherListCanBeNamed )
{
    // This list has its own base id, 7001. After a is added on top of b, index 0 is a and index 1
    // is b, hence id 7002 for b.
    FILE_HISTORY other( 9, 7001, 7100, wxS( "Clear" ) );
    other.AddFileToHistory( m_dir.File( wxS( "b.ext" ) ) );

    m_frame->UpdateFileHistory( m_dir.File( wxS( "a.ext" ) ), &other );
    EXPECT_EQ( m_frame->GetFileFromHistory( 7002, wxS( "Project" ), &other ), m_dir.File( wxS( "b.ext" ) ) );

    // The frame's own list is left alone.
    EXPECT_EQ( entries().front(), m_dir.File( wxS( "c.ext" ) ) );
}


TEST_F( GuiFrameHistory, UpdateWhileClosingLeavesTheMenuBar )
{
    // The file is already listed, so it moves to the top: c, b, a becomes a, c, b.
    m_frame->UpdateFileHistory( m_dir.File( wxS( "a.ext" ) ) );
    flush();
    EXPECT_EQ( m_frame->m_menuRebuilds, 1 );
    EXPECT_EQ( entries().front(), m_dir.File( wxS( "a.ext" ) ) );

    // From here the list must still be updated, but no further rebuild may run, so the count stays
    // at 1 even after the flush.
    m_frame->m_closing = true;
    m_frame->UpdateFileHistory( m_dir.File( wxS( "b.ext" ) ) );
    flush();
    EXPECT_EQ( m_frame->m_menuRebuilds, 1 );
    EXPECT_EQ( entries().front(), m_dir.File( wxS( "b.ext" ) ) );
}


TEST_F( GuiFrameHistory, ClearEmptiesTheListAndRebuildsTheMenuBar )
{
    m_frame->ClearFileHistory();
    flush();

    EXPECT_TRUE( entries().empty() );
    EXPECT_EQ( m_frame->m_menuRebuilds, 1 );
}


// Uses its own frame instead of the fixture, because the fixture loads settings and would thereby
// create a history.
TEST( GuiFrameWithoutHistory, OperationsAssertAndChangeNothing )
{
    QOWAY             qoway;
    STATE_TEST_FRAME* frame = new STATE_TEST_FRAME( &qoway );
    ASSERT_RECORDER   recorder;

    EXPECT_EQ( frame->GetFileFromHistory( 6001, wxS( "Project" ) ), wxString() );
    frame->UpdateFileHistory( wxS( "/p/a.ext" ) );
    // One assertion for each of the two calls so far. The count is taken before ClearFileHistory
    // adds its own.
    EXPECT_EQ( recorder.Count(), 2u );
    EXPECT_TRUE( recorder.Has( wxS( "GetFileFromHistory" ), wxS( "aFileHistory" ) ) ) << recorder.Describe();
    EXPECT_TRUE( recorder.Has( wxS( "UpdateFileHistory" ), wxS( "aFileHistory" ) ) ) << recorder.Describe();

    frame->ClearFileHistory();
    EXPECT_TRUE( recorder.Has( wxS( "ClearFileHistory" ), wxS( "m_fileHistory" ) ) ) << recorder.Describe();

    delete frame;
}
} // namespace


namespace
{
TEST_F( GuiFrameHistory, CommonSettingsSizeTheList )
{
    COMMON_SETTINGS*              common = Pgm().GetCommonSettings();
    const COMMON_SETTINGS::SYSTEM saved = common->m_System;
    common->m_AutoBackup = false;

    // Shrinking drops the oldest entries: of c, b, a with room for two, a goes.
    common->m_FileHistoryLength = 2;
    m_frame->CommonSettingsChanged( 0 );
    EXPECT_EQ( entries(), ( std::vector<wxString>{ m_dir.File( wxS( "c.ext" ) ), m_dir.File( wxS( "b.ext" ) ) } ) );

    // A negative size counts as none.
    common->m_FileHistoryLength = -3;
    m_frame->CommonSettingsChanged( 0 );
    EXPECT_TRUE( entries().empty() );

    common->m_System = saved;
    // Runs while the frame still exists; TearDown deletes it right after.
    flush();
}
} // namespace
