#ifndef TITLE_BLOCK_H
#define TITLE_BLOCK_H

#include <wx/string.h>

/// The texts of a document's title block.
class TITLE_BLOCK
{
public:
    wxString m_title;
    wxString m_date;
    wxString m_revision;
    wxString m_company;
};

#endif
