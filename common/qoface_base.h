#ifndef QOFACE_BASE_H
#define QOFACE_BASE_H

#include <qoface.h>
#include <qoway.h>

/// Base of the module objects: keeps the control bits the module was started with.
class QOFACE_BASE : public QOFACE
{
public:
    /// Control bits of the start; QOCTL_STANDALONE when a stand-alone program started the module.
    int StartFlags() const { return m_startFlags; }

protected:
    /// Records the control bits; called from OnQofaceStart.
    void startCommon( int aCtlBits ) { m_startFlags = aCtlBits; }

private:
    int m_startFlags = 0;
};

#endif
