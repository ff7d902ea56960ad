#ifndef PGM_ORVIL_H
#define PGM_ORVIL_H

#include <memory>

#include <wx/arrstr.h>

#include <module_info.h>
#include <pgm_base.h>

class API_HANDLER_COMMON;
class API_HANDLER_PROJECT;
class PROJECT;
class QOFACE_BASE;
class QOWAY;

/// The project manager's program object: its module record, its API handlers, start-up and
/// shut-down.
class PGM_ORVIL : public PGM_BASE
{
public:
    /// aQoway is the program's switchboard; it must outlive the program object's use of it.
    explicit PGM_ORVIL( QOWAY& aQoway );
    ~PGM_ORVIL() override;

    /// The platform's request to open one file: nothing to do in this program.
    void MacOpenFile( const wxString& aFileName ) override {}

    /// Start-up with the toolkit application's command line. False: the program must not run.
    bool OnPgmInit();

    /// Start-up with aArgs (the program name first).
    bool OnPgmInit( const wxArrayString& aArgs );

    /// Shut-down: background work, modules, API server, settings, git. Safe to run again.
    void OnPgmExit();

    MODULE_INFO& GetModuleInfo() { return m_module; }
    QOWAY&       Switchboard() { return m_qoway; }

    API_HANDLER_COMMON*  GetCommonApiHandler() const { return m_apiCommonHandler.get(); }
    API_HANDLER_PROJECT* GetProjectApiHandler() const { return m_apiProjectHandler.get(); }

private:
    QOWAY&                               m_qoway;
    MODULE_INFO                          m_module;
    std::unique_ptr<API_HANDLER_COMMON>  m_apiCommonHandler;
    std::unique_ptr<API_HANDLER_PROJECT> m_apiProjectHandler;
};

/// The manager's program object.
PGM_ORVIL& ManagerProgram();

/// The switchboard's current project.
PROJECT& CurrentProject();

/// The module accessor of the suite's modules. The manager is not a module: a call is a fault,
/// logged and thrown as std::logic_error.
QOFACE_BASE& Qoface();

#endif
