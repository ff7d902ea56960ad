#include <limits>
#include <string>

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <dialogs/wx_unit_entry_dialog.h>
#include <eda_units.h>

#include "../frame/state_test_frame.h"
#include "modal_capture.h"

namespace
{
/// User coordinates: x counted from 5 mm, y from -3 mm and growing downwards reversed.
class SHIFTED_ORIGIN : public ORIGIN_TRANSFORMS
{
public:
    int64_t ToUserOrigin( int64_t aValue, COORD_TYPES_T aType ) const override
    {
        if( aType == ABS_X_COORD )
            return aValue - X0;

        if( aType == ABS_Y_COORD )
            return -( aValue - Y0 );

        return aValue;
    }

    int64_t FromUserOrigin( int64_t aValue, COORD_TYPES_T aType ) const override
    {
        if( aType == ABS_X_COORD )
            return aValue + X0;

        if( aType == ABS_Y_COORD )
            return Y0 - aValue;

        return aValue;
    }

    using ORIGIN_TRANSFORMS::FromUserOrigin;
    using ORIGIN_TRANSFORMS::ToUserOrigin;

    static constexpr int64_t X0 = 5000000;
    static constexpr int64_t Y0 = -3000000;
};


class ENTRY_TEST_FRAME : public STATE_TEST_FRAME
{
public:
    ENTRY_TEST_FRAME() : STATE_TEST_FRAME( nullptr ) {}
    ORIGIN_TRANSFORMS& GetOriginTransforms() override { return m_shifted; }

private:
    SHIFTED_ORIGIN m_shifted;
};


class OPEN_UNIT_ENTRY : public WX_UNIT_ENTRY_DIALOG
{
public:
    using WX_UNIT_ENTRY_DIALOG::WX_UNIT_ENTRY_DIALOG;
    using WX_UNIT_ENTRY_DIALOG_BASE::m_label;
    using WX_UNIT_ENTRY_DIALOG_BASE::m_textCtrl;
    using WX_UNIT_ENTRY_DIALOG_BASE::m_units;

    const std::string& Key() const { return m_DialogKey; }
};


class OPEN_PT_ENTRY : public WX_PT_ENTRY_DIALOG
{
public:
    using WX_PT_ENTRY_DIALOG::WX_PT_ENTRY_DIALOG;
    using WX_PT_ENTRY_DIALOG_BASE::m_buttonReset;
    using WX_PT_ENTRY_DIALOG_BASE::m_labelX;
    using WX_PT_ENTRY_DIALOG_BASE::m_labelY;
    using WX_PT_ENTRY_DIALOG_BASE::m_sdbSizerCancel;
    using WX_PT_ENTRY_DIALOG_BASE::m_sdbSizerOK;
    using WX_PT_ENTRY_DIALOG_BASE::m_textCtrlX;
    using WX_PT_ENTRY_DIALOG_BASE::m_textCtrlY;
    using WX_PT_ENTRY_DIALOG_BASE::m_unitsX;
    using WX_PT_ENTRY_DIALOG_BASE::m_unitsY;

    const std::string& Key() const { return m_DialogKey; }

    void PressReset()
    {
        wxCommandEvent click( wxEVT_BUTTON, m_buttonReset->GetId() );
        click.SetEventObject( m_buttonReset );
        m_buttonReset->GetEventHandler()->ProcessEvent( click );
    }
};


/// The internal value a field's text stands for, in the frame's user units.
long long shownValue( EDA_BASE_FRAME& aFrame, wxTextCtrl* aField )
{
    return EDA_UNIT_UTILS::UI::ValueFromString( aFrame.GetIuScale(), aFrame.GetUserUnits(), aField->GetValue() );
}


wxString userText( EDA_BASE_FRAME& aFrame, long long aInternal )
{
    return EDA_UNIT_UTILS::UI::StringFromValue( aFrame.GetIuScale(), aFrame.GetUserUnits(),
                                                static_cast<double>( aInternal ), false );
}
} // namespace


