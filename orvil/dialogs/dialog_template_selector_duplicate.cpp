/*
 * Copies a template into the user's template folder under a new name, as the tile menu's duplicate
 * command. The name is asked for and checked first, then the folder is made, the files are copied
 * and the title in the copied info page is replaced. A failed check or copy shows a message and
 * ends the command. On success the message and the rebuild of the tiles are put off until the
 * command has returned.
 */
#include <dialogs/dialog_template_selector.h>

#include <wx/dir.h>
#include <wx/filename.h>
#include <wx/textdlg.h>
#include <wx/textfile.h>

#include <display_error.h>

#include <project/project_template.h>
#include <tree/project_tree_traverser.h>

namespace
{
/// A name that stays one folder inside the user's template folder.
bool isPlainTemplateFolderName( const wxString& aName )
{
    // "." and ".." would name the template folder itself or its parent. The platform's separator
    // is tested beside "/" because it differs on Windows. An empty name passes here, so the caller
    // tests for it first.
    return aName != wxS( "." ) && aName != wxS( ".." ) && !aName.Contains( wxS( "/" ) )
           && !aName.Contains( wxString( wxFileName::GetPathSeparator() ) );
}


wxString templateTitleEscape( const wxString& aText )
{
    wxString out = aText;
    // Ampersands go first; otherwise those brought in by the two replacements below would be
    // escaped again.
    out.Replace( wxS( "&" ), wxS( "&amp;" ) );
    out.Replace( wxS( "<" ), wxS( "&lt;" ) );
    out.Replace( wxS( ">" ), wxS( "&gt;" ) );
    return out;
}


/// Puts aTitle between "<title>" and "</title>" on every line that holds both.
void retitleInfoPage( const wxString& aHtmlFile, const wxString& aTitle )
{
    if( !wxFileName::FileExists( aHtmlFile ) )
        return;

    wxTextFile file;

    {
        wxLogNull quiet;

        if( !file.Open( aHtmlFile ) )
            return;
    }

    bool changed = false;

    for( size_t i = 0; i < file.GetLineCount(); ++i )
    {
        wxString& line = file.GetLine( i );
        int       start = line.Find( wxS( "<title>" ) );

        if( start == wxNOT_FOUND )
            continue;

        // The search starts behind the opening tag, which is 7 characters long, so a closing tag
        // earlier on the line is not taken.
        size_t end = line.find( wxS( "</title>" ), start + 7 );

        if( end == wxString::npos )
            continue;

        // Keeps the line up to and including the opening tag and everything from the closing tag
        // on; only the text between them changes.
        line = line.Left( start + 7 ) + templateTitleEscape( aTitle ) + line.Mid( end );
        changed = true;
    }

    // An unchanged page is not written. wxTextFileType_None keeps the line endings the file was
    // read with.
    if( changed )
        file.Write( wxTextFileType_None );

    file.Close();
}
} // namespace


void TEMPLATE_WIDGET::onDuplicateTemplate( wxCommandEvent& aEvent )
{
    if( !m_currTemplate )
        return;

    const wxString source = templateFolder().GetPath( wxPATH_GET_VOLUME );
    const wxString sourceName = m_currTemplate->GetPrjDirName();

    wxTextEntryDialog ask( m_dialog, _( "Enter name for the new template:" ), _( "Duplicate Template" ),
                           sourceName + _( "_copy" ), wxOK | wxCANCEL | wxCENTRE );

    if( ask.ShowModal() != wxID_OK )
        return;

    const wxString name = ask.GetValue();

    if( name.IsEmpty() )
    {
        DisplayErrorMessage( m_dialog, _( "Template name cannot be empty." ) );
        return;
    }

    if( !isPlainTemplateFolderName( name ) )
    {
        DisplayErrorMessage( m_dialog,
                             wxString::Format( _( "'%s' is not a folder name: leave out '/', '.' and '..'." ), name ) );
        return;
    }

    const wxString userTemplates = m_dialog->GetUserTemplatesPath();

    if( userTemplates.IsEmpty() )
    {
        DisplayErrorMessage( m_dialog, _( "Could not find user templates directory." ) );
        return;
    }

    wxFileName destination = wxFileName::DirName( userTemplates );
    destination.AppendDir( name );
    const wxString target = destination.GetPath( wxPATH_GET_VOLUME );

    // Tested separately, because Mkdir with wxPATH_MKDIR_FULL also succeeds for a folder that
    // already exists, and the copy would then mix with its files.
    if( wxFileName::DirExists( target ) )
    {
        DisplayErrorMessage( m_dialog, wxString::Format( _( "Directory '%s' already exists." ), target ) );
        return;
    }

    {
        wxLogNull quiet;

        if( !wxFileName::Mkdir( target, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL ) )
        {
            DisplayErrorMessage( m_dialog, wxString::Format( _( "Could not create directory '%s'." ), target ) );
            return;
        }
    }

    wxDir dir;

    {
        wxLogNull quiet;

        if( !dir.Open( source ) )
        {
            DisplayErrorMessage( m_dialog, _( "Could not open source template directory." ) );
            return;
        }
    }

    PROJECT_TREE_TRAVERSER copier( nullptr, source, sourceName, target, name );
    dir.Traverse( copier );

    // After a copy error neither the title change nor the rebuild runs.
    if( !copier.GetErrors().IsEmpty() )
    {
        DisplayErrorMessage( m_dialog, copier.GetErrors() );
        return;
    }

    // Works on the copy, so the source template keeps its own title.
    retitleInfoPage( target + wxS( "/meta/info.html" ), name );

    // The rebuild destroys this tile: it runs once the menu command is over.
    DIALOG_TEMPLATE_SELECTOR* dialog = m_dialog;

    // The lambda holds its own copies of the dialog pointer and the path, so it uses neither the
    // tile nor this method's locals when it runs.
    dialog->CallAfter(
            [dialog, target]()
            {
                DisplayInfoMessage( dialog, wxString::Format( _( "Template duplicated successfully to '%s'." ), target ) );
                dialog->RebuildTemplateList();
            } );
}
