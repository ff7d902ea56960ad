#ifndef ORVIL_FORMAT_H
#define ORVIL_FORMAT_H

class OUTPUTFORMATTER;

namespace ORVIL_FORMAT
{
/// Writes one flag item, "(key yes)" or "(key no)".
void FormatBool( OUTPUTFORMATTER* aOut, const char* aKey, bool aValue );
} // namespace ORVIL_FORMAT

#endif
