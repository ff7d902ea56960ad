#ifndef IMPORT_PROJ_FILES_H
#define IMPORT_PROJ_FILES_H

#include <cstddef>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <wx/string.h>

#include <core/utf8.h>

/// Import properties: key to value, sent with every import mail in ascending byte order of keys.
using IMPORT_PROPERTIES = std::map<std::string, UTF8>;

/// Most bytes read of a foreign project file (Altium project, gEDA project).
constexpr size_t IMPORT_PROJECT_FILE_MAX_BYTES = 8 * 1024 * 1024;

/// The payload of an import request: the file type, the path and each property, separated by
/// line feeds, all in UTF-8.
std::string MakeImportFilePayload( int aFileType, const wxString& aPath, const IMPORT_PROPERTIES& aProperties );

/// The payload of a request to add local libraries: aBaseDir, then each library made absolute
/// against aBaseDir, one per line.
std::string MakeAddLocalLibPayload( const wxString& aBaseDir, const std::set<wxString>& aLibraries );

/// aPath made absolute against aBaseDir, with "." and ".." resolved and "~" expanded.
wxString ImportAbsolutePath( const wxString& aPath, const wxString& aBaseDir );

/// IO_ERROR naming aPath when the file is larger than IMPORT_PROJECT_FILE_MAX_BYTES.
void CheckImportProjectFileSize( const wxString& aPath );

/// Copies aSource to aTarget, which must not exist, through a temporary file beside aTarget:
/// either the whole file arrives or nothing does.
bool CopyImportFile( const wxString& aSource, const wxString& aTarget );

/// Appends to aText, each after a line feed unless aText is empty, every immediate sub-folder
/// of aDir (hidden ones left out) that holds a file matching "*.sym".
void AppendSymbolFolders( wxString& aText, const wxString& aDir );

/// The documents an Altium project lists, as full paths.
struct ALTIUM_PROJECT_DOCUMENTS
{
    std::set<wxString> schematics;
    std::set<wxString> schematicLibraries;
    std::set<wxString> pcbLibraries;
    wxString           pcb;         ///< the first board met, or empty
    int                pcbType = 0; ///< the board editor's importer for it
};

/// Reads the "DocumentN" groups of an Altium project file. IO_ERROR for an oversized file.
ALTIUM_PROJECT_DOCUMENTS ReadAltiumProjectDocuments( const wxString& aProjectFile );

/// What a gEDA / Lepton EDA project file names.
struct GEDA_PROJECT_FILE
{
    std::vector<wxString> schematics;  ///< full paths, in order
    wxString              outputName;  ///< base name of the layout, may be empty
    wxString              elementsDir; ///< as written, may be empty
};

/// Reads a gEDA / Lepton EDA project file; nothing when it cannot be opened. IO_ERROR for an
/// oversized file.
std::optional<GEDA_PROJECT_FILE> ReadGedaProjectFile( const wxString& aProjectFile );

#endif
