#ifndef QOPLATFORM_POLICY_H
#define QOPLATFORM_POLICY_H

#include <wx/string.h>

namespace QOPLATFORM
{
namespace POLICY
{
/// Administrator policy states; callers hide or refuse a feature that is DISABLED.
enum STATE : int
{
    DISABLED = 1,
    NOT_CONFIGURED = 2
};

/// The administrator's setting for the feature aKey; this desktop has none.
STATE QueryPolicy( const wxString& aKey );
} // namespace POLICY
} // namespace QOPLATFORM

#endif
