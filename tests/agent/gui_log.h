#ifndef TEST_AGENT_GUI_LOG_H
#define TEST_AGENT_GUI_LOG_H

#include <memory>

#include "agent_log.h"
#include "modal_capture.h"

/**
 * Takes the log over in a window test. The toolkit's own target shows warnings in message boxes
 * at idle time, which no one would close; what it still holds is answered here, unseen.
 */
class GUI_LOG_CAPTURE
{
public:
    GUI_LOG_CAPTURE()
    {
        MODAL_CAPTURE pending;
        m_capture = std::make_unique<AGENT_LOG_CAPTURE>();
    }

    const AGENT_LOG_CAPTURE& Log() const { return *m_capture; }

private:
    std::unique_ptr<AGENT_LOG_CAPTURE> m_capture;
};

#endif
