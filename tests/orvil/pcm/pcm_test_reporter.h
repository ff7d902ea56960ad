/*
 * Progress reporter for tests that logs messages and progress values before handing them to the
 * base class, and whose updateUI() answer can end a download at a chosen refresh.
 */
#ifndef TEST_PCM_TEST_REPORTER_H
#define TEST_PCM_TEST_REPORTER_H

#include <vector>

#include <progress_reporter.h>

/// Keeps what a download reports; refuses the refresh numbered declineAt (from 1) and later ones.
class RECORDING_REPORTER : public PROGRESS_REPORTER_BASE
{
public:
    RECORDING_REPORTER() : PROGRESS_REPORTER_BASE( 1 ) {}

    void Report( const wxString& aMessage ) override
    {
        messages.push_back( aMessage );
        PROGRESS_REPORTER_BASE::Report( aMessage );
    }

    void SetCurrentProgress( double aProgress ) override
    {
        progress.push_back( aProgress );
        PROGRESS_REPORTER_BASE::SetCurrentProgress( aProgress );
    }

    std::vector<wxString> messages;
    std::vector<double>   progress;
    int                   refreshes = 0;
    int                   declineAt = 0; ///< 0: never

private:
    bool updateUI() override
    {
        // Counted before the comparison: with declineAt 3, refreshes 1 and 2 return true and the
        // third returns false.
        ++refreshes;
        return declineAt == 0 || refreshes < declineAt;
    }
};

#endif
