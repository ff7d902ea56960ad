#include <dialogs/dialog_template_selector.h>

#include <wx/filesys.h>
#include <wx/regex.h>
#include <wx/textfile.h>

#include <qoplatform/ui.h>
#include <widgets/web_page_view.h>

#include <dialogs/template_pages.h>
#include <project/project_template.h>

namespace
{
/// Tags become spaces, the common entities their characters (one after another, so "&amp;lt;"
/// ends as "<"), white space runs one space; trimmed.
wxString cleanDescriptionText( const wxString& aText )
{
    static const wxRegEx tags( wxS( "<[^>]*>" ), wxRE_ADVANCED );
    static const wxRegEx spaces( wxS( "\\s+" ), wxRE_ADVANCED );

    wxString text = aText;
    tags.ReplaceAll( &text, wxS( " " ) );
    text.Replace( wxS( "&nbsp;" ), wxS( " " ) );
    text.Replace( wxS( "&amp;" ), wxS( "&" ) );
    text.Replace( wxS( "&lt;" ), wxS( "<" ) );
    text.Replace( wxS( "&gt;" ), wxS( ">" ) );
    text.Replace( wxS( "&quot;" ), wxS( "\"" ) );
    spaces.ReplaceAll( &text, wxS( " " ) );
    text.Trim( true ).Trim( false );
    return text;
}
} // namespace


wxString DIALOG_TEMPLATE_SELECTOR::ExtractDescription( const wxFileName& aHtmlFile )
{
    if( !aHtmlFile.FileExists() || !aHtmlFile.IsFileReadable() )
        return wxEmptyString;

    wxTextFile file;

    {
        wxLogNull quiet;

        if( !file.Open( aHtmlFile.GetFullPath() ) )
            return wxEmptyString;
    }

    wxString content;

    for( size_t i = 0; i < file.GetLineCount(); ++i )
        content += file.GetLine( i ) + wxS( " " );

    file.Close();

    static const wxRegEx meta( wxS( "<meta[^>]*name=[\"']description[\"'][^>]*content=[\"']([^\"']*)[\"']" ),
                               wxRE_ADVANCED | wxRE_ICASE );

    if( meta.Matches( content ) )
        return meta.GetMatch( content, 1 );

    // The first quantifier sets the preference of the whole expression: shortest, up to the
    // first closing tag.
    static const wxRegEx paragraph( wxS( "<p[^>]*?>(.*?)</p>" ), wxRE_ADVANCED | wxRE_ICASE );

    if( paragraph.Matches( content ) )
    {
        wxString text = cleanDescriptionText( paragraph.GetMatch( content, 1 ) );

        if( !text.IsEmpty() )
            return text;
    }

    static const wxRegEx body( wxS( "<body[^>]*>(.*)</body>" ), wxRE_ADVANCED | wxRE_ICASE );

    if( !body.Matches( content ) )
        return wxEmptyString;

    wxString text = cleanDescriptionText( body.GetMatch( content, 1 ) );

    if( text.length() > 250 )
        text = text.Left( 250 ) + wxS( "..." );

    return text;
}


void DIALOG_TEMPLATE_SELECTOR::ShowTemplateInfo( PROJECT_TEMPLATE* aTemplate )
{
    if( !aTemplate )
        return;

    if( !ensureWebView() )
        return;

    wxFileName htmlFile = aTemplate->GetHtmlFile();

    if( htmlFile.FileExists() && htmlFile.IsFileReadable() )
    {
        m_infoPageFromFile = true;
        m_pageView->LoadURL( wxFileSystem::FileNameToURL( htmlFile ) );
    }
    else
    {
        m_infoPageFromFile = false;
        m_pageView->SetPage( BuildTemplateInfoHtml( aTemplate->GetTitle(), QOPLATFORM::UI::UsesDarkTheme() ) );
    }
}


void DIALOG_TEMPLATE_SELECTOR::ShowWelcomePage()
{
    if( !ensureWebView() )
        return;

    m_infoPageFromFile = false;
    m_pageView->SetPage( BuildWelcomeHtml( QOPLATFORM::UI::UsesDarkTheme() ) );
}


void DIALOG_TEMPLATE_SELECTOR::onPageLoaded()
{
    if( !m_pageView || !m_infoPageFromFile )
        return;

    m_pageView->RunScript( TemplateStyleScript() );
}
