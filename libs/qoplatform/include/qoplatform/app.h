#ifndef QOPLATFORM_APP_H
#define QOPLATFORM_APP_H

#include <wx/string.h>

class wxFrame;
class wxWindow;

namespace QOPLATFORM
{
namespace APP
{
/// Sets up the session log. Called once by each program early in its initialisation.
/// Always returns true: a log that cannot be opened does not stop start-up.
bool Init();

/// Path of this process's session log, empty when none could be opened.
wxString SessionLogPath();

void ApplyAppearanceSetting( bool aDark );
bool IsUnsupportedSystem();
void RegisterRestartCommand( wxFrame* aFrame, const wxString& aCommandLine, const wxString& aTitle );
bool RegisterRestartDocument( const wxString& aProjectFile );
void ClearShutdownBlock( wxWindow* aFrame );
} // namespace APP

namespace UI
{
/// Hook at the start of every event the tool dispatcher handles.
void BeforeKeyDispatch();
} // namespace UI
} // namespace QOPLATFORM

#endif
