#include <vcs_page_host.h>

// The bundled page (vcs/page), as UTF-8.
extern const char VCS_HTML_TEMPLATE_RAW[];


wxString GetVcsHtmlTemplate()
{
    return wxString::FromUTF8( VCS_HTML_TEMPLATE_RAW );
}
