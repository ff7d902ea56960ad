#ifndef API_HANDLER_PROJECT_H
#define API_HANDLER_PROJECT_H

#include <api_handler.h>

class ORVIL_MANAGER_FRAME;

/// The API commands on the manager's project. No project command is served yet, so the handler
/// registers none.
class API_HANDLER_PROJECT : public API_HANDLER
{
public:
    explicit API_HANDLER_PROJECT( ORVIL_MANAGER_FRAME* aFrame ) : m_frame( aFrame ) {}

    ORVIL_MANAGER_FRAME* GetFrame() const { return m_frame; }

private:
    ORVIL_MANAGER_FRAME* m_frame;
};

#endif
