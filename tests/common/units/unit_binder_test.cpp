/*
 * Drives UNIT_BINDER, which ties a caption, a value control and a units label together, on real
 * windows inside a dialog. Values go in through the binder or are typed straight into the control,
 * and the tests compare the text shown with the value read back. Focus, click and selection events
 * are sent by hand, and work the binder puts off is run by flush(), so a test can look at the
 * state before and after it. The scale is one internal unit per nanometre, which makes 1000000
 * units one millimetre throughout.
 */
#include <memory>
#include <vector>

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/combobox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <dialog_shim.h>
#include <eda_base_frame.h>
#include <units/unit_binder.h>

#include <assert_recorder.h>
#include <modal_capture.h>

namespace
{
/// One internal unit per nanometre, so that values past 32 bits are ordinary lengths.
const EDA_IU_SCALE nanometreScale( 1000000.0 );

// Internal units in a millimetre, matching nanometreScale. The type is long long so that products
// such as 3000 * MM, which is past 32 bits, are computed without overflow.
constexpr long long MM = 1000000;

// A bare frame that adds the nanometre scale and an origin transform object of its own, which the
// binder's frame must be able to hand out by reference.
class TEST_FRAME : public EDA_BASE_FRAME
{
public:
    TEST_FRAME() :
            EDA_BASE_FRAME( nullptr, FRAME_PROJECT_MANAGER, wxS( "units" ), wxDefaultPosition,
                            wxDefaultSize, wxDEFAULT_FRAME_STYLE, wxS( "UnitsFrame" ), nullptr,
                            nanometreScale )
    {
    }

    ORIGIN_TRANSFORMS& GetOriginTransforms() override { return m_transforms; }

private:
    ORIGIN_TRANSFORMS m_transforms;
};


/// A frame in millimetres with a dialog holding a caption, a value field and a units label.
class GuiUnitBinderTest : public ::testing::Test
{
protected:
    // The dialog is a child of the frame and the controls are children of the dialog, so the frame
    // is the one object to delete at the end.
    void SetUp() override
    {
        m_frame = new TEST_FRAME();
        m_dialog = new DIALOG_SHIM( m_frame, wxID_ANY, wxS( "entry" ) );
        m_caption = new wxStaticText( m_dialog, wxID_ANY, wxS( "Width:" ) );
        m_text = new wxTextCtrl( m_dialog, wxID_ANY );
        m_units = new wxStaticText( m_dialog, wxID_ANY, wxS( "unit" ) );
        m_combo = new wxComboBox( m_dialog, wxID_ANY );
        m_frame->Show();
        m_dialog->Show();
    }

    void TearDown() override
    {
        // Events still queued may refer to the dialog's controls, so they run before the windows
        // are deleted. Binders are locals of the test bodies and are already gone by now.
        flush();
        delete m_frame;
    }

    // Binds the shared text field; the caller owns the result. The loops below create one binder
    // for each case and let it go before the next one attaches to the same control.
    std::unique_ptr<UNIT_BINDER> textBinder( bool aAllowEval = true )
    {
        return std::make_unique<UNIT_BINDER>( m_frame, m_caption, m_text, m_units, aAllowEval,
                                              true );
    }

    // Like textBinder(), but with the combo box as the value control and evaluation on.
    std::unique_ptr<UNIT_BINDER> comboBinder()
    {
        return std::make_unique<UNIT_BINDER>( m_frame, m_caption, m_combo, m_units, true, true );
    }

    // Runs events that were queued for later, standing in for the next pass of an event loop that
    // the tests do not run.
    static void flush() { wxTheApp->ProcessPendingEvents(); }

    // Sends the focus event straight to the window's handlers and returns when they are done. The
    // real keyboard focus does not move, so the result does not depend on the window manager.
    static void focus( wxWindow* aWindow, bool aGained )
    {
        wxFocusEvent event( aGained ? wxEVT_SET_FOCUS : wxEVT_KILL_FOCUS, aWindow->GetId() );
        event.SetEventObject( aWindow );
        aWindow->GetEventHandler()->ProcessEvent( event );
    }

    // Sends just the button release. No native click takes place, so a selection seen afterwards
    // was made by a handler.
    static void click( wxWindow* aWindow )
    {
        wxMouseEvent event( wxEVT_LEFT_UP );
        event.SetEventObject( aWindow );
        aWindow->GetEventHandler()->ProcessEvent( event );
    }

    // Whether the selection spans the whole text. An empty field has both ends at 0 and would
    // match too, so it is ruled out by the last condition.
    static bool allSelected( wxTextEntry* aEntry )
    {
        long from = 0;
        long to = 0;
        aEntry->GetSelection( &from, &to );
        return from == 0 && to == aEntry->GetLastPosition() && to > 0;
    }

