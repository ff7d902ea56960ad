/*
 * Adds accept keys and ${ completion to a wxStyledTextCtrl. The constructor binds two handlers
 * that the destructor unbinds, so the editor must outlive this object. DoTextVarAutocomplete gets
 * the unfinished name before the caret from PartialTextVar, asks the caller's provider for tokens
 * and lists those that match.
 */
#include <scintilla_tricks.h>

#include <wx/stc/stc.h>


SCINTILLA_TRICKS::SCINTILLA_TRICKS( wxStyledTextCtrl* aEditor, const wxString& aBraces, bool aSingleLine,
                                    ACCEPT_HANDLER aAcceptHandler, CHAR_HANDLER aCharHandler ) :
        m_te( aEditor ),
        m_braces( aBraces ),
        m_singleLine( aSingleLine ),
        m_onAccept( std::move( aAcceptHandler ) ),
        m_onCharAdded( std::move( aCharHandler ) )
{
    m_te->Bind( wxEVT_CHAR_HOOK, &SCINTILLA_TRICKS::onCharHook, this );
    m_te->Bind( wxEVT_STC_CHARADDED, &SCINTILLA_TRICKS::onCharAdded, this );
}


SCINTILLA_TRICKS::~SCINTILLA_TRICKS()
{
    m_te->Unbind( wxEVT_CHAR_HOOK, &SCINTILLA_TRICKS::onCharHook, this );
    m_te->Unbind( wxEVT_STC_CHARADDED, &SCINTILLA_TRICKS::onCharAdded, this );
}


void SCINTILLA_TRICKS::onCharHook( wxKeyEvent& aEvent )
{
    const bool enter = aEvent.GetKeyCode() == WXK_RETURN || aEvent.GetKeyCode() == WXK_NUMPAD_ENTER;
    const bool accept = enter && ( aEvent.GetModifiers() == wxMOD_CONTROL
                                   || ( m_singleLine && aEvent.GetModifiers() == wxMOD_NONE ) );

    // While the completion list is open, Enter is passed on so that it can pick an entry.
    if( accept && !m_te->AutoCompActive() && m_onAccept )
    {
        m_onAccept( aEvent );
        return;
    }

    aEvent.Skip();
}


void SCINTILLA_TRICKS::onCharAdded( wxStyledTextEvent& aEvent )
{
    if( m_onCharAdded )
        m_onCharAdded( aEvent );

    aEvent.Skip();
}


bool SCINTILLA_TRICKS::PartialTextVar( wxString* aPartial ) const
{
    const wxString before = m_te->GetTextRange( 0, m_te->GetCurrentPos() );
    // The last ${ counts: for ${A}${B, open is 4 and the partial is B, while ${A} leaves A} and is
    // rejected for its brace.
    const size_t   open = before.rfind( wxS( "${" ) );

    if( open == wxString::npos )
        return false;

    const wxString partial = before.Mid( open + 2 );

    if( partial.find_first_of( wxS( "} \t\r\n" ) ) != wxString::npos )
        return false;

    *aPartial = partial;
    return true;
}


void SCINTILLA_TRICKS::DoTextVarAutocomplete( const TOKEN_PROVIDER& aTokenProvider )
{
    wxString partial;

    if( !PartialTextVar( &partial ) )
    {
        if( m_te->AutoCompActive() )
            m_te->AutoCompCancel();

        return;
    }

    wxArrayString tokens;
    aTokenProvider( partial, &tokens );

    wxArrayString matches;

    for( const wxString& token : tokens )
    {
        // The prefix match ignores case, and the Index test drops duplicates.
        if( token.Upper().StartsWith( partial.Upper() ) && matches.Index( token ) == wxNOT_FOUND )
            matches.Add( token );
    }

    if( matches.IsEmpty() )
    {
        if( m_te->AutoCompActive() )
            m_te->AutoCompCancel();

        return;
    }

    matches.Sort();
    m_te->AutoCompSetIgnoreCase( true );
    // The default separator is a space, which would split a token that contains one.
    m_te->AutoCompSetSeparator( '\n' );
    // The length tells Scintilla how much of the entry has already been typed before the caret.
    m_te->AutoCompShow( (int) partial.Length(), wxJoin( matches, '\n' ) );
}
