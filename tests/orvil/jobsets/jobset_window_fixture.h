#ifndef TEST_JOBSET_WINDOW_FIXTURE_H
#define TEST_JOBSET_WINDOW_FIXTURE_H

#include <functional>
#include <memory>
#include <vector>

#include <wx/frame.h>
#include <wx/modalhook.h>
#include <wx/weakref.h>

#include <job.h>
#include <jobset.h>

#include "../open/open_fixture.h"

class JOBSET_FRAME;
class PANEL_JOBSET;

/// A stand-in editor module that also records job settings dialogs and jobs it was asked to run.
class RECORDING_EDITOR_MODULE : public STAND_IN_EDITOR_MODULE
{
public:
    bool HandleJobConfig( JOB* aJob, wxWindow* aParent ) override
    {
        m_configured.push_back( aJob );
        return m_acceptConfig;
    }

    int HandleJob( JOB* aJob, REPORTER*, PROGRESS_REPORTER* ) override
    {
        m_ran.push_back( aJob );
        return m_jobResult;
    }

    bool              m_acceptConfig = true;
    int               m_jobResult = 0;
    std::vector<JOB*> m_configured;
    std::vector<JOB*> m_ran;
};


class JOB_SWITCHBOARD : public TEST_SWITCHBOARD
{
public:
    QOFACE* QoFACE( FACE_T aFace, bool aDoLoad ) override
    {
        if( aFace == FACE_SCH )
            return &m_sch;

        if( aFace == FACE_PCB )
            return &m_pcb;

        return nullptr;
    }

    RECORDING_EDITOR_MODULE m_sch;
    RECORDING_EDITOR_MODULE m_pcb;
};


/// Answers every modal dialog through m_answer; message boxes are recorded first. Without an
/// answer, message boxes get m_messageAnswer and other dialogs wxID_CANCEL.
class DIALOG_DRIVER : public wxModalDialogHook
{
public:
    DIALOG_DRIVER() { Register(); }
    ~DIALOG_DRIVER() override { Unregister(); }

    std::function<int( wxDialog* )> m_answer;
    std::vector<wxString>           m_messages;
    std::vector<wxString>           m_titles;
    int                             m_messageAnswer = wxID_OK;

protected:
    int  Enter( wxDialog* aDialog ) override;
    void Exit( wxDialog* ) override {}
};


/// A manager frame with an open project and a job-set window on "prj/fab.orvil_jobset" holding
/// three jobs (board, command, schematic) and one folder destination.
class GuiJobsetWindowFixture : public GuiOpenFixture
{
protected:
    void SetUp() override;
    void TearDown() override;

    /// Opens the window on m_jobset (handed over).
    void openWindow();

    /// Runs calls queued with CallAfter.
    void runQueued();

    JOBSET_JOB& job( int aIndex ) { return m_jobsetPtr->GetJobs()[aIndex]; }

    JOB_SWITCHBOARD     m_jobs;
    wxString            m_projectFile;
    wxString            m_jobsetFile;
    JOBSET*             m_jobsetPtr = nullptr;
    JOBSET_FRAME*       m_window = nullptr;
    wxWeakRef<wxFrame>  m_windowRef;
    bool                m_handedOver = false;
    PANEL_JOBSET*       m_panel = nullptr;
};


/// Clicks aButton the way the toolkit does.
inline void press( wxWindow* aButton )
{
    wxCommandEvent event( wxEVT_BUTTON, aButton->GetId() );
    event.SetEventObject( aButton );
    aButton->GetEventHandler()->ProcessEvent( event );
}

#endif
