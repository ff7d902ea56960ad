#ifndef WX_BUSY_INDICATOR_H
#define WX_BUSY_INDICATOR_H

#include <memory>

#include <widgets/busy_indicator.h>

class wxBusyCursor;

/// The toolkit's busy cursor, shown while the object lives; indicators nest.
class WX_BUSY_INDICATOR : public BUSY_INDICATOR
{
public:
    WX_BUSY_INDICATOR();
    ~WX_BUSY_INDICATOR() override;

private:
    std::unique_ptr<wxBusyCursor> m_cursor;
};

#endif
