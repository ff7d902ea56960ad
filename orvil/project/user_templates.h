#ifndef ORVIL_USER_TEMPLATES_H
#define ORVIL_USER_TEMPLATES_H

#include <functional>

#include <wx/filename.h>
#include <wx/string.h>

class QOID;

/// Makes a fresh identifier for a new schematic; null means a random one.
using NEW_QOID_FUNC = std::function<QOID()>;

/// The user template folder from the program's path variables; empty when it is not set.
wxString UserTemplateDir();

/**
 * Writes whatever is missing of the built-in template "default" (a project with an empty
 * schematic and board) into the user template folder aUserTemplateDir. Existing files stay.
 *
 * @return the template's folder, or an empty file name when it is not usable.
 */
wxFileName EnsureDefaultUserTemplate( const wxString& aUserTemplateDir, const NEW_QOID_FUNC& aNewId = nullptr );

/**
 * Writes whatever is missing of the built-in multi-board container template "multi_board" into
 * aUserTemplateDir and removes a stale container file of it.
 *
 * @return the template's folder, or an empty file name when it is not usable.
 */
wxFileName EnsureMultiBoardTemplate( const wxString& aUserTemplateDir );

/// Schematic text of the default template, aUuid its identifier.
wxString DefaultTemplateSchematicText( const wxString& aUuid );

/// Board text of the default template.
wxString DefaultTemplateBoardText();

#endif