    std::vector<wxString> comboItems() const
    {
        std::vector<wxString> items;

        for( unsigned int i = 0; i < m_combo->GetCount(); ++i )
            items.push_back( m_combo->GetString( i ) );

        return items;
    }

    TEST_FRAME*   m_frame = nullptr;
    DIALOG_SHIM*  m_dialog = nullptr;
    wxStaticText* m_caption = nullptr;
    wxTextCtrl*   m_text = nullptr;
    wxStaticText* m_units = nullptr;
    wxComboBox*   m_combo = nullptr;
};


// The ways a value can be turned into text, so that one table can run the same number through
// several of them.
enum class OP
{
    SET_INT,
    CHANGE_INT,
    SET_DOUBLE,
    CHANGE_DOUBLE,
    OPTIONS_INT,
    OPTIONS_DOUBLE
};

const char* opName( OP aOp )
{
    switch( aOp )
    {
    case OP::SET_INT: return "SetValue";
    case OP::CHANGE_INT: return "ChangeValue";
    case OP::SET_DOUBLE: return "SetDoubleValue";
    case OP::CHANGE_DOUBLE: return "ChangeDoubleValue";
    case OP::OPTIONS_INT: return "SetOptionsList";
    default: return "SetDoubleOptionsList";
    }
}

/// Runs one formatting path and returns the text it produced.
wxString formatThrough( UNIT_BINDER& aBinder, wxComboBox* aCombo, wxTextEntry* aEntry, OP aOp,
                        double aValue )
{
    // The integer paths cast the table's double: SET_INT to long long, but CHANGE_INT to int, so
    // values for that one must fit in 32 bits.
    switch( aOp )
    {
    case OP::SET_INT: aBinder.SetValue( static_cast<long long>( aValue ) ); break;
    case OP::CHANGE_INT: aBinder.ChangeValue( static_cast<int>( aValue ) ); break;
    case OP::SET_DOUBLE: aBinder.SetDoubleValue( aValue ); break;
    case OP::CHANGE_DOUBLE: aBinder.ChangeDoubleValue( aValue ); break;
    case OP::OPTIONS_INT:
    {
        const long long options[] = { static_cast<long long>( aValue ) };
        aBinder.SetOptionsList( options );
        // Filling the list is judged by its first item, not by the combo's edit text.
        return aCombo->GetString( 0 );
    }
    case OP::OPTIONS_DOUBLE:
    {
        const double options[] = { aValue };
        aBinder.SetDoubleOptionsList( options );
        return aCombo->GetString( 0 );
    }
    }

    return aEntry->GetValue();
}
} // namespace


// Truncation cuts towards zero and does not round: 1239000 units are 1.239 mm, which precision 2
// shows as 1.23, and the negative value as -1.23.
TEST_F( GuiUnitBinderTest, PrecisionAndTruncation )
{
    struct CASE
    {
        int         precision;
        OP          op;
        double      value;
        const char* text;
    };

    // The exact values guard against cutting a double too eagerly: 1.15 * 100 comes out as
    // 114.99999999999999, which a bare truncation would turn into 1.14. Trailing zeros are
    // dropped, so 2.0009 at precision 3 reads "2".
    const CASE cases[] = {
        // The integer SetValue never truncates; every other path does from precision 2 on.
        { 2, OP::SET_INT, 1239000, "1.239" },
        { 2, OP::CHANGE_INT, 1239000, "1.23" },
        { 2, OP::OPTIONS_INT, 1239000, "1.23" },
        { 2, OP::SET_DOUBLE, 1239000, "1.23" },
        { 2, OP::CHANGE_DOUBLE, -1239000, "-1.23" },
        { 2, OP::OPTIONS_DOUBLE, -1239000, "-1.23" },
        { 6, OP::SET_INT, 1234567, "1.234567" },
        // Precision 0 and 1, and negative ones, leave values alone.
        { 1, OP::SET_DOUBLE, 1239000, "1.239" },
        { 1, OP::CHANGE_INT, 1239000, "1.239" },
        { 0, OP::CHANGE_DOUBLE, 1239000, "1.239" },
        { -3, OP::SET_DOUBLE, 1239000, "1.239" },
        { 3, OP::SET_DOUBLE, 2000900, "2" },
        // 9 is stored as 6.
        { 9, OP::SET_DOUBLE, 1234567.891, "1.234567" },
        // Values whose decimal form is exact keep their last digit.
        { 2, OP::SET_DOUBLE, 1150000, "1.15" },
        { 2, OP::CHANGE_DOUBLE, 2290000, "2.29" },
        { 2, OP::OPTIONS_INT, -4350000, "-4.35" },
        { 3, OP::CHANGE_DOUBLE, 1005000, "1.005" },
    };

    for( const CASE& c : cases )
    {
        // The options lists exist on combo boxes alone, so those cases need the other binder.
        bool                         combo = c.op == OP::OPTIONS_INT || c.op == OP::OPTIONS_DOUBLE;
        std::unique_ptr<UNIT_BINDER> binder = combo ? comboBinder() : textBinder();
        binder->SetPrecision( c.precision );

        // The two controls are unrelated classes that share wxTextEntry; casting one branch gives
        // the conditional a common type.
        wxTextEntry* entry = combo ? static_cast<wxTextEntry*>( m_combo ) : m_text;
        EXPECT_EQ( formatThrough( *binder, m_combo, entry, c.op, c.value ), wxString( c.text ) )
                << opName( c.op ) << " precision " << c.precision << " value " << c.value;
    }
}


