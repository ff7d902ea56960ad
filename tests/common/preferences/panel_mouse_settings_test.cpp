// The "Mouse and Touchpad" and "SpaceMouse" preference pages.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/frame.h>
#include <wx/radiobut.h>
#include <wx/slider.h>
#include <wx/statbmp.h>

#include <common_settings.h>
#include <dialogs/paged_dialog.h>
#include <dialogs/wx_treebook.h>
#include <pgm_base.h>
#include <preferences/panel_mouse_settings.h>
#include <preferences/panel_spacemouse.h>
#include <widgets/wx_infobar.h>

namespace
{
/// The mouse page with its controls and handlers in reach.
class OPEN_MOUSE_PAGE : public PANEL_MOUSE_SETTINGS
{
public:
    using PANEL_MOUSE_SETTINGS::PANEL_MOUSE_SETTINGS;
    using PANEL_MOUSE_SETTINGS::onScrollModifierRadio;

    /// Rows "Zoom:", "Pan left/right:", "Pan up/down:"; columns "--", "Ctrl", "Shift", "Alt".
    wxRadioButton* Radio( int aRow, int aColumn ) const
    {
        // Rows and columns have the same order as in Grid() and in the test tables, so Radio( 1, 2
        // ) is m_rbPanHShift. The indexes are used unchecked: rows run from 0 to 2 and columns
        // from 0 to 3.
        const std::array<std::array<wxRadioButton*, 4>, 3> rows = { {
                { m_rbZoomNone, m_rbZoomCtrl, m_rbZoomShift, m_rbZoomAlt },
                { m_rbPanHNone, m_rbPanHCtrl, m_rbPanHShift, m_rbPanHAlt },
                { m_rbPanVNone, m_rbPanVCtrl, m_rbPanVShift, m_rbPanVAlt },
        } };
        return rows[aRow][aColumn];
    }

    /// What the user does: selects a radio of the grid.
    void Pick( int aRow, int aColumn )
    {
        wxRadioButton* radio = Radio( aRow, aColumn );
        // SetValue() changes the radio without sending an event, so the event is made by hand. The
        // value is set first, so that the handler finds the grid as it would be after a real
        // click.
        radio->SetValue( true );
        wxCommandEvent event( wxEVT_RADIOBUTTON, radio->GetId() );
        event.SetEventObject( radio );
        event.SetInt( 1 );
        radio->ProcessWindowEvent( event );
    }

    /// The shown column of each row, as "--", "Ctrl", "Shift", "Alt".
    std::vector<std::string> Grid() const
    {
        const char*              names[] = { "--", "Ctrl", "Shift", "Alt" };
        std::vector<std::string> shown;

        for( int row = 0; row < 3; ++row )
        {
            // The "?" stays when no radio of the row is selected, which keeps that state apart
            // from "--", the radio for no modifier.
            std::string column = "?";

            for( int i = 0; i < 4; ++i )
            {
                if( Radio( row, i )->GetValue() )
                    column = names[i];
            }

            shown.push_back( column );
        }

        return shown;
    }

    void Press( wxButton* aButton )
    {
        wxCommandEvent event( wxEVT_BUTTON, aButton->GetId() );
        event.SetEventObject( aButton );
        aButton->ProcessWindowEvent( event );
    }

    void PressMouse() { Press( m_mouseDefaults ); }
    void PressTrackpad() { Press( m_trackpadDefaults ); }

    void ToggleAutomatic( bool aValue )
    {
        m_checkAutoZoomSpeed->SetValue( aValue );
        wxCommandEvent event( wxEVT_CHECKBOX, m_checkAutoZoomSpeed->GetId() );
        event.SetEventObject( m_checkAutoZoomSpeed );
        event.SetInt( aValue );
        m_checkAutoZoomSpeed->ProcessWindowEvent( event );
    }

    // IsShown() tells the icon's own state and does not need its parents to be on screen, which
    // matters because these tests do not show their dialogs.
    bool ConflictShown() const { return m_scrollWarning->IsShown(); }

