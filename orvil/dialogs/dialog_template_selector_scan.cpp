#include <dialogs/dialog_template_selector.h>

#include <algorithm>

#include <wx/dir.h>
#include <wx/filename.h>
#include <wx/fswatcher.h>
#include <wx/log.h>

#include <project/project_template.h>

namespace
{
/// "default" first, then by title without regard to case.
bool templateTileBefore( const TEMPLATE_WIDGET* aA, const TEMPLATE_WIDGET* aB )
{
    const wxString a = aA->GetTemplate()->GetTitle();
    const wxString b = aB->GetTemplate()->GetTitle();

    if( a.CmpNoCase( b ) == 0 )
        return false;

    if( a.CmpNoCase( wxS( "default" ) ) == 0 )
        return true;

    if( b.CmpNoCase( wxS( "default" ) ) == 0 )
        return false;

    return a.CmpNoCase( b ) < 0;
}


bool hasMetaFolder( const wxString& aFolder )
{
    return wxFileName::DirExists( aFolder + wxFileName::GetPathSeparator() + wxS( "meta" ) );
}
} // namespace


void DIALOG_TEMPLATE_SELECTOR::BuildTemplateList()
{
    wxLogTrace( traceTemplateSelector, wxS( "BuildTemplateList() called" ) );

    for( TEMPLATE_WIDGET* tile : m_templateWidgets )
    {
        m_tilesSizer->Detach( tile );
        tile->Destroy();
    }

    m_templateWidgets.clear();
    m_templates.clear();

    scanTemplates( m_userTemplatesPath, true );
    scanTemplates( m_systemTemplatesPath, false );

    if( !m_templateWidgets.empty() )
        std::sort( m_templateWidgets.begin(), m_templateWidgets.end(), templateTileBefore );

    for( TEMPLATE_WIDGET* tile : m_templateWidgets )
        m_tilesSizer->Add( tile, 0, wxEXPAND | wxBOTTOM, 8 );

    ApplyFilter();

    CallAfter( [this]() { sizeTiles(); } );

    wxLogTrace( traceTemplateSelector, wxS( "BuildTemplateList() found %zu templates" ), m_templateWidgets.size() );
}


void DIALOG_TEMPLATE_SELECTOR::scanTemplates( const wxString& aPath, bool aIsUser )
{
    if( aPath.IsEmpty() || !wxFileName::DirExists( aPath ) )
        return;

    wxDir dir;

    {
        wxLogNull quiet;

        if( !dir.Open( aPath ) )
            return;
    }

    wxLogTrace( traceTemplateSelector, wxS( "Scanning directory: %s (user=%d)" ), aPath, aIsUser ? 1 : 0 );

    if( hasMetaFolder( aPath ) )
    {
        auto tmpl = std::make_unique<PROJECT_TEMPLATE>( aPath );
        wxString description = ExtractDescription( tmpl->GetHtmlFile() );
        addTile( tmpl.release(), description, aIsUser );
        return;
    }

    wxString name;

    for( bool more = dir.GetFirst( &name, wxEmptyString, wxDIR_DIRS ); more; more = dir.GetNext( &name ) )
    {
        wxString candidate = aPath + wxFileName::GetPathSeparator() + name;

        if( !hasMetaFolder( candidate ) )
            continue;

        auto     tmpl = std::make_unique<PROJECT_TEMPLATE>( candidate );
        wxString description = tmpl->GetErrorMsg();

        if( description.IsEmpty() )
            description = ExtractDescription( tmpl->GetHtmlFile() );

        addTile( tmpl.release(), description, aIsUser );
    }
}


void DIALOG_TEMPLATE_SELECTOR::addTile( PROJECT_TEMPLATE* aTemplate, const wxString& aDescription, bool aIsUser )
{
    m_templates.emplace_back( aTemplate );

    TEMPLATE_WIDGET* tile = new TEMPLATE_WIDGET( m_tilesScroll, this );
    tile->SetTemplate( aTemplate );
    tile->SetDescription( aDescription );
    tile->m_isUserTemplate = aIsUser;
    m_templateWidgets.push_back( tile );
}


void DIALOG_TEMPLATE_SELECTOR::SetupFileWatcher()
{
    destroyWatcher();

    // The watcher registers with the running event loop; without one there is nothing to watch with.
    if( !wxEventLoopBase::GetActive() )
        return;

    wxLogNull quiet; // a folder that cannot be watched only means no live refresh

    m_watcher = new wxFileSystemWatcher();
    m_watcher->SetOwner( this );

    for( const wxString& path : { m_userTemplatesPath, m_systemTemplatesPath } )
    {
        if( !path.IsEmpty() && wxFileName::DirExists( path ) )
            m_watcher->Add( wxFileName::DirName( path ), wxFSW_EVENT_ALL );
    }
}


void DIALOG_TEMPLATE_SELECTOR::destroyWatcher()
{
    if( !m_watcher )
        return;

    wxLogNull quiet;
    m_watcher->RemoveAll();
    m_watcher->SetOwner( m_watcher );
    delete m_watcher;
    m_watcher = nullptr;
}


void DIALOG_TEMPLATE_SELECTOR::OnFileSystemEvent( wxFileSystemWatcherEvent& aEvent )
{
    if( !m_watcher || m_ended )
        return;

    wxLogTrace( traceTemplateSelector, wxS( "File system event detected" ) );

    CallAfter(
            [this]()
            {
                if( m_ended )
                    return;

                m_rebuildTimer.Stop();
                m_rebuildTimer.StartOnce( 500 );
            } );
}


void DIALOG_TEMPLATE_SELECTOR::OnRebuildTimer( wxTimerEvent& aEvent )
{
    if( !m_ended )
        RebuildTemplateList();
}


void DIALOG_TEMPLATE_SELECTOR::RebuildTemplateList()
{
    wxString chosenFolder;

    if( m_selectedWidget && m_selectedWidget->GetTemplate() )
    {
        wxFileName folder = m_selectedWidget->GetTemplate()->GetHtmlFile();
        folder.RemoveLastDir();
        chosenFolder = folder.GetPath( wxPATH_GET_VOLUME );
    }

    m_selectedWidget = nullptr;
    m_selectedTemplate = nullptr;

    BuildTemplateList();

    if( !chosenFolder.IsEmpty() )
        SelectTemplateByPath( chosenFolder, false );
}
