#ifndef DIALOG_COPYFILES_JOB_SETTINGS_H
#define DIALOG_COPYFILES_JOB_SETTINGS_H

#include <dialogs/dialog_copyfiles_job_settings_base.h>

class JOB_SPECIAL_COPYFILES;

/// Edits a copy-files job. An empty source is refused; every text is stored as typed.
class DIALOG_COPYFILES_JOB_SETTINGS : public DIALOG_COPYFILES_JOB_SETTINGS_BASE
{
public:
    DIALOG_COPYFILES_JOB_SETTINGS( wxWindow* aParent, JOB_SPECIAL_COPYFILES* aJob );

    bool TransferDataToWindow() override;
    bool TransferDataFromWindow() override;

private:
    JOB_SPECIAL_COPYFILES* m_job;
};

#endif
