#ifndef QOGFX_VIEW_OVERLAY_H
#define QOGFX_VIEW_OVERLAY_H

#include <view/view_item.h>

namespace QOGFX
{
/// An item of free drawing on top of a view.
class VIEW_OVERLAY : public VIEW_ITEM
{
public:
    wxString         GetClassName() const override { return wxS( "VIEW_OVERLAY" ); }
    BOX2I            GetViewBoundingBox() const override { return BOX2I(); }
    std::vector<int> ViewGetLayers() const override { return { 0 }; }
};
} // namespace QOGFX

#endif
