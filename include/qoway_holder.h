#ifndef QOWAY_HOLDER_H
#define QOWAY_HOLDER_H

#include <wx/debug.h>

class QOWAY;
class PROJECT;

/// Base of every frame: the switchboard the frame was built with and an optional project override.
class QOWAY_HOLDER
{
public:
    enum HOLDER_TYPE
    {
        DIALOG = 0,
        FRAME = 1,
        PANEL = 2
    };

    QOWAY_HOLDER( QOWAY* aQoway, HOLDER_TYPE aType ) :
            m_qoway( aQoway ),
            m_type( aType ),
            m_projectOverride( nullptr )
    {
    }

    virtual ~QOWAY_HOLDER() = default;

    /// The switchboard. A holder built without one raises an assertion and gets an inert switchboard.
    QOWAY& Qoway() const
    {
        wxASSERT( m_qoway );
        return m_qoway ? *m_qoway : detachedQoway();
    }

    bool HasQoway() const { return m_qoway != nullptr; }

    HOLDER_TYPE GetType() const { return m_type; }

    /// The project this holder works on: the override when one is set, else the switchboard's.
    PROJECT& Prj() const;

    void SetPrjOverride( PROJECT* aProject ) { m_projectOverride = aProject; }

    void SetQoway( QOWAY* aQoway ) { m_qoway = aQoway; }

    /// Empties the holder's recent-file history, where it keeps one (QOWAY::ClearFileHistory).
    virtual void ForgetRecentFiles() {}

private:
    static QOWAY& detachedQoway();

    QOWAY*      m_qoway;
    HOLDER_TYPE m_type;
    PROJECT*    m_projectOverride;
};

#endif
