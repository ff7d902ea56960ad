#ifndef EASYEDAPRO_IMPORT_UTILS_H
#define EASYEDAPRO_IMPORT_UTILS_H

#include <cstddef>
#include <functional>
#include <set>
#include <vector>

#include <nlohmann/json_fwd.hpp>
#include <wx/string.h>

#include <io/import_project_desc.h>

class LIB_ID;
class wxInputStream;

/// Most bytes read of one archive entry or one JSON line.
constexpr size_t EASYEDAPRO_MAX_JSON_BYTES = 32 * 1024 * 1024;

/// The description of an EasyEDA Pro project or library archive: the first top-level entry named
/// "project.json", "device.json", "footprint.json" or "symbol.json". IO_ERROR when there is none.
nlohmann::json ReadProjectOrDeviceFile( const wxString& aZipFileName );

/// The parsed content of the first entry, in archive order, whose full name is in aFileNames;
/// null when none is. An unreadable file has no entries. IO_ERROR for a bad or oversized entry.
nlohmann::json FindJsonFile( const wxString& aZipFileName, const std::set<wxString>& aFileNames );

/// Called with the entry name, its base name (file name up to the first full stop) and the
/// archive stream at the entry's data; returning true ends the walk.
using EASYEDAPRO_ZIP_VISITOR =
        std::function<bool( const wxString& aName, const wxString& aBaseName, wxInputStream& aZip )>;

/// Walks the entries of a ZIP archive in order. IO_ERROR when it cannot be read, and for errors
/// that the visitor raises (named after the entry).
void IterateZipFiles( const wxString& aFileName, const EASYEDAPRO_ZIP_VISITOR& aCallback );

/// One JSON value per line; an empty line gives null. Bad or oversized lines are logged as
/// warnings and left out.
std::vector<nlohmann::json> ParseJsonLines( wxInputStream& aInput, const wxString& aSource );

/// As ParseJsonLines, with empty lines starting a new group; always at least one group.
std::vector<std::vector<nlohmann::json>> ParseJsonLinesWithSeparation( wxInputStream& aInput,
                                                                       const wxString& aSource );

/// The board and schematic combinations of a project description: one per board, then the PCBs
/// and schematics that no board names. JSON library errors pass through.
std::vector<IMPORT_PROJECT_COMBINATION> ProjectToSelectorDialog( const nlohmann::json& aProject,
                                                                 bool aPcbOnly = false,
                                                                 bool aSchematicOnly = false );

/// A short library name made of a project name.
wxString ShortenLibraryName( const wxString& aProjectName );

LIB_ID MakeLibraryItemId( const wxString& aLibName, const wxString& aLibItemName );

#endif
