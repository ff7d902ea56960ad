#ifndef DPI_SCALING_H
#define DPI_SCALING_H

class COMMON_SETTINGS;
class wxWindow;

/// Limits of the drawing canvases' scale factor.
class DPI_SCALING
{
public:
    static double GetMinScaleFactor() { return 1.0; }
    static double GetMaxScaleFactor() { return 10.0; }
    static double GetDefaultScaleFactor() { return 1.0; }
};


/**
 * The canvas scale factor kept in the common settings. A stored factor of 0 or less means the
 * canvases follow the display's own scale.
 */
class DPI_SCALING_COMMON
{
public:
    /// aSettings may be null: the factor is then always the automatic one.
    DPI_SCALING_COMMON( COMMON_SETTINGS* aSettings, const wxWindow* aWindow );

    /// The stored factor, or the display's when automatic.
    double GetScaleFactor() const;

    /// True when no factor of the user's is stored (or there are no settings).
    bool GetCanvasIsAutoScaled() const;

    /// Stores aValue, or automatic scaling when aAuto is set. Nothing without settings.
    void SetDpiConfig( bool aAuto, double aValue );

private:
    COMMON_SETTINGS* m_settings;
    const wxWindow*  m_window;
};

#endif