    wxChoice*   LeftDrag() const { return m_choiceLeftButtonDrag; }
    wxChoice*   MiddleDrag() const { return m_choiceMiddleButtonDrag; }
    wxChoice*   RightDrag() const { return m_choiceRightButtonDrag; }
    wxChoice*   PanKey() const { return m_choicePanMoveKey; }
    wxSlider*   ZoomSpeed() const { return m_zoomSpeed; }
    wxSlider*   PanSpeed() const { return m_autoPanSpeed; }
    wxCheckBox* Automatic() const { return m_checkAutoZoomSpeed; }
    wxCheckBox* HorizontalPan() const { return m_checkEnablePanH; }

    // The check boxes that a preset has to leave as they are, in contrast to ReverseBoxes(), which
    // both presets clear.
    std::vector<wxCheckBox*> FirstSectionBoxes() const
    {
        return { m_checkZoomCenter, m_checkAutoPan, m_checkZoomAcceleration, m_checkAutoZoomSpeed };
    }

    std::vector<wxCheckBox*> ReverseBoxes() const { return { m_checkZoomReverse, m_checkPanHReverse }; }
};


/// The SpaceMouse page with its controls in reach.
class OPEN_SPACEMOUSE_PAGE : public PANEL_SPACEMOUSE
{
public:
    using PANEL_SPACEMOUSE::PANEL_SPACEMOUSE;

    std::vector<wxSlider*>   Sliders() const { return { m_rotationSpeed, m_panSpeed }; }
    // Rotation, vertical pan, horizontal pan, zoom: the order of CASE::reverse in the SpaceMouse
    // test, with Y before X.
    std::vector<wxCheckBox*> Boxes() const { return { m_reverseRotation, m_reversePanY, m_reversePanX, m_reverseZoom }; }
};


/// The pointing-device fields of the common settings, to put back after each test.
struct POINTER_FIELDS
{
    // The position in each list is what identifies a field: Restore() reads it back by index and
    // operator== compares place by place. A new field needs the same place in both functions. For
    // example, m_HorizontalPan is the seventh bool here and bools[6] there.
    explicit POINTER_FIELDS( const COMMON_SETTINGS& aSettings ) :
            bools{ aSettings.m_CenterOnZoom, aSettings.m_AutoPan, aSettings.m_ZoomAcceleration,
                   aSettings.m_ZoomSpeedAuto, aSettings.m_ReverseScrollZoom, aSettings.m_ReverseScrollPanH,
                   aSettings.m_HorizontalPan, aSettings.m_SpaceMouseReverseRotate,
                   aSettings.m_SpaceMouseReversePanY, aSettings.m_SpaceMouseReversePanX,
                   aSettings.m_SpaceMouseReverseZoom },
            ints{ aSettings.m_ZoomSpeed, aSettings.m_AutoPanSpeed, aSettings.m_DragLeft, aSettings.m_DragMiddle,
                  aSettings.m_DragRight, aSettings.m_MotionPanModifier, aSettings.m_ScrollModifierZoom,
                  aSettings.m_ScrollModifierPanH, aSettings.m_ScrollModifierPanV,
                  aSettings.m_SpaceMouseRotateSpeed, aSettings.m_SpaceMousePanSpeed }
    {
    }

    void Restore( COMMON_SETTINGS& aSettings ) const
    {
        aSettings.m_CenterOnZoom = bools[0];
        aSettings.m_AutoPan = bools[1];
        aSettings.m_ZoomAcceleration = bools[2];
        aSettings.m_ZoomSpeedAuto = bools[3];
        aSettings.m_ReverseScrollZoom = bools[4];
        aSettings.m_ReverseScrollPanH = bools[5];
        aSettings.m_HorizontalPan = bools[6];
        aSettings.m_SpaceMouseReverseRotate = bools[7];
        aSettings.m_SpaceMouseReversePanY = bools[8];
        aSettings.m_SpaceMouseReversePanX = bools[9];
        aSettings.m_SpaceMouseReverseZoom = bools[10];
        aSettings.m_ZoomSpeed = ints[0];
        aSettings.m_AutoPanSpeed = ints[1];
        aSettings.m_DragLeft = ints[2];
        aSettings.m_DragMiddle = ints[3];
        aSettings.m_DragRight = ints[4];
        aSettings.m_MotionPanModifier = ints[5];
        aSettings.m_ScrollModifierZoom = ints[6];
        aSettings.m_ScrollModifierPanH = ints[7];
        aSettings.m_ScrollModifierPanV = ints[8];
        aSettings.m_SpaceMouseRotateSpeed = ints[9];
        aSettings.m_SpaceMousePanSpeed = ints[10];
    }

