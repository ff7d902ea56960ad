#ifndef TEST_AGENT_STREAMING_PAGE_MODEL_H
#define TEST_AGENT_STREAMING_PAGE_MODEL_H

#include <string>
#include <vector>

#include <wx/string.h>

/// The text of the single-quoted script string at aAt (the quote) as the bridge escaped it;
/// aAt ends after the closing quote.
inline wxString UnquoteScriptString( const wxString& aScript, size_t& aAt )
{
    wxString text;

    for( ++aAt; aAt < aScript.length() && aScript[aAt] != '\''; ++aAt )
    {
        if( aScript[aAt] != '\\' || aAt + 1 == aScript.length() )
        {
            text += aScript[aAt];
            continue;
        }

        wxUniChar escaped = aScript[++aAt];
        text += escaped == 'n' ? wxUniChar( '\n' ) : escaped == 'r' ? wxUniChar( '\r' ) : escaped;
    }

    ++aAt;
    return text;
}


/// The streaming element's HTML after each streaming call among aScripts from index aFrom on, as
/// the page builds it: a whole update replaces it; a partial one (after a reset, or a whole update,
/// from nothing) replaces the head when it brings one, adds to the body and replaces the tail.
inline std::vector<wxString> StreamingContents( const std::vector<wxString>& aScripts, size_t aFrom = 0 )
{
    const wxString whole = wxS( "App.Chat.updateStreamingContent(" );
    const wxString parts = wxS( "App.Chat.updateStreamingParts(" );

    std::vector<wxString> contents;
    wxString              head, body, tail;
    bool                  partsValid = false;

    for( size_t i = 0; i < aScripts.size(); ++i )
    {
        const wxString& script = aScripts[i];
        wxString        content;

        if( script.StartsWith( whole ) )
        {
            size_t at = whole.length();
            content = UnquoteScriptString( script, at );
            partsValid = false;
        }
        else if( script.StartsWith( parts ) )
        {
            size_t at = parts.length();
            bool   reset = script.Mid( at ).StartsWith( wxS( "true" ) );
            at = script.find( ',', at ) + 1;

            if( reset || !partsValid )
            {
                head.clear();
                body.clear();
                partsValid = true;
            }

            if( script.Mid( at ).StartsWith( wxS( "null" ) ) )
                at += 4;
            else
                head = UnquoteScriptString( script, at );

            body += UnquoteScriptString( script, ++at );
            tail = UnquoteScriptString( script, ++at );
            content = head + body + tail;
        }
        else
        {
            continue;
        }

        if( i >= aFrom )
            contents.push_back( content );
    }

    return contents;
}

#endif
