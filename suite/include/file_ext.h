#ifndef FILE_EXT_H
#define FILE_EXT_H

#include <string>

/// File-name extensions and name parts used across the suite.
struct FILEEXT
{
    static const std::string ProjectFileExtension;
    static const std::string LegacyProjectFileExtension;
    static const std::string OrvilSchematicFileExtension;
    static const std::string LegacySchematicFileExtension;
    static const std::string OrvilPcbFileExtension;
    static const std::string OrvilJobsetFileExtension;
    static const std::string LegacyPcbFileExtension;
    static const std::string GerberFileExtension;
    static const std::string GerberJobFileExtension;
    static const std::string DrillFileExtension;
    static const std::string HotkeyFileExtension;
    static const std::string DrawingSheetFileExtension;
    static const std::string LegacySymbolDocumentFileExtension;
    static const std::string LegacySymbolLibFileExtension;

    /// Extension of footprint library folders.
    static const std::string OrvilFootprintLibPathExtension;

    static const std::string ArchiveFileExtension;

    /// File-dialog wildcards of archive files and of every file.
    static const std::string ZipFileWildcard;

    /// File-dialog wildcard that lists every file.
    static const std::string AllFilesWildcard;

    /// File-dialog wildcards of project files: both kinds, the current kind, the legacy kind.
    static std::string AllProjectFilesWildcard();
    static std::string ProjectFileWildcard();
    static std::string LegacyProjectFileWildcard();

    /// Whether aExt (without the dot, any letter case) names a Gerber layer file: "gbr", "ger",
    /// "pho", the top/bottom layer names ("gtl", "gbs", ...), "gko", "gm1".."gm99", "gp1".."gp99"
    /// and the numbered inner layers "g1".."g99".
    static bool IsGerberFileExtension( const std::string& aExt );

    /// Lock files: prefix + locked file's name + "." + locked file's extension + "." + extension.
    static const std::string LockFilePrefix;
    static const std::string LockFileExtension;
};

#endif
