#ifndef TOOL_TEST_TOOLS_H
#define TOOL_TEST_TOOLS_H

#include <algorithm>
#include <functional>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include <wx/log.h>

#include <tool/tool_action.h>
#include <tool/tool_interactive.h>
#include <tool/tool_manager.h>
#include <tool/tools_holder.h>

/// What the tools of a test did, in order.
typedef std::vector<std::string> JOURNAL;


/**
 * A tool whose handlers are given by the test. Each handler gets the tool and its starting event;
 * Init, Reset and destruction are written to the journal.
 */
class SCRIPTED_TOOL : public TOOL_INTERACTIVE
{
public:
    typedef std::function<int( SCRIPTED_TOOL&, const TOOL_EVENT& )> HANDLER;

    SCRIPTED_TOOL( const std::string& aName, JOURNAL& aJournal ) :
            TOOL_INTERACTIVE( aName ),
            m_journal( aJournal )
    {
    }

    SCRIPTED_TOOL( TOOL_ID aId, const std::string& aName, JOURNAL& aJournal ) :
            TOOL_INTERACTIVE( aId, aName ),
            m_journal( aJournal )
    {
    }

    ~SCRIPTED_TOOL() override { m_journal.push_back( "delete " + GetName() ); }

    /// aHandler starts on any event of aEvents; at most three handlers.
    SCRIPTED_TOOL& On( const TOOL_EVENT_LIST& aEvents, HANDLER aHandler )
    {
        m_handlers.emplace_back( aEvents, std::move( aHandler ) );
        return *this;
    }

    bool Init() override
    {
        m_journal.push_back( "init " + GetName() );
        return m_initResult;
    }

    void Reset( RESET_REASON aReason ) override
    {
        m_journal.push_back( "reset " + GetName() + " " + std::to_string( static_cast<int>( aReason ) ) );
    }

    void Note( const std::string& aText ) { m_journal.push_back( GetName() + ": " + aText ); }

    TOOL_MANAGER* Manager() const { return m_toolMgr; }

    template <typename T>
    T* EditFrame() const
    {
        return getEditFrame<T>();
    }

    bool m_initResult = true;

protected:
    void setTransitions() override
    {
        if( m_handlers.size() > 0 )
            Go( &SCRIPTED_TOOL::first, m_handlers[0].first );

        if( m_handlers.size() > 1 )
            Go( &SCRIPTED_TOOL::second, m_handlers[1].first );

        if( m_handlers.size() > 2 )
            Go( &SCRIPTED_TOOL::third, m_handlers[2].first );
    }

private:
    int first( const TOOL_EVENT& aEvent ) { return m_handlers[0].second( *this, aEvent ); }
    int second( const TOOL_EVENT& aEvent ) { return m_handlers[1].second( *this, aEvent ); }
    int third( const TOOL_EVENT& aEvent ) { return m_handlers[2].second( *this, aEvent ); }

    JOURNAL&                                          m_journal;
    std::vector<std::pair<TOOL_EVENT_LIST, HANDLER>> m_handlers;
};


/// A tool of another class, for checks by class.
class OTHER_SCRIPTED_TOOL : public SCRIPTED_TOOL
{
public:
    using SCRIPTED_TOOL::SCRIPTED_TOOL;
};


/// Scripted tools of distinct classes, for managers that hold several tools.
template <int N>
class NUMBERED_TOOL : public SCRIPTED_TOOL
{
public:
    using SCRIPTED_TOOL::SCRIPTED_TOOL;
};


/// A scripted tool of the aIndex-th class (0 to 5).
SCRIPTED_TOOL* MakeScriptedTool( int aIndex, const std::string& aName, JOURNAL& aJournal );


/// A frame without a window: records the update handlers bound to UI ids.
class TEST_FRAME : public TOOLS_HOLDER
{
public:
    explicit TEST_FRAME( const wxString& aConfigName = wxEmptyString ) : m_configName( aConfigName ) {}

    void SetToolManager( TOOL_MANAGER* aManager ) { m_toolManager = aManager; }

