#ifndef TRACE_HELPERS_H
#define TRACE_HELPERS_H

#include <wx/chartype.h>
#include <wx/string.h>

class wxKeyEvent;

// Trace masks of the toolkit's trace log used across the suite.
extern const wxChar* const orvilTraceToolStack;
extern const wxChar* const orvilTraceKeyEvent;
extern const wxChar* const orvilTraceCoroutineStack;
extern const wxChar* const traceDisplayLocation;
extern const wxChar* const traceAutoSave;
extern const wxChar* const traceSettings;
extern const wxChar* const traceQoway;
extern const wxChar* const traceGit;
extern const wxChar* const tracePathsAndFiles;

// Canvas drawing and zooming.
extern const wxChar* const traceGalProfile;
extern const wxChar* const traceZoomScroll;


/// A key event as text for trace lines: its type, key code, Unicode key and modifiers.
wxString dump( const wxKeyEvent& aEvent );

#endif
