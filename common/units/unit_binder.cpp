/*
 * Ties a text field, with optional caption and unit label, to a number held in internal units.
 * Setting a value moves it to the user's origin, formats it in the display units and writes it
 * through putText; reading goes back through readText, the parser and the inverse origin change. A
 * focused field can hold an expression, which gives way to its result when focus leaves and comes
 * back when focus returns. When the frame's units change, value and options are read in the old
 * units before they are written in the new ones. The last class adapts this to controls that come
 * and go.
 */
#include <units/unit_binder.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include <wx/clipbrd.h>
#include <wx/combobox.h>
#include <wx/dataobj.h>
#include <wx/stattext.h>
#include <wx/textentry.h>
#include <wx/translation.h>
#include <wx/window.h>

#include <dialog_shim.h>
#include <display_error.h>
#include <eda_base_frame.h>
#include <units_provider.h>

using namespace EDA_UNIT_UTILS;

namespace
{
wxDEFINE_EVENT( UNIT_BINDER_REFOCUS_EVENT, wxCommandEvent );

/// The texts that mean "no single value", compared as the user sees them.
bool isIndeterminate( const wxString& aText )
{
    return aText == _( "-- leave unchanged --" ) || aText == _( "-- mixed values --" );
}

/// Codes 2 to 4 are not lengths and do not follow the frame's units.
bool followsFrameUnits( EDA_UNITS aUnits )
{
    return aUnits != EDA_UNITS::UNSCALED && aUnits != EDA_UNITS::DEGREES
           && aUnits != EDA_UNITS::PERCENT;
}

/// Degrees and percent are written right after the number.
bool labelNeedsBlank( EDA_UNITS aUnits )
{
    return aUnits != EDA_UNITS::DEGREES && aUnits != EDA_UNITS::PERCENT;
}
} // namespace


UNIT_BINDER::UNIT_BINDER( UNITS_PROVIDER* aUnitsProvider, wxWindow* aEventSource,
                          wxStaticText* aLabel, wxWindow* aValueCtrl, wxStaticText* aUnitLabel,
                          bool aAllowEval, bool aBindFocusEvent ) :
        m_refocusBound( aBindFocusEvent ),
        m_captionLabel( aLabel ),
        m_valueControl( aValueCtrl ),
        m_unitsSource( aEventSource ),
        m_unitsLabel( aUnitLabel ),
        m_scale( &aUnitsProvider->GetIuScale() ),
        m_displayUnits( aUnitsProvider->GetUserUnits() ),
        m_showNegativeZero( false ),
        m_valueKind( EDA_DATA_TYPE::DISTANCE ),
        m_decimals( 0 ),
        m_evaluator( aUnitsProvider->GetUserUnits() ),
        m_evaluationAllowed( aAllowEval ),
        m_evaluatePending( false ),
        m_selectionFrom( 0 ),
        m_selectionTo( 0 ),
        m_unitsInText( false ),
        m_transforms( aUnitsProvider->GetOriginTransforms() ),
        m_coordKind( ORIGIN_TRANSFORMS::NOT_A_COORD )
{
    wxTextEntry* textEntry = dynamic_cast<wxTextEntry*>( m_valueControl );

    // A control that takes no typed text has nothing to evaluate. A null control keeps the
    // caller's setting, because one may be attached later, as in PROPERTY_EDITOR_UNIT_BINDER.
    if( m_valueControl && !textEntry )
        m_evaluationAllowed = false;

    if( m_valueControl )
    {
        for( wxWindow* win = m_valueControl->GetParent(); win; win = win->GetParent() )
        {
            if( DIALOG_SHIM* dialog = dynamic_cast<DIALOG_SHIM*>( win ) )
            {
                dialog->RegisterUnitBinder( this, m_valueControl );
                break;
            }
        }
    }

    if( textEntry )
    {
        // Wide enough for a long number, whatever the dialog's layout asked for.
        int    width = m_valueControl->GetTextExtent( wxS( "XXX.XXXXXXXXXX" ) ).x;
        wxSize minSize = m_valueControl->GetMinSize();

        if( width > minSize.x )
            m_valueControl->SetMinSize( wxSize( width, minSize.y ) );

        // ChangeValue sends no text event, so the start value does not look like an edit to the
        // dialog's handlers.
        textEntry->ChangeValue( wxS( "0" ) );
    }

    if( m_unitsLabel )
        m_unitsLabel->SetLabel( GetLabel( m_displayUnits, m_valueKind ) );

    if( m_valueControl )
    {
        bindControlEvents();
        m_valueControl->Bind( wxEVT_COMBOBOX, &UNIT_BINDER::onComboBox, this );
    }

    if( m_refocusBound )
        Bind( UNIT_BINDER_REFOCUS_EVENT, &UNIT_BINDER::OnRefocusRequest, this );

    if( m_unitsSource )
        m_unitsSource->Bind( EDA_EVT_UNITS_CHANGED, &UNIT_BINDER::OnFrameUnitsChanged, this );
}


