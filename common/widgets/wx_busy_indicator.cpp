/*
 * Ties an hourglass cursor to an object's lifetime by owning a wxBusyCursor.
 */
#include <widgets/wx_busy_indicator.h>

#include <wx/utils.h>

WX_BUSY_INDICATOR::WX_BUSY_INDICATOR() :
        m_cursor( std::make_unique<wxBusyCursor>( wxHOURGLASS_CURSOR ) )
{
}


// Defaulted here because the header only forward-declares wxBusyCursor.
WX_BUSY_INDICATOR::~WX_BUSY_INDICATOR() = default;
