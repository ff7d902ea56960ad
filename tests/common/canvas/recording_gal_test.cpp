/*
 * Drives a recording canvas through one test, first its state checks and then its call log. A
 * depth outside the set range must raise an assertion and leave the stored depth alone. Drawing
 * calls must come back as text in call order, while fill, colour and world scale stay readable as
 * state.
 */
#include <gtest/gtest.h>

#include <gal/recording_gal.h>
#include <geometry/shape_line_chain.h>

#include "assert_recorder.h"

TEST( RecordingGal, RecordsCallsAndRefusesDepthsOutsideItsRange )
{
    QOGFX::RECORDING_GAL gal;
    gal.SetDepthRange( VECTOR2D( -10, 10 ) );

    gal.SetLayerDepth( 5 );
    EXPECT_EQ( gal.GetLayerDepth(), 5 );

    struct CASE
    {
        double      depth;
        const char* message;
    };

    // One value on each side of the -10 to 10 range: -11 misses the minimum and 10.5 the maximum.
    for( const CASE& c : { CASE{ -11, "SetLayerDepth: below minimum" }, CASE{ 10.5, "SetLayerDepth: above maximum" } } )
    {
        // A new recorder for each case, so the first message cannot satisfy the second check.
        ASSERT_RECORDER recorder;
        gal.SetLayerDepth( c.depth );
        EXPECT_TRUE( recorder.Has( wxEmptyString, wxEmptyString, wxString::FromUTF8( c.message ) ) )
                << recorder.Describe();
        EXPECT_EQ( gal.GetLayerDepth(), 5 );
    }

    // Calls logged during the depth checks would otherwise precede EnableFill in the exact list
    // compared below.
    gal.ClearCalls();
    SHAPE_LINE_CHAIN chain( { VECTOR2I( 1, 2 ), VECTOR2I( 3, 4 ) } );
    gal.EnableFill( true );
    gal.SetStrokeColor( COLOR4D( 0.5, 0.25, 0, 1 ) );
    gal.SetLineWidth( 2.5f );
    gal.DrawPolygon( chain );
    gal.DrawCircle( VECTOR2D( 1, 1 ), 3 );
    gal.Save();
    gal.Scale( VECTOR2D( 2, 2 ) );
    gal.Restore();

    EXPECT_EQ( gal.GetTexts(), ( std::vector<std::string>{ "EnableFill(1)", "SetStrokeColor(0.5, 0.25, 0, 1)",
                                                            "SetLineWidth(2.5)", "DrawPolygon(1, 2, 3, 4)",
                                                            "DrawCircle(1, 1, 3)", "Save()", "Scale(2, 2)",
                                                            "Restore()" } ) );
    EXPECT_TRUE( gal.IsFillEnabled() );
    EXPECT_EQ( gal.GetStrokeColor(), COLOR4D( 0.5, 0.25, 0, 1 ) );
    EXPECT_EQ( gal.CallsNamed( "DrawCircle" ).size(), 1u );

    gal.SetWorldScale( 0.25 );
    EXPECT_EQ( gal.GetWorldScale(), 0.25 );
}