// GetValue reads the full typed number, while GetDoubleValue truncates to the precision. For
// example, "25 mils" is 0.635 mm: 635000 as an integer, but 630000 as a double at precision 2.
TEST_F( GuiUnitBinderTest, ReadingBackHonoursPrecision )
{
    struct CASE
    {
        int         precision;
        const char* typed;
        long long   value;
        double      doubleValue;
    };

    const CASE cases[] = {
        { 3, "2.0009", 2000900, 2000000.0 },
        { 2, "1.239", 1239000, 1230000.0 },
        { 2, "-1.239", -1239000, -1230000.0 },
        { 2, "1.15", 1150000, 1150000.0 },
        { 1, "1.239", 1239000, 1239000.0 },
        { 2, "25 mils", 635000, 630000.0 },
    };

    std::unique_ptr<UNIT_BINDER> binder = textBinder();

    for( const CASE& c : cases )
    {
        binder->SetPrecision( c.precision );
        // Written to the control directly, as typed text, so the binder does no formatting before
        // it reads.
        m_text->ChangeValue( c.typed );
        EXPECT_EQ( binder->GetValue(), c.value ) << c.typed;
        EXPECT_NEAR( binder->GetDoubleValue(), c.doubleValue, 1e-6 ) << c.typed;
    }

    // A value written and read back at precision 3.
    binder->SetPrecision( 3 );
    // 2.0009 mm is already cut to "2" when written, so the lost 900 units cannot come back.
    binder->SetDoubleValue( 2000900 );
    EXPECT_DOUBLE_EQ( binder->GetDoubleValue(), 2000000.0 );
}


// ShowZeroAsNegative adds a minus sign to a value of exactly zero. 4000 units are 0.004 mm, which
// precision 2 cuts to "0", but the value was not zero, so it gets no sign.
TEST_F( GuiUnitBinderTest, NegativeZero )
{
    struct CASE
    {
        bool        negativeZero;
        OP          op;
        double      value;
        const char* text;
    };

    const CASE cases[] = {
        { false, OP::SET_INT, 0, "0" },
        { true, OP::SET_INT, 0, "-0" },
        { true, OP::CHANGE_INT, 0, "-0" },
        { true, OP::OPTIONS_INT, 0, "-0" },
        { true, OP::SET_DOUBLE, 0.0, "-0" },
        // A negative zero is written as the units library writes it, without a second sign.
        { true, OP::SET_DOUBLE, -0.0, "-0" },
        { false, OP::SET_DOUBLE, -0.0, "-0" },
        { true, OP::SET_INT, 1000, "0.001" },
        // Only a zero before truncation counts.
        { true, OP::CHANGE_INT, 4000, "0" },
    };

    for( const CASE& c : cases )
    {
        bool                         combo = c.op == OP::OPTIONS_INT;
        std::unique_ptr<UNIT_BINDER> binder = combo ? comboBinder() : textBinder();
        // Precision 2 is the lowest that truncates, which the 4000 case needs.
        binder->SetPrecision( 2 );

        // The option is switched on for one binder; a new binder for each case keeps it from
        // leaking into the next.
        if( c.negativeZero )
            binder->ShowZeroAsNegative();

        wxTextEntry* entry = combo ? static_cast<wxTextEntry*>( m_combo ) : m_text;
        EXPECT_EQ( formatThrough( *binder, m_combo, entry, c.op, c.value ), wxString( c.text ) )
                << opName( c.op ) << " " << c.value << " negative zero " << c.negativeZero;
    }
}


