/*
 * Gives both drawing backends constructors that only store their arguments, and lets callers
 * choose in advance how the OpenGL one fails. The two error texts are process-wide, so a text set
 * once affects every later CheckFeatures call or OPENGL_GAL construction until it is replaced by
 * an empty one.
 */
#include <gal/cairo/cairo_gal.h>
#include <gal/opengl/opengl_gal.h>

#include <stdexcept>

#include <wx/window.h>

namespace QOGFX
{
namespace
{
wxString&    featureCheckError()
{
    static wxString error;
    return error;
}

std::string& constructionError()
{
    static std::string error;
    return error;
}

bool backendWindowVisible( const wxWindow* aParent )
{
    // Without a parent the backend counts as hidden; wxWidgets also checks the parent's ancestors
    // here.
    return aParent && aParent->IsShownOnScreen();
}
} // namespace


OPENGL_GAL::OPENGL_GAL( const VC_SETTINGS& aVcSettings, GAL_DISPLAY_OPTIONS& aDisplayOptions, wxWindow* aParent,
                        wxEvtHandler* aMouseListener, wxEvtHandler* aPaintListener, const wxString& aName ) :
        GAL( aDisplayOptions ),
        m_parent( aParent ),
        m_name( aName )
{
    // The GAL base and the members already exist here, so throwing destroys them, but ~OPENGL_GAL
    // does not run.
    if( !constructionError().empty() )
        throw std::runtime_error( constructionError() );
}


wxString OPENGL_GAL::CheckFeatures( GAL_DISPLAY_OPTIONS& aOptions )
{
    return featureCheckError();
}


void OPENGL_GAL::SetFeatureCheckError( const wxString& aError )
{
    featureCheckError() = aError;
}


void OPENGL_GAL::SetConstructionError( const std::string& aError )
{
    constructionError() = aError;
}


bool OPENGL_GAL::IsVisible() const
{
    return backendWindowVisible( m_parent );
}


CAIRO_GAL::CAIRO_GAL( GAL_DISPLAY_OPTIONS& aDisplayOptions, wxWindow* aParent, wxEvtHandler* aMouseListener,
                      wxEvtHandler* aPaintListener, const wxString& aName ) :
        GAL( aDisplayOptions ),
        m_parent( aParent ),
        m_name( aName )
{
}


bool CAIRO_GAL::IsVisible() const
{
    return backendWindowVisible( m_parent );
}
} // namespace QOGFX
