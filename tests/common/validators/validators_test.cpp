/*
 * Checks text-entry validators at three levels: the error text computed from a plain value, the
 * filtering of typed characters, and the validation and transfer done by a validator attached to a
 * live control. Most tests walk a table of rows, with an empty expected message standing for an
 * accepted value. The later tests share a fixture that builds a new frame and text control for
 * each test and feeds synthetic key events through the control's handlers. The last two tests skip
 * that route and pass key-down events straight to HandleTextEntryKey, then look at the text, the
 * insertion point and whether the event was skipped.
 */
#include <memory>
#include <vector>

#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/textctrl.h>

#include <validators/validators.h>

#include <assert_recorder.h>
#include <modal_capture.h>


// The whole message is compared, so a change of wording or punctuation breaks a row; the text
// variable message, for instance, has no final period.
TEST( Validators, FieldErrorText )
{
    struct CASE
    {
        // Selects the rules and the noun in the message. Ids 5 and 0 show the fallback wording
        // "The field".
        int         field;
        const char* value;
        const char* message;
    };

    // Forbidden characters are named once each and only if present. "a\tb\nc\rd" holds tab, line
    // feed, carriage return in that order, yet the message lists carriage return, line feed, tab.
    // With two names, as in "R\t1 2", they are joined by "or" without a comma.
    const CASE cases[] = {
        // Reference designators: not empty, no blanks, no variables, must start with a letter.
        { 1, "", "The value of the field cannot be empty." },
        { 1, "R 1", "The reference designator cannot contain space character(s)." },
        { 1, "R\t1 2", "The reference designator cannot contain tab or space character(s)." },
        { 1, "R${N}", "The reference designator cannot contain text variable references" },
        { 1, "123", "References must start with a letter." },
        { 1, "?", "References must start with a letter." },
        { 1, "12?", "References must start with a letter." },
        { 1, "R1", "" },
        { 1, "U?", "" },
        { 1, "R1A", "" },
        // The excluded characters are checked before the variable reference.
        { 1, "R ${N}", "The reference designator cannot contain space character(s)." },

        // Sheet names refuse a slash; sheet file names may not be empty.
        { 7, "", "A sheet must have a name." },
        { 7, "a/b", "The sheet name cannot contain '/' character(s)." },
        { 7, "a\t/b", "The sheet name cannot contain tab or '/' character(s)." },
        { 7, "power supply", "" },
        { 8, "", "A sheet must have a file specified." },
        { 8, "x\n.sch", "The sheet filename cannot contain line feed character(s)." },
        { 8, "sub/x.sch", "" },

        // Three or more names get a serial comma; the order is the exclude order, not the text's.
        { 2, "a\tb\nc\rd", "The value field cannot contain carriage return, line feed, or tab character(s)." },
        { 2, "", "" },
        { 2, "${VALUE} 10k", "" },
        { 3, "fp\n", "The footprint field cannot contain line feed character(s)." },
        { 4, "http://x\r", "The datasheet field cannot contain carriage return character(s)." },
        { 4, "", "" },

        // Any other id is a plain field.
        { 5, "a\tb", "The field cannot contain tab character(s)." },
        { 99, "", "" },
        { -1, "a b/c", "" },
        { 0, "\r\n", "The field cannot contain carriage return or line feed character(s)." },
    };

    // EXPECT lets the loop go on after a mismatch, so one run reports every bad row; the streamed
    // field and value identify it.
    for( const CASE& c : cases )
    {
        wxString value = wxString::FromUTF8( c.value );
        EXPECT_EQ( FieldErrorText( c.field, value ), wxString::FromUTF8( c.message ) )
                << "field " << c.field << " value \"" << c.value << "\"";
    }
}


