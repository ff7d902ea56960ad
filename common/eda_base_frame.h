#ifndef EDA_BASE_FRAME_H
#define EDA_BASE_FRAME_H

#include <wx/frame.h>

#include <frame_type.h>
#include <qoway_holder.h>
#include <tool/tools_holder.h>
#include <units_provider.h>

/// Sent by a frame, processed on the frame itself, after its user units changed. The client data
/// is the frame; the integer value is the new units.
wxDECLARE_EVENT( EDA_EVT_UNITS_CHANGED, wxCommandEvent );

/// Base of every top-level frame: the toolkit frame, the switchboard it works with, and the user
/// units with the internal-unit scale.
class EDA_BASE_FRAME : public wxFrame, public TOOLS_HOLDER, public QOWAY_HOLDER, public UNITS_PROVIDER
{
public:
    EDA_BASE_FRAME( wxWindow* aParent, FRAME_T aFrameType, const wxString& aTitle,
                    const wxPoint& aPos, const wxSize& aSize, long aStyle,
                    const wxString& aFrameName, QOWAY* aQoway, const EDA_IU_SCALE& aIuScale );

    ~EDA_BASE_FRAME() override;

    FRAME_T GetFrameType() const { return m_frameType; }

    /// Changes the user units and tells the frame's listeners through EDA_EVT_UNITS_CHANGED.
    void SwitchUserUnits( EDA_UNITS aUnits );

    /// Brings what the frame shows up to date after a change of the user units.
    virtual void RefreshAfterUnitsChange() {}

    /// Builds and shows the modal "Preferences" dialog, opening on aStartPage (a translated page
    /// caption, under the group captioned aStartParentPage when that is not empty) or, with an
    /// empty aStartPage, on the page shown last. Applies the result on OK.
    void ShowPreferences( wxString aStartPage, wxString aStartParentPage );

    /// The Preferences menu command: the dialog on its remembered page.
    void ShowPreferencesFromMenu( wxCommandEvent& aEvent );

    /// An item of the language menu: hands its id to the switchboard.
    void OnLanguageMenu( wxCommandEvent& aEvent );

    /// The window that receives the frame's tool input, or null.
    virtual wxWindow* GetToolCanvas() const { return nullptr; }

private:
    FRAME_T m_frameType;

    wxDECLARE_EVENT_TABLE();
};

#endif
