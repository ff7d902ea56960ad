#include <pcm/dialogs/dialog_pcm.h>

#include <wx/button.h>
#include <wx/intl.h>
#include <wx/sizer.h>

#include <eda_base_frame.h>

#include <pcm/plugin_content_manager.h>


DIALOG_PCM::DIALOG_PCM( EDA_BASE_FRAME* aParent, std::shared_ptr<PLUGIN_CONTENT_MANAGER> aPcm ) :
        DIALOG_SHIM( aParent, wxID_ANY, _( "Plugin and Content Manager" ) ),
        m_pcm( std::move( aPcm ) )
{
    // The check is joined before the dialog attaches, so the manager has one user at a time.
    m_pcm->StopBackgroundUpdate();
    m_pcm->SetDialogWindow( this );

    wxBoxSizer* main = new wxBoxSizer( wxVERTICAL );
    main->Add( new wxButton( this, wxID_OK, _( "Close" ) ), 0, wxALIGN_RIGHT | wxALL, 5 );
    SetSizerAndFit( main );
}


DIALOG_PCM::~DIALOG_PCM()
{
    m_pcm->SaveInstalledPackages();
    m_pcm->SetDialogWindow( nullptr );
    m_pcm->RunBackgroundUpdate();
}
