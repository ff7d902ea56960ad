#include "open_fixture.h"

#include <wx/filename.h>
#include <wx/msgdlg.h>

#include <eda_units.h>
#include <orvil_settings.h>
#include <pgm_base.h>
#include <settings_manager.h>

#include <app/pgm_orvil.h>


STAND_IN_EDITOR::STAND_IN_EDITOR( QOWAY* aQoway, wxWindow* aParent, FRAME_T aType, bool aOpenResult ) :
        QOWAY_PLAYER( aQoway, aParent, aType, wxS( "editor" ), wxDefaultPosition, wxSize( 200, 150 ),
                      wxDEFAULT_FRAME_STYLE, wxS( "StandInEditor" ), unityScale ),
        m_openResult( aOpenResult )
{
}


bool STAND_IN_EDITOR::OpenProjectFiles( const std::vector<wxString>& aFileList, int aCtl )
{
    // Files are added to the record even when the answer is false, and repeated calls add up.
    m_opened.insert( m_opened.end(), aFileList.begin(), aFileList.end() );
    return m_openResult;
}


wxWindow* STAND_IN_EDITOR_MODULE::CreateQoWindow( wxWindow* aParent, int aClassId, QOWAY* aQoway, int aCtlBits )
{
    // Runs before the frame exists and before it is in m_created, so a test can act in the middle
    // of a spawn.
    if( m_whileCreating )
        m_whileCreating();

    auto* frame = new STAND_IN_EDITOR( aQoway, aParent, static_cast<FRAME_T>( aClassId ), m_openResult );
    // Entries stay here after a frame is closed, so the size counts frames made, not frames open.
    m_created.push_back( frame );
    return frame;
}


QOFACE* TEST_SWITCHBOARD::QoFACE( FACE_T aFace, bool aDoLoad )
{
    if( aFace == FACE_SCH )
        return &m_schematic;

    if( aFace == FACE_PCB )
        return &m_board;

    return nullptr;
}


bool TEST_SWITCHBOARD::CloseAllPlayers( bool aForce )
{
    m_journal.push_back( aForce ? "close all forced" : "close all" );
    // With m_realClose unset, the frames are not asked and stay as they are.
    return m_realClose ? QOWAY::CloseAllPlayers( aForce ) : m_closeAnswer;
}


int DIALOG_LOG::Enter( wxDialog* aDialog )
{
    if( m_onDialog )
        m_onDialog( aDialog );

    if( wxMessageDialogBase* box = dynamic_cast<wxMessageDialogBase*>( aDialog ) )
    {
        m_messages.push_back( box->GetMessage() );
        // Any result other than wxID_NONE keeps wxWidgets from showing the dialog, so the test
        // does not block.
        return m_messageAnswer;
    }

    m_titles.push_back( aDialog->GetTitle() );
    return wxID_OK;
}


void GuiOpenFixture::SetUp()
{
    m_settings = Pgm().GetSettingsManager().RegisterSettings( new ORVIL_SETTINGS, false );
    ManagerProgram().GetModuleInfo().SetSettings( m_settings );

    m_frame = std::make_unique<ORVIL_MANAGER_FRAME>( nullptr, wxS( "Nuv" ), wxDefaultPosition, wxSize( 320, 600 ) );
    m_frame->SetQoway( &m_switchboard );

    ORVIL_MANAGER_FRAME::PROJECT_QUESTIONS questions;
    questions.otherInstanceRuns = [this]()
    {
        return m_otherInstance;
    };
    questions.askOverrideLock = [this]( const wxString& aMessage )
    {
        m_asked.push_back( aMessage );
        return m_override;
    };
    questions.askRestoreUnsaved = []()
    {
        return false;
    };
    questions.showError = [this]( const wxString& aMessage )
    {
        m_errors.push_back( aMessage );
    };
    m_frame->SetProjectQuestions( questions );
}


void GuiOpenFixture::TearDown()
{
    // A test may leave closing refused, and the CloseProject below would then be stopped.
    m_switchboard.m_closeAnswer = true;
    m_frame->CloseProject( false );
    m_frame.reset();
    // The module drops its settings before the manager releases them, so it keeps no pointer to a
    // released object.
    ManagerProgram().GetModuleInfo().SetSettings( nullptr );
    Pgm().GetSettingsManager().FlushAndRelease( m_settings, false );

    // Sub-board projects a test left open go with it.
    SETTINGS_MANAGER& mgr = Pgm().GetSettingsManager();

    for( const wxString& open : mgr.GetOpenProjects() )
        mgr.UnloadProject( mgr.GetProject( open ), false );
}


wxString GuiOpenFixture::project( const wxString& aRelative, const std::string& aJson )
{
    wxString   file = m_dir.File( aRelative );
    wxFileName fn( file );
    fn.Mkdir( wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL );
    // ASSERT_TRUE would not compile here, because it returns without a value.
    EXPECT_TRUE( WriteTextFile( file, aJson ) );
    return file;
}
