/*
 * Carries out the copy of a project under a new name, one callback per file or folder met in the
 * walk. A folder is created before the walk enters it, so files find their destination ready, and
 * both callbacks must translate paths in the same way. A file goes through a chain of choices:
 * saved again as settings, handed to an editor module, left out, or copied. Failures are gathered
 * as text and do not stop the walk.
 */
#include "project_tree_traverser.h"

#include <wx/filefn.h>
#include <wx/intl.h>
#include <wx/log.h>

#include <expand_vars.h>
#include <face_type.h>
#include <file_ext.h>
#include <project_file.h>
#include <qoface.h>
#include <qoway.h>
#include <qoway_holder.h>


namespace
{
// The comparison is exact and case-sensitive, so an extension in another case is not found in the
// list.
bool IsOneOf( const wxString& aExt, std::initializer_list<std::string> aList )
{
    for( const std::string& ext : aList )
    {
        if( aExt == wxString( ext ) )
            return true;
    }

    return false;
}
} // namespace


// The folders are later compared and replaced as plain text, so the source folder must be spelled
// just as the walk reports it, for example both absolute.
PROJECT_TREE_TRAVERSER::PROJECT_TREE_TRAVERSER( QOWAY_HOLDER* aFrame, const wxString& aSrcProjectDirPath,
                                                const wxString& aSrcProjectName,
                                                const wxString& aNewProjectDirPath,
                                                const wxString& aNewProjectName ) :
        m_frame( aFrame ),
        m_projectDirPath( aSrcProjectDirPath ),
        m_projectName( aSrcProjectName ),
        m_newProjectDirPath( aNewProjectDirPath ),
        m_newProjectName( aNewProjectName )
{
}


void PROJECT_TREE_TRAVERSER::addError( const wxString& aMessage )
{
    if( !m_errors.IsEmpty() )
        m_errors += wxS( "\n" );

    m_errors += aMessage;
}


bool PROJECT_TREE_TRAVERSER::isInDestination( const wxString& aPath ) const
{
    // Whole path components: a destination ".../c" must not hide a sibling ".../copy".
    return aPath == m_newProjectDirPath || aPath.StartsWith( m_newProjectDirPath + wxFileName::GetPathSeparator() );
}


bool PROJECT_TREE_TRAVERSER::handOverToModule( const wxString& aSrcFilePath, const wxString& aExt,
                                               const wxString& aName )
{
    const std::string bak = FILEEXT::BackupFileSuffix;
    FACE_T            face;

    // The list also holds backup forms, built by adding the backup suffix to the extension.
    // Library tables are recognised by their whole name instead.
    if( IsOneOf( aExt, { FILEEXT::OrvilSchematicFileExtension, FILEEXT::OrvilSchematicFileExtension + bak,
                         FILEEXT::LegacySchematicFileExtension, FILEEXT::LegacySchematicFileExtension + bak,
                         FILEEXT::SchematicSymbolFileExtension, FILEEXT::LegacySymbolLibFileExtension,
                         FILEEXT::LegacySymbolDocumentFileExtension, FILEEXT::OrvilSymbolLibFileExtension,
                         FILEEXT::NetlistFileExtension } )
        || aName == wxString( FILEEXT::SymbolLibraryTableFileName ) )
    {
        face = FACE_SCH;
    }
    else if( IsOneOf( aExt, { FILEEXT::OrvilPcbFileExtension, FILEEXT::OrvilPcbFileExtension + bak,
                              FILEEXT::LegacyPcbFileExtension, FILEEXT::OrvilFootprintFileExtension,
                              FILEEXT::LegacyFootprintLibPathExtension,
                              FILEEXT::FootprintAssignmentFileExtension } )
             || aName == wxString( FILEEXT::FootprintLibraryTableFileName ) )
    {
        face = FACE_PCB;
    }
    else if( aExt == wxString( FILEEXT::DrawingSheetFileExtension ) )
    {
        face = FACE_DRAWING_SHEET;
    }
    else if( IsOneOf( aExt, { FILEEXT::GerberJobFileExtension, FILEEXT::DrillFileExtension } )
             || FILEEXT::IsGerberFileExtension( aExt.ToStdString() ) )
    {
        face = FACE_GERBER;
    }
    else
    {
        return false;
    }

    QOFACE* module = m_frame->Qoway().QoFACE( face );

    // Without the module the answer is false, and OnFile goes on to copy the file itself rather
    // than lose it.
    if( !module )
        return false;

    // The module gets both folders and both names and works out the destination itself; its
    // failures join the same error text.
    module->SaveFileAs( m_projectDirPath, m_projectName, m_newProjectDirPath, m_newProjectName, aSrcFilePath,
                        m_errors );
    return true;
}


