/*
 * Checks what is typed into text entries for variable, footprint, net and field names, and adds
 * two helpers that act on a text entry directly. Unwanted characters are refused while typing, by
 * a key handler or by the exclude list of wxTextValidator. Whole values are judged by functions
 * that return an error text, where an empty text means valid, and the Validate() methods turn that
 * text into a message box. The FIELD_VALIDATOR constructor holds the character rules, and
 * FieldErrorText() builds a validator to read them back, so a rule changed in the constructor
 * reaches both.
 */
#include <validators/validators.h>

#include <wx/event.h>
#include <wx/eventfilter.h>
#include <wx/msgdlg.h>
#include <wx/textctrl.h>
#include <wx/textentry.h>
#include <wx/translation.h>
#include <wx/utils.h>

#include <refdes_utils.h>


namespace
{
// Compares code values and does not ask the locale, so accented letters do not count as letters
// here.
bool isAsciiLower( int aKey )
{
    return aKey >= 'a' && aKey <= 'z';
}


bool isAsciiUpper( int aKey )
{
    return aKey >= 'A' && aKey <= 'Z';
}


/// The validator's window as a text entry, or null; unlike the toolkit's own lookup it does not
/// complain about other windows.
wxTextEntry* textEntryOf( wxWindow* aWindow )
{
    // A dynamic_cast of a null window gives null, so callers need only one test for "no window"
    // and "not a text entry".
    return dynamic_cast<wxTextEntry*>( aWindow );
}
} // namespace


ENV_VAR_NAME_VALIDATOR::ENV_VAR_NAME_VALIDATOR( wxString* aValue ) :
        wxTextValidator( wxFILTER_NONE )
{
    // Handlers bound at run time are tried before those of the base class's event table, so this
    // filter sees a key first and the base sees it only after Skip().
    Bind( wxEVT_CHAR, &ENV_VAR_NAME_VALIDATOR::OnChar, this );
}


ENV_VAR_NAME_VALIDATOR::ENV_VAR_NAME_VALIDATOR( const ENV_VAR_NAME_VALIDATOR& aValidator ) :
        wxTextValidator( wxFILTER_NONE )
{
    // Copies the window pointer alone. Event bindings do not travel with a copy, so the next line
    // has to bind the handler again for the new object.
    wxValidator::Copy( aValidator );
    Bind( wxEVT_CHAR, &ENV_VAR_NAME_VALIDATOR::OnChar, this );
}


ENV_VAR_NAME_VALIDATOR::~ENV_VAR_NAME_VALIDATOR()
{
    Unbind( wxEVT_CHAR, &ENV_VAR_NAME_VALIDATOR::OnChar, this );
}


// Decides on one key before the character reaches the control: Skip() lets it through, while
// returning without Skip() swallows it, with a bell as the only feedback.
void ENV_VAR_NAME_VALIDATOR::OnChar( wxKeyEvent& aEvent )
{
    if( !m_validatorWindow )
    {
        aEvent.Skip();
        return;
    }

    int key = aEvent.GetKeyCode();

    // Control keys, delete and the toolkit's special keys pass.
    if( key < WXK_SPACE || key == WXK_DELETE || key >= WXK_START || key == '_' )
    {
        aEvent.Skip();
        return;
    }

    if( key >= '0' && key <= '9' )
    {
        // The digit lands at the start of the selection, which it replaces, or at the caret when
        // nothing is selected. With "AB" fully selected the start is 0 and the digit is refused;
        // with the caret after "A" it is 1 and the digit passes. Without a text entry the position
        // stays 0, so the digit is refused.
        wxTextEntry* entry = textEntryOf( m_validatorWindow );
        long         from = 0;
        long         to = 0;

        if( entry )
        {
            entry->GetSelection( &from, &to );

            if( from == to )
                from = entry->GetInsertionPoint();
        }

        // A name cannot start with a digit.
        if( from > 0 )
            aEvent.Skip();
        else
            wxBell();

        return;
    }

    if( !isAsciiLower( key ) && !isAsciiUpper( key ) )
    {
        wxBell();
        return;
    }

    aEvent.Skip();

    // The character is not in the control yet, so it cannot be converted here. A text handler is
    // connected instead and does the conversion once the control has taken the letter.
    if( isAsciiLower( key ) )
    {
        if( wxTextCtrl* textCtrl = dynamic_cast<wxTextCtrl*>( m_validatorWindow ) )
        {
            textCtrl->Connect( textCtrl->GetId(), wxEVT_TEXT,
                               wxCommandEventHandler( ENV_VAR_NAME_VALIDATOR::OnTextChanged ),
                               nullptr, this );
        }
    }
}


