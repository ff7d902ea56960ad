/*
 * Supplies the frame tests with a concrete EDA_BASE_FRAME that they can steer and observe. The
 * overridden getters return plain members, so a test sets a member and then calls the base class,
 * which sees that value as the state of the window, its settings or its document. Overridden
 * actions count their calls. FRAME_TEST_BASE is a second base for fixtures and must be in place
 * before a frame is created.
 */
#ifndef STATE_TEST_FRAME_H
#define STATE_TEST_FRAME_H

#include <optional>

#include <wx/app.h>

#include <app_settings.h>
#include <eda_base_frame.h>
#include <origin_transforms.h>

/// Settings of a test frame, never written to disk by the tests.
class STATE_TEST_SETTINGS : public APP_SETTINGS_BASE
{
public:
    STATE_TEST_SETTINGS() : APP_SETTINGS_BASE( wxS( "frame_state_test" ), 1 ) {}
};


/// A frame with its protected state open to the tests. What only a window manager can report
/// (maximised, iconised, active) is set by the test, and the overridable steps are counted.
class STATE_TEST_FRAME : public EDA_BASE_FRAME
{
public:
    explicit STATE_TEST_FRAME( QOWAY* aQoway, FRAME_T aType = FRAME_AGENT ) :
            EDA_BASE_FRAME( nullptr, aType, wxS( "state" ), wxDefaultPosition, wxDefaultSize,
                            wxDEFAULT_FRAME_STYLE, wxS( "StateFrame" ), aQoway, Scale() )
    {
        // The AUI manager needs to know its window before panes or a perspective can be handled.
        m_auiManager.SetManagedWindow( this );
    }

    // A static inside the function is ready when the base constructor asks for it, at a time when
    // no member of this class exists yet.
    static const EDA_IU_SCALE& Scale()
    {
        static const EDA_IU_SCALE scale( 1000000.0 );
        return scale;
    }

    ORIGIN_TRANSFORMS& GetOriginTransforms() override { return m_transforms; }

    APP_SETTINGS_BASE* config() const override { return m_config; }
    wxString           CurrentDocumentPath() const override { return m_document; }

    bool IsMaximized() const override { return m_maximized; }
    bool IsIconized() const override { return m_iconized; }
    bool IsActive() override { return m_active; }

    // Records the call without passing it to the window, so the frame keeps the size it had and a
    // test can still check it. The count includes calls with false.
    void Maximize( bool aMaximize = true ) override
    {
        ++m_maximizeCalls;
        m_maximized = aMaximize;
    }

    // Returns the result chosen by the test, or runs the real auto save when none is set; the run
    // is counted either way.
    bool RunAutoSave() override
    {
        ++m_autoSaveRuns;
        return m_autoSaveResult ? *m_autoSaveResult : EDA_BASE_FRAME::RunAutoSave();
    }

    using EDA_BASE_FRAME::ensureWindowIsOnScreen;
    using EDA_BASE_FRAME::HandleAutoSaveTimer;

    using EDA_BASE_FRAME::m_autoSaveArmed;
    using EDA_BASE_FRAME::m_autoSaveSupported;
    using EDA_BASE_FRAME::m_autoSaveTimer;
    using EDA_BASE_FRAME::m_auiLayoutState;
    using EDA_BASE_FRAME::m_closing;
    using EDA_BASE_FRAME::m_contentModified;
    using EDA_BASE_FRAME::m_displayNumber;
    using EDA_BASE_FRAME::m_lastFolder;
    using EDA_BASE_FRAME::m_maximizeIfDefaultSize;
    using EDA_BASE_FRAME::m_restorePos;
    using EDA_BASE_FRAME::m_restoreSize;
    using EDA_BASE_FRAME::m_savedPerspective;
    using EDA_BASE_FRAME::m_sessionEnding;
    using EDA_BASE_FRAME::m_windowPos;
    using EDA_BASE_FRAME::m_windowSize;

    // Not owned: the test must keep the settings alive as long as the frame uses them. While it is
    // null, config() returns null.
    APP_SETTINGS_BASE*  m_config = nullptr;
    wxString            m_document;
    bool                m_maximized = false;
    bool                m_iconized = false;
    bool                m_active = true;
    int                 m_maximizeCalls = 0;
    int                 m_autoSaveRuns = 0;
    int                 m_menuRebuilds = 0;
    std::optional<bool> m_autoSaveResult;

protected:
    void doReCreateMenuBar() override { ++m_menuRebuilds; }

private:
    ORIGIN_TRANSFORMS m_transforms;
};


/// Keeps frames alive only for the test: the application goes on when they are deleted.
class FRAME_TEST_BASE
{
protected:
    // Needs a running wxTheApp. As a base of the fixture it is built before SetUp and destroyed
    // after TearDown, so the flag is off during the whole life of the frames.
    FRAME_TEST_BASE() :
            m_exitOnFrameDelete( wxTheApp->GetExitOnFrameDelete() )
    {
        wxTheApp->SetExitOnFrameDelete( false );
    }

    ~FRAME_TEST_BASE() { wxTheApp->SetExitOnFrameDelete( m_exitOnFrameDelete ); }

private:
    bool m_exitOnFrameDelete;
};

#endif
