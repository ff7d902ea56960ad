#ifndef APP_ORVIL_H
#define APP_ORVIL_H

#include <host_app/host_app.h>

/// The manager's toolkit application: runs the program's start-up and shut-down around the main
/// loop and keeps the list of shown modal dialogs.
class APP_ORVIL : public HOST_APP
{
public:
    bool OnInit() override;
    int  OnExit() override;
};

/// The application factory's work: a new APP_ORVIL, with the manager's program object made the
/// process's program and the GTK environment prepared.
wxAppConsole* CreateOrvilApp();

#endif