void ENV_VAR_NAME_VALIDATOR::OnTextChanged( wxCommandEvent& aEvent )
{
    wxTextCtrl* textCtrl = dynamic_cast<wxTextCtrl*>( m_validatorWindow );

    // Text set by the program leaves the control unmodified, so only an edit by the user goes on
    // to the conversion.
    if( !textCtrl || !textCtrl->IsModified() )
        return;

    // Replacing the whole text moves the caret, so its position is saved first and put back
    // afterwards. ChangeValue() emits no text event, which keeps this handler from calling itself.
    long insertionPoint = textCtrl->GetInsertionPoint();
    textCtrl->ChangeValue( textCtrl->GetValue().Upper() );
    textCtrl->SetInsertionPoint( insertionPoint );

    // The handler serves one edit only; the next lower-case letter connects it again in OnChar().
    textCtrl->Disconnect( textCtrl->GetId(), wxEVT_TEXT,
                          wxCommandEventHandler( ENV_VAR_NAME_VALIDATOR::OnTextChanged ), nullptr,
                          this );
    aEvent.Skip();
}


FOOTPRINT_NAME_VALIDATOR::FOOTPRINT_NAME_VALIDATOR( wxString* aValue ) :
        wxTextValidator( wxFILTER_EXCLUDE_CHAR_LIST, aValue )
{
    // The whole rule sits in the base class's exclude list, so a copy made by the base class keeps
    // it without any code here.
    SetCharExcludes( wxS( "%$<>\t\n\r\"\\/:" ) );
}


NETNAME_VALIDATOR::NETNAME_VALIDATOR() :
        NETNAME_VALIDATOR( true )
{
}


NETNAME_VALIDATOR::NETNAME_VALIDATOR( bool aAllowSpaces ) :
        wxTextValidator( wxFILTER_NONE ),
        m_spacesAllowed( aAllowSpaces )
{
}


// A window stores a clone of the validator it is given, so the flag has to be copied or the
// attached validator would lose the rule about blanks.
NETNAME_VALIDATOR::NETNAME_VALIDATOR( const NETNAME_VALIDATOR& aValidator ) :
        wxTextValidator( aValidator ),
        m_spacesAllowed( aValidator.m_spacesAllowed )
{
}


// Line breaks are tested first and refused whatever the flag says; the flag governs spaces and
// tabs alone.
wxString NETNAME_VALIDATOR::IsValid( const wxString& aText ) const
{
    if( aText.Contains( wxS( "\r" ) ) || aText.Contains( wxS( "\n" ) ) )
        return _( "Signal names cannot contain CR or LF characters" );

    if( !m_spacesAllowed && ( aText.Contains( wxS( " " ) ) || aText.Contains( wxS( "\t" ) ) ) )
        return _( "Signal names cannot contain spaces" );

    return wxEmptyString;
}


bool NETNAME_VALIDATOR::Validate( wxWindow* aParent )
{
    // A disabled control cannot be corrected by the user, so its content must not block the
    // dialog.
    if( m_validatorWindow && !m_validatorWindow->IsEnabled() )
        return true;

    wxTextEntry* entry = textEntryOf( m_validatorWindow );

    if( !entry )
        return false;

    wxString message = IsValid( entry->GetValue() );

    if( message.IsEmpty() )
        return true;

    m_validatorWindow->SetFocus();
    wxMessageBox( message, _( "Invalid signal name" ), wxOK | wxICON_EXCLAMATION, aParent );
    return false;
}