// IsValid returns the error message itself, and an empty string means the name is accepted.
TEST( Validators, SignalNames )
{
    struct CASE
    {
        bool        spacesAllowed;
        const char* name;
        const char* message;
    };

    // This message also covers tabs: "A\tB" gets it when spaces are not allowed.
    const char* spaces = "Signal names cannot contain spaces";
    const char* breaks = "Signal names cannot contain CR or LF characters";

    // Line breaks are refused under both settings and win over blanks: "A B\r" has both faults and
    // reports the break. An empty name passes even the strict validator.
    const CASE cases[] = {
        { true, "VCC", "" },       { true, "DATA BUS", "" },     { true, "A\tB", "" },
        { false, "VCC", "" },      { false, "DATA BUS", spaces }, { false, "A\tB", spaces },
        { true, "A\nB", breaks },  { false, "A\nB", breaks },     { true, "A\rB", breaks },
        { false, "A B\r", breaks }, { false, "", "" },
    };

    for( const CASE& c : cases )
    {
        // The setting is given to the constructor, so each row builds its own validator.
        NETNAME_VALIDATOR validator( c.spacesAllowed );
        EXPECT_EQ( validator.IsValid( c.name ), wxString( c.message ) )
                << "spaces " << c.spacesAllowed << " name \"" << c.name << "\"";
    }

    // The default allows blanks; copies keep the setting.
    NETNAME_VALIDATOR byDefault;
    EXPECT_EQ( byDefault.IsValid( "A B" ), wxString() );

    // Clone() returns a base class pointer to a new object that the caller owns, hence the cast
    // and the unique_ptr.
    NETNAME_VALIDATOR                  strict( false );
    std::unique_ptr<NETNAME_VALIDATOR> clone( static_cast<NETNAME_VALIDATOR*>( strict.Clone() ) );
    EXPECT_EQ( clone->IsValid( "A B" ), wxString( spaces ) );
}


namespace
{
/// A shown frame holding one text control.
class GuiValidatorsTest : public ::testing::Test
{
protected:
    // The frame is shown because a later test checks which control has the keyboard focus.
    void SetUp() override
    {
        m_frame = new wxFrame( nullptr, wxID_ANY, wxS( "validators" ) );
        m_text = new wxTextCtrl( m_frame, wxID_ANY );
        m_frame->Show();
    }

    // Deleting the frame also deletes its child windows, so m_text must not be deleted separately.
    void TearDown() override { delete m_frame; }

    /// Sends a character as typed; when no handler takes it, inserts it as the native control
    /// would. Returns whether the character reached the control.
    bool type( int aKey )
    {
        // The character is stored both as key code and as Unicode value, so a handler sees the
        // same key whichever it reads.
        wxKeyEvent event( wxEVT_CHAR );
        event.m_keyCode = aKey;
        event.m_uniChar = aKey;
        event.SetEventObject( m_text );
        event.SetId( m_text->GetId() );

        // A window offers an event to its validator before its own handlers. ProcessEvent returns
        // true when a handler took the event without skipping it, which here means the key was
        // refused or dealt with by the validator.
        if( m_text->GetEventHandler()->ProcessEvent( event ) )
            return false;

        // Covers codes 32 to 126. Backspace, tab, delete and the navigation keys lie outside it,
        // so they count as having reached the control but change no text.
        if( aKey >= WXK_SPACE && aKey < WXK_DELETE )
        {
            m_text->MarkDirty();
            m_text->WriteText( wxString( wxUniChar( aKey ) ) );
        }

        return true;
    }

    // Drops the result of each key; callers compare the final text instead.
    void typeText( const char* aText )
    {
        for( const char* p = aText; *p; ++p )
            type( *p );
    }

    wxFrame*    m_frame = nullptr;
    // Owned by m_frame.
    wxTextCtrl* m_text = nullptr;
};
} // namespace


