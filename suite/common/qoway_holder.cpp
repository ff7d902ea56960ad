#include <qoway_holder.h>

#include <qoway.h>

PROJECT& QOWAY_HOLDER::Prj() const
{
    if( m_projectOverride )
        return *m_projectOverride;

    return Qoway().Prj();
}


QOWAY& QOWAY_HOLDER::detachedQoway()
{
    // Answers for a holder built without a switchboard: no modules, no frames, no mail.
    static QOWAY detached;
    return detached;
}
