/*
 * Fills a list with the jobs of one destination, one row per job, and shows the messages of the
 * row that is picked. The constructor and the selection handler both ask the jobset for the
 * destination's jobs, and the row number serves as the index into that sequence. Results and
 * messages are looked up in the destination by job id. The column widths are adjusted from the
 * update-UI event.
 */
#include <dialogs/dialog_jobset_run_log.h>

#include <wx/imaglist.h>
#include <wx/intl.h>

#include <bitmaps.h>
#include <job.h>
#include <jobset.h>
#include <qo_bitmap.h>

#include <jobsets/jobs_runner.h>

namespace
{
// The values are positions in m_images, so they must match the order in which the constructor adds
// the bitmaps.
enum RESULT_IMAGE
{
    IMAGE_FAILED = 0,
    IMAGE_SUCCEEDED = 1
};
} // namespace


// Both widths start at -1, which no real width equals, so the first OnUpdateUI() call measures the
// margins and sizes the column.
DIALOG_JOBSET_RUN_LOG::DIALOG_JOBSET_RUN_LOG( wxWindow* aParent, JOBSET* aJobset, JOBSET_DESTINATION* aDestination ) :
        DIALOG_JOBSET_RUN_LOG_BASE( aParent, wxID_ANY, _( "Jobset Run Log" ), wxDefaultPosition, wxDefaultSize,
                                    wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER ),
        m_jobset( aJobset ),
        m_destination( aDestination ),
        m_lastWidth( -1 ),
        m_marginsWidth( -1 )
{
    m_destinationLabel->SetLabel( wxString::Format( _( "Destination: %s" ), aDestination->GetDescription() ) );

    m_jobList->AppendColumn( wxEmptyString, wxLIST_FORMAT_LEFT );
    m_jobList->AppendColumn( _( "No." ), wxLIST_FORMAT_LEFT );
    m_jobList->AppendColumn( _( "Job Description" ), wxLIST_FORMAT_LEFT );
    m_jobList->AppendColumn( _( "Source" ), wxLIST_FORMAT_LEFT );
    m_jobList->SetColumnWidth( 0, 26 );
    m_jobList->SetColumnWidth( 1, GetTextExtent( wxS( "XXXX" ) ).x );
    m_jobList->SetColumnWidth( 3, GetTextExtent( wxS( "XXXXXX" ) ).x );

    m_images = std::make_unique<wxImageList>( 16, 16, true, 3 );
    m_images->Add( QoBitmapBundle( BITMAPS::ercerror, -1 ).GetBitmap( wxSize( 16, 16 ) ) );
    m_images->Add( QoBitmapBundle( BITMAPS::checked_ok, -1 ).GetBitmap( wxSize( 16, 16 ) ) );
    m_jobList->SetImageList( m_images.get(), wxIMAGE_LIST_SMALL );

    int number = 1;

    for( const JOBSET_JOB& job : m_jobset->GetJobsForDestination( m_destination ) )
    {
        // An image of -1 means no icon, which is what a job without a recorded result keeps. A
        // stored false gives 0, the error icon, and a stored true gives 1.
        int  image = -1;
        auto result = m_destination->m_jobResults.find( job.m_id );

        if( result != m_destination->m_jobResults.end() && result->second.has_value() )
            image = *result->second ? IMAGE_SUCCEEDED : IMAGE_FAILED;

        // Inserting at the current count appends, which keeps the rows in job order as
        // OnJobListItemSelected() requires. Row 0 is shown as number 1.
        long row = m_jobList->InsertItem( m_jobList->GetItemCount(), wxEmptyString, image );
        m_jobList->SetItem( row, 1, wxString::Format( wxS( "%d" ), number++ ) );
        m_jobList->SetItem( row, 2, job.GetDescription() );

        wxString source;

        switch( JOB_REGISTRY::GetQofaceType( std::string( job.m_type.ToUTF8() ) ) )
        {
        case FACE_PCB: source = wxS( "PCB" ); break;
        case FACE_SCH: source = wxS( "SCH" ); break;
        default: break;
        }

        m_jobList->SetItem( row, 3, source );
    }

    SetupStandardButtons( { { wxID_OK, _( "Close" ) } } );
    finishDialogSettings();
}


// The image list is a member and is destroyed before the base class deletes the list control, so
// it is detached first; otherwise the control would be left with a dangling pointer.
DIALOG_JOBSET_RUN_LOG::~DIALOG_JOBSET_RUN_LOG()
{
    m_jobList->SetImageList( nullptr, wxIMAGE_LIST_SMALL );
}


void DIALOG_JOBSET_RUN_LOG::OnUpdateUI( wxUpdateUIEvent& aEvent )
{
    int width = GetSize().x;

    // Update-UI events arrive continually, so the work is done only after the width has changed.
    if( width == m_lastWidth )
        return;

    m_lastWidth = width;

    // Measured once, on the first event. A dialog 900 wide with a list 430 wide gives 900 - 860 =
    // 40; with the other columns at 26, 40 and 60, the description then gets 450 - 40 - 126 = 284.
    if( m_marginsWidth < 0 )
        m_marginsWidth = width - 2 * m_jobList->GetSize().x;

    m_jobList->SetColumnWidth( 2, width / 2 - m_marginsWidth - m_jobList->GetColumnWidth( 0 )
                                          - m_jobList->GetColumnWidth( 1 ) - m_jobList->GetColumnWidth( 3 ) );
}


void DIALOG_JOBSET_RUN_LOG::OnJobListItemSelected( wxListEvent& aEvent )
{
    long index = aEvent.GetIndex();

    if( index < 0 )
        return;

    std::vector<JOBSET_JOB> jobs = m_jobset->GetJobsForDestination( m_destination );

    // The jobs are fetched anew for each selection, so a row beyond the current end is ignored.
    if( index >= (long) jobs.size() )
        return;

    auto reporter = m_destination->m_jobReporters.find( jobs[index].m_id );

    // A missing entry and a null reporter are treated alike.
    if( reporter != m_destination->m_jobReporters.end() && reporter->second )
        m_outputText->SetValue( reporter->second->GetMessages() );
    else
        m_outputText->SetValue( _( "No output messages" ) );
}