FIELD_VALIDATOR::FIELD_VALIDATOR( int aFieldId, wxString* aValue ) :
        wxTextValidator( wxFILTER_EXCLUDE_CHAR_LIST, aValue ),
        m_fieldKind( aFieldId )
{
    // Every field refuses line breaks and tabs; the order is the order the message names them.
    wxString excludes = wxS( "\r\n\t" );

    switch( aFieldId )
    {
    // The wxFILTER_EMPTY style marks a field that must have a value. It is added to the existing
    // style, because replacing the style would drop the exclude-list filter.
    case REFERENCE:
        excludes += wxS( " " );
        SetStyle( GetStyle() | wxFILTER_EMPTY );
        break;

    case SHEET_NAME:
        excludes += wxS( "/" );
        SetStyle( GetStyle() | wxFILTER_EMPTY );
        break;

    case SHEET_FILENAME:
        SetStyle( GetStyle() | wxFILTER_EMPTY );
        break;

    default:
        break;
    }

    SetCharExcludes( excludes );
}


FIELD_VALIDATOR::FIELD_VALIDATOR( const FIELD_VALIDATOR& aValidator ) :
        wxTextValidator( aValidator ),
        m_fieldKind( aValidator.m_fieldKind )
{
}


bool FIELD_VALIDATOR::Validate( wxWindow* aParent )
{
    if( m_validatorWindow && !m_validatorWindow->IsEnabled() )
        return true;

    wxTextEntry* entry = textEntryOf( m_validatorWindow );

    if( !entry )
        return false;

    return CheckFieldValue( entry->GetValue(), aParent );
}


// Also usable on a validator that is attached to no window: the value comes from the caller, and
// the focus is moved only if there is a window.
bool FIELD_VALIDATOR::CheckFieldValue( const wxString& aValue, wxWindow* aParent )
{
    wxString message = FieldErrorText( m_fieldKind, aValue );

    if( message.IsEmpty() )
        return true;

    if( m_validatorWindow )
        m_validatorWindow->SetFocus();

    wxMessageBox( message, _( "Field Validation Error" ), wxOK | wxICON_EXCLAMATION, aParent );
    return false;
}


// Tests in a fixed order and reports the first kind of failure: empty value, refused characters,
// then the extra rules of the reference field. Nothing is shown to the user here.
wxString FieldErrorText( int aFieldId, const wxString& aValue )
{
    FIELD_VALIDATOR validator( aFieldId );

    if( ( validator.GetStyle() & wxFILTER_EMPTY ) && aValue.IsEmpty() )
    {
        switch( aFieldId )
        {
        case FIELD_VALIDATOR::SHEET_NAME: return _( "A sheet must have a name." );
        case FIELD_VALIDATOR::SHEET_FILENAME: return _( "A sheet must have a file specified." );
        default: return _( "The value of the field cannot be empty." );
        }
    }

    wxArrayString found;

    // Walks the refused characters rather than the value, so each one is named once however often
    // it occurs, and in the order of the exclude list. A reference of "R 1 2" yields just "space".
    for( wxUniChar c : validator.GetCharExcludes() )
    {
        if( aValue.Find( c ) == wxNOT_FOUND )
            continue;

        if( c == '\r' )
            found.Add( _( "carriage return" ) );
        else if( c == '\n' )
            found.Add( _( "line feed" ) );
        else if( c == '\t' )
            found.Add( _( "tab" ) );
        else if( c == ' ' )
            found.Add( _( "space" ) );
        else
            found.Add( wxString( wxS( "'" ) ) + c + wxS( "'" ) );
    }

    if( !found.IsEmpty() )
    {
        wxString names;

        // Joins the names as a sentence would: "tab", "tab or space", or "line feed, tab, or
        // space". The loop stops one short of the end because the last name gets its own joining
        // word.
        if( found.size() == 1 )
        {
            names = found[0];
        }
        else if( found.size() == 2 )
        {
            names = found[0] + _( " or " ) + found[1];
        }
        else
        {
            for( size_t i = 0; i + 1 < found.size(); ++i )
            {
                if( i > 0 )
                    names += wxS( ", " );

                names += found[i];
            }

            names += _( ", or " ) + found.Last();
        }

        wxString format;

        switch( aFieldId )
        {
        case FIELD_VALIDATOR::REFERENCE:
            format = _( "The reference designator cannot contain %s character(s)." );
            break;
        case FIELD_VALIDATOR::VALUE:
            format = _( "The value field cannot contain %s character(s)." );
            break;
        case FIELD_VALIDATOR::FOOTPRINT:
            format = _( "The footprint field cannot contain %s character(s)." );
            break;
        case FIELD_VALIDATOR::DATASHEET:
            format = _( "The datasheet field cannot contain %s character(s)." );
            break;
        case FIELD_VALIDATOR::SHEET_NAME:
            format = _( "The sheet name cannot contain %s character(s)." );
            break;
        case FIELD_VALIDATOR::SHEET_FILENAME:
            format = _( "The sheet filename cannot contain %s character(s)." );
            break;
        default:
            format = _( "The field cannot contain %s character(s)." );
            break;
        }

        return wxString::Format( format, names );
    }

    if( aFieldId == FIELD_VALIDATOR::REFERENCE )
    {
        // Comes before the prefix test so that a value such as "${REF}" gets the message about
        // text variables.
        if( aValue.Contains( wxS( "${" ) ) )
            return _( "The reference designator cannot contain text variable references" );

        if( GetRefDesPrefix( aValue ).IsEmpty() )
            return _( "References must start with a letter." );
    }

    return wxEmptyString;
}


