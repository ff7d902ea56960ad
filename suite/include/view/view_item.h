#ifndef VIEW_ITEM_H
#define VIEW_ITEM_H

#include <vector>

#include <wx/string.h>

#include <inspectable.h>
#include <math/box2.h>

namespace QOGFX
{
class VIEW;

/// Per-view bookkeeping that a view attaches to an item it shows.
class VIEW_ITEM_DATA;

/// Base of everything a view draws.
///
/// Copy construction copies the two construction flags and the opacity override and leaves the
/// copy unattached to any view; assignment copies the opacity override only.
class VIEW_ITEM : public INSPECTABLE
{
public:
    VIEW_ITEM( bool aFirstFlag = false, bool aSecondFlag = false ) :
            m_firstFlag( aFirstFlag ),
            m_secondFlag( aSecondFlag )
    {
    }

    VIEW_ITEM( const VIEW_ITEM& aOther ) :
            INSPECTABLE( aOther ),
            m_firstFlag( aOther.m_firstFlag ),
            m_secondFlag( aOther.m_secondFlag ),
            m_opacityOverride( aOther.m_opacityOverride )
    {
    }

    VIEW_ITEM& operator=( const VIEW_ITEM& aOther )
    {
        m_opacityOverride = aOther.m_opacityOverride;
        return *this;
    }

    virtual wxString GetClassName() const = 0;

    /// The box the view uses for culling and hit testing.
    virtual BOX2I GetViewBoundingBox() const = 0;

    /// Custom drawing of the item on one layer.
    virtual void ViewDraw( int aLayer, VIEW* aView ) const {}

    /// The layers the item is drawn on.
    virtual std::vector<int> ViewGetLayers() const = 0;

    /// Zoom threshold above which the item is not drawn on aLayer; 0 draws always.
    virtual double GetViewLevelOfDetail( int aLayer, VIEW* aView ) const { return 0.0; }

    bool   GetFirstFlag() const { return m_firstFlag; }
    bool   GetSecondFlag() const { return m_secondFlag; }
    double GetOpacityOverride() const { return m_opacityOverride; }
    void   SetOpacityOverride( double aOpacity ) { m_opacityOverride = aOpacity; }

    VIEW_ITEM_DATA* GetViewData() const { return m_viewData; }
    void            SetViewData( VIEW_ITEM_DATA* aData ) { m_viewData = aData; }

private:
    bool            m_firstFlag;
    bool            m_secondFlag;
    double          m_opacityOverride = 0.0;
    VIEW_ITEM_DATA* m_viewData = nullptr;
};

} // namespace QOGFX

#endif
