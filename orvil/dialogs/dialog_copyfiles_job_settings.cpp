#include <dialogs/dialog_copyfiles_job_settings.h>

#include <wx/translation.h>
#include <wx/valtext.h>

#include <job.h>


DIALOG_COPYFILES_JOB_SETTINGS::DIALOG_COPYFILES_JOB_SETTINGS( wxWindow* aParent, JOB_SPECIAL_COPYFILES* aJob ) :
        DIALOG_COPYFILES_JOB_SETTINGS_BASE( aParent, wxID_ANY, _( "Copy Files Job Settings" ) ),
        m_job( aJob )
{
    m_textCtrlSource->SetValidator( wxTextValidator( wxFILTER_EMPTY ) );

    SetupStandardButtons( {} );
}


bool DIALOG_COPYFILES_JOB_SETTINGS::TransferDataToWindow()
{
    m_textCtrlSource->SetValue( m_job->m_source );
    m_textCtrlDest->SetValue( m_job->m_destSubfolder );
    m_cbGenerateError->SetValue( m_job->m_errorIfNoneCopied );
    m_cbOverwrite->SetValue( m_job->m_overwrite );
    return true;
}


bool DIALOG_COPYFILES_JOB_SETTINGS::TransferDataFromWindow()
{
    m_job->m_source = m_textCtrlSource->GetValue();
    m_job->m_destSubfolder = m_textCtrlDest->GetValue();
    m_job->m_errorIfNoneCopied = m_cbGenerateError->GetValue();
    m_job->m_overwrite = m_cbOverwrite->GetValue();
    return true;
}
