#ifndef API_HANDLER_H
#define API_HANDLER_H

#include <string>
#include <vector>

/// A set of commands served by the API server. A handler lists the commands it registered.
class API_HANDLER
{
public:
    virtual ~API_HANDLER() = default;

    const std::vector<std::string>& Commands() const { return m_commands; }

protected:
    void registerCommand( const std::string& aName ) { m_commands.push_back( aName ); }

private:
    std::vector<std::string> m_commands;
};

#endif
