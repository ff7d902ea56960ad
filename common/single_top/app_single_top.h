#ifndef APP_SINGLE_TOP_H
#define APP_SINGLE_TOP_H

#include <host_app/host_app.h>

class PGM_SINGLE_TOP;

/// The stand-alone agent program's toolkit application: the program's start-up and shut-down
/// around the main loop.
class APP_SINGLE_TOP : public HOST_APP
{
public:
    /// Makes aProgram the process's program object and prepares the GTK environment, before the
    /// toolkit opens the display.
    explicit APP_SINGLE_TOP( PGM_SINGLE_TOP& aProgram );
    ~APP_SINGLE_TOP() override;

    bool OnInit() override;
    int  OnExit() override;

private:
    PGM_SINGLE_TOP& m_program;
};

#endif
