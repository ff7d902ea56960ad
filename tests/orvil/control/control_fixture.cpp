/*
 * Gives tests a manager frame whose surroundings are observable. The switchboard writes down
 * lookups, creating frame requests and mails, then answers itself or hands over to the base
 * switchboard. The fixture starts capturing logs, lets the base build the frame and then points
 * that frame at this switchboard; teardown runs the other way round.
 */
#include "control_fixture.h"

#include <wx/filename.h>

#include <tool/tool_manager.h>


QOFACE* CONTROL_SWITCHBOARD::QoFACE( FACE_T aFace, bool aDoLoad )
{
    m_lookups.emplace_back( aFace, aDoLoad );

    if( aFace == FACE_AGENT || aFace == FACE_VCS || aFace == FACE_TERMINAL )
        return &m_others;

    return TEST_SWITCHBOARD::QoFACE( aFace, aDoLoad );
}


wxWindow* CONTROL_SWITCHBOARD::Player( FRAME_T aFrameType, bool aDoCreate, wxTopLevelWindow* aParent )
{
    // Requests that may not create, or that find a live frame, are left out of m_created, so its
    // size counts real attempts to make a frame.
    if( !aDoCreate || findLivePlayer( aFrameType ) )
        return TEST_SWITCHBOARD::Player( aFrameType, aDoCreate, aParent );

    m_created.push_back( aFrameType );

    // Runs after the request is recorded but before it can fail or return, so a test can issue a
    // nested request at that moment.
    if( m_whileCreating )
        m_whileCreating( aFrameType );

    if( m_failingLoad.count( aFrameType ) )
        throw IO_ERROR( wxString::Format( wxS( "module of frame %d is missing" ), (int) aFrameType ) );

    if( m_noFrame.count( aFrameType ) )
        return nullptr;

    return TEST_SWITCHBOARD::Player( aFrameType, aDoCreate, aParent );
}


void CONTROL_SWITCHBOARD::SendMail( FRAME_T aDestination, MAIL_T aCommand, std::string& aPayload, wxWindow* aSource,
                                    bool aFromOtherThread )
{
    // Nothing is delivered. The payload is copied, so later changes to the caller's string do not
    // alter the record.
    m_mails.push_back( { aDestination, aCommand, aPayload } );
}


std::vector<int> CONTROL_SWITCHBOARD::Destinations( MAIL_T aCommand ) const
{
    std::vector<int> out;

    for( const MAIL& mail : m_mails )
    {
        if( mail.command == aCommand )
            out.push_back( mail.destination );
    }

    return out;
}


void GuiControlFixture::SetUp()
{
    m_log = std::make_unique<LOG_CAPTURE>();
    GuiOpenFixture::SetUp();
    m_frame->SetQoway( &m_board );
}


void GuiControlFixture::TearDown()
{
    // The hook may refer to locals of a test body that has already ended.
    m_board.m_whileCreating = nullptr;

    // Frames the switchboard made go before the frame that owns the tool.
    for( STAND_IN_EDITOR_MODULE* module : { &m_board.m_schematic, &m_board.m_board, &m_board.m_others } )
    {
        for( STAND_IN_EDITOR* frame : module->m_created )
        {
            wxWindow* live = wxWindow::FindWindowById( frame->GetId() );

            if( live == frame && !live->IsBeingDeleted() )
                live->Destroy();
        }
    }

    GuiOpenFixture::TearDown();
    m_log.reset();
}


ORVIL_MANAGER_CONTROL* GuiControlFixture::control() const
{
    return m_frame->GetToolManager()->GetTool<ORVIL_MANAGER_CONTROL>();
}


wxString GuiControlFixture::singleProject( const wxString& aName, const std::vector<wxString>& aDesignExts )
{
    wxString file = project( aName + wxS( "/" ) + aName + wxS( ".orvil_pro" ) );

    for( const wxString& ext : aDesignExts )
    {
        wxFileName design( file );
        design.SetExt( ext );
        EXPECT_TRUE( WriteTextFile( design.GetFullPath(), "" ) );
    }

    return file;
}