wxDirTraverseResult PROJECT_TREE_TRAVERSER::OnFile( const wxString& aSrcFilePath )
{
    // The destination may lie inside the source folder. The walk then meets the files just
    // written, and without this test they would be copied again.
    if( isInDestination( aSrcFilePath ) )
        return wxDIR_CONTINUE;

    wxFileName dest( aSrcFilePath );
    wxString   ext = dest.GetExt();
    // Taken before the path is changed, as it must describe where the source file lies.
    bool       atRoot = dest.GetPath() == m_projectDirPath;

    if( ext == wxString( FILEEXT::LegacyProjectFileExtension ) || ext == wxString( FILEEXT::ProjectFileExtension )
        || ext == wxString( FILEEXT::ProjectLocalSettingsFileExtension ) )
    {
        wxString destPath = dest.GetPath();

        if( destPath.StartsWith( m_projectDirPath ) )
        {
            // Only the first occurrence is replaced, which is the leading one. With source "/a"
            // and destination "/n", the path "/a/x/a" becomes "/n/x/a", not "/n/x/n".
            destPath.Replace( m_projectDirPath, m_newProjectDirPath, false );
            dest.SetPath( destPath );
        }

        if( dest.GetName() == m_projectName )
        {
            dest.SetName( m_newProjectName );

            // A project file in a subfolder can carry the same name, and local settings are no
            // project file; neither is reported by GetNewProjectFile.
            if( atRoot && ext != wxString( FILEEXT::ProjectLocalSettingsFileExtension ) )
                m_newProjectFile = dest;
        }

        // The old project format is copied unchanged and not loaded; only its name and folder are
        // new.
        if( ext == wxString( FILEEXT::LegacyProjectFileExtension ) )
        {
            QoCopyFile( aSrcFilePath, dest.GetFullPath(), m_errors );
            return wxDIR_CONTINUE;
        }

        wxString srcDir = wxFileName( aSrcFilePath ).GetPath();
        bool     loaded;
        bool     saved;

        if( ext == wxString( FILEEXT::ProjectFileExtension ) )
        {
            PROJECT_FILE file( aSrcFilePath );
            loaded = file.LoadFromFile( srcDir ) && !file.LoadFailed();
            // SaveAs runs only after a good load. The two flags keep the cases apart: not loaded
            // leads to a plain copy, loaded but not saved to an error.
            saved = loaded && file.SaveAs( dest.GetPath(), dest.GetName() );
        }
        else
        {
            PROJECT_LOCAL_SETTINGS settings( nullptr, wxFileName( aSrcFilePath ).GetName() );
            loaded = settings.LoadFromFile( srcDir ) && !settings.LoadFailed();
            saved = loaded && settings.SaveAs( dest.GetPath(), dest.GetName() );
        }

        // A file that cannot be read as settings is kept as it is rather than replaced by defaults.
        if( !loaded )
            QoCopyFile( aSrcFilePath, dest.GetFullPath(), m_errors );
        else if( !saved )
            addError( wxString::Format( _( "Cannot copy file '%s'." ), dest.GetFullPath() ) );

        return wxDIR_CONTINUE;
    }

    if( m_frame && handOverToModule( aSrcFilePath, ext, dest.GetName() ) )
        return wxDIR_CONTINUE;

    // A lock file needs both the prefix and the extension; an ordinary file with just one of them
    // is still copied.
    if( dest.GetName().StartsWith( FILEEXT::LockFilePrefix ) && ext == wxString( FILEEXT::LockFileExtension ) )
        return wxDIR_CONTINUE;

    // The trailing separator matters: the search below expects one after the library folder's
    // name, and a file directly inside that folder would otherwise not match.
    wxString destPath = dest.GetPathWithSep();

    if( destPath.StartsWith( m_projectDirPath ) )
        destPath.Replace( m_projectDirPath, m_newProjectDirPath, false );

    const wxString sep = wxFileName::GetPathSeparator();
    const wxString pretty = wxS( "." ) + wxString( FILEEXT::OrvilFootprintLibPathExtension );

    // For a project "amp" copied as "dac", a footprint library folder named "amp" becomes "dac" in
    // the path. OnDir renames the folder itself by the same rule, so the two must change together.
    destPath.Replace( sep + m_projectName + pretty + sep, sep + m_newProjectName + pretty + sep, true );
    dest.SetPath( destPath );

    // The whole name must equal the project's: for "amp", "amp.csv" is renamed while "amp-bom.csv"
    // and "amp.zip" keep their names.
    if( dest.GetName() == m_projectName && ext != wxS( "zip" ) )
        dest.SetName( m_newProjectName );

    QoCopyFile( aSrcFilePath, dest.GetFullPath(), m_errors );
    return wxDIR_CONTINUE;
}


wxDirTraverseResult PROJECT_TREE_TRAVERSER::OnDir( const wxString& aSrcDirPath )
{
    wxFileName dir( aSrcDirPath );

    // The ignore result keeps the walk from entering the folder, so OnFile does not see its
    // contents.
    if( dir.GetFullName() == wxS( ".history" ) )
        return wxDIR_IGNORE;

    if( isInDestination( aSrcDirPath ) )
        return wxDIR_CONTINUE;

    // For a folder at the top of the project the parent is the project folder itself; with the
    // separator it passes the prefix test below, without it it would not.
    wxString parent = dir.GetPathWithSep();

    if( parent.StartsWith( m_projectDirPath + wxFileName::GetPathSeparator() )
        || parent.StartsWith( m_projectDirPath + wxS( "-backups" ) ) )
    {
        parent.Replace( m_projectDirPath, m_newProjectDirPath, false );
    }

    dir.SetPath( parent );

    if( dir.GetName() == m_projectName && dir.GetExt() == wxString( FILEEXT::OrvilFootprintLibPathExtension ) )
        dir.SetName( m_newProjectName );

    bool made;

    {
        wxLogNull quiet; // the failure is reported with the others
        // wxMkdir makes one level only and fails if the folder exists, so each parent must have
        // been made earlier in the walk.
        made = wxMkdir( dir.GetFullPath(), 0777 );
    }

    // The walk still goes on into the folder, so the rest of the project is copied as far as
    // possible.
    if( !made )
        addError( wxString::Format( _( "Cannot copy folder '%s'." ), dir.GetFullPath() ) );

    return wxDIR_CONTINUE;
}
