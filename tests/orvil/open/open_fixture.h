#ifndef TEST_OPEN_FIXTURE_H
#define TEST_OPEN_FIXTURE_H

#include <app_settings.h>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/modalhook.h>

#include <qoface.h>
#include <qoway.h>
#include <origin_transforms.h>
#include <qoway_player.h>

#include <frame/orvil_manager_frame.h>

#include "test_env.h"

class ORVIL_SETTINGS;

/// An editor frame of the stand-in schematic and board modules: it records the files it is asked
/// to open and answers as told.
class STAND_IN_EDITOR : public QOWAY_PLAYER
{
public:
    STAND_IN_EDITOR( QOWAY* aQoway, wxWindow* aParent, FRAME_T aType, bool aOpenResult );

    bool OpenProjectFiles( const std::vector<wxString>& aFileList, int aCtl ) override;

    std::vector<wxString> m_opened;
    bool                  m_openResult;

    bool SessionEnding() const { return m_sessionEnding; }

    ORIGIN_TRANSFORMS& GetOriginTransforms() override { return m_transforms; }

    /// An editor keeps the settings of its own module; the test program has no module object.
    APP_SETTINGS_BASE* config() const override { return &m_settings; }

private:
    ORIGIN_TRANSFORMS         m_transforms;
    mutable APP_SETTINGS_BASE m_settings{ wxS( "stand_in_editor" ), 0 };
};


/// The stand-in schematic or board module: makes STAND_IN_EDITOR frames and remembers each.
class STAND_IN_EDITOR_MODULE : public QOFACE
{
public:
    bool  OnQofaceStart( PGM_BASE*, int, QOWAY* ) override { return true; }
    void  OnQofaceEnd() override {}
    void* IfaceOrAddress( int ) override { return nullptr; }

    wxWindow* CreateQoWindow( wxWindow* aParent, int aClassId, QOWAY* aQoway, int aCtlBits ) override;

    bool                         m_openResult = true;
    std::vector<STAND_IN_EDITOR*> m_created;
    std::function<void()>         m_whileCreating; ///< runs as each frame is made
};


/// A switchboard with the stand-in editor modules; it records close requests and answers them
/// as told, without closing anything itself.
class TEST_SWITCHBOARD : public QOWAY
{
public:
    QOFACE* QoFACE( FACE_T aFace, bool aDoLoad ) override;
    bool    CloseAllPlayers( bool aForce ) override;

    STAND_IN_EDITOR_MODULE   m_schematic;
    STAND_IN_EDITOR_MODULE   m_board;
    bool                     m_closeAnswer = true;
    bool                     m_realClose = false; ///< the switchboard's own closing, frames asked
    std::vector<std::string> m_journal;
};


/// Records the titles of modal dialogs and answers them with wxID_OK (message boxes with
/// m_messageAnswer); m_onDialog runs on each dialog first.
class DIALOG_LOG : public wxModalDialogHook
{
public:
    DIALOG_LOG() { Register(); }
    ~DIALOG_LOG() override { Unregister(); }

    std::vector<wxString>           m_titles;
    std::vector<wxString>           m_messages;
    int                             m_messageAnswer = wxID_OK;
    std::function<void( wxDialog* )> m_onDialog;

protected:
    int  Enter( wxDialog* aDialog ) override;
    void Exit( wxDialog* ) override {}
};


/// A manager frame working with TEST_SWITCHBOARD; lock questions are answered by the test.
class GuiOpenFixture : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    /// A project file aRelative below the test folder with aJson as content.
    wxString project( const wxString& aRelative, const std::string& aJson = "{}\n" );

    TEST_SWITCHBOARD                     m_switchboard;
    TEMP_DIR                             m_dir;
    ORVIL_SETTINGS*                      m_settings = nullptr;
    std::unique_ptr<ORVIL_MANAGER_FRAME> m_frame;
    std::vector<wxString>                m_asked;
    std::vector<wxString>                m_errors;
    bool                                 m_override = false;
    bool                                 m_otherInstance = false;
};

#endif