// Follows one field through repeated focus changes: losing focus swaps the expression for its
// result, and regaining it brings the expression back for editing.
TEST_F( GuiUnitBinderTest, ExpressionRoundTrip )
{
    std::unique_ptr<UNIT_BINDER> binder = textBinder();
    binder->SetValue( 1 * MM );
    EXPECT_EQ( m_text->GetValue(), wxS( "1" ) );

    focus( m_text, true );
    m_text->ChangeValue( wxS( "10+5" ) );
    // Selects "+5", from position 2 to 4, so the restored selection can be told from a default
    // one.
    m_text->SetSelection( 2, 4 );

    // Read while editing: evaluated, the text left alone.
    EXPECT_EQ( binder->GetValue(), 15 * MM );
    EXPECT_EQ( m_text->GetValue(), wxS( "10+5" ) );

    focus( m_text, false );
    EXPECT_EQ( m_text->GetValue(), wxS( "15" ) );
    EXPECT_EQ( binder->GetValue(), 15 * MM );

    // Coming back shows the expression with the old selection.
    focus( m_text, true );
    EXPECT_EQ( m_text->GetValue(), wxS( "10+5" ) );
    long from = 0;
    long to = 0;
    m_text->GetSelection( &from, &to );
    EXPECT_EQ( from, 2 );
    EXPECT_EQ( to, 4 );

    // A value set by the program is not replaced by the old expression.
    focus( m_text, false );
    // Setting a value must drop the remembered "10+5"; otherwise the next focus would overwrite 7
    // with it.
    binder->SetValue( 7 * MM );
    focus( m_text, true );
    EXPECT_EQ( m_text->GetValue(), wxS( "7" ) );

    // An expression that does not evaluate stays as typed and is read as raw text.
    m_text->ChangeValue( wxS( "10+" ) );
    focus( m_text, false );
    EXPECT_EQ( m_text->GetValue(), wxS( "10+" ) );
    // Reading raw text takes the leading number, so "10+" gives 10 mm.
    EXPECT_EQ( binder->GetValue(), 10 * MM );

    // Units inside the expression are converted to the display units.
    focus( m_text, true );
    m_text->ChangeValue( wxS( "1in + 0.6mm" ) );
    focus( m_text, false );
    // 25.4 mm + 0.6 mm = 26 mm.
    EXPECT_EQ( m_text->GetValue(), wxS( "26" ) );
}


// With evaluation off, "2*3" is read as its leading number, 2, and leaving the field does not
// rewrite it.
TEST_F( GuiUnitBinderTest, NoEvaluationWhenNotAllowed )
{
    std::unique_ptr<UNIT_BINDER> binder = textBinder( false );

    focus( m_text, true );
    m_text->ChangeValue( wxS( "2*3" ) );
    EXPECT_EQ( binder->GetValue(), 2 * MM );
    focus( m_text, false );
    EXPECT_EQ( m_text->GetValue(), wxS( "2*3" ) );
}


// A failed check works in two stages: Validate returns false and selects the text at once, while
// the message and the return of the focus wait for the next event pass.
TEST_F( GuiUnitBinderTest, ValidateReportsOnTheNextPassAndRefocuses )
{
    struct CASE
    {
        // The value is in internal units, the limits in the units named beside them.
        long long   value;
        double      min;
        double      max;
        EDA_UNITS   units;
        const char* message; // empty: valid
    };

    // Both limits themselves pass, and one internal unit beyond either fails. In inches, 0.1 to 1
    // means 2.54 mm to 25.4 mm, so 2 mm is too small. The caption's colon is left out of the
    // message.
    const CASE cases[] = {
        { 1 * MM, 1, 10, EDA_UNITS::MM, "" },
        { 10 * MM, 1, 10, EDA_UNITS::MM, "" },
        { 1 * MM - 1, 1, 10, EDA_UNITS::MM, "Width must be at least 1 mm." },
        { 10 * MM + 1, 1, 10, EDA_UNITS::MM, "Width must be less than 10 mm." },
        // Limits in other units are reported in the display units.
        { 2 * MM, 0.1, 1, EDA_UNITS::INCH, "Width must be at least 2.54 mm." },
        { 2540000, 0.1, 1, EDA_UNITS::INCH, "" },
        { -5 * MM, -4, 4, EDA_UNITS::MM, "Width must be at least -4 mm." },
    };

    std::unique_ptr<UNIT_BINDER> binder = textBinder();
    // A second field to hold the focus, so that its return to m_text can be seen. The dialog owns
    // it.
    wxTextCtrl*                  elsewhere = new wxTextCtrl( m_dialog, wxID_ANY );

    for( const CASE& c : cases )
    {
        // New for each case, so the message counts start at zero.
        MODAL_CAPTURE capture;
        binder->SetValue( c.value );
        elsewhere->SetFocus();

        bool valid = binder->Validate( c.min, c.max, c.units );
        EXPECT_EQ( valid, c.message[0] == 0 ) << c.value;

        if( valid )
        {
            // Flushing here shows that a valid value has not queued a message either.
            flush();
            EXPECT_TRUE( capture.Messages().empty() );
            continue;
        }

        // Nothing is shown yet; the text is selected for retyping.
        EXPECT_TRUE( capture.Messages().empty() );
        EXPECT_TRUE( allSelected( m_text ) ) << c.value;

        flush();
        // Stops the test if no message came, since the next lines index the first one.
        ASSERT_EQ( capture.Messages().size(), 1u ) << c.value;
        EXPECT_EQ( capture.Messages()[0].message, wxString( c.message ) );
        EXPECT_EQ( capture.Messages()[0].parent, m_dialog );
        EXPECT_EQ( wxWindow::FindFocus(), m_text );

        // The message is shown once.
        flush();
        EXPECT_EQ( capture.Messages().size(), 1u );
    }
}


