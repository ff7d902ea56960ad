#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/app.h>

#include <agent_frame.h>
#include <qoway.h>

namespace
{
/// Keeps the application alive while a test's window goes.
class GuiAgentFrame : public ::testing::Test
{
protected:
    GuiAgentFrame() :
            m_exitOnFrameDelete( wxTheApp->GetExitOnFrameDelete() )
    {
        wxTheApp->SetExitOnFrameDelete( false );
        m_frame = new AGENT_FRAME( &m_qoway, nullptr );
    }

    ~GuiAgentFrame() override
    {
        delete m_frame;
        wxTheApp->SetExitOnFrameDelete( m_exitOnFrameDelete );
    }

    QOWAY        m_qoway;
    AGENT_FRAME* m_frame;
    bool         m_exitOnFrameDelete;
};
} // namespace


TEST_F( GuiAgentFrame, OpeningFilesReportsSuccessAndChangesNothing )
{
    const std::vector<std::vector<wxString>> lists = {
        {},
        { wxS( "/tmp/board.orvil_pcb" ) },
        { wxS( "/no/such/project.orvil_pro" ), wxS( "" ), wxS( "relative/schematic.orvil_sch" ) },
    };

    wxString title = m_frame->GetTitle();
    EXPECT_EQ( title, wxS( "Agent" ) );
    bool     shown = m_frame->IsShown();
    size_t   children = m_frame->GetChildren().size();

    for( const std::vector<wxString>& files : lists )
    {
        for( int ctl : { 0, 1, 0x7fffffff } )
        {
            QOWAY_PLAYER* player = m_frame;
            EXPECT_TRUE( player->OpenProjectFiles( files, ctl ) );
        }
    }

    EXPECT_EQ( m_frame->GetTitle(), title );
    EXPECT_EQ( m_frame->IsShown(), shown );
    EXPECT_EQ( m_frame->GetChildren().size(), children );
    EXPECT_EQ( m_frame->GetName(), wxS( "agent_frame_name" ) );
    EXPECT_EQ( m_frame->GetFrameType(), FRAME_AGENT );
}


TEST_F( GuiAgentFrame, ToolCanvasIsTheWindowItself )
{
    const AGENT_FRAME&  asFrame = *m_frame;
    const TOOLS_HOLDER& asHolder = *m_frame;
    EDA_BASE_FRAME&     asBase = *m_frame;

    EXPECT_EQ( asFrame.GetToolCanvas(), static_cast<wxWindow*>( m_frame ) );
    EXPECT_EQ( asHolder.GetToolCanvas(), static_cast<wxWindow*>( m_frame ) );
    EXPECT_EQ( asBase.GetToolCanvas(), static_cast<wxWindow*>( m_frame ) );
}
