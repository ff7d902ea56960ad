#ifndef PANEL_MAINTENANCE_H
#define PANEL_MAINTENANCE_H

#include <wx/panel.h>

class EDA_BASE_FRAME;

/// The "Maintenance" preferences page, for the frame that opened the preferences.
class PANEL_MAINTENANCE : public wxPanel
{
public:
    PANEL_MAINTENANCE( wxWindow* aParent, EDA_BASE_FRAME* aFrame );

    EDA_BASE_FRAME* GetFrame() const { return m_frame; }

private:
    EDA_BASE_FRAME* m_frame;
};

#endif