// The two placeholder texts stand for "no single value". They pass any check, are selected as a
// whole on click or focus so that typing replaces them, and survive focus and unit changes, with
// evaluation on or off.
TEST_F( GuiUnitBinderTest, IndeterminateTexts )
{
    for( const char* text : { "-- mixed values --", "-- leave unchanged --" } )
    {
        for( bool allowEval : { true, false } )
        {
            std::unique_ptr<UNIT_BINDER> binder = textBinder( allowEval );
            binder->ChangeValue( wxString( text ) );
            EXPECT_TRUE( binder->ShowsIndeterminateText() );

            MODAL_CAPTURE capture;
            EXPECT_TRUE( binder->Validate( 1, 2, EDA_UNITS::MM ) );
            flush();
            EXPECT_TRUE( capture.Messages().empty() );

            // Removes any selection left over, so the check below sees what the click itself did.
            // The same is done before the focus event.
            m_text->SetInsertionPoint( 0 );
            click( m_text );
            EXPECT_TRUE( allSelected( m_text ) ) << text;

            m_text->SetInsertionPoint( 0 );
            focus( m_text, true );
            EXPECT_TRUE( allSelected( m_text ) ) << text;

            // Leaving the field keeps the text.
            focus( m_text, false );
            EXPECT_EQ( m_text->GetValue(), wxString( text ) );

            m_frame->SwitchUserUnits( EDA_UNITS::INCH );
            EXPECT_EQ( m_text->GetValue(), wxString( text ) );
            // The frame outlives the binder, so the units are put back for the next round.
            m_frame->SwitchUserUnits( EDA_UNITS::MM );
        }
    }

    // An ordinary value is not selected on click.
    std::unique_ptr<UNIT_BINDER> binder = textBinder();
    binder->SetValue( 3 * MM );
    EXPECT_FALSE( binder->ShowsIndeterminateText() );
    m_text->SetInsertionPoint( 0 );
    click( m_text );
    EXPECT_FALSE( allSelected( m_text ) );
}


// A unit change converts the list items, the current value and the label together: 2540000 units
// show as 2.54 mm, 0.1 in and 100 mils.
TEST_F( GuiUnitBinderTest, UnitSwitchRewritesComboAndValue )
{
    std::unique_ptr<UNIT_BINDER> binder = comboBinder();
    const long long              options[] = { 1 * MM, 2540000, 3000 * MM };

    binder->SetOptionsList( options );
    binder->SetValue( 2540000 );
    EXPECT_EQ( comboItems(), ( std::vector<wxString>{ "1", "2.54", "3000" } ) );

    m_frame->SwitchUserUnits( EDA_UNITS::INCH );
    EXPECT_EQ( comboItems(), ( std::vector<wxString>{ "0.0393701", "0.1", "118.1102362" } ) );
    EXPECT_EQ( m_combo->GetValue(), wxS( "0.1" ) );
    EXPECT_EQ( m_units->GetLabel(), wxS( "in" ) );
    // The value survives the switch because "0.1" is now read as inches.
    EXPECT_EQ( binder->GetValue(), 2540000 );

    m_frame->SwitchUserUnits( EDA_UNITS::MILS );
    EXPECT_EQ( m_combo->GetValue(), wxS( "100" ) );
    EXPECT_EQ( m_units->GetLabel(), wxS( "mils" ) );

    // A combo showing mixed values keeps the text and still gets new items.
    binder->ChangeValue( wxS( "-- mixed values --" ) );
    // The items cannot be converted from the edit text here, as it holds no number, yet they must
    // still follow the units.
    m_frame->SwitchUserUnits( EDA_UNITS::MM );
    EXPECT_EQ( m_combo->GetValue(), wxS( "-- mixed values --" ) );
    EXPECT_EQ( comboItems().size(), 3u );
    EXPECT_EQ( comboItems()[1], wxS( "2.54" ) );
}


