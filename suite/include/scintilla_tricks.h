#ifndef SCINTILLA_TRICKS_H
#define SCINTILLA_TRICKS_H

#include <functional>

#include <wx/arrstr.h>
#include <wx/event.h>

class wxStyledTextCtrl;
class wxStyledTextEvent;

/**
 * Text-field behaviour for a styled text editor: an accept key that hands over to the owner
 * (Ctrl+Enter, and plain Enter in a single-line editor), a character-added hook, and completion
 * of variable names after "${". Binds on the editor for its life.
 */
class SCINTILLA_TRICKS : public wxEvtHandler
{
public:
    using ACCEPT_HANDLER = std::function<void( wxKeyEvent& aEvent )>;
    using CHAR_HANDLER = std::function<void( wxStyledTextEvent& aEvent )>;
    using TOKEN_PROVIDER = std::function<void( const wxString& aPartial, wxArrayString* aTokens )>;

    SCINTILLA_TRICKS( wxStyledTextCtrl* aEditor, const wxString& aBraces, bool aSingleLine,
                      ACCEPT_HANDLER aAcceptHandler = nullptr, CHAR_HANDLER aCharHandler = nullptr );
    ~SCINTILLA_TRICKS() override;

    /// When the caret follows "${" and a partial name, offers the provider's tokens that start
    /// with that partial name.
    void DoTextVarAutocomplete( const TOKEN_PROVIDER& aTokenProvider );

    /// The partial variable name before the caret, when the caret is inside an open "${".
    bool PartialTextVar( wxString* aPartial ) const;

private:
    void onCharHook( wxKeyEvent& aEvent );
    void onCharAdded( wxStyledTextEvent& aEvent );

    wxStyledTextCtrl* m_te;
    wxString          m_braces;
    bool              m_singleLine;
    ACCEPT_HANDLER    m_onAccept;
    CHAR_HANDLER      m_onCharAdded;
};

#endif