    // Compares the captured values and nothing else, so equal snapshots before and after a step
    // mean that these fields hold what they held; a change to any other common setting would go
    // unnoticed.
    bool operator==( const POINTER_FIELDS& aOther ) const = default;

    std::vector<bool> bools;
    std::vector<int>  ints;
};


// Works on the common settings of the running program instead of a private copy, so what a test
// writes is seen by the rest of the process until TearDown() puts back the fields saved in
// SetUp().
class GuiPointerPages : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_exitOnFrameDelete = wxTheApp->GetExitOnFrameDelete();
        // The frame made here may be the last top-level window, and deleting it could otherwise
        // let wxWidgets end the application.
        wxTheApp->SetExitOnFrameDelete( false );
        m_frame = new wxFrame( nullptr, wxID_ANY, wxS( "pointer pages" ) );

        ASSERT_TRUE( Pgm().GetCommonSettings() );
        m_saved = std::make_unique<POINTER_FIELDS>( settings() );
    }

    void TearDown() override
    {
        // The dialog is a child of m_frame and would be deleted with it, so it has to go first.
        // The fields are restored after both are gone, when no page is left to write them.
        delete m_dialog;
        delete m_frame;
        m_saved->Restore( settings() );
        wxTheApp->SetExitOnFrameDelete( m_exitOnFrameDelete );
    }

    static COMMON_SETTINGS& settings() { return *Pgm().GetCommonSettings(); }

    /// A preferences dialog holding a page of type PAGE, then a plain page.
    template <typename PAGE>
    PAGE* makePage()
    {
        // A title of its own, so that no page remembered by an earlier dialog is opened.
        m_dialog = new PAGED_DIALOG( m_frame, wxString::Format( wxS( "pointer pages #%d" ), ++s_dialogs ), true, false,
                                     wxEmptyString, wxSize( 700, 500 ) );
        WX_TREEBOOK& book = *m_dialog->GetTreebook();
        PAGE*        page = new PAGE( &book );
        book.AddPage( page, wxS( "Page" ) );

        // The second page gives the tests somewhere to go: selecting it leaves the first page, at
        // which point that page is written or the change is refused.
        wxPanel* other = new wxPanel( &book );
        new wxButton( other, wxID_ANY, wxS( "Plain" ) );
        book.AddPage( other, wxS( "Other" ) );

        EXPECT_TRUE( m_dialog->TransferDataToWindow() );
        return page;
    }

    wxFrame*                        m_frame = nullptr;
    PAGED_DIALOG*                   m_dialog = nullptr;
    std::unique_ptr<POINTER_FIELDS> m_saved;
    static inline int               s_dialogs = 0;
    bool                            m_exitOnFrameDelete = true;
};
} // namespace


