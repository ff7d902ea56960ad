#ifndef PROJECT_IMPORT_HELPER_H
#define PROJECT_IMPORT_HELPER_H

#include <functional>
#include <set>
#include <vector>

#include <wx/filename.h>
#include <wx/string.h>

#include <frame_type.h>
#include <io/import_project_desc.h>
#include <typeinfo.h>

#include <import_proj/import_proj_files.h>

class ORVIL_MANAGER_FRAME;
class QOWAY;

/// The file work of one foreign-project import into a new, loaded project: finds the foreign
/// schematic and board files, places copies where the editors expect them and asks the
/// schematic and board editors to import them.
class PROJECT_IMPORT_HELPER
{
public:
    /// Asks for a file: title, wildcard, start folder; empty when cancelled.
    using LOCATE_QUESTION = std::function<wxString( const wxString&, const wxString&, const wxString& )>;

    /// Mails go through aQoway, or through the frame's switchboard when none is given.
    PROJECT_IMPORT_HELPER( ORVIL_MANAGER_FRAME* aFrame, const std::vector<wxString>& aSchExtensions,
                           const std::vector<wxString>& aPcbExtensions, QOWAY* aQoway = nullptr );

    PROJECT_IMPORT_HELPER( const PROJECT_IMPORT_HELPER& ) = delete;
    PROJECT_IMPORT_HELPER& operator=( const PROJECT_IMPORT_HELPER& ) = delete;

    /// Puts the target project into the first of base, base_1, base_2, ... that does not exist
    /// below its folder. Creates nothing.
    void makeUniqueTargetDir();

    /// Imports by format, chosen by the editors' file types.
    void ImportFiles( int aImportedSchFileType, int aImportedPcbFileType );

    /// Imports the schematic and board of a PADS project.
    void ImportPadsFiles();

    /// The board and schematic combinations of an EasyEDA Pro project archive. IO_ERROR naming
    /// the file for anything that is not a readable project (a library archive too).
    static std::vector<IMPORT_PROJECT_COMBINATION> ReadEasyEdaProCombinations( const wxString& aPath );

    /// Replaces the file dialog that locates missing files (tests); empty brings it back.
    void SetLocateQuestion( LOCATE_QUESTION aQuestion ) { m_locate = std::move( aQuestion ); }

    /// The properties of the running import.
    const IMPORT_PROPERTIES& GetProperties() const { return m_properties; }

    wxFileName m_InputFile;
    wxFileName m_TargetProj;

private:
    void ImportSingleFile( ORVIL_T aFT, int aImportedFileType );
    void ImportEasyEdaProProject();
    void ImportIntoEditor( const wxString& aFile, FRAME_T aFrameType, int aImportedFileType );
    void AddLibrariesToEditor( const std::set<wxString>& aLibs, FRAME_T aFrameType );
    void ImportAltiumProject();
    void GedaProjectHandler();

    /// The live editor frame of a type, made when needed; null when the switchboard cannot give one.
    wxWindow* editorFrame( FRAME_T aFrameType );

    /// Asks for a file with the locate dialog; empty when cancelled.
    wxString locateFile( const wxString& aTitle, const wxString& aWildcard, const wxString& aFolder );

    ORVIL_MANAGER_FRAME*  m_frame;
    QOWAY*                m_qoway;
    IMPORT_PROPERTIES     m_properties;
    std::vector<wxString> m_schExtensions;
    std::vector<wxString> m_pcbExtensions;
    LOCATE_QUESTION       m_locate;
};

#endif