UNIT_BINDER::UNIT_BINDER( EDA_BASE_FRAME* aFrame, wxStaticText* aLabel, wxWindow* aValueCtrl,
                          wxStaticText* aUnitLabel, bool aAllowEval, bool aBindFocusEvent ) :
        UNIT_BINDER( aFrame, aFrame, aLabel, aValueCtrl, aUnitLabel, aAllowEval, aBindFocusEvent )
{
}


// Undoes the constructor's bindings, which needs the control and the event source to be still
// alive. A subclass whose control dies earlier has to clear m_valueControl first.
UNIT_BINDER::~UNIT_BINDER()
{
    if( m_valueControl )
    {
        unbindControlEvents();
        m_valueControl->Unbind( wxEVT_COMBOBOX, &UNIT_BINDER::onComboBox, this );
    }

    if( m_refocusBound )
        Unbind( UNIT_BINDER_REFOCUS_EVENT, &UNIT_BINDER::OnRefocusRequest, this );

    if( m_unitsSource )
        m_unitsSource->Unbind( EDA_EVT_UNITS_CHANGED, &UNIT_BINDER::OnFrameUnitsChanged, this );
}


void UNIT_BINDER::bindControlEvents()
{
    m_valueControl->Bind( wxEVT_SET_FOCUS, &UNIT_BINDER::OnFocusGained, this );
    m_valueControl->Bind( wxEVT_KILL_FOCUS, &UNIT_BINDER::OnFocusLost, this );
    m_valueControl->Bind( wxEVT_LEFT_UP, &UNIT_BINDER::OnClickInField, this );
}


void UNIT_BINDER::unbindControlEvents()
{
    m_valueControl->Unbind( wxEVT_SET_FOCUS, &UNIT_BINDER::OnFocusGained, this );
    m_valueControl->Unbind( wxEVT_KILL_FOCUS, &UNIT_BINDER::OnFocusLost, this );
    m_valueControl->Unbind( wxEVT_LEFT_UP, &UNIT_BINDER::OnClickInField, this );
}


// Does not rewrite the field: text already there is read in the new units from now on, so a caller
// that wants to keep the value must read it first. The evaluator gets the same units as its
// default.
void UNIT_BINDER::SetUnits( EDA_UNITS aUnits )
{
    m_displayUnits = aUnits;
    m_evaluator.SetDefaultUnits( m_displayUnits );
    m_evaluator.LocaleChanged();

    if( m_unitsLabel )
        m_unitsLabel->SetLabel( GetLabel( m_displayUnits, m_valueKind ) );
}


void UNIT_BINDER::ShowZeroAsNegative()
{
    m_showNegativeZero = true;
}


// More than 6 decimals are cut to 6. There is no lower bound, as anything below 2 turns truncation
// off.
void UNIT_BINDER::SetPrecision( int aLength )
{
    m_decimals = std::min( aLength, 6 );
}


void UNIT_BINDER::SetValueKind( EDA_DATA_TYPE aType )
{
    m_valueKind = aType;

    if( m_unitsLabel )
        m_unitsLabel->SetLabel( GetLabel( m_displayUnits, m_valueKind ) );
}


// Cuts a value in internal units to the set number of display decimals, toward zero. With 2
// decimals, a displayed 1.239 becomes 123.9, then 123, then 1.23, and -1.239 gives -1.23. The
// result is in internal units again.
double UNIT_BINDER::truncateToPrecision( double aValue ) const
{
    // Precision 1 is left alone, as 0 is.
    if( m_decimals < 2 )
        return aValue;

    double scale = 1.0;

    for( int i = 0; i < m_decimals; ++i )
        scale *= 10.0;

    double scaled = UI::ToUserUnit( *m_scale, m_displayUnits, aValue ) * scale;

    // A value such as 1.15 is held as 1.1499999...; without this it would lose its last digit.
    double nearest = std::round( scaled );

    // The tolerance grows with the number. 1.15 times 100 gives 114.99999999999999, which is
    // within about 1e-7 of 115 and is taken as 115; 114.9 is too far off and is cut to 114.
    if( std::fabs( scaled - nearest ) <= 1e-9 * std::max( 1.0, std::fabs( scaled ) ) )
        scaled = nearest;

    return UI::FromUserUnit( *m_scale, m_displayUnits, std::trunc( scaled ) / scale );
}


