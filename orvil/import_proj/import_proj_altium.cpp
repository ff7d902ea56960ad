#include <import_proj/project_import_helper.h>

void PROJECT_IMPORT_HELPER::ImportAltiumProject()
{
    ALTIUM_PROJECT_DOCUMENTS documents = ReadAltiumProjectDocuments( m_InputFile.GetFullPath() );

    // Both editors hear of the libraries, even of none, so both are open for the import.
    AddLibrariesToEditor( documents.schematicLibraries, FRAME_SCH );
    AddLibrariesToEditor( documents.pcbLibraries, FRAME_PCB_EDITOR );

    m_properties["project_file"] = UTF8( m_InputFile.GetFullPath() );

    int index = 0;

    for( const wxString& schematic : documents.schematics )
        m_properties["sch" + std::to_string( index++ )] = UTF8( schematic );

    // The schematic editor learns its documents from the properties.
    if( !documents.schematics.empty() )
        ImportIntoEditor( wxEmptyString, FRAME_SCH, 2 );

    if( !documents.pcb.IsEmpty() )
        ImportIntoEditor( documents.pcb, FRAME_PCB_EDITOR, documents.pcbType );
}