// type() inserts the key exactly as given, so capitals in the result for lower case input must
// come from the validator. In "12ab" both digits are refused because nothing precedes them, then a
// and b arrive as "AB". An underscore is enough to allow a digit after it, as "_1" shows.
TEST_F( GuiValidatorsTest, EnvironmentVariableNames )
{
    struct CASE
    {
        const char* typed;
        const char* result;
    };

    // The control holds a clone of the validator, so these also show that a copy filters keys.
    const CASE cases[] = {
        { "1", "" },          { "path1", "PATH1" }, { "PATH1", "PATH1" }, { "a b", "AB" },
        { "a-b", "AB" },      { "_1", "_1" },       { "x_y_2", "X_Y_2" }, { "12ab", "AB" },
        { "Mixed_Case", "MIXED_CASE" },              { "a.b$c", "ABC" },
    };

    for( const CASE& c : cases )
    {
        // SetValidator stores a clone and drops the previous one, so a temporary is fine here. The
        // text is then emptied because the digit rule depends on what is already in the control.
        m_text->SetValidator( ENV_VAR_NAME_VALIDATOR() );
        m_text->ChangeValue( wxEmptyString );
        typeText( c.typed );
        EXPECT_EQ( m_text->GetValue(), wxString( c.result ) ) << "typed \"" << c.typed << "\"";
    }
}


TEST_F( GuiValidatorsTest, EnvironmentVariableDigitNeedsALetterBefore )
{
    m_text->SetValidator( ENV_VAR_NAME_VALIDATOR() );
    m_text->ChangeValue( wxS( "AB" ) );

    m_text->SetInsertionPoint( 0 );
    EXPECT_FALSE( type( '1' ) );

    // A selection that starts at 0 would put the digit first.
    m_text->SetSelection( 0, 2 );
    // Typing replaces the selection, so the 7 would land at position 0 although the control is not
    // empty.
    EXPECT_FALSE( type( '7' ) );

    // With the caret between A and B the digit has a letter before it, and "AB" becomes "A1B".
    m_text->SetInsertionPoint( 1 );
    EXPECT_TRUE( type( '1' ) );
    EXPECT_EQ( m_text->GetValue(), wxS( "A1B" ) );

    // Navigation and editing keys pass untouched.
    for( int key : { WXK_BACK, WXK_TAB, WXK_DELETE, WXK_LEFT, WXK_HOME, WXK_F2 } )
        EXPECT_TRUE( type( key ) ) << "key " << key;
}


// Only the return value of type() is checked; accepted characters pile up in the control from row
// to row without affecting the outcome.
TEST_F( GuiValidatorsTest, ExcludedCharactersAreRefusedWhenTyped )
{
    struct CASE
    {
        const char* name;
        wxValidator* validator;
        // May be empty, as for the value field, in which case the loop over refused characters
        // does not run.
        const char* refused;
        const char* accepted;
    };

    // The toolkit's filter lets control characters (tab, line breaks) through as keys; they are
    // caught when the value is validated.
    FOOTPRINT_NAME_VALIDATOR footprint;
    FIELD_VALIDATOR          reference( 1 );
    FIELD_VALIDATOR          sheetName( 7 );
    FIELD_VALIDATOR          value( 2 );

    const CASE cases[] = {
        { "footprint name", &footprint, "%$<>\"\\/:", "aZ09_-. ()" },
        { "reference", &reference, " ", "R1?" },
        { "sheet name", &sheetName, "/", "a b:" },
        { "value", &value, "", "10k / 5% $" },
    };

    for( const CASE& c : cases )
    {
        m_text->SetValidator( *c.validator );

        for( const char* p = c.refused; *p; ++p )
            EXPECT_FALSE( type( *p ) ) << c.name << " took '" << *p << "'";

        for( const char* p = c.accepted; *p; ++p )
            EXPECT_TRUE( type( *p ) ) << c.name << " refused '" << *p << "'";
    }
}