TEST_F( GuiUnitBinderTest, UnitSwitchKeepsValuesPast32Bits )
{
    struct CASE
    {
        long long   value;
        const char* inches;
    };

    // 2^31 internal units are 2.147 m here; a board outline can be longer.
    const CASE cases[] = {
        { 3000 * MM, "118.1102362" },
        { -3000 * MM, "-118.1102362" },
        { 2147483647LL + 1, "84.5466003" },
        { 25400 * MM, "1000" },
    };

    std::unique_ptr<UNIT_BINDER> binder = textBinder();

    for( const CASE& c : cases )
    {
        // The field starts in millimetres in each case, since the end of the previous one switches
        // back.
        binder->SetValue( c.value );
        m_frame->SwitchUserUnits( EDA_UNITS::INCH );
        EXPECT_EQ( m_text->GetValue(), wxString( c.inches ) ) << c.value;

        m_frame->SwitchUserUnits( EDA_UNITS::MM );
        // Inch text has seven decimals, so rounding can move a value by up to half of 0.0000001
        // in, about 1.3 units. A tolerance of 100 absorbs that, while a value wrapped at 32 bits
        // would be off by billions.
        EXPECT_NEAR( static_cast<double>( binder->GetValue() ), static_cast<double>( c.value ),
                     100.0 )
                << c.value;
    }
}


// Angles, percentages and plain numbers have no length to convert, so 90 must keep its text, label
// and value when the frame changes units.
TEST_F( GuiUnitBinderTest, NonLengthUnitsIgnoreUnitSwitches )
{
    struct CASE
    {
        EDA_UNITS   units;
        const char* label;
        const char* text;
    };

    // The degree sign is given as UTF-8 bytes, which is why the labels are decoded with FromUTF8
    // before comparing.
    const CASE cases[] = {
        { EDA_UNITS::UNSCALED, "", "90" },
        { EDA_UNITS::DEGREES, "\xC2\xB0", "90" },
        { EDA_UNITS::PERCENT, "%", "90" },
    };

    for( const CASE& c : cases )
    {
        std::unique_ptr<UNIT_BINDER> binder = textBinder();
        binder->SetUnits( c.units );
        binder->SetDoubleValue( 90.0 );
        EXPECT_EQ( m_units->GetLabel(), wxString::FromUTF8( c.label ) );

        m_frame->SwitchUserUnits( EDA_UNITS::INCH );
        EXPECT_EQ( m_text->GetValue(), wxString( c.text ) );
        EXPECT_EQ( m_units->GetLabel(), wxString::FromUTF8( c.label ) );
        EXPECT_DOUBLE_EQ( binder->GetDoubleValue(), 90.0 );
        m_frame->SwitchUserUnits( EDA_UNITS::MM );
    }

    std::unique_ptr<UNIT_BINDER> angle = textBinder();
    angle->SetUnits( EDA_UNITS::DEGREES );
    angle->SetPrecision( 2 );
    // Angles go through the same truncation as lengths: 45.678 at precision 2 is shown, and read
    // back, as 45.67.
    angle->SetAngleValue( EDA_ANGLE( 45.678 ) );
    EXPECT_EQ( m_text->GetValue(), wxS( "45.67" ) );
    EXPECT_DOUBLE_EQ( angle->GetAngleValue().AsDegrees(), 45.67 );
    angle->ChangeAngleValue( EDA_ANGLE( -30.0 ) );
    EXPECT_EQ( m_text->GetValue(), wxS( "-30" ) );
}


