#include <update/update_manager.h>

#include <wx/log.h>
#include <wx/window.h>

#include <thread_pool.h>

namespace
{
const wxString traceUpdates = wxS( "ORVIL_UPDATES" );
}


UPDATE_MANAGER::UPDATE_MANAGER( CHECK aCheck ) :
        m_check( std::move( aCheck ) ),
        m_working( false ),
        m_cancel( false )
{
}


UPDATE_MANAGER::~UPDATE_MANAGER()
{
    m_cancel = true;

    if( m_task.valid() )
        m_task.wait();
}


void UPDATE_MANAGER::CheckForUpdate( wxWindow* aParent, bool aManual )
{
    if( m_working )
    {
        wxLogTrace( traceUpdates, wxS( "Update check already in progress" ) );
        return;
    }

    m_working = true;
    m_cancel = false;

    // The parent owns this checker, whose destructor waits for the task: the pointer stays valid
    // while the task runs, and a call still queued on the parent goes with it.
    wxWindow* parent = aParent;

    m_task = GetOrvilThreadPool().submit_task(
            [this, parent, aManual]()
            {
                std::function<void( wxWindow* )> result;

                try
                {
                    if( m_check )
                        result = m_check( aManual, m_cancel );
                }
                catch( ... )
                {
                    result = nullptr;
                }

                if( result && !m_cancel && parent )
                {
                    parent->CallAfter(
                            [parent, result]()
                            {
                                result( parent );
                            } );
                }

                m_working = false;
            } );
}