// The validators live outside the table, which holds plain pointers to them, so they must be
// declared before it and outlive the loop.
TEST_F( GuiValidatorsTest, ValidateReportsOnTheFieldAndKeepsTheDialogOpen )
{
    struct CASE
    {
        wxValidator* validator;
        const char*  text;
        bool         valid;
        const char*  message;
        const char*  caption;
    };

    NETNAME_VALIDATOR strictNet( false );
    NETNAME_VALIDATOR net;
    FIELD_VALIDATOR   sheet( 7 );
    FIELD_VALIDATOR   reference( 1 );

    const CASE cases[] = {
        { &strictNet, "A B", false, "Signal names cannot contain spaces", "Invalid signal name" },
        { &net, "A B", true, "", "" },
        { &net, "A\nB", false, "Signal names cannot contain CR or LF characters", "Invalid signal name" },
        { &sheet, "a/b", false, "The sheet name cannot contain '/' character(s).", "Field Validation Error" },
        { &sheet, "", false, "A sheet must have a name.", "Field Validation Error" },
        { &reference, "R1", true, "", "" },
    };

    // Takes the focus before each validation. Without it, the focus check at the end of the loop
    // could pass merely because m_text already had the focus.
    wxTextCtrl* other = new wxTextCtrl( m_frame, wxID_ANY );

    for( const CASE& c : cases )
    {
        m_text->SetValidator( *c.validator );
        m_text->ChangeValue( wxString::FromUTF8( c.text ) );
        other->SetFocus();

        // Created for each row, so the count of one message below refers to that row alone.
        MODAL_CAPTURE capture;
        // Validates through the clone attached to m_text; the object in the table has not been
        // given a window.
        EXPECT_EQ( m_text->GetValidator()->Validate( m_frame ), c.valid ) << c.text;

        if( c.valid )
        {
            EXPECT_TRUE( capture.Messages().empty() );
            continue;
        }

        // ASSERT rather than EXPECT, since the next line reads the first message and must not run
        // on an empty list.
        ASSERT_EQ( capture.Messages().size(), 1u ) << c.text;
        const CAPTURED_MESSAGE& shown = capture.Messages()[0];
        EXPECT_EQ( shown.message, wxString( c.message ) );
        EXPECT_EQ( shown.caption, wxString( c.caption ) );
        // Masks the style first, so further flags in the message box do not fail the test.
        EXPECT_EQ( shown.style & ( wxOK | wxICON_EXCLAMATION ), wxOK | wxICON_EXCLAMATION );
        EXPECT_EQ( shown.parent, m_frame );
        EXPECT_EQ( wxWindow::FindFocus(), m_text ) << c.text;
    }
}


// The text "bad name " contains blanks, which both validators refuse, so a true result can only be
// due to the control being disabled.
TEST_F( GuiValidatorsTest, ValidateSkipsDisabledFieldsAndFailsWithoutTextEntry )
{
    MODAL_CAPTURE capture;

    for( bool net : { true, false } )
    {
        std::unique_ptr<wxValidator> validator;

        if( net )
            validator = std::make_unique<NETNAME_VALIDATOR>( false );
        else
            validator = std::make_unique<FIELD_VALIDATOR>( 1 );

        m_text->SetValidator( *validator );
        m_text->ChangeValue( wxS( "bad name " ) );
        m_text->Disable();
        EXPECT_TRUE( m_text->GetValidator()->Validate( m_frame ) );
        // Enabled again so that the second round starts from the same state.
        m_text->Enable();

        // Not a text entry: fails without a message or an assertion.
        wxPanel* panel = new wxPanel( m_frame );
        panel->SetValidator( *validator );
        EXPECT_FALSE( panel->GetValidator()->Validate( m_frame ) );
        panel->Destroy();

        // Here the original object is used, not a clone, to cover a validator with no window at
        // all.
        validator->SetWindow( nullptr );
        EXPECT_FALSE( validator->Validate( m_frame ) );
    }

    // One capture spans both rounds, so this covers the disabled control, the panel and the
    // missing window together.
    EXPECT_TRUE( capture.Messages().empty() );
}


