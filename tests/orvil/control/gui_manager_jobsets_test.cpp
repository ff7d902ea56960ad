/*
 * Drives the manager's job set command against a project folder on disk and checks what the user
 * is shown. A dialog hook looks into the chooser while it is open, copies its entries and picks
 * one, so the test can compare both the offered list and the frame that opens. The single test
 * goes from no project, through a project without usable job sets, to one with two, and each stage
 * keeps the files of the stage before.
 */
#include <vector>

#include <gtest/gtest.h>
#include <wx/choicdlg.h>
#include <wx/filename.h>
#include <wx/listbox.h>

#include <jobsets/jobset_frame.h>
#include <tools/orvil_manager_actions.h>

#include "control_fixture.h"

namespace
{
class GuiManagerJobsets : public GuiControlFixture
{
protected:
    /// Answers the chooser with item m_choose and records its entries.
    void SetUp() override
    {
        GuiControlFixture::SetUp();
        m_dialogs.m_onDialog = [this]( wxDialog* aDialog )
        {
            if( wxSingleChoiceDialog* chooser = dynamic_cast<wxSingleChoiceDialog*>( aDialog ) )
            {
                m_entries.clear();

                // The entries are read from the list box among the children because wxWidgets
                // keeps that list in a protected member.
                for( wxWindow* child : chooser->GetChildren() )
                {
                    if( wxListBox* list = dynamic_cast<wxListBox*>( child ) )
                    {
                        for( unsigned i = 0; i < list->GetCount(); ++i )
                            m_entries.push_back( list->GetString( i ) );
                    }
                }

                chooser->SetSelection( m_choose );
            }
        };
    }

    void TearDown() override
    {
        // The callback captures this fixture, so it goes before the base teardown starts.
        m_dialogs.m_onDialog = nullptr;
        GuiControlFixture::TearDown();
    }

    DIALOG_LOG            m_dialogs;
    std::vector<wxString> m_entries;
    int                   m_choose = 0;
};
} // namespace


TEST_F( GuiManagerJobsets, ViewListsTopLevelJobSetsInOrder )
{
    EXPECT_EQ( control()->ViewJobsets( ORVIL_MANAGER_ACTIONS::viewJobsets.MakeEvent() ), -1 );
    EXPECT_EQ( m_dialogs.m_messages, std::vector<wxString>{ wxS( "Open or create a project first." ) } );

    wxString projectFile = singleProject( wxS( "amp" ), {} );
    ASSERT_TRUE( m_frame->OpenProject( wxFileName( projectFile ) ) );
    // Both files stay for the rest of the test, so the two-entry list expected later also proves
    // that they are still left out.
    project( wxS( "amp/out/deep.orvil_jobset" ) );
    project( wxS( "amp/.hidden.orvil_jobset" ) );

    // Job sets only in sub-folders (or hidden) are none.
    m_dialogs.m_messages.clear();
    EXPECT_EQ( control()->ViewJobsets( ORVIL_MANAGER_ACTIONS::viewJobsets.MakeEvent() ), 0 );
    ASSERT_EQ( m_dialogs.m_messages.size(), 1u );
    EXPECT_TRUE( m_dialogs.m_messages[0].StartsWith( wxS( "No jobset files (.orvil_jobs) were found" ) ) );
    EXPECT_TRUE( m_frame->GetJobsetFrames().empty() );

    // The lower-case b is created before A, so the expected order cannot come from creation order.
    // Entry 0 is then A, and the opened frame must carry its path.
    project( wxS( "amp/b.orvil_jobset" ) );
    wxString upper = project( wxS( "amp/A.orvil_jobset" ) );
    m_choose = 0;
    EXPECT_EQ( control()->ViewJobsets( ORVIL_MANAGER_ACTIONS::viewJobsets.MakeEvent() ), 0 );
    EXPECT_EQ( m_entries, ( std::vector<wxString>{ wxS( "A.orvil_jobset" ), wxS( "b.orvil_jobset" ) } ) );
    ASSERT_EQ( m_frame->GetJobsetFrames().size(), 1u );
    EXPECT_EQ( m_frame->GetJobsetFrames()[0]->GetJobsetFileName(), upper );
}

