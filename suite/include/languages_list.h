#ifndef LANGUAGES_LIST_H
#define LANGUAGES_LIST_H

#include <wx/string.h>

/// One language the suite can be shown in.
struct LANGUAGE_DESCR
{
    int      m_WX_Lang_Identifier; ///< the toolkit's language id
    int      m_QoLang_identifier;  ///< command id of the language's menu item; 0 ends the table
    wxString m_Lang_Label;         ///< label of the menu item
    bool     m_DoNotTranslate;     ///< the label is shown as written, not translated
};

/// The languages the suite offers, ended by an entry whose menu command id is 0.
extern LANGUAGE_DESCR LanguagesList[];

#endif