// The origin change comes before truncation and formatting, since both concern the number the user
// sees. The unit is not added here; putText does that when m_unitsInText is set.
wxString UNIT_BINDER::formatInteger( long long aValue, bool aTruncate ) const
{
    int64_t display = m_transforms.ToUserOrigin( static_cast<int64_t>( aValue ), m_coordKind );
    double  value = static_cast<double>( display );

    if( aTruncate )
        value = truncateToPrecision( value );

    wxString text = UI::StringFromValue( *m_scale, m_displayUnits, value, false, m_valueKind );

    // Tests the number before truncation, so a small value that is merely cut to 0 gets no minus
    // from here.
    if( m_showNegativeZero && display == 0 )
        text = wxS( "-" ) + text;

    return text;
}


wxString UNIT_BINDER::formatDouble( double aValue ) const
{
    double   display = m_transforms.ToUserOrigin( aValue, m_coordKind );
    wxString text = UI::StringFromValue( *m_scale, m_displayUnits, truncateToPrecision( display ),
                                         false, m_valueKind );

    if( m_showNegativeZero && display == 0.0 && !std::signbit( display ) )
        text = wxS( "-" ) + text;

    return text;
}


void UNIT_BINDER::SetValue( long long aValue )
{
    SetValue( formatInteger( aValue, false ) );
}


void UNIT_BINDER::SetDoubleValue( double aValue )
{
    SetValue( formatDouble( aValue ) );
}


void UNIT_BINDER::SetAngleValue( const EDA_ANGLE& aValue )
{
    SetDoubleValue( m_transforms.ToUserOrigin( aValue, m_coordKind ).AsDegrees() );
}


// Unlike SetValue for integers, this cuts the number to the set precision, besides sending no text
// event.
void UNIT_BINDER::ChangeValue( int aValue )
{
    ChangeValue( formatInteger( aValue, true ) );
}


void UNIT_BINDER::ChangeDoubleValue( double aValue )
{
    ChangeValue( formatDouble( aValue ) );
}


void UNIT_BINDER::ChangeAngleValue( const EDA_ANGLE& aValue )
{
    ChangeDoubleValue( m_transforms.ToUserOrigin( aValue, m_coordKind ).AsDegrees() );
}


void UNIT_BINDER::SetValue( const wxString& aValue )
{
    putText( aValue, true );
}


void UNIT_BINDER::ChangeValue( const wxString& aValue )
{
    putText( aValue, false );
}


// The value setters all end here. A control that is neither a text entry nor a static text is not
// written, and an empty text gets no unit, so that it stays empty.
void UNIT_BINDER::putText( const wxString& aValue, bool aSendEvent )
{
    wxString value = aValue;

    if( m_unitsInText && !value.IsEmpty() )
    {
        if( labelNeedsBlank( m_displayUnits ) )
            value += wxS( " " );

        value += GetLabel( m_displayUnits, m_valueKind );
    }

    if( wxTextEntry* textEntry = dynamic_cast<wxTextEntry*>( m_valueControl ) )
    {
        if( aSendEvent )
            textEntry->SetValue( value );
        else
            textEntry->ChangeValue( value );
    }
    else if( wxStaticText* staticText = dynamic_cast<wxStaticText*>( m_valueControl ) )
    {
        staticText->SetLabel( value );
    }

    // A value set by the program replaces any expression typed before.
    if( m_evaluationAllowed )
        m_evaluator.Clear();

    if( m_unitsLabel )
        m_unitsLabel->SetLabel( GetLabel( m_displayUnits, m_valueKind ) );
}