void ValidatorTransferToWindowWithoutEvents( wxValidator& aValidator )
{
    wxCHECK_RET( aValidator.GetWindow(), wxS( "Transferring validator data without a control" ) );

    // Blocks the window's events until the end of the scope, so the transfer must stay inside the
    // blocker's lifetime.
    wxEventBlocker blocker( aValidator.GetWindow() );
    aValidator.TransferToWindow();
}


void HandleTextEntryKey( wxTextEntry* aTextEntry, wxKeyEvent& aEvent )
{
    if( !aTextEntry )
    {
        aEvent.Skip();
        return;
    }

    int  key = aEvent.GetKeyCode();
    // Each shortcut needs Ctrl with no other modifier, so a combination such as Ctrl+Shift+V is
    // skipped and stays available to other handlers.
    bool onlyCtrl = aEvent.ControlDown() && !aEvent.ShiftDown() && !aEvent.AltDown()
                    && !aEvent.MetaDown();

    if( onlyCtrl && ( key == 'A' || key == 'a' ) )
    {
        aTextEntry->SelectAll();
    }
    else if( onlyCtrl && ( key == 'C' || key == 'c' ) )
    {
        aTextEntry->Copy();
    }
    else if( onlyCtrl && ( key == 'V' || key == 'v' ) )
    {
        aTextEntry->Paste();
    }
    else if( onlyCtrl && ( key == 'X' || key == 'x' ) )
    {
        aTextEntry->Cut();
    }
    else if( key == WXK_BACK || key == WXK_DELETE )
    {
        long from = 0;
        long to = 0;
        aTextEntry->GetSelection( &from, &to );

        // A selection is removed as a whole by either key. Without one, backspace takes the
        // character before the caret and delete the one after it: at position 3, backspace removes
        // 2 to 3 and delete 3 to 4. At the ends of the text nothing changes, but the key still
        // counts as handled.
        if( from < to )
        {
            aTextEntry->Remove( from, to );
            aTextEntry->SetInsertionPoint( from );
        }
        else
        {
            long pos = aTextEntry->GetInsertionPoint();

            if( key == WXK_BACK && pos > 0 )
            {
                aTextEntry->Remove( pos - 1, pos );
                aTextEntry->SetInsertionPoint( pos - 1 );
            }
            else if( key == WXK_DELETE && pos < aTextEntry->GetLastPosition() )
            {
                aTextEntry->Remove( pos, pos + 1 );
                aTextEntry->SetInsertionPoint( pos );
            }
        }
    }
    else
    {
        aEvent.Skip();
    }
}
