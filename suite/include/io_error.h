#ifndef IO_ERROR_H
#define IO_ERROR_H

#include <stdexcept>
#include <string>

#include <wx/string.h>

/// A failure to read, write or load something, with a text for the user.
class IO_ERROR : public std::runtime_error
{
public:
    explicit IO_ERROR( const wxString& aProblem ) :
            std::runtime_error( aProblem.utf8_string() ),
            m_problem( aProblem )
    {
    }

    const wxString& What() const { return m_problem; }

private:
    wxString m_problem;
};

#endif
