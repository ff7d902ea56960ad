#ifndef DPI_SCALING_COMMON_H
#define DPI_SCALING_COMMON_H

class COMMON_SETTINGS;
class wxWindow;

/// The scale factor of drawing canvases: the common settings' canvas scale when it is set,
/// otherwise that of the display the window is on, otherwise 1.
class DPI_SCALING_COMMON
{
public:
    DPI_SCALING_COMMON( COMMON_SETTINGS* aSettings, const wxWindow* aWindow ) :
            m_settings( aSettings ),
            m_window( aWindow )
    {
    }

    double GetScaleFactor() const;

private:
    COMMON_SETTINGS* m_settings;
    const wxWindow*  m_window;
};

#endif