TEST_F( GuiPointerPages, ScrollGridGivesWayToTheUsersChoiceOrShowsTheConflict )
{
    enum PRESET
    {
        MOUSE,
        TRACKPAD
    };

    struct CASE
    {
        const char*              what;
        PRESET                   preset;
        int                      row;
        int                      column;
        std::vector<std::string> grid; // zoom, left/right, up/down
        bool                     conflict;
    };

    // The mouse preset shows { "--", "Ctrl", "Shift" } and the trackpad preset { "Ctrl", "Shift",
    // "--" }. Picking a modifier that another row has moves that row to "--": in the first case
    // Zoom takes Ctrl from left/right. Picking "--" moves no other row, so the last case ends with
    // Zoom and up/down both on "--", and that is the conflict.
    const std::vector<CASE> cases = {
        { "Ctrl in Zoom pushes left/right to --", MOUSE, 0, 1, { "Ctrl", "--", "Shift" }, false },
        { "Shift in up/down pushes left/right to --", TRACKPAD, 2, 2, { "Ctrl", "--", "Shift" }, false },
        { "Shift in Zoom pushes up/down to --", MOUSE, 0, 2, { "Shift", "Ctrl", "--" }, false },
        { "a free column moves nobody", MOUSE, 2, 3, { "--", "Ctrl", "Alt" }, false },
        { "-- moves nobody and conflicts", TRACKPAD, 0, 0, { "--", "Shift", "--" }, true },
    };

    OPEN_MOUSE_PAGE* page = makePage<OPEN_MOUSE_PAGE>();

    for( const CASE& c : cases )
    {
        // Each case starts from a preset and not from the grid of the case before. The preset
        // itself must be free of conflict, or the check after the pick would prove nothing.
        c.preset == MOUSE ? page->PressMouse() : page->PressTrackpad();
        ASSERT_FALSE( page->ConflictShown() ) << c.what;

        page->Pick( c.row, c.column );
        EXPECT_EQ( page->Grid(), c.grid ) << c.what;
        EXPECT_EQ( page->ConflictShown(), c.conflict ) << c.what;
    }

    // An event from something else than a radio changes nothing.
    wxCommandEvent stray( wxEVT_RADIOBUTTON );
    stray.SetEventObject( page->HorizontalPan() );
    // Calls the handler directly, with a check box as the event's object. The grid and the warning
    // must still be those of the last case.
    page->onScrollModifierRadio( stray );
    EXPECT_EQ( page->Grid(), cases.back().grid );
    EXPECT_TRUE( page->ConflictShown() );

    // Leaving the page with the conflict is refused and reported; nothing is written.
    const POINTER_FIELDS before( settings() );
    WX_TREEBOOK&         book = *m_dialog->GetTreebook();

    // SetSelection() announces the change before making it, so it can be vetoed; the selection
    // then stays at 0.
    book.SetSelection( 1 );
    EXPECT_EQ( book.GetSelection(), 0 );
    EXPECT_EQ( m_dialog->GetInfoBar()->GetMessage(),
               wxS( "Only one action can be assigned to each vertical scroll setting" ) );
    EXPECT_TRUE( POINTER_FIELDS( settings() ) == before );

    // Either preset clears it.
    for( bool mouse : { true, false } )
    {
        // The first pass goes from { "--", "Shift", "--" } to "--" in all three rows. The second
        // starts from the mouse preset, so Zoom and left/right now share "--" while up/down keeps
        // Shift: a clash with the left/right row counts as well.
        page->Pick( 0, 0 );
        page->Pick( 1, 0 );
        ASSERT_TRUE( page->ConflictShown() );

        mouse ? page->PressMouse() : page->PressTrackpad();
        EXPECT_FALSE( page->ConflictShown() );
        const std::vector<std::string> preset = mouse ? std::vector<std::string>{ "--", "Ctrl", "Shift" }
                                                      : std::vector<std::string>{ "Ctrl", "Shift", "--" };
        EXPECT_EQ( page->Grid(), preset );
    }

    // The trackpad preset was the last one pressed, so leaving the page now writes Ctrl, Shift and
    // 0, which stands for "--", and turns horizontal panning on.
    book.SetSelection( 1 );
    EXPECT_EQ( book.GetSelection(), 1 );
    EXPECT_EQ( settings().m_ScrollModifierZoom, WXK_CONTROL );
    EXPECT_EQ( settings().m_ScrollModifierPanH, WXK_SHIFT );
    EXPECT_EQ( settings().m_ScrollModifierPanV, 0 );
    EXPECT_TRUE( settings().m_HorizontalPan );
}