// Picking an item first leaves its raw text in the field; the binder reformats it in display units
// on the next event pass. "0.5 in" becomes "12.7" and "2.50" becomes "2.5".
TEST_F( GuiUnitBinderTest, ComboSelectionIsRewrittenLater )
{
    std::unique_ptr<UNIT_BINDER> binder = comboBinder();
    m_combo->Append( wxS( "2.50" ) );
    m_combo->Append( wxS( "0.5 in" ) );

    for( int item : { 0, 1 } )
    {
        // Selecting from code sends no event, so the one a user's choice would cause is built by
        // hand.
        m_combo->SetSelection( item );

        wxCommandEvent event( wxEVT_COMBOBOX, m_combo->GetId() );
        event.SetEventObject( m_combo );
        event.SetInt( item );
        m_combo->GetEventHandler()->ProcessEvent( event );

        // Before the flush the field must still hold the item exactly as listed.
        EXPECT_EQ( m_combo->GetValue(), m_combo->GetString( item ) );
        flush();
    }

    EXPECT_EQ( m_combo->GetValue(), wxS( "12.7" ) );
    m_combo->SetSelection( 0 );
    wxCommandEvent event( wxEVT_COMBOBOX, m_combo->GetId() );
    m_combo->GetEventHandler()->ProcessEvent( event );
    flush();
    EXPECT_EQ( m_combo->GetValue(), wxS( "2.5" ) );
}


// Calls that need a combo box are refused with an assertion on a plain text field, and the
// recorder catches these so the test can go on.
TEST_F( GuiUnitBinderTest, OptionsNeedAComboBox )
{
    std::unique_ptr<UNIT_BINDER> binder = textBinder();
    binder->SetValue( 4 * MM );

    ASSERT_RECORDER   recorder;
    const long long   ints[] = { 1 * MM };
    const double      doubles[] = { 2.0 * MM };

    binder->SetOptionsList( ints );
    binder->SetDoubleOptionsList( doubles );
    EXPECT_TRUE( recorder.Has( "SetOptionsList", "\"combo\"", "not a combo box" ) )
            << recorder.Describe();
    EXPECT_TRUE( recorder.Has( "SetDoubleOptionsList", "\"combo\"", "not a combo box" ) )
            << recorder.Describe();

    // A selection event reaching a binder without a combo box changes nothing, then or later.
    wxCommandEvent event( wxEVT_COMBOBOX, m_text->GetId() );
    m_text->GetEventHandler()->ProcessEvent( event );
    // Any rewrite queued by the event would run here and show up in the final text check.
    flush();
    EXPECT_TRUE( recorder.Has( "onComboBox", "\"combo\"", "not a combo box" ) )
            << recorder.Describe();
    // One assertion for each of the two list calls and one for the selection event.
    EXPECT_EQ( recorder.Count(), 3u );
    EXPECT_EQ( m_text->GetValue(), wxS( "4" ) );
}


TEST_F( GuiUnitBinderTest, ConstructionAndControls )
{
    int textEvents = 0;
    // Bound before the binder exists, so an event fired during construction would be counted.
    m_text->Bind( wxEVT_TEXT, [&]( wxCommandEvent& ) { ++textEvents; } );
    // The width is too small on purpose and must grow, while the height of 17 must be kept.
    m_text->SetMinSize( wxSize( 5, 17 ) );

    std::unique_ptr<UNIT_BINDER> binder = textBinder();

    // "0" without a text event, room for a long number, the labels filled in.
    EXPECT_EQ( m_text->GetValue(), wxS( "0" ) );
    EXPECT_EQ( textEvents, 0 );
    EXPECT_GE( m_text->GetMinSize().x, m_text->GetTextExtent( wxS( "XXX.XXXXXXXXXX" ) ).x );
    EXPECT_EQ( m_text->GetMinSize().y, 17 );
    EXPECT_EQ( m_units->GetLabel(), wxS( "mm" ) );
    // The dialog can find the binder from its control once the binder has been constructed.
    EXPECT_EQ( m_dialog->GetUnitBinder( m_text ), binder.get() );

    // The Set calls and ClearText send a text event; the Change calls stay silent, so the count
    // goes from 1 to 2 with two silent changes between.
    binder->SetValue( 2 * MM );
    EXPECT_EQ( textEvents, 1 );
    binder->ChangeValue( 3 * MM );
    binder->ChangeDoubleValue( 3.5 * MM );
    EXPECT_EQ( textEvents, 1 );
    binder->ClearText();
    EXPECT_EQ( textEvents, 2 );
    EXPECT_TRUE( binder->HasEmptyText() );

    binder->SetValueKind( EDA_DATA_TYPE::AREA );
    EXPECT_EQ( m_units->GetLabel(), wxString::FromUTF8( "mm\xC2\xB2" ) );
    // Areas scale by the square: 2 * MM * MM is 2000000000000 units, or 2 square millimetres.
    binder->SetValue( 2 * MM * MM );
    EXPECT_EQ( m_text->GetValue(), wxS( "2" ) );
    binder->SetValueKind( EDA_DATA_TYPE::DISTANCE );

    binder->SetLabel( wxS( "Height:" ) );
    EXPECT_EQ( m_caption->GetLabel(), wxS( "Height:" ) );

    binder->Enable( false );
    EXPECT_FALSE( m_caption->IsEnabled() );
    EXPECT_FALSE( m_text->IsEnabled() );
    EXPECT_FALSE( m_units->IsEnabled() );
    binder->Enable( true );
    EXPECT_TRUE( m_text->IsEnabled() );

    // Gives the field a known size, so the collapse to 0 by 0 can be seen.
    m_text->SetSize( 120, 30 );
    binder->Show( false, true );
    EXPECT_FALSE( m_text->IsShown() );
    EXPECT_FALSE( m_units->IsShown() );
    EXPECT_EQ( m_caption->GetSize(), wxSize( 0, 0 ) );
    EXPECT_EQ( m_text->GetSize(), wxSize( 0, 0 ) );

    // The size is set again before showing, which must leave it as it is instead of collapsing it
    // a second time.
    m_text->SetSize( 120, 30 );
    binder->Show( true, true );
    EXPECT_TRUE( m_caption->IsShown() );
    EXPECT_EQ( m_text->GetSize(), wxSize( 120, 30 ) );
}


