#ifndef QOFACE_H
#define QOFACE_H

#include <vector>
#include <wx/string.h>

class wxWindow;
class PGM_BASE;
class QOWAY;
class TOOL_ACTION;
class JOB;
class REPORTER;
class PROGRESS_REPORTER;

/// Interface of a loadable module object, as handed out by the module's exported QOFACE_1.
/// The order of the virtual operations is part of the module ABI.
class QOFACE
{
public:
    virtual ~QOFACE() throw() {}

    /// Called once, after the module file was loaded and before any window request.
    virtual bool OnQofaceStart( PGM_BASE* aProgram, int aCtlBits, QOWAY* aQoway ) = 0;

    /// Called once when the program ends its modules.
    virtual void OnQofaceEnd() = 0;

    virtual void Reset() {}

    /// A new window of the given class id, or null for a class the module does not serve.
    virtual wxWindow* CreateQoWindow( wxWindow* aParent, int aClassId, QOWAY* aQoway, int aCtlBits = 0 ) = 0;

    virtual void SaveFileAs( const wxString& aProjectBasePath, const wxString& aProjectName,
                             const wxString& aNewProjectBasePath, const wxString& aNewProjectName,
                             const wxString& aSrcFilePath, wxString& aErrors )
    {
    }

    virtual void* IfaceOrAddress( int aDataId ) = 0;

    virtual void GetActions( std::vector<TOOL_ACTION*>& aActions ) const {}

    virtual int HandleJob( JOB* aJob, REPORTER* aReporter, PROGRESS_REPORTER* aProgressReporter ) { return 0; }

    virtual bool HandleJobConfig( JOB* aJob, wxWindow* aParent ) { return false; }

    virtual void PreloadLibraries( QOWAY* aQoway ) {}

    virtual void CancelPreload( bool aBlock = true ) {}

    virtual void ProjectChanged() {}
};

/// Signature of the one exported entry of a module file.
typedef QOFACE* QOFACE_GETTER_FUNC( int* aQofaceVersion );

#define QOFACE_GETTER QOFACE_1
#define QOFACE_GETTER_NAME "QOFACE_1"
#define QOFACE_VERSION 1

#endif
