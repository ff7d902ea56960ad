#ifndef ZOOM_CORRECTION_CTRL_H
#define ZOOM_CORRECTION_CTRL_H

#include <functional>
#include <vector>

#include <wx/panel.h>

class wxButton;
class wxChoice;
class wxSpinCtrl;
class wxSpinEvent;
class wxStaticText;
class ZOOM_CORRECTION_RULER;

/// Units of the calibration ruler, in the order of the control's unit choice.
enum ZOOM_RULER_UNIT
{
    ZOOM_RULER_MM = 0,
    ZOOM_RULER_CM = 1,
    ZOOM_RULER_IN = 2
};

/// One tick of the calibration ruler: its pixel column, whether it is a major tick, and the label
/// drawn above it (empty for none) with the label's left edge.
struct ZOOM_RULER_TICK
{
    int      column = 0;
    bool     major = false;
    wxString label;
    int      labelX = 0;
};

/**
 * The ticks of a ruler aWidth pixels wide in aUnit at zoom correction aScale, a correction of 1.0
 * standing for aBasePpi pixels per inch. aTextWidth measures a text as the ruler's font draws it.
 */
std::vector<ZOOM_RULER_TICK> ZoomRulerTicks( double aBasePpi, double aScale, int aUnit, int aWidth,
                                             const std::function<int( const wxString& )>& aTextWidth );

/// The display's pixels per inch that a "Detect" gives on a display of scale factor aScaleFactor.
int DetectedDisplayPpi( double aScaleFactor );

/// The reference resolution used for aConfigured: the configured value, or the configuration's
/// default where the configured value is not positive.
double UsableZoomReferencePpi( double aConfigured );


/**
 * Edits a zoom correction factor as the display's pixels per inch, with a ruler drawn at that
 * correction to hold against a real one. The bound value changes with every change of the field.
 */
class ZOOM_CORRECTION_CTRL : public wxPanel
{
public:
    ZOOM_CORRECTION_CTRL( wxWindow* aParent, double& aValue, double aReferencePpi );

    bool TransferDataToWindow() override;
    bool TransferDataFromWindow() override;

    /// Shows aCorrection without writing the bound value.
    void ShowValue( double aCorrection );

    /// The correction now shown.
    double GetValue() const;

    /// The unit index chosen for the ruler.
    int GetUnit() const;

    wxSpinCtrl*            GetPpiField() const { return m_ppiField; }
    wxChoice*              GetUnitChoice() const { return m_unitChoice; }
    wxButton*              GetDetectButton() const { return m_detectButton; }
    ZOOM_CORRECTION_RULER* GetRuler() const { return m_ruler; }

    /// The display scale factor "Detect" uses; the display's own unless replaced (tests).
    std::function<double()> m_displayScale;

private:
    void onSpinChanged( wxSpinEvent& aEvent );
    void onDetectClicked( wxCommandEvent& aEvent );
    void onUnitsChanged( wxCommandEvent& aEvent );

    int shownPpi( double aCorrection ) const;

    double                 m_referencePpi;
    double*                m_value;
    ZOOM_CORRECTION_RULER* m_ruler;
    wxStaticText*          m_ppiLabel;
    wxButton*              m_detectButton;
    wxSpinCtrl*            m_ppiField;
    wxChoice*              m_unitChoice;
};


/// The calibration ruler below the control; reads what it draws from its parent control.
class ZOOM_CORRECTION_RULER : public wxPanel
{
public:
    explicit ZOOM_CORRECTION_RULER( wxWindow* aParent );

private:
    void onPaint( wxPaintEvent& aEvent );
};

#endif
