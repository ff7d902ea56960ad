/*
 * Fills in the missing files of a project folder, deciding by existence checks on disk.
 * CreateNewProjectFiles checks the folder first, then settles the project file, then optionally
 * the schematic and board. The two text functions only format the templates above them, and
 * writeNewFile puts the result on disk. Since it opens its target for overwriting, each call to it
 * is guarded by an existence test.
 */
#include <project/new_project.h>

#include <cstdio>

#include <wx/debug.h>
#include <wx/ffile.h>
#include <wx/filefn.h>

#include <file_ext.h>
#include <settings_manager.h>

namespace
{

// The placeholders are filled in order by EmptySchematicText: integer version, generator version,
// id. Reordering them here means reordering the arguments there.
const char* const EMPTY_SCHEMATIC_FORMAT =
        "(orvil_sch\n"
        "\t(version %d)\n"
        "\t(generator \"tesmor\")\n"
        "\t(generator_version \"%s\")\n"
        "\t(uuid %s)\n"
        "\t(paper \"A4\")\n"
        "\t(lib_symbols)\n"
        "\t(sheet_instances\n"
        "\t\t(path \"/\"\n"
        "\t\t\t(page \"1\")\n"
        "\t\t)\n"
        "\t)\n"
        "\t(embedded_fonts no)\n"
        ")";

const char* const EMPTY_BOARD_FORMAT =
        "(orvil_pcb (version %d) (generator \"brayce\") (generator_version \"%s\")\n"
        ")";


// Works on a copy, so the caller's name stays as it was. Folder and base name are kept:
// "/work/amp.x" with "y" gives "/work/amp.y".
wxString withExt( const wxFileName& aName, const std::string& aExt )
{
    wxFileName fn( aName );
    fn.SetExt( wxString::FromUTF8( aExt ) );
    return fn.GetFullPath();
}


/// Writes aText as UTF-8 into a new file; a file that cannot be opened is skipped.
void writeNewFile( const wxString& aPath, const wxString& aText )
{
    // Binary mode keeps "\n" from becoming "\r\n" on Windows. It also truncates an existing file,
    // so callers must test for one first.
    wxFFile file( aPath, wxS( "wb" ) );

    if( file.IsOpened() )
        file.Write( aText, wxConvUTF8 );
}

} // namespace


wxString EmptySchematicText( int aVersion, const wxString& aGeneratorVersion, const wxString& aUuid )
{
    return wxString::Format( wxString::FromUTF8( EMPTY_SCHEMATIC_FORMAT ), aVersion, aGeneratorVersion, aUuid );
}


wxString EmptyBoardText( int aVersion, const wxString& aGeneratorVersion )
{
    return wxString::Format( wxString::FromUTF8( EMPTY_BOARD_FORMAT ), aVersion, aGeneratorVersion );
}


bool CreateNewProjectFiles( const wxFileName& aProjectFileName, bool aCreateStubFiles,
                            const NEW_PROJECT_CONTEXT& aContext )
{
    if( !( aProjectFileName.DirExists() && aProjectFileName.IsDirWritable() ) )
    {
        // The test is repeated so that the assertion reports the failed condition; the return
        // below still refuses the folder in builds where assertions are disabled.
        wxASSERT_MSG( aProjectFileName.DirExists() && aProjectFileName.IsDirWritable(),
                      wxS( "Project folder must exist and be writable to create a new project." ) );
        return false;
    }

    // A project file already in place skips migration and template alike, and a legacy file beside
    // it is left alone.
    if( !aProjectFileName.FileExists() )
    {
        wxString legacyPath = withExt( aProjectFileName, FILEEXT::LegacyProjectFileExtension );

        // Migration needs a settings manager. Without one the legacy file stays untouched and the
        // template or the empty object is used instead.
        if( wxFileName::FileExists( legacyPath ) && aContext.settingsManager )
        {
            // The legacy file is the source of the load, so it may be removed only after the load
            // and save calls.
            aContext.settingsManager->LoadProject( legacyPath, true );
            aContext.settingsManager->SaveProject();
            wxRemoveFile( legacyPath );
        }
        else if( !( !aContext.templatePath.IsEmpty() && wxFileName::FileExists( aContext.templatePath )
                    && wxCopyFile( aContext.templatePath, aProjectFileName.GetFullPath(), true ) ) )
        {
            // Reached when no template path was given, when it names no file, or when copying it
            // failed.
            writeNewFile( aProjectFileName.GetFullPath(), wxS( "{\n}\n" ) );
        }
    }

    if( aCreateStubFiles )
    {
        wxString schematic = withExt( aProjectFileName, FILEEXT::OrvilSchematicFileExtension );

        if( !wxFileName::FileExists( schematic ) )
        {
            // Calling an empty std::function throws, hence the test. An id is requested only when
            // a schematic is really about to be written.
            wxString uuid = aContext.newUuid ? aContext.newUuid() : wxString();
            writeNewFile( schematic, EmptySchematicText( EMPTY_SCHEMATIC_VERSION, aContext.generatorVersion, uuid ) );
        }

        wxString board = withExt( aProjectFileName, FILEEXT::OrvilPcbFileExtension );
        // A legacy board counts as the project's board, so no empty one is created next to it.
        wxString legacyBoard = withExt( aProjectFileName, FILEEXT::LegacyPcbFileExtension );

        if( !wxFileName::FileExists( board ) && !wxFileName::FileExists( legacyBoard ) )
            writeNewFile( board, EmptyBoardText( EMPTY_BOARD_VERSION, aContext.generatorVersion ) );
    }

    return true;
}
