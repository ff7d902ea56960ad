#ifndef VALIDATORS_H
#define VALIDATORS_H

#include <wx/valtext.h>

class wxTextEntry;

/// Names of environment variables: letters, digits and underscores, not starting with a digit.
/// Lower-case letters are turned into upper case as they are typed.
class ENV_VAR_NAME_VALIDATOR : public wxTextValidator
{
public:
    /// The value pointer is not used: the validator transfers no data.
    explicit ENV_VAR_NAME_VALIDATOR( wxString* aValue = nullptr );

    /// The copy keeps only the window it is attached to.
    ENV_VAR_NAME_VALIDATOR( const ENV_VAR_NAME_VALIDATOR& aValidator );

    ~ENV_VAR_NAME_VALIDATOR() override;

    wxObject* Clone() const override { return new ENV_VAR_NAME_VALIDATOR( *this ); }

    void OnChar( wxKeyEvent& aEvent );
    void OnTextChanged( wxCommandEvent& aEvent );
};


/// Footprint names: refuses the characters that cannot appear in a footprint's file name.
class FOOTPRINT_NAME_VALIDATOR : public wxTextValidator
{
public:
    explicit FOOTPRINT_NAME_VALIDATOR( wxString* aValue = nullptr );
};


/// Signal (net) names: no line breaks, and blanks only when allowed.
class NETNAME_VALIDATOR : public wxTextValidator
{
public:
    NETNAME_VALIDATOR();
    explicit NETNAME_VALIDATOR( bool aAllowSpaces );
    NETNAME_VALIDATOR( const NETNAME_VALIDATOR& aValidator );

    wxObject* Clone() const override { return new NETNAME_VALIDATOR( *this ); }

    /// Tells the user and returns false when the attached entry holds an invalid name.
    bool Validate( wxWindow* aParent ) override;

    /// The reason aText is not a valid name; empty when it is.
    wxString IsValid( const wxString& aText ) const override;

    bool TransferToWindow() override { return true; }
    bool TransferFromWindow() override { return true; }

private:
    bool m_spacesAllowed;
};


/// Values of symbol and sheet fields; which characters are refused and whether the value may be
/// empty depends on the field id.
class FIELD_VALIDATOR : public wxTextValidator
{
public:
    /// Field ids with rules of their own.
    enum FIELD_ID
    {
        REFERENCE = 1,
        VALUE = 2,
        FOOTPRINT = 3,
        DATASHEET = 4,
        SHEET_NAME = 7,
        SHEET_FILENAME = 8
    };

    explicit FIELD_VALIDATOR( int aFieldId, wxString* aValue = nullptr );
    FIELD_VALIDATOR( const FIELD_VALIDATOR& aValidator );

    wxObject* Clone() const override { return new FIELD_VALIDATOR( *this ); }

    bool Validate( wxWindow* aParent ) override;

    /// Tells the user and returns false when aValue is not acceptable for the field.
    bool CheckFieldValue( const wxString& aValue, wxWindow* aParent );

private:
    int m_fieldKind;
};


/// Why aValue cannot be the value of field aFieldId; empty when it can.
wxString FieldErrorText( int aFieldId, const wxString& aValue );

/// Loads the validator's data into its window without emitting any event from that window.
void ValidatorTransferToWindowWithoutEvents( wxValidator& aValidator );

/// Performs an editing key (select all, copy, paste, cut, backspace, delete) that a menu
/// accelerator took away from a focused text entry. Other keys are skipped.
void HandleTextEntryKey( wxTextEntry* aTextEntry, wxKeyEvent& aEvent );

#endif
