/*
 * Holds off the plugin manager's background update for as long as the dialog exists: the
 * constructor stops it and the destructor starts it again. Both go through m_pcm, whose shared
 * ownership keeps the manager alive until then, and both accept a null one.
 */
#include <pcm/dialog_pcm.h>

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include <eda_base_frame.h>

#include <pcm/plugin_content_manager.h>


DIALOG_PCM::DIALOG_PCM( EDA_BASE_FRAME* aParent, std::shared_ptr<PLUGIN_CONTENT_MANAGER> aPcm ) :
        DIALOG_SHIM( aParent, wxID_ANY, _( "Plugin and Content Manager" ) ),
        m_pcm( std::move( aPcm ) )
{
    // The check would compete with the dialog for the repositories.
    if( m_pcm )
        m_pcm->StopBackgroundUpdate();

    wxBoxSizer* main = new wxBoxSizer( wxVERTICAL );
    main->Add( new wxStaticText( this, wxID_ANY, _( "No package repository is reachable; there is nothing to install." ) ),
               0, wxALL, 10 );
    main->Add( new wxButton( this, wxID_OK, _( "Close" ) ), 0, wxALIGN_RIGHT | wxALL, 5 );
    SetSizerAndFit( main );
}


DIALOG_PCM::~DIALOG_PCM()
{
    if( m_pcm )
        m_pcm->RunBackgroundUpdate();
}
