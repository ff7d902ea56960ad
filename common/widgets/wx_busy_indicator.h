#ifndef WX_BUSY_INDICATOR_H
#define WX_BUSY_INDICATOR_H

#include <memory>

class wxBusyCursor;

/// Shows the toolkit's busy cursor for as long as it exists. Busy cursors nest.
class WX_BUSY_INDICATOR
{
public:
    WX_BUSY_INDICATOR();
    ~WX_BUSY_INDICATOR();

    WX_BUSY_INDICATOR( const WX_BUSY_INDICATOR& ) = delete;
    WX_BUSY_INDICATOR& operator=( const WX_BUSY_INDICATOR& ) = delete;

private:
    std::unique_ptr<wxBusyCursor> m_cursor;
};

#endif
