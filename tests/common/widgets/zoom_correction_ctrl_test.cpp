#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/button.h>
#include <wx/choice.h>
#include <wx/frame.h>
#include <wx/spinctrl.h>

#include <advanced_config.h>

#include <widgets/zoom_correction_ctrl.h>

#include "widget_test_utils.h"

namespace
{
/// Every character 6 pixels wide, so "000_" measures 24.
int sixPixelsEach( const wxString& aText )
{
    return static_cast<int>( aText.length() ) * 6;
}


struct TICK_SUMMARY
{
    std::vector<int>         minor;
    std::vector<int>         major;
    std::vector<std::string> labels; // "text@x"
};


TICK_SUMMARY summarise( const std::vector<ZOOM_RULER_TICK>& aTicks )
{
    TICK_SUMMARY summary;

    for( const ZOOM_RULER_TICK& tick : aTicks )
    {
        ( tick.major ? summary.major : summary.minor ).push_back( tick.column );

        if( !tick.label.IsEmpty() )
            summary.labels.push_back( tick.label.utf8_string() + "@" + std::to_string( tick.labelX ) );
    }

    return summary;
}
} // namespace


TEST( ZoomRulerTicks, InchesCentimetresAndCrowdedMillimetres )
{
    // 100 px per inch: a labelled major tick every inch, minor ticks every quarter inch, no 0.
    TICK_SUMMARY inches = summarise( ZoomRulerTicks( 100.0, 1.0, ZOOM_RULER_IN, 320, sixPixelsEach ) );
    EXPECT_EQ( inches.major, ( std::vector<int>{ 0, 100, 200, 300 } ) );
    EXPECT_EQ( inches.minor, ( std::vector<int>{ 25, 50, 75, 125, 150, 175, 225, 250, 275 } ) );
    EXPECT_EQ( inches.labels, ( std::vector<std::string>{ "1@97", "2@197", "3@297" } ) );

    // 25.4 px per inch is 1 px per millimetre: below 3 px the ticks go every 2 mm, a major tick
    // every 10 mm, and the labels still count millimetres.
    TICK_SUMMARY crowded = summarise( ZoomRulerTicks( 25.4, 1.0, ZOOM_RULER_MM, 60, sixPixelsEach ) );
    EXPECT_EQ( crowded.major, ( std::vector<int>{ 0, 10, 20, 30, 40, 50, 60 } ) );
    EXPECT_EQ( crowded.minor.front(), 2 );
    // 20 and 30 lie closer than "000_" (24 px) to the label at 10; 50 stands at W - 10.
    EXPECT_EQ( crowded.labels, ( std::vector<std::string>{ "10@4", "40@34" } ) );

    // Centimetres at 254 px per inch: 10 px per millimetre, labelled whole centimetres.
    TICK_SUMMARY cm = summarise( ZoomRulerTicks( 254.0, 1.0, ZOOM_RULER_CM, 250, sixPixelsEach ) );
    EXPECT_EQ( cm.major, ( std::vector<int>{ 0, 100, 200 } ) );
    EXPECT_EQ( cm.labels, ( std::vector<std::string>{ "1@97", "2@197" } ) );

    // A narrow ruler has no ticks beyond its width; a negative width none at all.
    EXPECT_TRUE( ZoomRulerTicks( 100.0, 1.0, ZOOM_RULER_IN, -1, sixPixelsEach ).empty() );
    EXPECT_EQ( ZoomRulerTicks( 100.0, 1.0, ZOOM_RULER_IN, 0, sixPixelsEach ).size(), 1u );
}


TEST( ZoomRulerTicks, AReferenceThatIsNotPositiveFallsBackToTheDefault )
{
    for( double reference : { 0.0, -96.0 } )
    {
        std::vector<ZOOM_RULER_TICK> ticks = ZoomRulerTicks( reference, 1.0, ZOOM_RULER_IN, 200, sixPixelsEach );
        TICK_SUMMARY                 fallback = summarise( ticks );
        TICK_SUMMARY                 expected = summarise(
                ZoomRulerTicks( ADVANCED_CFG::DEFAULT_ZOOM_CORRECTION_BASE_PPI, 1.0, ZOOM_RULER_IN, 200, sixPixelsEach ) );
        EXPECT_EQ( fallback.major, expected.major ) << reference;
        EXPECT_EQ( fallback.labels, expected.labels ) << reference;
    }

    EXPECT_EQ( UsableZoomReferencePpi( 0.0 ), ADVANCED_CFG::DEFAULT_ZOOM_CORRECTION_BASE_PPI );
    EXPECT_EQ( UsableZoomReferencePpi( 110.0 ), 110.0 );

    // A correction of 0 makes no step: no endless walk.
    EXPECT_TRUE( ZoomRulerTicks( 100.0, 0.0, ZOOM_RULER_MM, 200, sixPixelsEach ).empty() );
}