TEST_F( GuiPointerPages, DragKeysAndScrollModifiersMapBothWays )
{
    OPEN_MOUSE_PAGE* page = makePage<OPEN_MOUSE_PAGE>();

    struct CASE
    {
        // A pointer to member names the setting, so one loop can drive each choice control
        // together with its own field.
        int COMMON_SETTINGS::*field;
        wxChoice*              choice;
        int                    stored;
        int                    item; // shown, or -1 for "as it was"
        int                    saved;
    };

    // Each control starts on item 2, so that "as it was" can be told from a match.
    const std::vector<CASE> cases = {
        { &COMMON_SETTINGS::m_DragLeft, page->LeftDrag(), 0, 0, 0 },
        { &COMMON_SETTINGS::m_DragLeft, page->LeftDrag(), -1, 1, -1 },
        { &COMMON_SETTINGS::m_DragLeft, page->LeftDrag(), -2, 2, -2 },
        { &COMMON_SETTINGS::m_DragLeft, page->LeftDrag(), 1, -1, -2 },
        { &COMMON_SETTINGS::m_DragLeft, page->LeftDrag(), 3, -1, -2 },
        { &COMMON_SETTINGS::m_DragMiddle, page->MiddleDrag(), 2, 0, 2 },
        { &COMMON_SETTINGS::m_DragMiddle, page->MiddleDrag(), 1, 1, 1 },
        { &COMMON_SETTINGS::m_DragMiddle, page->MiddleDrag(), 3, 2, 3 },
        { &COMMON_SETTINGS::m_DragMiddle, page->MiddleDrag(), -2, -1, 3 },
        { &COMMON_SETTINGS::m_DragRight, page->RightDrag(), 2, 0, 2 },
        { &COMMON_SETTINGS::m_DragRight, page->RightDrag(), 1, 1, 1 },
        { &COMMON_SETTINGS::m_DragRight, page->RightDrag(), 0, -1, 3 },
        { &COMMON_SETTINGS::m_MotionPanModifier, page->PanKey(), 307, 1, 307 },
        { &COMMON_SETTINGS::m_MotionPanModifier, page->PanKey(), 308, 2, 308 },
        { &COMMON_SETTINGS::m_MotionPanModifier, page->PanKey(), 306, 3, 306 },
        { &COMMON_SETTINGS::m_MotionPanModifier, page->PanKey(), 0, 0, 0 },
        { &COMMON_SETTINGS::m_MotionPanModifier, page->PanKey(), 309, 0, 0 },
        { &COMMON_SETTINGS::m_MotionPanModifier, page->PanKey(), -1, 0, 0 },
    };

    // The table shows two rules for a stored value that matches no item. The drag choices keep
    // what they showed: with m_DragLeft at 1 the control stays on item 2 and is saved as -2. The
    // pan key falls back to its first item: 309 selects item 0 and is saved as 0.
    for( const CASE& c : cases )
    {
        c.choice->SetSelection( 2 );
        settings().*c.field = c.stored;

        ASSERT_TRUE( page->TransferDataToWindow() );
        EXPECT_EQ( c.choice->GetSelection(), c.item < 0 ? 2 : c.item ) << c.stored;

        // None of the expected results has this value, so a match afterwards proves that the page
        // wrote the field.
        settings().*c.field = 12345;
        ASSERT_TRUE( page->TransferDataFromWindow() );
        EXPECT_EQ( settings().*c.field, c.saved ) << c.stored;
    }

    // An unknown scroll modifier leaves its row as shown and is saved as the row shows it.
    page->PressTrackpad();
    // The trackpad preset left Zoom on Ctrl, and 999 matches no radio, so the row stays there and
    // is later saved as WXK_CONTROL. An unknown number thus does not survive a load followed by a
    // save.
    settings().m_ScrollModifierZoom = 999;
    settings().m_ScrollModifierPanH = 0;
    settings().m_ScrollModifierPanV = WXK_ALT;
    settings().m_ReverseScrollZoom = true;
    settings().m_ReverseScrollPanH = false;
    ASSERT_TRUE( page->TransferDataToWindow() );
    EXPECT_EQ( page->Grid(), ( std::vector<std::string>{ "Ctrl", "--", "Alt" } ) );
    EXPECT_TRUE( page->ReverseBoxes()[0]->GetValue() );
    EXPECT_FALSE( page->ConflictShown() );

    ASSERT_TRUE( page->TransferDataFromWindow() );
    EXPECT_EQ( settings().m_ScrollModifierZoom, WXK_CONTROL );
    EXPECT_EQ( settings().m_ScrollModifierPanV, WXK_ALT );
    EXPECT_TRUE( settings().m_ReverseScrollZoom );

    // The zoom speed slider follows "Automatic" but is saved either way.
    settings().m_ZoomSpeedAuto = true;
    // Disabled does not mean skipped: the slider still takes the stored 3 although the automatic
    // speed is on.
    settings().m_ZoomSpeed = 3;
    ASSERT_TRUE( page->TransferDataToWindow() );
    EXPECT_FALSE( page->ZoomSpeed()->IsEnabled() );
    EXPECT_EQ( page->ZoomSpeed()->GetValue(), 3 );

    page->ToggleAutomatic( false );
    EXPECT_TRUE( page->ZoomSpeed()->IsEnabled() );
    page->ToggleAutomatic( true );
    EXPECT_FALSE( page->ZoomSpeed()->IsEnabled() );

    // Code can move a slider that the user cannot. The 8 is saved while the automatic speed stays
    // on, so turning that off later brings back a real value.
    page->ZoomSpeed()->SetValue( 8 );
    ASSERT_TRUE( page->TransferDataFromWindow() );
    EXPECT_EQ( settings().m_ZoomSpeed, 8 );
    EXPECT_TRUE( settings().m_ZoomSpeedAuto );
}


