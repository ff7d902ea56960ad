/*
 * Captures tool-stack trace lines by acting as the active wxLog target while an object lives, and
 * builds scripted tools whose class is picked by index.
 */
#include "tool_test_tools.h"

#include <algorithm>

#include <trace_helpers.h>


TOOL_TRACE::TOOL_TRACE()
{
    m_old = wxLog::SetActiveTarget( this );
    wxLog::AddTraceMask( orvilTraceToolStack );
}


TOOL_TRACE::~TOOL_TRACE()
{
    // Traces must be nested, because each one puts back the target it replaced.
    wxLog::RemoveTraceMask( orvilTraceToolStack );
    wxLog::SetActiveTarget( m_old );
}


bool TOOL_TRACE::Has( const std::string& aLine ) const
{
    return std::find( m_lines.begin(), m_lines.end(), aLine ) != m_lines.end();
}


std::vector<std::string> TOOL_TRACE::Starting( const std::string& aPrefix ) const
{
    std::vector<std::string> found;

    for( const std::string& line : m_lines )
    {
        if( line.rfind( aPrefix, 0 ) == 0 )
            found.push_back( line );
    }

    return found;
}


void TOOL_TRACE::DoLogRecord( wxLogLevel aLevel, const wxString& aMsg, const wxLogRecordInfo& aInfo )
{
    if( aLevel != wxLOG_Trace )
        return;

    // The log puts the mask in front of the text.
    wxString text = aMsg;
    // StartsWith writes the rest to text only on a match, so a line without the prefix is kept
    // whole.
    text.StartsWith( wxString::Format( wxS( "(%s) " ), orvilTraceToolStack ), &text );
    m_lines.push_back( text.ToStdString() );
}


SCRIPTED_TOOL* MakeScriptedTool( int aIndex, const std::string& aName, JOURNAL& aJournal )
{
    switch( aIndex )
    {
    case 0: return new NUMBERED_TOOL<0>( aName, aJournal );
    case 1: return new NUMBERED_TOOL<1>( aName, aJournal );
    case 2: return new NUMBERED_TOOL<2>( aName, aJournal );
    case 3: return new NUMBERED_TOOL<3>( aName, aJournal );
    case 4: return new NUMBERED_TOOL<4>( aName, aJournal );
    // Negative indexes and those above 5 share this class with 5, so two such tools clash when
    // registered.
    default: return new NUMBERED_TOOL<5>( aName, aJournal );
    }
}
