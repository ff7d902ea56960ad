/*
 * Creates two built-in templates, "default" and "multi_board", below the user's template folder.
 * Both use the layout PROJECT_TEMPLATE expects: a folder with a project file and "meta/info.html".
 * The Ensure functions can be called repeatedly, as they write only what is missing. They return
 * the template's folder, or an empty name when a required part could not be made.
 */
#include <project/user_templates.h>

#include <wx/ffile.h>
#include <wx/filefn.h>
#include <wx/log.h>

#include <pgm_base.h>
#include <qoid.h>

namespace
{

const char* const INFO_DEFAULT =
        "<html><head><title>Default</title></head><body><h3>Default Orvil project template.</h3></body></html>";

const char* const INFO_MULTI_BOARD =
        "<html><head><title>Multi-Board</title></head><body><h3>Multi-Board Project</h3><p>Groups several "
        "single-board projects under one container. After creation you will be prompted to import existing "
        "boards or create new ones.</p></body></html>";

// Used as a format string with the id as its one argument, so a literal percent sign added here
// would have to be doubled.
const char* const SCHEMATIC_FORMAT =
        "(orvil_sch\n"
        "\t(version 20250610)\n"
        "\t(generator \"nuv\")\n"
        "\t(generator_version \"9.99\")\n"
        "\t(uuid \"%s\")\n"
        "\t(paper \"A4\")\n"
        "\t(lib_symbols)\n"
        "\t(sheet_instances\n"
        "\t\t(path \"/\"\n"
        "\t\t\t(page \"1\")\n"
        "\t\t)\n"
        "\t)\n"
        ")\n";

// Returned as it stands, without formatting, so it needs no escaping for placeholders.
const char* const BOARD_TEXT =
        "(orvil_pcb\n"
        "\t(version 20250610)\n"
        "\t(generator \"nuv\")\n"
        "\t(generator_version \"9.99\")\n"
        "\t(general\n"
        "\t\t(thickness 1.6)\n"
        "\t\t(legacy_teardrops no)\n"
        "\t)\n"
        "\t(paper \"A4\")\n"
        "\t(layers\n"
        "\t\t(0 \"F.Cu\" signal)\n"
        "\t\t(2 \"B.Cu\" signal)\n"
        "\t\t(9 \"F.Adhes\" user \"F.Adhesive\")\n"
        "\t\t(11 \"B.Adhes\" user \"B.Adhesive\")\n"
        "\t\t(13 \"F.Paste\" user)\n"
        "\t\t(15 \"B.Paste\" user)\n"
        "\t\t(5 \"F.SilkS\" user \"F.Silkscreen\")\n"
        "\t\t(7 \"B.SilkS\" user \"B.Silkscreen\")\n"
        "\t\t(1 \"F.Mask\" user)\n"
        "\t\t(3 \"B.Mask\" user)\n"
        "\t\t(17 \"Dwgs.User\" user \"User.Drawings\")\n"
        "\t\t(19 \"Cmts.User\" user \"User.Comments\")\n"
        "\t\t(21 \"Eco1.User\" user \"User.Eco1\")\n"
        "\t\t(23 \"Eco2.User\" user \"User.Eco2\")\n"
        "\t\t(25 \"Edge.Cuts\" user)\n"
        "\t\t(27 \"Margin\" user)\n"
        "\t\t(31 \"F.CrtYd\" user \"F.Courtyard\")\n"
        "\t\t(29 \"B.CrtYd\" user \"B.Courtyard\")\n"
        "\t\t(35 \"F.Fab\" user)\n"
        "\t\t(33 \"B.Fab\" user)\n"
        "\t)\n"
        ")\n";

// Marks the project as a container that starts with no sub-projects.
const char* const CONTAINER_PROJECT_TEXT =
        "{\n"
        "  \"multi_board\": {\n"
        "    \"container\": true,\n"
        "    \"sub_projects\": []\n"
        "  }\n"
        "}\n";


/// Writes aText into a new file aPath; false when the file cannot be opened.
bool writeFile( const wxFileName& aPath, const wxString& aText )
{
    // Truncates an existing file, so callers check for one before they get here.
    wxFFile file( aPath.GetFullPath(), wxS( "w" ) );

    if( !file.IsOpened() )
        return false;

    file.Write( aText, wxConvUTF8 );
    // Closing flushes buffered data, so an error that shows up only then is still reported.
    return file.Close();
}


// Also creates missing parents, so the user's template folder itself need not exist yet.
bool ensureDir( const wxFileName& aDir )
{
    return aDir.DirExists() || aDir.Mkdir( wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL );
}


/// Writes aText into aPath when missing; false when it is missing and cannot be opened.
bool ensureFile( const wxFileName& aPath, const wxString& aText )
{
    // An existing file is accepted whatever it contains, so changes made by the user survive later
    // calls.
    return aPath.FileExists() || writeFile( aPath, aText );
}

} // namespace


