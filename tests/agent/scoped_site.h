/*
 * Swaps one application-wide setting for the length of a scope: the constructor saves the old
 * value and the destructor writes it back, so nested objects must end in reverse order.
 */
#ifndef TEST_SCOPED_SITE_H
#define TEST_SCOPED_SITE_H

#include <string>

#include <common_settings.h>
#include <pgm_base.h>

/// Points the site base URL at aUrl while alive.
class SCOPED_SITE
{
public:
    explicit SCOPED_SITE( const std::string& aUrl )
    {
        COMMON_SETTINGS* settings = Pgm().GetCommonSettings();
        m_old = settings->m_WebPages.site_base_url;
        settings->m_WebPages.site_base_url = wxString::FromUTF8( aUrl );
    }

    ~SCOPED_SITE() { Pgm().GetCommonSettings()->m_WebPages.site_base_url = m_old; }

    // A copy would write the old value back a second time.
    SCOPED_SITE( const SCOPED_SITE& ) = delete;
    SCOPED_SITE& operator=( const SCOPED_SITE& ) = delete;

private:
    wxString m_old;
};

#endif
