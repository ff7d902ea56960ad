#ifndef REPORTER_H
#define REPORTER_H

#include <wx/string.h>

/// Severity of a reported message; values are bit flags so filters can combine them.
enum SEVERITY
{
    RPT_SEVERITY_UNDEFINED = 0x00,
    RPT_SEVERITY_INFO = 0x01,
    RPT_SEVERITY_ACTION = 0x02,
    RPT_SEVERITY_EXCLUSION = 0x04,
    RPT_SEVERITY_WARNING = 0x08,
    RPT_SEVERITY_MARKER = 0x10,
    RPT_SEVERITY_ERROR = 0x20,
    RPT_SEVERITY_IGNORE = 0x40,
    RPT_SEVERITY_DEBUG = 0x80
};

/// Collects messages of an operation for whatever shows them.
class REPORTER
{
public:
    virtual ~REPORTER() = default;

    virtual REPORTER& Report( const wxString& aText, SEVERITY aSeverity = RPT_SEVERITY_UNDEFINED ) = 0;

    /// True when a message waits to be shown.
    virtual bool HoldsMessage() const = 0;
};

#endif