TEST( GuiEntryDialogs, ValuesAreClampedToTheIntRangeSilently )
{
    ENTRY_TEST_FRAME frame;
    MODAL_CAPTURE    capture;
    OPEN_UNIT_ENTRY  dlg( &frame, wxS( "Clearance" ), wxS( "Value:" ), 0 );

    const long long MAX = std::numeric_limits<int>::max();
    const long long MIN = std::numeric_limits<int>::min();

    const struct
    {
        long long entered;
        int       expected;
    } cases[] = {
        { MAX, static_cast<int>( MAX ) },   { MAX + 1000000, static_cast<int>( MAX ) },
        { MIN, static_cast<int>( MIN ) },   { MIN - 1000000, static_cast<int>( MIN ) },
        { 1000000, 1000000 },
    };

    for( const auto& c : cases )
    {
        SCOPED_TRACE( c.entered );
        dlg.m_textCtrl->SetValue( userText( frame, c.entered ) );
        EXPECT_EQ( dlg.GetValue(), c.expected );
    }

    OPEN_PT_ENTRY point( &frame, wxS( "Move" ), wxS( "X:" ), wxS( "Y:" ), VECTOR2I( 0, 0 ), false );
    point.m_textCtrlX->SetValue( wxS( "3000" ) );
    point.m_textCtrlY->SetValue( wxS( "3000" ) ); // y grows the other way
    EXPECT_EQ( point.GetValue(), VECTOR2I( static_cast<int>( MAX ), static_cast<int>( MIN ) ) );

    EXPECT_TRUE( capture.Messages().empty() );
}


TEST( GuiEntryDialogs, PointsGoThroughTheOriginTransformsAndResetShowsTheInternalOrigin )
{
    ENTRY_TEST_FRAME frame;
    OPEN_PT_ENTRY    dlg( &frame, wxS( "Grid Origin" ), wxS( "X:" ), wxS( "Y:" ), VECTOR2I( 7000000, 1000000 ),
                          true );

    // Shown in user coordinates ...
    EXPECT_EQ( shownValue( frame, dlg.m_textCtrlX ), 2000000 );
    EXPECT_EQ( shownValue( frame, dlg.m_textCtrlY ), -4000000 );
    EXPECT_EQ( dlg.GetValue(), VECTOR2I( 7000000, 1000000 ) );

    // ... read back from them ...
    dlg.m_textCtrlX->SetValue( userText( frame, 1000000 ) );
    dlg.m_textCtrlY->SetValue( userText( frame, 1000000 ) );
    EXPECT_EQ( dlg.GetValue(), VECTOR2I( 6000000, -4000000 ) );

    // ... and Reset shows where the internal origin lies for the user.
    dlg.PressReset();
    EXPECT_EQ( shownValue( frame, dlg.m_textCtrlX ), -5000000 );
    EXPECT_EQ( shownValue( frame, dlg.m_textCtrlY ), -3000000 );
    EXPECT_NE( dlg.m_textCtrlX->GetValue(), wxS( "0" ) );
    EXPECT_EQ( dlg.GetValue(), VECTOR2I( 0, 0 ) );
    EXPECT_TRUE( dlg.m_buttonReset->IsShown() );
}


TEST( GuiEntryDialogs, LabelsKeysAndButtons )
{
    ENTRY_TEST_FRAME frame;
    OPEN_UNIT_ENTRY  width( &frame, wxS( "Track" ), wxS( "Width:" ), 0 );
    OPEN_UNIT_ENTRY  gap( &frame, wxS( "Track" ), wxS( "Gap:" ), 0 );
    OPEN_PT_ENTRY    point( &frame, wxS( "Move" ), wxS( "Right:" ), wxS( "Down:" ), VECTOR2I( 0, 0 ), false );

    EXPECT_NE( width.Key(), gap.Key() );
    EXPECT_EQ( width.Key(), "TrackWidth:" );
    EXPECT_EQ( point.Key(), "MoveRight:Down:" );

    // The form's stand-in texts are all replaced.
    for( wxStaticText* text : { width.m_label, width.m_units, point.m_labelX, point.m_labelY, point.m_unitsX,
                                point.m_unitsY } )
    {
        EXPECT_NE( text->GetLabel(), wxS( "MyLabel" ) );
        EXPECT_NE( text->GetLabel(), wxS( "X label:" ) );
        EXPECT_NE( text->GetLabel(), wxS( "Y label:" ) );
        EXPECT_NE( text->GetLabel(), wxS( "unit" ) );
    }

    EXPECT_EQ( width.m_label->GetLabel(), wxS( "Width:" ) );
    EXPECT_EQ( point.m_labelX->GetLabel(), wxS( "Right:" ) );

    // Without Reset only OK and Cancel show.
    EXPECT_FALSE( point.m_buttonReset->IsShown() );
    EXPECT_TRUE( point.m_sdbSizerOK->IsShown() );
    EXPECT_TRUE( point.m_sdbSizerCancel->IsShown() );
}
