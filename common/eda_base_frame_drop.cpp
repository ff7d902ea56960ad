#include <eda_base_frame.h>

#include <wx/event.h>

#include <file_ext.h>

#include <tool/tool_action.h>
#include <tool/tool_manager.h>


void EDA_BASE_FRAME::CollectDroppedFiles( wxDropFilesEvent& aEvent )
{
    Raise();

    const wxString* files = aEvent.GetFiles();

    for( int i = 0; i < aEvent.GetNumberOfFiles(); ++i )
    {
        wxFileName file( files[i] );
        wxString   ext = file.GetExt();

        // Every Gerber layer extension is accepted through the one Gerber entry.
        if( FILEEXT::IsGerberFileExtension( ext.ToStdString( wxConvUTF8 ) ) )
            ext = wxString::FromUTF8( FILEEXT::GerberFileExtension );

        if( m_acceptedExtensions.count( ext ) )
            m_droppedFiles.push_back( file );
    }

    OpenAcceptedFiles();
    m_droppedFiles.clear();
}


void EDA_BASE_FRAME::OpenAcceptedFiles()
{
    for( const wxFileName& file : m_droppedFiles )
    {
        wxString fullPath = file.GetFullPath();
        auto     it = m_acceptedExtensions.find( file.GetExt() );

        // A file accepted through the Gerber rule may have no action under its own extension.
        if( it == m_acceptedExtensions.end() || !it->second || !m_toolManager )
            continue;

        m_toolManager->RunAction<wxString*>( *it->second, &fullPath );
    }
}