TEST_F( GuiValidatorsTest, TransferWithoutEvents )
{
    wxString value = wxS( "SOIC-8" );
    int      textEvents = 0;

    // The validator keeps the address of value, and so does its clone; that is why assigning
    // "DIP-8" further down reaches the control without setting a new validator.
    m_text->SetValidator( FOOTPRINT_NAME_VALIDATOR( &value ) );
    m_text->Bind( wxEVT_TEXT, [&]( wxCommandEvent& ) { ++textEvents; } );

    ValidatorTransferToWindowWithoutEvents( *m_text->GetValidator() );
    EXPECT_EQ( m_text->GetValue(), wxS( "SOIC-8" ) );
    EXPECT_EQ( textEvents, 0 );

    // The plain transfer of the same validator does emit.
    value = wxS( "DIP-8" );
    m_text->GetValidator()->TransferToWindow();
    EXPECT_EQ( m_text->GetValue(), wxS( "DIP-8" ) );
    // Checks for at least one event, leaving the exact number open.
    EXPECT_GT( textEvents, 0 );

    // Events flow again after the blocked transfer.
    textEvents = 0;
    m_text->SetValue( wxS( "x" ) );
    EXPECT_GT( textEvents, 0 );

    // Must exist before the call below, which is expected to raise an assertion because the
    // detached validator has no window.
    ASSERT_RECORDER          recorder;
    FOOTPRINT_NAME_VALIDATOR detached( &value );
    ValidatorTransferToWindowWithoutEvents( detached );
    EXPECT_TRUE( recorder.Has( "ValidatorTransferToWindowWithoutEvents", "",
                               "Transferring validator data without a control" ) )
            << recorder.Describe();
}


