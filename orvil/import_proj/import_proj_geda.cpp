/*
 * Turns a gEDA / Lepton EDA project file into at most one import mail for the schematic editor and
 * one for the board editor. GedaProjectHandler settles which files exist, asks through locateFile
 * for those it cannot find, and gathers folders and further sheets in m_properties.
 * ImportIntoEditor builds its payload from that shared map at the moment of the call, so the
 * properties have to be complete before the schematic is sent; the board mail then carries the
 * same ones.
 */
#include <import_proj/project_import_helper.h>

#include <wx/intl.h>
#include <wx/log.h>

namespace
{
wxString gedaSchematicWildcard()
{
    return _( "gEDA / Lepton EDA schematic files" ) + wxS( " (*.sch)|*.sch" );
}


wxString gedaPcbWildcard()
{
    return _( "gEDA / Lepton EDA PCB files" ) + wxS( " (*.pcb)|*.pcb" );
}
} // namespace


void PROJECT_IMPORT_HELPER::GedaProjectHandler()
{
    if( m_InputFile.GetExt().CmpNoCase( wxS( "prj" ) ) != 0 )
        return;

    const wxString                   projectPath = m_InputFile.GetFullPath();
    const wxString                   projectDir = m_InputFile.GetPath();
    std::optional<GEDA_PROJECT_FILE> project = ReadGedaProjectFile( projectPath );

    if( !project )
    {
        wxLogError( _( "Could not open gEDA / Lepton EDA project file '%s'." ), projectPath );
        return;
    }

    // Made absolute because the project file gives it as written; the key stays absent when the
    // project names no such folder.
    if( !project->elementsDir.IsEmpty() )
        m_properties["elements_dir"] = UTF8( ImportAbsolutePath( project->elementsDir, projectDir ) );

    std::vector<wxString>& schematics = project->schematics;

    if( schematics.empty() )
    {
        // For amp.prj without listed schematics this is amp.sch in the same folder.
        wxFileName beside( projectDir, m_InputFile.GetName(), wxS( "sch" ) );

        if( beside.FileExists() )
            schematics.push_back( beside.GetFullPath() );
    }

    const wxString schematicTitle = _( "Locate gEDA / Lepton EDA Schematic" );

    if( schematics.empty() )
    {
        wxString located = locateFile( schematicTitle, gedaSchematicWildcard(), projectDir );

        if( !located.IsEmpty() )
            schematics.push_back( located );
    }
    else
    {
        // A schematic that is missing and not located is dropped. The rest keep their order,
        // because the first one left becomes the main file.
        std::vector<wxString> kept;

        for( const wxString& schematic : schematics )
        {
            if( wxFileName::FileExists( schematic ) )
            {
                kept.push_back( schematic );
                continue;
            }

            wxString folder = wxFileName( schematic ).GetPath();
            wxString located = locateFile( schematicTitle, gedaSchematicWildcard(),
                                           folder.IsEmpty() ? projectDir : folder );

            if( !located.IsEmpty() )
                kept.push_back( located );
        }

        schematics = std::move( kept );
    }

    if( schematics.size() > 1 )
    {
        wxString additional;

        // The first schematic travels as the path of the mail, so a, b and c give "b;c" here.
        for( size_t i = 1; i < schematics.size(); ++i )
            additional += ( i > 1 ? wxS( ";" ) : wxS( "" ) ) + schematics[i];

        m_properties["additional_schematics"] = UTF8( additional );
    }

    wxString searchPaths;
    AppendSymbolFolders( searchPaths, projectDir );

    if( !schematics.empty() )
    {
        wxString schematicDir = wxFileName( schematics.front() ).GetPath();

        // Without this test the same symbol folders would be listed twice when the schematic lies
        // beside the project file.
        if( schematicDir != projectDir )
            AppendSymbolFolders( searchPaths, schematicDir );
    }

    if( !searchPaths.IsEmpty() )
        m_properties["sym_search_paths"] = UTF8( searchPaths );

    if( !schematics.empty() )
        ImportIntoEditor( schematics.front(), FRAME_SCH, 8 );

    // The layout is looked for in a "layout" folder beside the project's folder, and beside the
    // project file.
    wxFileName layoutDir( projectDir, wxEmptyString );
    layoutDir.RemoveLastDir();
    layoutDir.AppendDir( wxS( "layout" ) );

    // In order of priority, as the first existing file wins: /work/amp/amp.prj with the output
    // name main gives /work/layout/main.pcb, /work/amp/amp.pcb and /work/layout/amp.pcb.
    std::vector<wxFileName> candidates;

    if( !project->outputName.IsEmpty() )
        candidates.emplace_back( layoutDir.GetPath(), project->outputName, wxS( "pcb" ) );

    candidates.emplace_back( projectDir, m_InputFile.GetName(), wxS( "pcb" ) );
    candidates.emplace_back( layoutDir.GetPath(), m_InputFile.GetName(), wxS( "pcb" ) );

    wxString layout;

    for( const wxFileName& candidate : candidates )
    {
        if( candidate.FileExists() )
        {
            layout = candidate.GetFullPath();
            break;
        }
    }

    if( layout.IsEmpty() )
        layout = locateFile( _( "Locate gEDA / Lepton EDA PCB" ), gedaPcbWildcard(), projectDir );

    if( !layout.IsEmpty() && wxFileName::FileExists( layout ) )
        ImportIntoEditor( layout, FRAME_PCB_EDITOR, 12 );
}
