// A small module: serves one frame type whose mail handler answers "echo:<payload>".
#include <wx/frame.h>

#include <qoface.h>
#include <qoway.h>

namespace
{
class ECHO_FRAME : public wxFrame, public QOWAY_LINKED_FRAME
{
public:
    ECHO_FRAME( wxWindow* aParent ) : wxFrame( aParent, wxID_ANY, wxS( "Echo" ) )
    {
        Bind( EDA_QOWAY_MAIL_RECEIVED, &ECHO_FRAME::onMail, this );
    }

    void CommonSettingsChanged( int aFlags ) override
    {
        // The title makes the call visible from outside: flags of 3 give "settings 3".
        SetTitle( wxString::Format( wxS( "settings %d" ), aFlags ) );
    }

private:
    void onMail( QOWAY_MAIL_EVENT& aEvent )
    {
        if( aEvent.Command() == MAIL_RELOAD_PLUGINS )
            SetTitle( wxString::FromUTF8( aEvent.GetPayload() ) );

        // The answer replaces the payload inside the event, where the sender can read it. The
        // command goes in as a number: command 5 with payload "a" gives "echo:5:a".
        aEvent.SetPayload( "echo:" + std::to_string( (int) aEvent.Command() ) + ":" + aEvent.GetPayload() );
    }
};

class TEST_QOFACE : public QOFACE
{
public:
    bool OnQofaceStart( PGM_BASE* aProgram, int aCtlBits, QOWAY* aQoway ) override
    {
        m_starts++;
        return true;
    }

    void OnQofaceEnd() override { m_ends++; }

    wxWindow* CreateQoWindow( wxWindow* aParent, int aClassId, QOWAY* aQoway, int aCtlBits ) override
    {
        if( aClassId != FRAME_SCH )
            return nullptr;

        return new ECHO_FRAME( aParent );
    }

    // Hands out the addresses of the counters, not copies, so a caller that casts the result to
    // int* sees later starts and ends too.
    void* IfaceOrAddress( int aDataId ) override
    {
        // 0: start count, 1: end count.
        return aDataId == 0 ? &m_starts : aDataId == 1 ? &m_ends : nullptr;
    }

private:
    int m_starts = 0;
    int m_ends = 0;
};

TEST_QOFACE s_qoface;
} // namespace


// C linkage and default visibility keep the plain name QOFACE_1 in the exported symbols, where a
// loader can look it up. The returned object is static, so the caller must not delete it.
extern "C" __attribute__( ( visibility( "default" ) ) ) QOFACE* QOFACE_1( int* aVersion )
{
    if( aVersion )
        *aVersion = QOFACE_VERSION;

    return &s_qoface;
}