// Answers false when the control is null or of neither kind; GetValue and GetDoubleValue turn that
// into 0.
bool UNIT_BINDER::readText( wxString& aText )
{
    if( wxTextEntry* textEntry = dynamic_cast<wxTextEntry*>( m_valueControl ) )
    {
        aText = textEntry->GetValue();

        // A focused field may hold an expression not yet evaluated. "1+2" is then read as 3 while
        // the field keeps its text; if evaluation fails, the raw text goes to the parser.
        if( m_evaluatePending && !aText.IsEmpty() && m_evaluator.Process( aText ) )
            aText = m_evaluator.Result();

        return true;
    }

    if( wxStaticText* staticText = dynamic_cast<wxStaticText*>( m_valueControl ) )
    {
        aText = staticText->GetLabel();
        return true;
    }

    return false;
}


long long UNIT_BINDER::GetValue()
{
    wxString text;

    if( !readText( text ) )
        return 0;

    long long value = UI::ValueFromString( *m_scale, m_displayUnits, text, m_valueKind );
    return m_transforms.FromUserOrigin( static_cast<int64_t>( value ), m_coordKind );
}


double UNIT_BINDER::GetDoubleValue()
{
    wxString text;

    if( !readText( text ) )
        return 0.0;

    double value = UI::DoubleValueFromString( *m_scale, m_displayUnits, text, m_valueKind );
    // Truncated before the origin change, because formatDouble truncates in user coordinates too;
    // cutting afterwards could give a number other than the one shown.
    return m_transforms.FromUserOrigin( truncateToPrecision( value ), m_coordKind );
}


EDA_ANGLE UNIT_BINDER::GetAngleValue()
{
    return m_transforms.FromUserOrigin( EDA_ANGLE( GetDoubleValue() ), m_coordKind );
}


void UNIT_BINDER::SetOptionsList( std::span<const long long> aOptions )
{
    wxComboBox* combo = dynamic_cast<wxComboBox*>( m_valueControl );
    wxCHECK_RET( combo, wxS( "the value control is not a combo box" ) );

    // Clearing the list also empties the text; the text is the caller's, so it is kept.
    wxString text = combo->GetValue();
    combo->Clear();

    for( long long option : aOptions )
        combo->Append( formatInteger( option, true ) );

    combo->ChangeValue( text );
}


void UNIT_BINDER::SetDoubleOptionsList( std::span<const double> aOptions )
{
    wxComboBox* combo = dynamic_cast<wxComboBox*>( m_valueControl );
    wxCHECK_RET( combo, wxS( "the value control is not a combo box" ) );

    wxString text = combo->GetValue();
    combo->Clear();

    for( double option : aOptions )
        combo->Append( formatDouble( option ) );

    combo->ChangeValue( text );
}


// Checks the value against limits given in aUnits. The limits themselves are allowed: with 0 and
// 10, 10 passes and 10.5 does not. An indeterminate text has no single value to check and passes.
// On failure the message is only stored here; OnRefocusRequest shows it.
bool UNIT_BINDER::Validate( double aMin, double aMax, EDA_UNITS aUnits )
{
    wxTextEntry* textEntry = dynamic_cast<wxTextEntry*>( m_valueControl );

    if( !textEntry || ShowsIndeterminateText() )
        return true;

    wxString caption = m_captionLabel ? m_captionLabel->GetLabel() : _( "Value" );

    if( caption.EndsWith( wxS( ":" ) ) )
        caption.RemoveLast();

    // Quotes the limit in the display units, which may differ from aUnits: a limit of 1 inch is
    // named as 25.4 mm in a field showing millimetres.
    auto limitText = [&]( double aLimit )
    {
        return UI::StringFromValue( *m_scale, m_displayUnits, aLimit, true,
                                    EDA_DATA_TYPE::DISTANCE );
    };

    double min = UI::FromUserUnit( *m_scale, aUnits, aMin );

    // GetValue evaluates an expression still being typed, so its result is what gets checked.
    if( min > static_cast<double>( GetValue() ) )
    {
        m_pendingError = wxString::Format( _( "%s must be at least %s." ), caption,
                                           limitText( min ) );
    }
    else
    {
        double max = UI::FromUserUnit( *m_scale, aUnits, aMax );

        if( static_cast<double>( GetValue() ) > max )
        {
            m_pendingError = wxString::Format( _( "%s must be less than %s." ), caption,
                                               limitText( max ) );
        }
    }

    if( m_pendingError.IsEmpty() )
        return true;

    textEntry->SelectAll();
    // The queue takes ownership of the event and delivers it later, so the message box and the
    // focus change do not cut into the event being handled now.
    QueueEvent( new wxCommandEvent( UNIT_BINDER_REFOCUS_EVENT, 0 ) );
    return false;
}


