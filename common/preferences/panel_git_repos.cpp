/*
 * Moves the version control settings between the common settings object and the form, and greys
 * out controls that do not apply. Loading also reads the author from the user's git configuration
 * through libgit2, to show it as the default or to fill in for an empty stored value. Both click
 * handlers work from the check boxes alone, so loading calls them directly to bring the enabled
 * states in line.
 */
#include <preferences/panel_git_repos.h>

#include <git2.h>

#include <wx/checkbox.h>
#include <wx/log.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <common_settings.h>
#include <pgm_base.h>
#include <trace_helpers.h>

namespace
{
// libgit2 may have no error recorded, so both the pointer and its message are checked. Call it
// before other libgit2 functions, which may replace the last error.
wxString lastGitErrorText()
{
    const git_error* error = git_error_last();
    return error && error->message ? wxString( error->message ) : wxString( wxS( "No error" ) );
}
} // namespace


PANEL_GIT_REPOS::PANEL_GIT_REPOS( wxWindow* aParent ) :
        PANEL_GIT_REPOS_BASE( aParent, wxID_ANY, wxDefaultPosition, wxSize( -1, -1 ), wxTAB_TRAVERSAL,
                              wxEmptyString )
{
}


// Opens the configuration, then fetches the two entries in turn; each early return frees what was
// obtained up to that point. libgit2 must be initialised before this is called.
std::pair<wxString, wxString> PANEL_GIT_REPOS::getDefaultAuthorAndEmail()
{
    git_config* config = nullptr;

    if( git_config_open_default( &config ) != 0 )
    {
        wxLogTrace( traceGit, wxS( "Failed to open default Git config: %s" ), lastGitErrorText() );
        return {};
    }

    git_config_entry* nameEntry = nullptr;

    if( git_config_get_entry( &nameEntry, config, "user.name" ) != 0 )
    {
        wxLogTrace( traceGit, wxS( "Failed to get user.name from Git config: %s" ), lastGitErrorText() );
        git_config_free( config );
        return {};
    }

    git_config_entry* emailEntry = nullptr;

    if( git_config_get_entry( &emailEntry, config, "user.email" ) != 0 )
    {
        wxLogTrace( traceGit, wxS( "Failed to get user.email from Git config: %s" ), lastGitErrorText() );
        git_config_entry_free( nameEntry );
        git_config_free( config );
        return {};
    }

    // The wxString objects copy the text, which has to happen before the entries that own it are
    // freed.
    std::pair<wxString, wxString> author( wxString( nameEntry->value ), wxString( emailEntry->value ) );

    git_config_entry_free( nameEntry );
    git_config_entry_free( emailEntry );
    git_config_free( config );
    return author;
}


bool PANEL_GIT_REPOS::TransferDataToWindow()
{
    COMMON_SETTINGS* common = Pgm().GetCommonSettings();
    auto [defaultName, defaultEmail] = getDefaultAuthorAndEmail();

    if( common )
    {
        m_enableGit->SetValue( common->m_GitTrackingEnabled );
        m_updateInterval->SetValue( common->m_GitRemoteUpdateMinutes );
        m_useDefaultAuthor->SetValue( common->m_GitUseDefaultValues );

        if( common->m_GitUseDefaultValues )
        {
            m_author->SetValue( defaultName );
            m_authorEmail->SetValue( defaultEmail );
        }
        else
        {
            // Each field falls back by itself: an empty stored name beside a filled e-mail shows
            // the default name with the stored e-mail.
            m_author->SetValue( common->m_GitAuthorName.IsEmpty() ? defaultName : common->m_GitAuthorName );
            m_authorEmail->SetValue( common->m_GitAuthorEmail.IsEmpty() ? defaultEmail : common->m_GitAuthorEmail );
        }
    }

    wxCommandEvent dummy;
    // SetValue on a check box sends no event, so the handlers are called by hand. The tracking
    // handler must come last: with tracking off and a custom author, the first call enables the
    // author fields and the second disables them again.
    onUseDefaultsClicked( dummy );
    onTrackingSwitchClicked( dummy );
    return true;
}


bool PANEL_GIT_REPOS::TransferDataFromWindow()
{
    // Updates the settings object in memory. Without one, the input is dropped and the call still
    // succeeds.
    if( COMMON_SETTINGS* common = Pgm().GetCommonSettings() )
    {
        common->m_GitTrackingEnabled = m_enableGit->GetValue();
        common->m_GitRemoteUpdateMinutes = m_updateInterval->GetValue();
        common->m_GitUseDefaultValues = m_useDefaultAuthor->GetValue();
        common->m_GitAuthorName = m_author->GetValue();
        common->m_GitAuthorEmail = m_authorEmail->GetValue();
    }

    return true;
}


void PANEL_GIT_REPOS::ResetPanel()
{
    m_useDefaultAuthor->SetValue( true );
    m_author->SetValue( wxEmptyString );
    m_authorEmail->SetValue( wxEmptyString );
}


void PANEL_GIT_REPOS::onUseDefaultsClicked( wxCommandEvent& aEvent )
{
    bool custom = !m_useDefaultAuthor->GetValue();

    m_authorNameLabel->Enable( custom );
    m_author->Enable( custom );
    m_authorEmailLabel->Enable( custom );
    m_authorEmail->Enable( custom );
}


// Tracking overrides the author choice: when off, everything below is greyed out; when on, the
// author fields follow the "Use default values" box again.
void PANEL_GIT_REPOS::onTrackingSwitchClicked( wxCommandEvent& aEvent )
{
    bool tracking = m_enableGit->GetValue();

    m_updateInterval->Enable( tracking );
    m_useDefaultAuthor->Enable( tracking );

    if( tracking )
    {
        wxCommandEvent dummy;
        onUseDefaultsClicked( dummy );
    }
    else
    {
        m_authorNameLabel->Enable( false );
        m_author->Enable( false );
        m_authorEmailLabel->Enable( false );
        m_authorEmail->Enable( false );
    }
}