namespace
{
class GuiZoomCorrection : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_exitOnFrameDelete = wxTheApp->GetExitOnFrameDelete();
        wxTheApp->SetExitOnFrameDelete( false );
        m_frame = new wxFrame( nullptr, wxID_ANY, wxS( "zoom" ), wxDefaultPosition, wxSize( 600, 200 ) );
    }

    void TearDown() override
    {
        delete m_frame;
        wxTheApp->SetExitOnFrameDelete( m_exitOnFrameDelete );
    }

    /// Changes the field as the user does, with its value-changed event.
    static void typeInto( wxSpinCtrl* aField, int aValue )
    {
        aField->SetValue( aValue );
        wxSpinEvent event( wxEVT_SPINCTRL, aField->GetId() );
        event.SetEventObject( aField );
        event.SetPosition( aValue );
        aField->GetEventHandler()->ProcessEvent( event );
    }

    wxFrame* m_frame = nullptr;
    bool     m_exitOnFrameDelete = true;
};
} // namespace


TEST_F( GuiZoomCorrection, ShowsTruncatedPpiAndWritesTheBoundValueAsTheFieldChanges )
{
    LOG_RECORDER quiet;
    double       value = 1.25;
    auto*        control = new ZOOM_CORRECTION_CTRL( m_frame, value, 100.0 );

    EXPECT_EQ( control->GetPpiField()->GetValue(), 125 );
    EXPECT_EQ( control->GetUnitChoice()->GetCount(), 3u );
    EXPECT_EQ( control->GetUnitChoice()->GetSelection(), 0 );

    typeInto( control->GetPpiField(), 96 );
    EXPECT_DOUBLE_EQ( value, 0.96 );

    // Shown, not written: truncated, never rounded.
    control->ShowValue( 1.2999 );
    EXPECT_EQ( control->GetPpiField()->GetValue(), 129 );
    EXPECT_DOUBLE_EQ( value, 0.96 );
    EXPECT_DOUBLE_EQ( control->GetValue(), 1.29 );

    // The field keeps to 10..1000.
    for( auto [correction, shown] : std::vector<std::pair<double, int>>{
                 { 50.0, 1000 }, { 0.01, 10 }, { std::numeric_limits<double>::infinity(), 1000 } } )
    {
        control->ShowValue( correction );
        EXPECT_EQ( control->GetPpiField()->GetValue(), shown ) << correction;
    }

    value = 0.5;
    control->TransferDataToWindow();
    EXPECT_EQ( control->GetPpiField()->GetValue(), 50 );

    // "Detect" on a display of scale 2 fills in 48 and leaves the bound value until the transfer.
    control->m_displayScale = []() { return 2.0; };
    wxCommandEvent click( wxEVT_BUTTON, control->GetDetectButton()->GetId() );
    click.SetEventObject( control->GetDetectButton() );
    control->GetDetectButton()->GetEventHandler()->ProcessEvent( click );
    EXPECT_EQ( control->GetPpiField()->GetValue(), 48 );
    EXPECT_DOUBLE_EQ( value, 0.5 );
    control->TransferDataFromWindow();
    EXPECT_DOUBLE_EQ( value, 0.48 );
}


TEST_F( GuiZoomCorrection, AReferenceOfZeroUsesTheDefaultAndNeverStoresInfinity )
{
    LOG_RECORDER quiet;
    double       value = 1.0;
    auto*        control = new ZOOM_CORRECTION_CTRL( m_frame, value, 0.0 );

    EXPECT_EQ( control->GetPpiField()->GetValue(), static_cast<int>( ADVANCED_CFG::DEFAULT_ZOOM_CORRECTION_BASE_PPI ) );
    control->TransferDataFromWindow();
    EXPECT_DOUBLE_EQ( value, 1.0 );

    // The ruler paints without trouble in every unit.
    m_frame->Show();

    for( int unit = 0; unit < 3; ++unit )
    {
        control->GetUnitChoice()->SetSelection( unit );
        control->GetRuler()->Refresh();
        control->GetRuler()->Update();
    }
}