    using TOOLS_HOLDER::RegisterUIUpdateHandler;
    using TOOLS_HOLDER::UnregisterUIUpdateHandler;

    void RegisterUIUpdateHandler( int aID, const ACTION_CONDITIONS& aConditions ) override
    {
        m_uiUpdates.push_back( "register " + std::to_string( aID ) );
    }

    void UnregisterUIUpdateHandler( int aID ) override { m_uiUpdates.push_back( "unregister " + std::to_string( aID ) ); }

    SELECTION& GetCurrentSelection() override { return m_selection; }

    wxString ConfigBaseName() const override { return m_configName; }

    wxWindow* GetToolCanvas() const override { return nullptr; }

    void DisplayToolMsg( const wxString& aMsg ) override { m_messages.push_back( aMsg.ToStdString() ); }

    void SetImmediateActions( bool aImmediate ) { m_immediateActions = aImmediate; }

    const std::vector<std::string>& ToolStack() const { return m_toolStack; }

    wxString                 m_configName;
    SELECTION                m_selection;
    std::vector<std::string> m_uiUpdates;
    std::vector<std::string> m_messages; ///< what DisplayToolMsg was given, in order
};


/// A tool manager whose internal steps a test can call.
class TESTABLE_TOOL_MANAGER : public TOOL_MANAGER
{
public:
    using TOOL_MANAGER::doRunAction;
    using TOOL_MANAGER::runTool;
};


/// A frame with its tool manager, and the journal its tools write to.
struct FRAMEWORK
{
    /// The tools write to aJournal when given, so that what they do while the framework is
    /// destroyed can be seen afterwards.
    explicit FRAMEWORK( JOURNAL* aJournal = nullptr ) :
            journal( aJournal ? *aJournal : ownJournal )
    {
        frame.SetToolManager( &manager );
        manager.SetEnvironment( nullptr, nullptr, nullptr, nullptr, &frame );
    }

    /// Each tool added is of a class of its own.
    SCRIPTED_TOOL& Add( const std::string& aName )
    {
        SCRIPTED_TOOL* tool = MakeScriptedTool( added++, aName, journal );
        manager.RegisterTool( tool );
        return *tool;
    }

    size_t Count( const std::string& aEntry ) const
    {
        return std::count( journal.begin(), journal.end(), aEntry );
    }

    bool Has( const std::string& aEntry ) const { return Count( aEntry ) > 0; }

    /// What the handlers noted, without the tools' own entries (such as resets on activation).
    JOURNAL Notes() const
    {
        JOURNAL noted;
        std::copy_if( journal.begin(), journal.end(), std::back_inserter( noted ),
                      []( const std::string& aLine )
                      {
                          return aLine.find( ": " ) != std::string::npos;
                      } );
        return noted;
    }

    int                   added = 0;
    JOURNAL               ownJournal;
    JOURNAL&              journal;
    TEST_FRAME            frame;
    TESTABLE_TOOL_MANAGER manager;
};


/// Collects the tool-stack trace lines while alive.
class TOOL_TRACE : public wxLog
{
public:
    TOOL_TRACE();
    ~TOOL_TRACE() override;

    /// Whether some line equals aLine.
    bool Has( const std::string& aLine ) const;

    /// Lines that start with aPrefix.
    std::vector<std::string> Starting( const std::string& aPrefix ) const;

    std::vector<std::string> m_lines;

protected:
    void DoLogRecord( wxLogLevel aLevel, const wxString& aMsg, const wxLogRecordInfo& aInfo ) override;

private:
    wxLog* m_old;
};


/// A command event as an action named aName makes it.
inline TOOL_EVENT CommandEvent( const std::string& aName )
{
    return TOOL_EVENT( TC_COMMAND, TA_ACTION, aName );
}


/// The arguments of an action named aName with the default hotkey aKey.
inline TOOL_ACTION_ARGS keyed( const char* aName, int aKey, TOOL_ACTION_SCOPE aScope = TOOL_ACTION_SCOPE::GLOBAL )
{
    return TOOL_ACTION_ARGS().Name( aName ).Scope( aScope ).DefaultHotkey( aKey );
}

#endif
