// The version-control module: starts the git library with the module and serves the
// "Version Control" window.
#include <cstdio>

#include <git2.h>
#include <wx/log.h>

#include <qoface_base.h>
#include <vcs_frame.h>

namespace
{
class QOFACE_VCS : public QOFACE_BASE
{
public:
    QOFACE_VCS() :
            QOFACE_BASE( "vcs", FACE_VCS )
    {
    }

    bool OnQofaceStart( PGM_BASE* aProgram, int aCtlBits, QOWAY* aQoway ) override
    {
        // The library counts its initializations and returns that count, or a negative number on
        // failure, so any value from zero up is a success.
        int rc = git_libgit2_init();
        fprintf( stderr, "VCS: git_libgit2_init() = %d\n", rc );

        if( rc < 0 )
        {
            wxLogError( wxS( "VCS: Failed to initialize libgit2" ) );
            return false;
        }

        startCommon( aCtlBits );
        return true;
    }

    void OnQofaceEnd() override
    {
        // Gives back the one initialization made in OnQofaceStart; the library frees its global
        // state when the count reaches zero.
        git_libgit2_shutdown();
        endCommon();
    }

    wxWindow* CreateQoWindow( wxWindow* aParent, int aClassId, QOWAY* aQoway, int aCtlBits ) override
    {
        if( aClassId != FRAME_VCS )
            return nullptr;

        return new VCS_FRAME( aQoway, aParent );
    }

    void* IfaceOrAddress( int aDataId ) override { return nullptr; }

    static QOFACE_VCS qoface;
};

// The single instance of the module, handed out by both functions below.
QOFACE_VCS QOFACE_VCS::qoface;
} // namespace


QOFACE_BASE& Qoface()
{
    return QOFACE_VCS::qoface;
}


// C linkage and default visibility keep the name plain and exported, so it can be looked up in the
// loaded library. aVersion may be null.
extern "C" __attribute__( ( visibility( "default" ) ) ) QOFACE* QOFACE_1( int* aVersion )
{
    if( aVersion )
        *aVersion = QOFACE_VERSION;

    return &QOFACE_VCS::qoface;
}
