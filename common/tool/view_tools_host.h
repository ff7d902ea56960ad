#ifndef VIEW_TOOLS_HOST_H
#define VIEW_TOOLS_HOST_H

#include <memory>

#include <wx/gdicmn.h>

#include <eda_units.h>
#include <math/box2.h>
#include <math/vector2d.h>

class SELECTION;
class wxUpdateUIEvent;
struct WINDOW_SETTINGS;

namespace QOGFX
{
class GAL;
class GAL_DISPLAY_OPTIONS;
class VIEW;
}


/// Grid steps that depend on what is selected; a frame may offer one to the cursor keys.
class GRID_PROVIDER
{
public:
    virtual ~GRID_PROVIDER() = default;

    /// The kind of grid that applies to aSelection.
    virtual int GetSelectionGrid( const SELECTION& aSelection ) const = 0;

    /// The step of grid kind aGrid, in internal units.
    virtual VECTOR2D GetGridSize( int aGrid ) const = 0;
};


/**
 * What the common view tools, the editor conditions and the grid and zoom menus ask of a frame
 * with a drawing canvas, beyond what every frame offers. A drawing frame derives from this beside
 * its frame base and answers for its canvas (the drawing panel with its view and graphics layer),
 * its current screen and its display options. The tools find it by a cast of their tool holder.
 */
class VIEW_TOOLS_HOST
{
public:
    virtual ~VIEW_TOOLS_HOST() = default;

    // ---- Canvas ----

    /// Whether the frame has a drawing panel; without one the canvas operations below do
    /// nothing and answer null or empty values.
    virtual bool HasCanvas() const = 0;

    /// The drawing panel's view and its graphics layer.
    virtual QOGFX::VIEW* GetCanvasView() const = 0;
    virtual QOGFX::GAL*  GetCanvasGAL() const = 0;

    /// The drawing panel's size and client size, in pixels.
    virtual wxSize GetCanvasSize() const = 0;
    virtual wxSize GetCanvasClientSize() const = 0;

    /// The box the panel shows when there is nothing to show; an empty box at (0, 0) unless the
    /// panel has one of its own.
    virtual BOX2I GetCanvasDefaultViewBox() const = 0;

    /// A rate-limited repaint of the whole panel, erasing its background.
    virtual void RefreshCanvasNow() = 0;

    /// A repaint now, enabling drawing when the graphics layer is ready.
    virtual void ForceRefreshCanvas() = 0;

    // ---- Document, grid and screen ----

    /// The document's extent; with aIncludeAllVisible false, the objects only.
    virtual const BOX2I GetDocumentBox( bool aIncludeAllVisible = true ) const = 0;

    /// A grid provider owned by the caller, or null.
    virtual std::unique_ptr<GRID_PROVIDER> CreateGridProvider() { return nullptr; }

    /// A full redraw.
    virtual void RedrawScreen() = 0;

    virtual VECTOR2I GetGridOrigin() const = 0;
    virtual void     SetGridOrigin( const VECTOR2I& aOrigin ) = 0;

    virtual void SetGridVisibility( bool aVisible ) = 0;
    virtual bool IsGridVisible() const = 0;

    virtual void SetGridOverrides( bool aOverride ) = 0;
    virtual bool IsGridOverridden() const = 0;

    /// Brings the frame's grid selector up to date with the settings.
    virtual void OnUpdateSelectGrid( wxUpdateUIEvent& aEvent ) = 0;

    /// The unit pair that grid texts are shown in.
    virtual void GetPrimarySecondaryUnits( EDA_UNITS& aPrimary, EDA_UNITS& aSecondary ) const = 0;

    /// Whether the frame has a current screen, and sets that screen's local origin.
    virtual bool HasCurrentScreen() const = 0;
    virtual void SetScreenLocalOrigin( const VECTOR2D& aOrigin ) = 0;

    /// Whether the scripting console is shown; it is not created for the question.
    virtual bool IsScriptingConsoleVisible() const = 0;

    // ---- Display state ----

    /// Coordinates in the status bar are polar.
    virtual bool GetShowPolarCoords() const = 0;
    virtual void SetShowPolarCoords( bool aShow ) = 0;

    /// The frame's graphics display options.
    virtual QOGFX::GAL_DISPLAY_OPTIONS& GetGalDisplayOptions() = 0;

    /// Writes the display options into aSettings.
    virtual void WriteDisplayOptions( WINDOW_SETTINGS& aSettings ) = 0;
};

#endif