TEST_F( GuiPointerPages, PresetsTouchOnlyTheScrollGestures )
{
    OPEN_MOUSE_PAGE* page = makePage<OPEN_MOUSE_PAGE>();

    for( bool mouse : { true, false } )
    {
        page->LeftDrag()->SetSelection( 1 );
        page->MiddleDrag()->SetSelection( 2 );
        page->RightDrag()->SetSelection( 1 );
        page->PanKey()->SetSelection( 3 );
        page->ZoomSpeed()->SetValue( 9 );
        page->PanSpeed()->SetValue( 2 );

        for( wxCheckBox* box : page->FirstSectionBoxes() )
            box->SetValue( true );

        for( wxCheckBox* box : page->ReverseBoxes() )
            box->SetValue( true );

        // Starts at the opposite of what the preset sets, so a preset that left the box alone
        // would fail: the mouse pass goes from on to off, the trackpad pass from off to on.
        page->HorizontalPan()->SetValue( mouse );

        const POINTER_FIELDS before( settings() );
        mouse ? page->PressMouse() : page->PressTrackpad();

        EXPECT_TRUE( POINTER_FIELDS( settings() ) == before );
        EXPECT_EQ( page->LeftDrag()->GetSelection(), 1 );
        EXPECT_EQ( page->MiddleDrag()->GetSelection(), 2 );
        EXPECT_EQ( page->RightDrag()->GetSelection(), 1 );
        EXPECT_EQ( page->PanKey()->GetSelection(), 3 );
        EXPECT_EQ( page->ZoomSpeed()->GetValue(), 9 );
        EXPECT_EQ( page->PanSpeed()->GetValue(), 2 );

        for( wxCheckBox* box : page->FirstSectionBoxes() )
            EXPECT_TRUE( box->GetValue() );

        for( wxCheckBox* box : page->ReverseBoxes() )
            EXPECT_FALSE( box->GetValue() );

        EXPECT_EQ( page->HorizontalPan()->GetValue(), !mouse );
    }
}


TEST_F( GuiPointerPages, MouseResetShowsTheDefaultsAndWritesThemOnlyWithThePage )
{
    OPEN_MOUSE_PAGE* page = makePage<OPEN_MOUSE_PAGE>();

    COMMON_SETTINGS defaults;
    defaults.ResetToDefaults();

    // The page must first show values away from the defaults, or a reset that did nothing could
    // pass.
    settings().m_DragLeft = -2;
    settings().m_ScrollModifierZoom = WXK_ALT;
    settings().m_CenterOnZoom = !defaults.m_CenterOnZoom;
    // Differs from the default whatever that is: a default of 1 gives 2, and any other default
    // gives 1.
    settings().m_AutoPanSpeed = defaults.m_AutoPanSpeed == 1 ? 2 : 1;
    ASSERT_TRUE( page->TransferDataToWindow() );

    const POINTER_FIELDS before( settings() );
    // Moves the controls to the defaults; the settings keep the values set above until the page is
    // written.
    page->ResetPanel();
    EXPECT_TRUE( POINTER_FIELDS( settings() ) == before );

    // The SpaceMouse fields are not this page's.
    defaults.m_SpaceMouseRotateSpeed = settings().m_SpaceMouseRotateSpeed;
    // These fields are copied from the current settings, so the full comparison at the end expects
    // them untouched while the mouse fields have to equal the defaults.
    defaults.m_SpaceMousePanSpeed = settings().m_SpaceMousePanSpeed;
    defaults.m_SpaceMouseReverseRotate = settings().m_SpaceMouseReverseRotate;
    defaults.m_SpaceMouseReversePanY = settings().m_SpaceMouseReversePanY;
    defaults.m_SpaceMouseReversePanX = settings().m_SpaceMouseReversePanX;
    defaults.m_SpaceMouseReverseZoom = settings().m_SpaceMouseReverseZoom;

    ASSERT_TRUE( page->TransferDataFromWindow() );
    EXPECT_TRUE( POINTER_FIELDS( settings() ) == POINTER_FIELDS( defaults ) );
}


