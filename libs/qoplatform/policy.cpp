#include <qoplatform/policy.h>

namespace QOPLATFORM
{
namespace POLICY
{
STATE QueryPolicy( const wxString& aKey )
{
    return NOT_CONFIGURED;
}
} // namespace POLICY
} // namespace QOPLATFORM
