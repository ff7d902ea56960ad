#ifndef ORVIL_NEW_PROJECT_H
#define ORVIL_NEW_PROJECT_H

#include <functional>

#include <wx/filename.h>
#include <wx/string.h>

class SETTINGS_MANAGER;

/// Version numbers written into new empty design files.
constexpr int EMPTY_SCHEMATIC_VERSION = 20260306;
constexpr int EMPTY_BOARD_VERSION = 20260206;

/// Text of an empty schematic file.
wxString EmptySchematicText( int aVersion, const wxString& aGeneratorVersion, const wxString& aUuid );

/// Text of an empty board file.
wxString EmptyBoardText( int aVersion, const wxString& aGeneratorVersion );

/// What creating a new project takes from its surroundings.
struct NEW_PROJECT_CONTEXT
{
    /// Migrates a legacy project file and writes the current one.
    SETTINGS_MANAGER* settingsManager = nullptr;

    /// Project-file template to copy; empty when none was found.
    wxString templatePath;

    /// Generator version written into the design files.
    wxString generatorVersion;

    /// A fresh unique id text for each new schematic.
    std::function<wxString()> newUuid;
};

/**
 * Creates what is missing of a new project in an existing folder: the project file (migrated
 * from a legacy one, copied from the template or an empty object) and, when asked, an empty
 * schematic and board. Existing files are never rewritten.
 *
 * @return false, after an assertion, when the folder is missing or not writable.
 */
bool CreateNewProjectFiles( const wxFileName& aProjectFileName, bool aCreateStubFiles,
                            const NEW_PROJECT_CONTEXT& aContext );

#endif
