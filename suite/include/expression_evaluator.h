#ifndef EXPRESSION_EVALUATOR_H
#define EXPRESSION_EVALUATOR_H

#include <vector>

#include <wx/string.h>

/**
 * Computes the expressions written into texts as "@{expression}". An expression is arithmetic on
 * numbers ("." as decimal point): + - * / % ^, unary signs, parentheses and the functions abs,
 * round, floor, ceil, sqrt, min and max. Integral results are written without decimals, others
 * with at most ten.
 */
class EXPRESSION_EVALUATOR
{
public:
    /// With aErrorsInText a failed expression is replaced by its error message in angle brackets;
    /// without, it stays in the text as it was written. Either way the error is kept.
    explicit EXPRESSION_EVALUATOR( bool aErrorsInText = false ) : m_errorsInText( aErrorsInText ) {}

    /// aText with every expression replaced by its value.
    wxString Evaluate( const wxString& aText );

    /// The errors of the last `Evaluate`, one per failed expression.
    const std::vector<wxString>& GetErrors() const { return m_errors; }
    bool                         HasErrors() const { return !m_errors.empty(); }

private:
    bool                  m_errorsInText;
    std::vector<wxString> m_errors;
};

#endif
