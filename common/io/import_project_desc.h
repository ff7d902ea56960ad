#ifndef IMPORT_PROJECT_DESC_H
#define IMPORT_PROJECT_DESC_H

#include <wx/string.h>

/// One importable pairing of a board and a schematic of a foreign project. Names are what the
/// user sees; ids are what the editors are asked to import. Empty fields mean "none".
struct IMPORT_PROJECT_COMBINATION
{
    wxString combinationName;
    wxString pcbName;
    wxString schematicName;
    wxString combinationId;
    wxString pcbId;
    wxString schematicId;
};

#endif
