#ifndef SELECTION_CONDITIONS_H
#define SELECTION_CONDITIONS_H

#include <functional>

class SELECTION;

/// A test on a selection; menus and toolbars enable, check and show their entries by it.
typedef std::function<bool( const SELECTION& )> SELECTION_CONDITION;

#endif