bool UNIT_BINDER::ShowsIndeterminateText() const
{
    wxTextEntry* textEntry = dynamic_cast<wxTextEntry*>( m_valueControl );
    return textEntry && isIndeterminate( textEntry->GetValue() );
}


bool UNIT_BINDER::HasEmptyText() const
{
    wxTextEntry* textEntry = dynamic_cast<wxTextEntry*>( m_valueControl );
    return textEntry && textEntry->GetValue().IsEmpty();
}


void UNIT_BINDER::ClearText()
{
    if( wxTextEntry* textEntry = dynamic_cast<wxTextEntry*>( m_valueControl ) )
        textEntry->SetValue( wxEmptyString );
}


void UNIT_BINDER::SetLabel( const wxString& aText )
{
    if( m_captionLabel )
        m_captionLabel->SetLabel( aText );
}


void UNIT_BINDER::Enable( bool aEnable )
{
    if( m_captionLabel )
        m_captionLabel->Enable( aEnable );

    if( m_valueControl )
        m_valueControl->Enable( aEnable );

    if( m_unitsLabel )
        m_unitsLabel->Enable( aEnable );
}


void UNIT_BINDER::Show( bool aShow, bool aResize )
{
    // -1 keeps the current size and position; hidden controls take no room.
    const int size = aShow ? -1 : 0;

    for( wxWindow* win : { static_cast<wxWindow*>( m_captionLabel ), m_valueControl,
                           static_cast<wxWindow*>( m_unitsLabel ) } )
    {
        if( !win )
            continue;

        win->Show( aShow );

        if( aResize )
            win->SetSize( -1, -1, size, size, wxSIZE_USE_EXISTING );
    }
}


void UNIT_BINDER::OnFocusGained( wxFocusEvent& aEvent )
{
    wxTextEntry* textEntry = dynamic_cast<wxTextEntry*>( m_valueControl );

    if( m_evaluationAllowed )
    {
        wxString expression = m_evaluator.OriginalText();

        // Brings back what the user typed: a field showing 3 after "1+2" shows "1+2" again, with
        // its old selection. There is nothing to bring back once putText has cleared the
        // evaluator.
        if( textEntry && !expression.IsEmpty() && expression != textEntry->GetValue() )
        {
            textEntry->ChangeValue( expression );
            textEntry->SetSelection( m_selectionFrom, m_selectionTo );
        }

        m_evaluatePending = true;
    }

    if( textEntry && isIndeterminate( textEntry->GetValue() ) )
        textEntry->SelectAll();

    aEvent.Skip();
}


void UNIT_BINDER::OnFocusLost( wxFocusEvent& aEvent )
{
    if( m_evaluationAllowed )
    {
        wxTextEntry* textEntry = dynamic_cast<wxTextEntry*>( m_valueControl );

        if( textEntry )
        {
            wxString text = textEntry->GetValue();

            // Process comes first in the test, so the evaluator is also handed the text of an
            // emptied field. If it fails, the typed text stays for the user to correct.
            if( m_evaluator.Process( text ) && !text.IsEmpty() )
            {
                // Saved before ChangeValue replaces the text; OnFocusGained applies it to the
                // restored expression.
                textEntry->GetSelection( &m_selectionFrom, &m_selectionTo );

                wxString value = m_evaluator.Result();

                // Adds the unit as putText does. Calling putText instead would clear the evaluator
                // and lose the expression for the next focus.
                if( m_unitsInText && !value.IsEmpty() )
                {
                    if( labelNeedsBlank( m_displayUnits ) )
                        value += wxS( " " );

                    value += GetLabel( m_displayUnits, m_valueKind );
                }

                textEntry->ChangeValue( value );

                // The evaluated value becomes the primary selection, ready for a middle click.
                if( wxTheClipboard->Open() )
                {
                    wxString selected = textEntry->GetStringSelection();
                    // The mode belongs to the shared clipboard object, so the earlier setting is
                    // put back for its next user.
                    bool     wasPrimary = wxTheClipboard->IsUsingPrimarySelection();

                    wxTheClipboard->UsePrimarySelection( true );
                    wxTheClipboard->SetData( new wxTextDataObject( selected ) );
                    wxTheClipboard->UsePrimarySelection( wasPrimary );
                    wxTheClipboard->Close();
                }
            }
        }

        // The field is no longer being edited, so readText takes its text as it stands.
        m_evaluatePending = false;
    }

    aEvent.Skip();
}


