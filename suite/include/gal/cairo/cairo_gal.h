/*
 * Declares a GAL back end tied to a window, with its own visibility check and an overlay target.
 */
#ifndef QOGFX_CAIRO_GAL_H
#define QOGFX_CAIRO_GAL_H

#include <wx/string.h>

#include <gal/graphics_abstraction_layer.h>

class wxEvtHandler;
class wxWindow;

namespace QOGFX
{
/// The software back end.
class CAIRO_GAL : public GAL
{
public:
    CAIRO_GAL( GAL_DISPLAY_OPTIONS& aDisplayOptions, wxWindow* aParent, wxEvtHandler* aMouseListener = nullptr,
               wxEvtHandler* aPaintListener = nullptr, const wxString& aName = wxS( "CairoCanvas" ) );

    bool IsVisible() const override;
    bool HasOverlayTarget() const override { return true; }

    const wxString& GetName() const { return m_name; }

private:
    // Held as a plain pointer; destroying the layer does not delete the window.
    wxWindow* m_parent;
    wxString  m_name;
};
} // namespace QOGFX

#endif
