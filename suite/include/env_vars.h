#ifndef ENV_VARS_H
#define ENV_VARS_H

#include <optional>

#include <wx/arrstr.h>

#include <pgm_base.h>

namespace ENV_VAR
{
/// The versioned name of a suite variable: "ORVIL" + major version + "_" + aBaseName
/// ("ORVIL0_TEMPLATE_DIR").
wxString GetVersionedEnvVarName( const wxString& aBaseName );

/// The value of the versioned variable aBaseName in aMap, when it is there.
std::optional<wxString> GetVersionedEnvVarValue( const ENV_VAR_MAP& aMap, const wxString& aBaseName );

/// Appends to aVars the names of the known path variables, for completion of variable names.
void GetEnvVarAutocompleteTokens( wxArrayString* aVars );

/// Names of the variables the program takes from its environment into its local variables.
const std::vector<wxString>& GetPredefinedEnvVars();

/// True for the variables that the user may neither rename nor delete.
bool IsEnvVarImmutable( const wxString& aName );

/// A short help text for the variable aName; empty when there is none.
wxString LookUpEnvVarHelp( const wxString& aName );
} // namespace ENV_VAR

#endif