TEST_F( GuiPointerPages, SpaceMouseFieldsRoundTripAndResetWaitsForTheNextWrite )
{
    OPEN_SPACEMOUSE_PAGE* page = makePage<OPEN_SPACEMOUSE_PAGE>();

    // Each field on its own, so that a swapped pair shows.
    struct CASE
    {
        int                    rotate;
        int                    pan;
        std::array<bool, 4>    reverse; // rotation, vertical pan, horizontal pan, zoom
    };

    const std::vector<CASE> cases = {
        { 1, 10, { true, false, false, false } },  { 10, 1, { false, true, false, false } },
        { 3, 7, { false, false, true, false } },   { 7, 3, { false, false, false, true } },
    };

    for( const CASE& c : cases )
    {
        settings().m_SpaceMouseRotateSpeed = c.rotate;
        settings().m_SpaceMousePanSpeed = c.pan;
        settings().m_SpaceMouseReverseRotate = c.reverse[0];
        settings().m_SpaceMouseReversePanY = c.reverse[1];
        settings().m_SpaceMouseReversePanX = c.reverse[2];
        settings().m_SpaceMouseReverseZoom = c.reverse[3];
        ASSERT_TRUE( page->TransferDataToWindow() );

        EXPECT_EQ( page->Sliders()[0]->GetValue(), c.rotate );
        EXPECT_EQ( page->Sliders()[1]->GetValue(), c.pan );

        for( size_t i = 0; i < 4; ++i )
            EXPECT_EQ( page->Boxes()[i]->GetValue(), c.reverse[i] ) << i;

        // Spoils each field: 0 is none of the speeds in the table and each flag is inverted. The
        // values checked after leaving the page can then come from its controls alone.
        settings().m_SpaceMouseRotateSpeed = 0;
        settings().m_SpaceMousePanSpeed = 0;
        settings().m_SpaceMouseReverseRotate = !c.reverse[0];
        settings().m_SpaceMouseReversePanY = !c.reverse[1];
        settings().m_SpaceMouseReversePanX = !c.reverse[2];
        settings().m_SpaceMouseReverseZoom = !c.reverse[3];

        // Leaving the page writes it and is never refused.
        WX_TREEBOOK& book = *m_dialog->GetTreebook();
        book.SetSelection( 1 );
        EXPECT_EQ( book.GetSelection(), 1 );
        // Back to the page under test, so that the next case can leave it again.
        book.SetSelection( 0 );

        EXPECT_EQ( settings().m_SpaceMouseRotateSpeed, c.rotate );
        EXPECT_EQ( settings().m_SpaceMousePanSpeed, c.pan );
        EXPECT_EQ( ( std::array<bool, 4>{ settings().m_SpaceMouseReverseRotate, settings().m_SpaceMouseReversePanY,
                                          settings().m_SpaceMouseReversePanX, settings().m_SpaceMouseReverseZoom } ),
                   c.reverse );
    }

    COMMON_SETTINGS defaults;
    defaults.ResetToDefaults();

    // The settings still hold the last case, speeds 7 and 3 with the zoom reversed. ResetPanel()
    // must leave them so while the sliders already show the defaults.
    const POINTER_FIELDS before( settings() );
    page->ResetPanel();
    EXPECT_TRUE( POINTER_FIELDS( settings() ) == before );
    EXPECT_EQ( page->Sliders()[0]->GetValue(), defaults.m_SpaceMouseRotateSpeed );

    ASSERT_TRUE( page->TransferDataFromWindow() );
    EXPECT_EQ( settings().m_SpaceMouseRotateSpeed, defaults.m_SpaceMouseRotateSpeed );
    EXPECT_EQ( settings().m_SpaceMousePanSpeed, defaults.m_SpaceMousePanSpeed );
    EXPECT_EQ( settings().m_SpaceMouseReverseZoom, defaults.m_SpaceMouseReverseZoom );
}
