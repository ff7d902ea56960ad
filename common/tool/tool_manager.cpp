#include <tool/tool_manager.h>

#include <tool/action_manager.h>


TOOL_MANAGER::TOOL_MANAGER() :
        m_actionManager( std::make_unique<ACTION_MANAGER>( this ) )
{
}


TOOL_MANAGER::~TOOL_MANAGER() = default;


void TOOL_MANAGER::RegisterTool( TOOL_BASE* aTool )
{
    aTool->m_toolMgr = this;
    m_registrationOrder.emplace_back( aTool );
}


void TOOL_MANAGER::ResetTools( TOOL_BASE::RESET_REASON aReason )
{
    for( const std::unique_ptr<TOOL_BASE>& tool : m_registrationOrder )
        tool->Reset( aReason );
}
