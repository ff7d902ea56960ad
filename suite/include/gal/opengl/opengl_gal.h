#ifndef QOGFX_OPENGL_GAL_H
#define QOGFX_OPENGL_GAL_H

#include <wx/string.h>

#include <gal/graphics_abstraction_layer.h>

class wxEvtHandler;
class wxWindow;

namespace QOGFX
{
struct VC_SETTINGS;

/// The hardware-accelerated back end. Its feature check and its construction can be made to fail,
/// as a broken driver would.
class OPENGL_GAL : public GAL
{
public:
    /// Throws std::runtime_error when a construction failure is set.
    OPENGL_GAL( const VC_SETTINGS& aVcSettings, GAL_DISPLAY_OPTIONS& aDisplayOptions, wxWindow* aParent,
                wxEvtHandler* aMouseListener = nullptr, wxEvtHandler* aPaintListener = nullptr,
                const wxString& aName = wxS( "GLCanvas" ) );

    /// Empty when the back end can be used, else what is missing.
    static wxString CheckFeatures( GAL_DISPLAY_OPTIONS& aOptions );

    /// What CheckFeatures answers from now on; empty makes the back end usable.
    static void SetFeatureCheckError( const wxString& aError );

    /// Every construction from now on throws std::runtime_error with aError; empty stops it.
    static void SetConstructionError( const std::string& aError );

    bool IsVisible() const override;
    bool HasOverlayTarget() const override { return true; }

    const wxString& GetName() const { return m_name; }
    wxWindow*       GetParentWindow() const { return m_parent; }

private:
    wxWindow* m_parent;
    wxString  m_name;
};
} // namespace QOGFX

#endif
