#ifndef COMMON_SELECTION_CONDITIONS_H
#define COMMON_SELECTION_CONDITIONS_H

#include <functional>

class SELECTION;

/// A test on a selection; menus and toolbars show, enable and check their entries by it.
using SELECTION_CONDITION = std::function<bool( const SELECTION& )>;

/// Ready-made selection conditions.
class SELECTION_CONDITIONS
{
public:
    /// Holds for every selection.
    static bool ShowAlways( const SELECTION& aSelection );
};

#endif