// A static text shows and returns values but cannot be edited, so its 1.5 mm passes a check for 10
// to 20 mm. A binder with no value control reads 0 and also passes.
TEST_F( GuiUnitBinderTest, ReadOnlyAndMissingControls )
{
    wxStaticText* display = new wxStaticText( m_dialog, wxID_ANY, wxS( "x" ) );
    UNIT_BINDER   shown( m_frame, nullptr, display, nullptr );

    shown.SetValue( 1500000LL );
    EXPECT_EQ( display->GetLabel(), wxS( "1.5" ) );
    EXPECT_EQ( shown.GetValue(), 1500000 );
    EXPECT_FALSE( shown.ShowsIndeterminateText() );
    EXPECT_FALSE( shown.HasEmptyText() );
    EXPECT_TRUE( shown.Validate( 10, 20, EDA_UNITS::MM ) );

    UNIT_BINDER none( m_frame, nullptr, nullptr, m_units );
    none.SetValue( 5 * MM );
    EXPECT_EQ( none.GetValue(), 0 );
    EXPECT_DOUBLE_EQ( none.GetDoubleValue(), 0.0 );
    EXPECT_TRUE( none.Validate( 10, 20, EDA_UNITS::MM ) );
    // With a units label as its sole control, both calls have to cope with the missing caption and
    // field.
    none.Enable( false );
    none.Show( false );
}


// This binder gets its control after construction and has no units label, so it writes the unit
// into the text itself and reads it back from there.
TEST_F( GuiUnitBinderTest, PropertyEditorVariant )
{
    PROPERTY_EDITOR_UNIT_BINDER binder( m_frame );
    binder.SetControl( m_text );

    binder.SetDoubleValue( 5.0 * MM );
    EXPECT_EQ( m_text->GetValue(), wxS( "5 mm" ) );
    EXPECT_EQ( binder.GetValue(), 5 * MM );

    // Expressions work, and the result carries the unit.
    focus( m_text, true );
    m_text->ChangeValue( wxS( "2+3.5" ) );
    focus( m_text, false );
    EXPECT_EQ( m_text->GetValue(), wxS( "5.5 mm" ) );

    binder.SetUnits( EDA_UNITS::DEGREES );
    binder.SetDoubleValue( 90.0 );
    EXPECT_EQ( m_text->GetValue(), wxString::FromUTF8( "90\xC2\xB0" ) );
    binder.SetUnits( EDA_UNITS::PERCENT );
    // Text passed in gets the unit too, unless it is empty.
    binder.SetValue( wxS( "12" ) );
    EXPECT_EQ( m_text->GetValue(), wxS( "12%" ) );
    binder.SetValue( wxEmptyString );
    EXPECT_EQ( m_text->GetValue(), wxS( "" ) );

    // A failed check has nobody to report it.
    binder.SetUnits( EDA_UNITS::MM );
    // One internal unit is far below the 1 mm minimum, so the check must fail.
    binder.SetValue( 1LL );
    MODAL_CAPTURE capture;
    EXPECT_FALSE( binder.Validate( 1, 2, EDA_UNITS::MM ) );
    flush();
    EXPECT_TRUE( capture.Messages().empty() );

    // Hiding the editor detaches it.
    m_text->Hide();
    // The control still holds text, so reading 0 shows that the binder has let go of it.
    EXPECT_EQ( binder.GetValue(), 0 );
    m_text->Show();
    // Showing the field again does not attach it; these events just have to pass without trouble.
    focus( m_text, true );
    focus( m_text, false );
}
