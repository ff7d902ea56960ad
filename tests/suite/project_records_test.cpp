/*
 * Reads and writes two kinds of project records, a job set file and a project file with its
 * sub-boards and window states, and checks that what is saved comes back. Both tests put values
 * in, save, and load through a new object or after an unload, so that the comparison does not rest
 * on what was still in memory. Records that must be refused or dropped are fed in as hand-written
 * JSON.
 */
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include <qoid.h>
#include <wx/filename.h>

#include <jobset.h>
#include <project.h>
#include <project_file.h>
#include <settings_manager.h>

#include "test_env.h"


TEST( Jobset, LoadsWritesAndRefusesWhatIsNoJobSet )
{
    TEMP_DIR dir;
    wxString file = dir.File( wxS( "fab.orvil_jobset" ) );

    {
        JOBSET missing( file );
        // A file that is not there gives false, not an exception, and the object stays usable: it
        // is filled and saved next. Content that cannot be a job set throws instead, as the loop
        // below shows.
        EXPECT_FALSE( missing.LoadFromFile() );
        JOBSET_DESTINATION* dest = missing.AddNewDestination( JOBSET_DESTINATION_T::ARCHIVE );
        dest->m_handler->SetOutputPath( wxS( "out" ) );
        EXPECT_TRUE( missing.GetDirty() );
        // The empty name stands for the path given to the constructor; reread opens that same
        // file.
        ASSERT_TRUE( missing.SaveToFile( wxEmptyString, true ) );
        EXPECT_FALSE( missing.GetDirty() );
    }

    JOBSET reread( file );
    ASSERT_TRUE( reread.LoadFromFile() );
    ASSERT_EQ( reread.GetDestinations().size(), 1u );
    EXPECT_EQ( reread.GetDestinations()[0].m_type, JOBSET_DESTINATION_T::ARCHIVE );
    EXPECT_EQ( reread.GetDestinations()[0].m_handler->GetOutputPath(), wxS( "out" ) );
    EXPECT_EQ( reread.GetFullFilePath(), file );

    for( const char* bad : { "{ not json", "{\"jobs\": {}}", "{\"destinations\": [1]}",
                             "{\"destinations\": [{\"type\": 7}]}" } )
    {
        SCOPED_TRACE( bad );
        ASSERT_TRUE( WriteTextFile( file, bad ) );
        JOBSET jobset( file );
        EXPECT_THROW( jobset.LoadFromFile(), std::runtime_error );
    }

    // A path that exists but is a folder throws, unlike a missing file.
    JOBSET folder( dir.Path() );
    EXPECT_THROW( folder.LoadFromFile(), std::runtime_error );
}


TEST( ProjectRecords, SubBoardsAndWindowStatesRoundTrip )
{
    TEMP_DIR         dir;
    wxString         file = dir.File( wxS( "main.orvil_pro" ) );
    SETTINGS_MANAGER mgr( true );

    // Current records, a record in the earlier form ("id", "path") and records that name no board.
    ASSERT_TRUE( WriteTextFile( file, "{\"multi_board\": {\"container\": true, \"sub_projects\": ["
                                      "{\"uuid\": \"11111111-2222-4333-8444-555555555555\", \"name\": \"one\","
                                      " \"relative_path\": \"../one/one.orvil_pro\", \"label\": \"Main\","
                                      " \"kind\": \"standard\"},"
                                      "{\"id\": \"AAAAAAAA-2222-4333-8444-555555555555\", \"name\": \"two\","
                                      " \"path\": \"two/two.orvil_pro\"},"
                                      "{\"uuid\": \"b1\", \"relative_path\": \"x.orvil_pro\"},"
                                      "{\"uuid\": \"00000000-0000-0000-0000-000000000000\", \"relative_path\": \"y.orvil_pro\"},"
                                      "{\"name\": \"no id\", \"relative_path\": \"z.orvil_pro\"}]}}" ) );
    ASSERT_TRUE( mgr.LoadProject( file, true ) );

    const QOID one = *QOID::Parse( "11111111-2222-4333-8444-555555555555" );
    // The file spells this id in capitals, so the lookup works only if letter case does not
    // matter.
    const QOID two = *QOID::Parse( "aaaaaaaa-2222-4333-8444-555555555555" );

    PROJECT_FILE& pf = mgr.Prj().GetProjectFile();
    // Five records go in; the ones with "b1", the nil id and no id are left out, which leaves one
    // and two.
    ASSERT_EQ( pf.SubProjects().size(), 2u ); // records without a usable identity are dropped
    ASSERT_NE( pf.GetSubProject( one ), nullptr );
    ASSERT_NE( pf.GetSubProject( two ), nullptr );
    EXPECT_EQ( pf.GetSubProject( niluuid ), nullptr );
    EXPECT_EQ( pf.GetSubProject( one )->label, wxS( "Main" ) );
    // The second record names no kind, so this is the default.
    EXPECT_EQ( pf.GetSubProject( two )->kind, wxS( "standard" ) );
    wxFileName expected( dir.File( wxS( "../one/one.orvil_pro" ) ) );
    // Folds the ".." away: for a project in /t/x the first record resolves to
    // /t/one/one.orvil_pro.
    expected.Normalize( wxPATH_NORM_DOTS );
    EXPECT_EQ( pf.ResolveSubProjectPath( *pf.GetSubProject( one ) ), expected.GetFullPath() );
    EXPECT_EQ( pf.ResolveSubProjectPath( *pf.GetSubProject( two ) ), dir.File( wxS( "two/two.orvil_pro" ) ) );

    WINDOW_SETTINGS window;
    window.placement.width = 500;
    window.placement.x = 7;
    mgr.Prj().GetLocalSettings().SaveFileState( wxS( "main.orvil_pro" ), &window, true );

    // Guarded files stay as they are; the others are written.
    pf.SetContainer( false );
    pf.SetSaveHeld( true );
    mgr.SaveProject();
    EXPECT_NE( ReadTextFile( file ).find( "\"container\": true" ), std::string::npos );
    // The held change stayed in memory: container is still false and reaches the file with the
    // next save, without being set again.
    pf.SetSaveHeld( false );
    ASSERT_TRUE( mgr.SaveProject() );
    EXPECT_NE( ReadTextFile( file ).find( "\"container\": false" ), std::string::npos );
    // pf refers to the project unloaded here; the lines after it ask the manager for the project
    // file anew.
    mgr.UnloadProject( &mgr.Prj(), false );

    EXPECT_NE( ReadTextFile( file ).find( "\"relative_path\": \"two/two.orvil_pro\"" ), std::string::npos )
            << "records are written in the current form";

    ASSERT_TRUE( mgr.LoadProject( file, true ) );
    ASSERT_EQ( mgr.Prj().GetProjectFile().SubProjects().size(), 2u );
    EXPECT_EQ( mgr.Prj().GetProjectFile().GetSubProject( one )->label, wxS( "Main" ) );

    const auto* state = mgr.Prj().GetLocalSettings().GetFileState( wxS( "main.orvil_pro" ) );
    ASSERT_NE( state, nullptr );
    EXPECT_TRUE( state->open );
    EXPECT_TRUE( state->hasWindow );
    EXPECT_EQ( state->window.width, 500 );
    EXPECT_EQ( state->window.x, 7 );

    EXPECT_EQ( EnsureMbsFile( mgr.Prj().GetProjectFile(), wxS( "main" ) ), dir.File( wxS( "main.orvil_mbs" ) ) );
    EXPECT_TRUE( wxFileName::FileExists( dir.File( wxS( "main.orvil_mbs" ) ) ) );
    mgr.UnloadProject( &mgr.Prj(), false );
}
