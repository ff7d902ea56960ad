// The point entry that the grid-origin command uses unless it is replaced: the point entry dialog
// over the parent frame's user units and origin transforms.
#include <tool/common_tools.h>

#include <dialogs/wx_unit_entry_dialog.h>
#include <eda_base_frame.h>

namespace
{
std::optional<VECTOR2I> askForPoint( wxWindow* aParent, const wxString& aTitle, const wxString& aXLabel,
                                     const wxString& aYLabel, const VECTOR2I& aValue, bool aShowReset )
{
    EDA_BASE_FRAME* frame = dynamic_cast<EDA_BASE_FRAME*>( aParent );

    // The dialog reads units and origins from a frame; there is nothing to ask without one.
    if( !frame )
        return std::nullopt;

    WX_PT_ENTRY_DIALOG dialog( frame, aTitle, aXLabel, aYLabel, aValue, aShowReset );

    if( dialog.ShowModal() != wxID_OK )
        return std::nullopt;

    return dialog.GetValue();
}
} // namespace


COMMON_TOOLS::POINT_ENTRY& COMMON_TOOLS::PointEntry()
{
    static POINT_ENTRY entry = &askForPoint;
    return entry;
}
