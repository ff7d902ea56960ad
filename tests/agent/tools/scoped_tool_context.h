/*
 * Saves the shared registry's settings when constructed, blanks them, and writes the saved values
 * back when destroyed, so a test can change the project, editors, callbacks or model without
 * affecting the next one. Tests reach the registry through the arrow operator while the object
 * lives. Nested objects must end in reverse order, because each restores what it found.
 */
#ifndef SCOPED_TOOL_CONTEXT_H
#define SCOPED_TOOL_CONTEXT_H

#include <string>
#include <vector>

#include <tools/tool_registry.h>

/// Empties the process-wide registry's context for a test and puts the old one back after.
class SCOPED_TOOL_CONTEXT
{
public:
    // The copies are taken in the initializer list, so they are complete before the body blanks
    // the registry. The reference is declared first, because the other members are read through
    // it.
    SCOPED_TOOL_CONTEXT() :
            m_registry( TOOL_REGISTRY::Instance() ),
            m_projectPath( m_registry.GetProjectPath() ),
            m_projectName( m_registry.GetProjectName() ),
            m_allowed( m_registry.GetAllowedPaths() ),
            m_files( m_registry.GetOpenEditorFiles() ),
            m_editors( m_registry.GetOpenEditorsJson() ),
            m_container( m_registry.GetContainerJson() ),
            m_send( m_registry.GetSendRequest() ),
            m_notify( m_registry.GetSendNotification() ),
            m_model( m_registry.m_model ),
            m_schematic( m_registry.m_schematicEditorOpen ),
            m_pcb( m_registry.m_pcbEditorOpen )
    {
        clear();
    }

    ~SCOPED_TOOL_CONTEXT()
    {
        m_registry.SetProjectPath( m_projectPath );
        m_registry.SetProjectName( m_projectName );
        m_registry.SetAllowedPaths( m_allowed );
        m_registry.SetOpenEditorFiles( m_files );
        m_registry.SetOpenEditorsJson( m_editors );
        m_registry.SetContainerJson( m_container );
        m_registry.SetSendRequest( m_send );
        m_registry.SetSendNotification( m_notify );
        m_registry.m_model = m_model;
        m_registry.m_schematicEditorOpen = m_schematic;
        m_registry.m_pcbEditorOpen = m_pcb;
    }

    // Can be called again in the middle of a test: the saved copies stay untouched, so the
    // destructor still restores the state from before construction.
    void clear()
    {
        m_registry.SetProjectPath( std::string() );
        m_registry.SetProjectName( std::string() );
        m_registry.SetAllowedPaths( {} );
        m_registry.SetOpenEditorFiles( {} );
        m_registry.SetOpenEditorsJson( std::string() );
        m_registry.SetContainerJson( std::string() );
        m_registry.SetSendRequest( nullptr );
        m_registry.SetSendNotification( nullptr );
        m_registry.m_model.clear();
        m_registry.m_schematicEditorOpen = false;
        m_registry.m_pcbEditorOpen = false;
    }

    TOOL_REGISTRY* operator->() { return &m_registry; }

private:
    // A reference to the shared object, while the strings and lists below are copies that later
    // setter calls cannot change.
    TOOL_REGISTRY&                 m_registry;
    std::string                    m_projectPath;
    std::string                    m_projectName;
    std::vector<std::string>       m_allowed;
    std::vector<std::string>       m_files;
    std::string                    m_editors;
    std::string                    m_container;
    TOOL_REGISTRY::SEND_REQUEST    m_send;
    TOOL_REGISTRY::SEND_NOTIFICATION m_notify;
    std::string                    m_model;
    bool                           m_schematic;
    bool                           m_pcb;
};

#endif
