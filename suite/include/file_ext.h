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
    static const std::string ProjectLocalSettingsFileExtension;
    static const std::string SchematicSymbolFileExtension;
    static const std::string OrvilSymbolLibFileExtension;
    static const std::string NetlistFileExtension;
    static const std::string OrvilFootprintFileExtension;
    static const std::string LegacyFootprintLibPathExtension;
    static const std::string FootprintAssignmentFileExtension;

    static const std::string MbsFileExtension;
    static const std::string ReportFileExtension;
    static const std::string FootprintPlaceFileExtension;
    static const std::string SVGFileExtension;
    static const std::string CsvFileExtension;
    static const std::string HtmlFileExtension;
    static const std::string PdfFileExtension;
    static const std::string TextFileExtension;
    static const std::string MarkdownFileExtension;
    static const std::string SpiceFileExtension;
    static const std::string DesignRulesFileExtension;

    /// Pattern (case ignored) of the extensions IsGerberFileExtension accepts.
    static const std::string GerberFileExtensionsRegex;

    /// Appended to an extension to name the backup copy of a design file.
    static const std::string BackupFileSuffix;

    /// Base names (without extension) of the symbol and footprint library tables.
    static const std::string SymbolLibraryTableFileName;
    static const std::string FootprintLibraryTableFileName;
    static const std::string DesignBlockLibraryTableFileName;

    /// Extension of footprint library folders.
    static const std::string OrvilFootprintLibPathExtension;

    static const std::string ArchiveFileExtension;

    /// File-dialog wildcard of zip archives. Constant-initialised: static tables of other files
    /// copy it while the program starts.
    static constexpr const char ZipFileWildcard[] = "Zip archives (*.zip)|*.zip";

    /// File-dialog wildcard that lists every file.
    static const std::string AllFilesWildcard;

    /// File-dialog wildcards of project files: both kinds, the current kind, the legacy kind.
    static std::string AllProjectFilesWildcard();
    static std::string ProjectFileWildcard();
    static std::string LegacyProjectFileWildcard();
    static std::string JobsetFileWildcard();
    static std::string HotkeyFileWildcard();
    static std::string TextFileWildcard();

    /// File-dialog wildcards of the foreign projects that can be imported; each admits its
    /// extensions in any letter case.
    static std::string AltiumProjectFilesWildcard();
    static std::string CadstarArchiveFilesWildcard();
    static std::string EagleFilesWildcard();
    static std::string EasyEdaArchiveWildcard();
    static std::string EasyEdaProFileWildcard();
    static std::string PADSProjectFilesWildcard();
    static std::string GedaProjectFilesWildcard();

    /// Whether aExt (without the dot, any letter case) names a Gerber layer file: "gbr", "ger",
    /// "pho", the top/bottom layer names ("gtl", "gbs", ...), "gko", "gm1".."gm99", "gp1".."gp99"
    /// and the numbered inner layers "g1".."g99".
    static bool IsGerberFileExtension( const std::string& aExt );

    /// Lock files: prefix + locked file's name + "." + locked file's extension + "." + extension.
    static const std::string LockFilePrefix;
    static const std::string LockFileExtension;
};

#endif
