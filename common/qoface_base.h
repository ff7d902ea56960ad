#ifndef QOFACE_BASE_H
#define QOFACE_BASE_H

#include <face_type.h>
#include <module_info.h>
#include <qoface.h>
#include <qoway.h>

/// Base of the module objects: the control bits the module was started with, its module id and
/// its module record (name, settings, help name, search paths).
class QOFACE_BASE : public QOFACE
{
public:
    /// aName is a static text naming the module; aId its module id.
    explicit QOFACE_BASE( const char* aName = "", FACE_T aId = FACE_UNKNOWN ) :
            m_id( aId ),
            m_module( aName )
    {
    }

    /// Control bits of the start; QOCTL_STANDALONE when a stand-alone program started the module.
    int StartFlags() const { return m_startFlags; }

    FACE_T Id() const { return m_id; }

    /// Appends the actions of this program or module file, in registration order.
    void GetActions( std::vector<TOOL_ACTION*>& aActions ) const override;

    MODULE_INFO&       ModuleInfo() { return m_module; }
    const MODULE_INFO& ModuleInfo() const { return m_module; }

protected:
    /// Records the control bits, sets the help name and appends the suite's search paths for the
    /// module; called from OnQofaceStart.
    void startCommon( int aCtlBits )
    {
        m_startFlags = aCtlBits;
        m_module.SetupHelpName();

        if( m_id != FACE_UNKNOWN )
            GlobalPathsAppend( &m_module.SearchPaths(), m_id );
    }

    /// Writes and releases the module's settings; called from OnQofaceEnd.
    void endCommon() { m_module.ReleaseSettings(); }

private:
    int         m_startFlags = 0;
    FACE_T      m_id;
    MODULE_INFO m_module;
};

/// The module object of the program file this code is linked into. Each program and module file
/// defines it; a program without a module object reports the call and throws std::logic_error.
QOFACE_BASE& Qoface();

#endif
