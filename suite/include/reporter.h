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

    /// True when a message of one of the severities in aSeverityMask was reported.
    virtual bool HasMessageOfSeverity( int aSeverityMask ) const { return false; }
};


/// Collects the reported messages as one text, each followed by a line break.
class WX_STRING_REPORTER : public REPORTER
{
public:
    REPORTER& Report( const wxString& aText, SEVERITY aSeverity = RPT_SEVERITY_UNDEFINED ) override;

    bool HoldsMessage() const override { return !m_string.IsEmpty(); }
    bool HasMessageOfSeverity( int aSeverityMask ) const override { return ( m_severityMask & aSeverityMask ) != 0; }

    const wxString& GetMessages() const { return m_string; }

    /// Forgets the collected text and severities.
    void Clear();

private:
    wxString m_string;
    int      m_severityMask = 0;
};


/// Drops every message; one instance serves everybody.
class NULL_REPORTER : public REPORTER
{
public:
    static REPORTER& GetInstance();

    REPORTER& Report( const wxString& aText, SEVERITY aSeverity = RPT_SEVERITY_UNDEFINED ) override { return *this; }
    bool      HoldsMessage() const override { return false; }
};


/// Passes every message on to another reporter, which must outlive it.
class REDIRECT_REPORTER : public REPORTER
{
public:
    explicit REDIRECT_REPORTER( REPORTER* aTarget ) : m_target( aTarget ) {}

    REPORTER& Report( const wxString& aText, SEVERITY aSeverity = RPT_SEVERITY_UNDEFINED ) override;

    bool HoldsMessage() const override { return m_target && m_target->HoldsMessage(); }
    bool HasMessageOfSeverity( int aSeverityMask ) const override
    {
        return m_target && m_target->HasMessageOfSeverity( aSeverityMask );
    }

private:
    REPORTER* m_target;
};

#endif
