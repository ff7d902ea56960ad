#ifndef TITLE_BLOCK_H
#define TITLE_BLOCK_H

#include <wx/arrstr.h>
#include <wx/string.h>

class PROJECT;

/// The texts of a document's title block.
class TITLE_BLOCK
{
public:
    static constexpr int COMMENT_COUNT = 9;

    /// Replaces *aToken, the name of a title-block variable, by its value; false for other names.
    bool TextVarResolver( wxString* aToken, const PROJECT* aProject, int aFlags = 0 ) const;

    /// Appends the names of the title-block variables.
    static void GetContextualTextVars( wxArrayString* aVars );

    wxString m_title;
    wxString m_date;
    wxString m_revision;
    wxString m_company;
    wxString m_comments[COMMENT_COUNT];
};

#endif
