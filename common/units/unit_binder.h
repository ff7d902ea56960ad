#ifndef UNIT_BINDER_H
#define UNIT_BINDER_H

#include <span>

#include <wx/event.h>

#include <eda_units.h>
#include <geometry/eda_angle.h>
#include <numeric_evaluator.h>
#include <origin_transforms.h>

class EDA_BASE_FRAME;
class UNITS_PROVIDER;
class wxStaticText;
class wxWindow;

/// Ties one numeric entry field to a value in internal units. The binder owns no window: it
/// formats values into the dialog's value control in the display units, reads typed text back
/// (expressions included), follows the frame's unit changes and checks ranges.
class UNIT_BINDER : public wxEvtHandler
{
public:
    /// aEventSource, when given, is the window whose unit changes the binder follows.
    /// Any of the three controls may be null; the value control is a text entry, a combo box or
    /// a static text for read-only display.
    UNIT_BINDER( UNITS_PROVIDER* aUnitsProvider, wxWindow* aEventSource, wxStaticText* aLabel,
                 wxWindow* aValueCtrl, wxStaticText* aUnitLabel, bool aAllowEval = true,
                 bool aBindFocusEvent = true );

    /// The frame, which must not be null, is both the units provider and the event source.
    UNIT_BINDER( EDA_BASE_FRAME* aFrame, wxStaticText* aLabel, wxWindow* aValueCtrl,
                 wxStaticText* aUnitLabel, bool aAllowEval = true, bool aBindFocusEvent = true );

    ~UNIT_BINDER() override;

    virtual void SetUnits( EDA_UNITS aUnits );

    /// From now on a zero is shown as "-0".
    virtual void ShowZeroAsNegative();

    /// Decimal places kept when values are formatted and floating values read; at most 6.
    virtual void SetPrecision( int aLength );

    /// Shows an integer value, untruncated, and emits the control's text event.
    virtual void SetValue( long long aValue );
    virtual void SetDoubleValue( double aValue );
    virtual void SetAngleValue( const EDA_ANGLE& aValue );

    /// As the setters, without a text event.
    virtual void ChangeValue( int aValue );
    virtual void ChangeDoubleValue( double aValue );
    virtual void ChangeAngleValue( const EDA_ANGLE& aValue );

    /// The control's value in internal units; 0 without a readable control.
    virtual long long GetValue();
    virtual double    GetDoubleValue();
    virtual EDA_ANGLE GetAngleValue();

    /// Refills the combo box value control with the formatted options.
    virtual void SetOptionsList( std::span<const long long> aOptions );
    virtual void SetDoubleOptionsList( std::span<const double> aOptions );

    /// Checks the value against limits given in aUnits. A failure selects the text and reports
    /// the error on a later pass of the event loop, then returns the focus to the field.
    virtual bool Validate( double aMin, double aMax, EDA_UNITS aUnits );

    /// Puts a text into the value control, with and without the text event.
    void SetValue( const wxString& aValue );
    void ChangeValue( const wxString& aValue );

    void SetValueKind( EDA_DATA_TYPE aType );

    /// Values are shown and read through the frame's origin transforms as this kind of coordinate.
    void SetCoordType( ORIGIN_TRANSFORMS::COORD_TYPES_T aKind ) { m_coordKind = aKind; }

    /// True while the field shows one of the texts meaning "no single value".
    bool ShowsIndeterminateText() const;
    bool HasEmptyText() const;
    void ClearText();

    void SetLabel( const wxString& aText );
    void Enable( bool aEnable );
    void Show( bool aShow, bool aResize = false );

protected:
    void OnFocusGained( wxFocusEvent& aEvent );
    void OnFocusLost( wxFocusEvent& aEvent );
    void OnClickInField( wxMouseEvent& aEvent );
    void onComboBox( wxCommandEvent& aEvent );
    void OnFrameUnitsChanged( wxCommandEvent& aEvent );
    void OnRefocusRequest( wxCommandEvent& aEvent );

    void bindControlEvents();
    void unbindControlEvents();

    wxString formatInteger( long long aValue, bool aTruncate ) const;
    wxString formatDouble( double aValue ) const;
    double   truncateToPrecision( double aValue ) const;
    void     putText( const wxString& aValue, bool aSendEvent );
    bool     readText( wxString& aText );

    bool                  m_refocusBound;
    wxStaticText*         m_captionLabel;
    wxWindow*             m_valueControl;
    wxWindow*             m_unitsSource;
    wxStaticText*         m_unitsLabel;
    const EDA_IU_SCALE*   m_scale;
    EDA_UNITS             m_displayUnits;
    bool                  m_showNegativeZero;
    EDA_DATA_TYPE         m_valueKind;
    int                   m_decimals;
    wxString              m_pendingError;
    NUMERIC_EVALUATOR     m_evaluator;
    bool                  m_evaluationAllowed;
    bool                  m_evaluatePending;
    long                  m_selectionFrom;
    long                  m_selectionTo;
    bool                  m_unitsInText;
    ORIGIN_TRANSFORMS&    m_transforms;
    ORIGIN_TRANSFORMS::COORD_TYPES_T m_coordKind;
};


/// Binder for a property-grid editor: no labels, the unit label is written into the value text,
/// and the editor control is attached after construction.
class PROPERTY_EDITOR_UNIT_BINDER : public UNIT_BINDER
{
public:
    explicit PROPERTY_EDITOR_UNIT_BINDER( EDA_BASE_FRAME* aFrame );
    ~PROPERTY_EDITOR_UNIT_BINDER() override;

    void SetControl( wxWindow* aControl );

private:
    void onControlShown( wxShowEvent& aEvent );
};

#endif