// The click that gives focus also places the caret, which can undo the selection made in
// OnFocusGained, so it is made again when the button is released.
void UNIT_BINDER::OnClickInField( wxMouseEvent& aEvent )
{
    wxTextEntry* textEntry = dynamic_cast<wxTextEntry*>( m_valueControl );

    if( textEntry && isIndeterminate( textEntry->GetValue() ) )
        textEntry->SelectAll();

    aEvent.Skip();
}


void UNIT_BINDER::onComboBox( wxCommandEvent& aEvent )
{
    wxComboBox* combo = dynamic_cast<wxComboBox*>( m_valueControl );
    wxCHECK_RET( combo, wxS( "the value control is not a combo box" ) );

    // Takes the chosen list entry, since the edit text may still hold the old value.
    long long value = UI::ValueFromString( *m_scale, m_displayUnits, combo->GetStringSelection(),
                                           m_valueKind );

    // The combo writes the chosen item itself after this handler; rewrite it afterwards.
    CallAfter(
            [this, value]()
            {
                SetValue( value );
            } );

    aEvent.Skip();
}


void UNIT_BINDER::OnFrameUnitsChanged( wxCommandEvent& aEvent )
{
    EDA_BASE_FRAME* frame = static_cast<EDA_BASE_FRAME*>( aEvent.GetClientData() );

    if( frame && followsFrameUnits( m_displayUnits ) )
    {
        // Value and options must be read before the units and scale change. A field with 25.4 in
        // millimetres then shows 1 after a switch to inches; read afterwards, it would count as
        // 25.4 inches.
        long long              value = GetValue();
        std::vector<long long> options;
        wxComboBox*            combo = dynamic_cast<wxComboBox*>( m_valueControl );

        if( combo )
        {
            for( unsigned int i = 0; i < combo->GetCount(); ++i )
            {
                options.push_back( UI::ValueFromString( *m_scale, m_displayUnits,
                                                        combo->GetString( i ), m_valueKind ) );
            }
        }

        SetUnits( frame->GetUserUnits() );
        m_scale = &frame->GetIuScale();

        if( combo )
            SetOptionsList( options );

        // Writing the value would replace an indeterminate text by a number. Otherwise it has to
        // come after SetOptionsList, which puts the old text back.
        if( !ShowsIndeterminateText() )
            SetValue( value );
    }

    // Other binders can listen on the same frame; without Skip the event would stop at this one.
    aEvent.Skip();
}


void UNIT_BINDER::OnRefocusRequest( wxCommandEvent& aEvent )
{
    if( !m_pendingError.IsEmpty() )
    {
        // Copied and cleared before the message opens: the box runs its own event loop, and
        // Validate takes any pending error as a failure.
        wxString message = m_pendingError;
        m_pendingError.clear();
        DisplayErrorMessage( m_valueControl ? m_valueControl->GetParent() : nullptr, message,
                             wxEmptyString );
    }

    if( m_valueControl )
        m_valueControl->SetFocus();
}


// Starts without controls; SetControl supplies one later. With no unit label to show them, the
// units go into the text, for example "1.5 mm".
PROPERTY_EDITOR_UNIT_BINDER::PROPERTY_EDITOR_UNIT_BINDER( EDA_BASE_FRAME* aFrame ) :
        UNIT_BINDER( aFrame, nullptr, nullptr, nullptr, true, false )
{
    m_unitsInText = true;
}


PROPERTY_EDITOR_UNIT_BINDER::~PROPERTY_EDITOR_UNIT_BINDER()
{
    if( m_valueControl )
        m_valueControl->Unbind( wxEVT_SHOW, &PROPERTY_EDITOR_UNIT_BINDER::onControlShown, this );
}


// Has to be called for each new editor control, because onControlShown drops the pointer when a
// control is hidden.
void PROPERTY_EDITOR_UNIT_BINDER::SetControl( wxWindow* aControl )
{
    m_valueControl = aControl;

    if( m_valueControl )
    {
        bindControlEvents();
        m_valueControl->Bind( wxEVT_SHOW, &PROPERTY_EDITOR_UNIT_BINDER::onControlShown, this );
    }
}


// Until the next SetControl, setters then write nothing, getters read no text, and the destructors
// leave the old control alone.
void PROPERTY_EDITOR_UNIT_BINDER::onControlShown( wxShowEvent& aEvent )
{
    // The grid hides its editor before it destroys it.
    if( !aEvent.IsShown() )
        m_valueControl = nullptr;
}
