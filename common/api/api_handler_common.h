#ifndef API_HANDLER_COMMON_H
#define API_HANDLER_COMMON_H

#include <api_handler.h>

/// The API commands every program of the suite serves. No common command is served yet, so the
/// handler registers none.
class API_HANDLER_COMMON : public API_HANDLER
{
public:
    API_HANDLER_COMMON() = default;
};

#endif
