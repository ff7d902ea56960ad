#ifndef TEST_CONTROL_FIXTURE_H
#define TEST_CONTROL_FIXTURE_H

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <wx/string.h>

#include <io_error.h>
#include <mail_type.h>

#include <tools/orvil_manager_control.h>

#include "../log_capture.h"
#include "../open/open_fixture.h"

/// The stand-in switchboard with the agent, version-control and terminal modules too: it records
/// frame requests, module lookups and mails, and fails on request.
class CONTROL_SWITCHBOARD : public TEST_SWITCHBOARD
{
public:
    struct MAIL
    {
        FRAME_T     destination;
        MAIL_T      command;
        std::string payload;
    };

    QOFACE*   QoFACE( FACE_T aFace, bool aDoLoad ) override;
    wxWindow* Player( FRAME_T aFrameType, bool aDoCreate, wxTopLevelWindow* aParent ) override;
    void      SendMail( FRAME_T aDestination, MAIL_T aCommand, std::string& aPayload, wxWindow* aSource,
                        bool aFromOtherThread ) override;

    /// Mails of aCommand, as "destination" numbers in order.
    std::vector<int> Destinations( MAIL_T aCommand ) const;

    STAND_IN_EDITOR_MODULE                m_others;         ///< agent, version control, terminal
    std::vector<FRAME_T>                  m_created;        ///< frame requests that may create
    std::set<FRAME_T>                     m_failingLoad;    ///< their module throws IO_ERROR
    std::set<FRAME_T>                     m_noFrame;        ///< their module gives no frame
    std::function<void( FRAME_T )>        m_whileCreating;  ///< runs inside a creating request
    std::vector<std::pair<FACE_T, bool>>  m_lookups;        ///< module lookups and their load flags
    std::vector<MAIL>                     m_mails;
};


/// A manager frame on CONTROL_SWITCHBOARD, with its control tool at hand.
class GuiControlFixture : public GuiOpenFixture
{
protected:
    void SetUp() override;
    void TearDown() override;

    ORVIL_MANAGER_CONTROL* control() const;

    /// A single-board project "<aName>/<aName>.orvil_pro" with the given design files beside it.
    wxString singleProject( const wxString& aName, const std::vector<wxString>& aDesignExts );

    CONTROL_SWITCHBOARD m_board;

    /// Everything the tests log stays here; nothing waits for the program's log window.
    std::unique_ptr<LOG_CAPTURE> m_log;
};

#endif