// An unset variable gives an empty path, which both Ensure functions take as nothing to do.
wxString UserTemplateDir()
{
    const ENV_VAR_MAP& env = Pgm().GetLocalEnvVariables();
    auto               it = env.find( wxS( "ORVIL_USER_TEMPLATE_DIR" ) );

    return it == env.end() ? wxString() : it->second;
}


wxString DefaultTemplateSchematicText( const wxString& aUuid )
{
    return wxString::Format( wxString::FromUTF8( SCHEMATIC_FORMAT ), aUuid );
}


wxString DefaultTemplateBoardText()
{
    return wxString::FromUTF8( BOARD_TEXT );
}


wxFileName EnsureDefaultUserTemplate( const wxString& aUserTemplateDir, const NEW_QOID_FUNC& aNewId )
{
    // Without this test the template would be created relative to an empty path.
    if( aUserTemplateDir.IsEmpty() )
        return wxFileName();

    // Failures are told by the empty return value alone, without log messages.
    wxLogNull noLog;

    wxFileName templateDir = wxFileName::DirName( aUserTemplateDir );
    // "/u/templates" becomes "/u/templates/default". PROJECT_TEMPLATE takes a template's title
    // from this last component.
    templateDir.AppendDir( wxS( "default" ) );

    wxFileName metaDir = templateDir;
    metaDir.AppendDir( wxS( "meta" ) );

    if( !ensureDir( templateDir ) || !ensureDir( metaDir ) )
        return wxFileName();

    wxFileName info( metaDir.GetPath(), wxS( "info.html" ) );
    // The schematic and board share the project file's base name, which is the name
    // PROJECT_TEMPLATE's renaming goes by.
    wxFileName project( templateDir.GetPath(), wxS( "default.orvil_pro" ) );
    wxFileName schematic( templateDir.GetPath(), wxS( "default.orvil_sch" ) );
    wxFileName board( templateDir.GetPath(), wxS( "default.orvil_pcb" ) );

    if( !ensureFile( info, wxString::FromUTF8( INFO_DEFAULT ) ) )
        return wxFileName();

    if( !ensureFile( project, wxS( "{}" ) ) )
        return wxFileName();

    // The design files are a convenience: a failure leaves a usable template.
    if( !schematic.FileExists() )
    {
        // An id is made only when the schematic is missing. Without a generator function a
        // default-constructed one is used, as calling an empty std::function would throw.
        QOID id = aNewId ? aNewId() : QOID();
        writeFile( schematic, DefaultTemplateSchematicText( id.AsString() ) );
    }

    if( !board.FileExists() )
        writeFile( board, DefaultTemplateBoardText() );

    // Only the info page and project file decide the result; the schematic and board are not
    // checked.
    if( info.FileExists() && project.FileExists() )
        return templateDir;

    return wxFileName();
}


// Follows the same steps as EnsureDefaultUserTemplate but writes no schematic or board, because
// the container holds no design of its own.
wxFileName EnsureMultiBoardTemplate( const wxString& aUserTemplateDir )
{
    if( aUserTemplateDir.IsEmpty() )
        return wxFileName();

    wxLogNull noLog;

    wxFileName templateDir = wxFileName::DirName( aUserTemplateDir );
    templateDir.AppendDir( wxS( "multi_board" ) );

    wxFileName metaDir = templateDir;
    metaDir.AppendDir( wxS( "meta" ) );

    if( !ensureDir( templateDir ) || !ensureDir( metaDir ) )
        return wxFileName();

    wxFileName info( metaDir.GetPath(), wxS( "info.html" ) );
    wxFileName project( templateDir.GetPath(), wxS( "multi_board.orvil_pro" ) );
    // Same base name as the project file but a different extension; this one is removed, never
    // written.
    wxFileName stale( templateDir.GetPath(), wxS( "multi_board.orvil_multi" ) );

    if( !ensureFile( info, wxString::FromUTF8( INFO_MULTI_BOARD ) ) )
        return wxFileName();

    // Runs on each call that gets this far. Whether the removal works has no influence on the
    // result.
    if( stale.FileExists() )
        wxRemoveFile( stale.GetFullPath() );

    // An existing project file is kept, even when its content differs from the container text.
    if( !ensureFile( project, wxString::FromUTF8( CONTAINER_PROJECT_TEXT ) ) )
        return wxFileName();

    // Looks at the disk once more, so a returned folder had both required files at this point.
    if( info.FileExists() && project.FileExists() )
        return templateDir;

    return wxFileName();
}