TEST_F( GuiValidatorsTest, TextEntryKeys )
{
    struct CASE
    {
        const char* text;
        // Equal from and to values mean a caret without a selection.
        long        from;
        long        to;
        int         key;
        int         modifiers;
        int         id;
        const char* result;
        long        insertion; // -1: not checked
        // True when the key is left for other handlers. Backspace at the start or delete at the
        // end changes nothing but still counts as handled.
        bool        skipped;
    };

    const int none = wxMOD_NONE;
    const int ctrl = wxMOD_CONTROL;

    // Backspace at 3 in "hello" removes the character at index 2, giving "helo" with the caret at
    // 2. With 1 to 3 selected, only "el" goes, leaving "hlo" and the caret at 1.
    const CASE cases[] = {
        { "hello", 5, 5, WXK_BACK, none, 0, "hell", 4, false },
        { "hello", 3, 3, WXK_BACK, none, 0, "helo", 2, false },
        { "hello", 0, 0, WXK_BACK, none, 0, "hello", 0, false },
        { "hello", 1, 3, WXK_BACK, none, 0, "hlo", 1, false },
        { "hello", 2, 2, WXK_DELETE, none, 0, "helo", 2, false },
        { "hello", 5, 5, WXK_DELETE, none, 0, "hello", 5, false },
        { "hello", 1, 4, WXK_DELETE, none, 0, "ho", 1, false },
        { "", 0, 0, WXK_DELETE, none, 0, "", 0, false },
        // Backspace and delete work with any modifiers.
        { "hello", 5, 5, WXK_BACK, ctrl | wxMOD_ALT, 0, "hell", 4, false },
        { "hello", 0, 0, WXK_DELETE, wxMOD_SHIFT, 0, "ello", 0, false },
        // Letters with other modifiers than Ctrl alone are left for others.
        { "hello", 2, 2, 'A', ctrl | wxMOD_SHIFT, 0, "hello", 2, true },
        { "hello", 2, 2, 'A', none, 0, "hello", 2, true },
        { "hello", 1, 3, 'X', ctrl | wxMOD_ALT, 0, "hello", -1, true },
        { "hello", 1, 3, 'V', ctrl | wxMOD_META, 0, "hello", -1, true },
        { "hello", 0, 2, 'X', ctrl, 0, "llo", 0, false },
        // Unknown keys, whatever menu id the event carries.
        { "hello", 2, 2, 0, none, 0, "hello", 2, true },
        { "hello", 2, 2, -1, ctrl, 6101, "hello", 2, true },
        { "hello", 2, 2, 99999, none, wxID_EXIT, "hello", 2, true },
        { "hello", 2, 2, WXK_F1, ctrl, 52913, "hello", 2, true },
        { "hello", 2, 2, 'Q', ctrl, wxID_ANY, "hello", 2, true },
        { "hello", 2, 2, WXK_NUMPAD_DELETE, none, 0, "hello", 2, true },
    };

    for( const CASE& c : cases )
    {
        m_text->ChangeValue( c.text );
        m_text->SetSelection( c.from, c.to );

        wxKeyEvent event( wxEVT_KEY_DOWN );
        event.m_keyCode = c.key;
        event.SetControlDown( c.modifiers & wxMOD_CONTROL );
        event.SetShiftDown( c.modifiers & wxMOD_SHIFT );
        event.SetAltDown( c.modifiers & wxMOD_ALT );
        event.SetMetaDown( c.modifiers & wxMOD_META );
        // The rows with an unknown key carry varied ids to show that the id does not make the key
        // handled.
        event.SetId( c.id );
        // Starts from a known unskipped state, so a skipped event afterwards is the work of the
        // call below.
        event.Skip( false );

        HandleTextEntryKey( m_text, event );

        EXPECT_EQ( m_text->GetValue(), wxString( c.result ) ) << c.text << " key " << c.key;
        if( c.insertion >= 0 )
        {
            EXPECT_EQ( m_text->GetInsertionPoint(), c.insertion ) << c.text << " key " << c.key;
        }

        EXPECT_EQ( event.GetSkipped(), c.skipped ) << c.text << " key " << c.key;
    }

    // Without a control there is nothing to edit, so even backspace must be passed on.
    wxKeyEvent nowhere( wxEVT_KEY_DOWN );
    nowhere.m_keyCode = WXK_BACK;
    HandleTextEntryKey( nullptr, nowhere );
    EXPECT_TRUE( nowhere.GetSkipped() );
}


TEST_F( GuiValidatorsTest, TextEntryClipboardKeys )
{
    // Sends a key with Ctrl alone and returns whether it was skipped, so false means it was
    // handled.
    auto press = [&]( int aKey )
    {
        wxKeyEvent event( wxEVT_KEY_DOWN );
        event.m_keyCode = aKey;
        event.SetControlDown( true );
        HandleTextEntryKey( m_text, event );
        return event.GetSkipped();
    };

    m_text->ChangeValue( wxS( "copy me" ) );
    EXPECT_FALSE( press( 'A' ) );

    long from = 0;
    long to = 0;
    m_text->GetSelection( &from, &to );
    EXPECT_EQ( from, 0 );
    EXPECT_EQ( to, 7 );

    // Copies "copy" and pastes it at the end, turning "copy me" into "copy mecopy". The caret is
    // moved first because a paste would otherwise replace the selection.
    m_text->SetSelection( 0, 4 );
    EXPECT_FALSE( press( 'C' ) );
    m_text->SetInsertionPointEnd();
    EXPECT_FALSE( press( 'V' ) );
    EXPECT_EQ( m_text->GetValue(), wxS( "copy mecopy" ) );

    // Cuts " me", leaving "copycopy", and pastes it at the front. The leading blank in the result
    // shows that the cut replaced the clipboard content from the earlier copy.
    m_text->SetSelection( 4, 7 );
    EXPECT_FALSE( press( 'X' ) );
    m_text->SetInsertionPoint( 0 );
    EXPECT_FALSE( press( 'V' ) );
    EXPECT_EQ( m_text->GetValue(), wxS( " mecopycopy" ) );
}
