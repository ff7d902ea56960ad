#ifndef QOPLATFORM_SECRETS_H
#define QOPLATFORM_SECRETS_H

#include <wx/string.h>

namespace QOPLATFORM
{
namespace SECRETS
{
/// Schema name under which every secret of the suite is stored.
extern const char* const SCHEMA_NAME;

/// Stores aSecret in the default collection under the pair (aService, aKey), labelled
/// "service:key"; saving again under the same pair replaces it. False on any store error.
bool SaveSecret( const wxString& aService, const wxString& aKey, const wxString& aSecret );

/// Reads the secret of the pair. True unless the store reports an error; aSecret is then the
/// stored text, or empty when nothing is stored. Untouched on an error.
bool LoadSecret( const wxString& aService, const wxString& aKey, wxString& aSecret );

/// Removes the secrets of the pair; true also when there were none.
bool RemoveSecret( const wxString& aService, const wxString& aKey );
} // namespace SECRETS
} // namespace QOPLATFORM

#endif
