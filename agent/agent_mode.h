#ifndef AGENT_MODE_H
#define AGENT_MODE_H

#include <cstdint>

/// Whether the agent may change designs (execute) or only read them and plan (plan).
enum AGENT_MODE : int32_t
{
    EXECUTE = 0,
    PLAN = 1
};

#endif
