#ifndef NUMERIC_EVALUATOR_H
#define NUMERIC_EVALUATOR_H

#include <wx/string.h>

#include <eda_units.h>

/// Evaluates the arithmetic typed into a numeric field: + - * /, parentheses, unary signs and
/// numbers with "." or "," as decimal point. A number may carry a length unit ("mm", "in", "\"",
/// "mil", "mils", "thou"), which is converted into the default units when those are a length.
class NUMERIC_EVALUATOR
{
public:
    explicit NUMERIC_EVALUATOR( EDA_UNITS aUnits );

    void SetDefaultUnits( EDA_UNITS aUnits ) { m_units = aUnits; }

    /// Takes the decimal point of the current locale for the result text.
    void LocaleChanged();

    /// Forgets the last expression and result.
    void Clear();

    /// Evaluates aText; true when it is a valid expression. The text is remembered either way.
    bool Process( const wxString& aText );

    bool IsValid() const { return m_valid; }

    /// The value of the last valid expression in the default units; empty after a failure.
    wxString Result() const { return m_result; }

    /// The last text given to Process.
    wxString OriginalText() const { return m_originalText; }

private:
    EDA_UNITS m_units;
    wxChar    m_decimalPoint;
    bool      m_valid;
    wxString  m_result;
    wxString  m_originalText;
};

#endif
