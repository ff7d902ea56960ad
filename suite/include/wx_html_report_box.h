#ifndef WX_HTML_REPORT_BOX_H
#define WX_HTML_REPORT_BOX_H

#include <utility>
#include <vector>

#include <wx/html/htmlwin.h>

#include <reporter.h>

/**
 * A log of report lines shown as HTML, each line marked by its severity. Lines wait until
 * Flush() unless immediate mode is on, in which case each line shows as it is reported.
 */
class WX_HTML_REPORT_BOX : public wxHtmlWindow, public REPORTER
{
public:
    WX_HTML_REPORT_BOX( wxWindow* aParent, wxWindowID aId = wxID_ANY, const wxPoint& aPos = wxDefaultPosition,
                        const wxSize& aSize = wxDefaultSize, long aStyle = wxHW_SCROLLBAR_AUTO );

    REPORTER& Report( const wxString& aText, SEVERITY aSeverity = RPT_SEVERITY_UNDEFINED ) override;
    bool      HoldsMessage() const override { return !m_lines.empty(); }

    bool HasMessageOfSeverity( int aSeverityMask ) const override;

    void SetImmediateMode( bool aImmediate = true ) { m_immediateMode = aImmediate; }
    bool GetImmediateMode() const { return m_immediateMode; }

    /// Shows every line reported so far.
    void Flush();

    void Clear();

    /// Every reported line with its severity, oldest first.
    const std::vector<std::pair<wxString, SEVERITY>>& GetLines() const { return m_lines; }

    /// How many of the lines are shown.
    size_t ShownCount() const { return m_shown; }

private:
    std::vector<std::pair<wxString, SEVERITY>> m_lines;
    size_t                                     m_shown = 0;
    bool                                       m_immediateMode = false;
};

#endif
