/*
 * Lists a template folder and copies it into a new project, renaming entries on the way.
 * FILE_TRAVERSER filters the folder tree into a flat list, and baseName finds in that list the
 * name to be replaced. destinationDir and destinationName then map each entry to its target.
 * GetDestinationFiles and CreateProject share these steps, so a preview and a real copy agree on
 * the paths. The list is rebuilt from disk on each call, while the error text, title and icon are
 * fixed at construction.
 */
#include <project/project_template.h>

#include <wx/bitmap.h>
#include <wx/filefn.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/textfile.h>

#include <file_ext.h>

namespace
{

const wxString SEP = wxString( wxFileName::GetPathSeparator() );


wxString ext( const std::string& aExt )
{
    return wxString::FromUTF8( aExt );
}


// Puts a newline between messages but none before the first. Callers may pass null when they want
// no text.
void appendError( wxString* aErrorMsg, const wxString& aText )
{
    if( !aErrorMsg )
        return;

    if( !aErrorMsg->IsEmpty() )
        *aErrorMsg += wxS( "\n" );

    *aErrorMsg += aText;
}


// Adds a separator only when it is missing, so joined paths don't get a doubled one.
wxString withSep( const wxString& aDir )
{
    return aDir.EndsWith( SEP ) ? aDir : aDir + SEP;
}

} // namespace


FILE_TRAVERSER::FILE_TRAVERSER( std::vector<wxFileName>* aFiles, const wxString& aExcludePath ) :
        m_files( aFiles ),
        m_exclude( aExcludePath )
{
}


wxDirTraverseResult FILE_TRAVERSER::OnFile( const wxString& aFilePath )
{
    wxFileName fn( aFilePath );
    wxString   dir = fn.GetPathWithSep();

    // Must come before isIgnored, which treats a folder whose rules were not loaded as having
    // none.
    loadIgnoreRules( dir );

    if( isIgnored( dir, fn.GetFullName(), false ) )
        return wxDIR_CONTINUE;

    // Matches anywhere in the base name, not just at its start.
    if( fn.GetName().Contains( wxS( "fp-info-cache" ) ) )
        return wxDIR_CONTINUE;

    if( fn.GetName().StartsWith( ext( FILEEXT::LockFilePrefix ) ) )
        return wxDIR_CONTINUE;

    m_files->push_back( fn );
    return wxDIR_CONTINUE;
}


wxDirTraverseResult FILE_TRAVERSER::OnDir( const wxString& aDirPath )
{
    // In directory form the last component is the folder's own name. It has to be read before
    // RemoveLastDir, which turns fn into the parent.
    wxFileName fn = wxFileName::DirName( aDirPath );
    wxString   name = fn.GetDirs().IsEmpty() ? wxString() : fn.GetDirs().Last();

    fn.RemoveLastDir();
    wxString parent = fn.GetPathWithSep();

    // Subfolders can be reported before any file of their parent, so the parent's rules may not
    // have been read yet.
    loadIgnoreRules( parent );

    if( name == wxS( ".git" ) )
        return wxDIR_IGNORE;

    // The meta folder itself and everything below it; a sibling sharing its name's start is kept.
    wxString path = wxFileName::DirName( aDirPath ).GetPath();

    if( isIgnored( parent, name, true ) || path == m_exclude || path.StartsWith( withSep( m_exclude ) )
        || aDirPath.EndsWith( wxS( "-backups" ) ) )
    {
        // Skips this folder's whole subtree but goes on with its siblings.
        return wxDIR_IGNORE;
    }

    // Folders are listed too, so that even an empty one is recreated in the copy.
    m_files->push_back( wxFileName::DirName( aDirPath ) );
    // Done now rather than on the first entry, so the folder's git files are listed even when the
    // traversal finds nothing else in it.
    loadIgnoreRules( withSep( aDirPath ) );
    return wxDIR_CONTINUE;
}


void FILE_TRAVERSER::loadIgnoreRules( const wxString& aDir )
{
    // The map entry itself marks a folder as done, even when it holds no rules. This keeps the git
    // files from being added again for each entry of the folder. Keys end in a separator in every
    // caller; a key without one would miss the entry.
    if( m_ignoreRules.count( aDir ) )
        return;

    std::vector<wxString>& rules = m_ignoreRules[aDir];

    wxString ignoreFile = aDir + wxS( ".gitignore" );

    if( wxFileName::FileExists( ignoreFile ) )
    {
        wxTextFile file;

        if( file.Open( ignoreFile, wxConvUTF8 ) )
        {
            for( size_t i = 0; i < file.GetLineCount(); ++i )
            {
                wxString line = file.GetLine( i );
                line.Trim( true ).Trim( false );

                if( line.IsEmpty() || line.StartsWith( wxS( "#" ) ) )
                    continue;

                rules.push_back( line );
            }
        }

        // Added by hand because the traversal does not ask for hidden entries, and names starting
        // with a dot are hidden on Unix.
        m_files->emplace_back( ignoreFile );
    }

    wxString attributesFile = aDir + wxS( ".gitattributes" );

    if( wxFileName::FileExists( attributesFile ) )
        m_files->emplace_back( attributesFile );
}


bool FILE_TRAVERSER::isIgnored( const wxString& aDir, const wxString& aName, bool aIsDir ) const
{
    auto it = m_ignoreRules.find( aDir );

    if( it == m_ignoreRules.end() )
        return false;

    // Only the patterns of the entry's own folder are tried, so a rule does not reach into
    // subfolders by itself. An ignored folder still takes its contents with it, since OnDir does
    // not descend.
    for( const wxString& rule : it->second )
    {
        wxString pattern = rule;
        bool     applies = true;

        if( pattern.EndsWith( wxS( "/" ) ) )
        {
            // The slash marks a folder-only rule and is not part of the name: "build/" matches a
            // folder "build" but not a file "build".
            pattern.RemoveLast();
            applies = aIsDir;
        }

        // The last argument keeps wildcards from matching names that start with a dot.
        if( applies && wxMatchWild( pattern, aName, true ) )
            return true;
    }

    return false;
}


PROJECT_TEMPLATE::PROJECT_TEMPLATE( const wxString& aPath ) :
        m_basePath( wxFileName::DirName( aPath ) ),
        m_metaPath( wxFileName::DirName( aPath + SEP + wxS( "meta" ) ) ),
        m_metaHtmlFile( aPath + SEP + wxS( "meta" ) + SEP + wxS( "info.html" ) ),
        m_metaIconFile( aPath + SEP + wxS( "meta" ) + SEP + wxS( "icon.png" ) ),
        m_metaIcon( &wxNullBitmap )
{
    // The checks go from the outside in, so a missing folder is reported as such and not as a
    // missing info page. A problem is only recorded; the object stays usable.
    if( !m_basePath.DirExists() )
        m_errorMsg.Printf( _( "Could not open the template path '%s'" ), aPath );
    else if( !m_metaPath.DirExists() )
        m_errorMsg.Printf( _( "Could not find the expected 'meta' directory at '%s'" ), m_metaPath.GetPath() );
    else if( !m_metaHtmlFile.FileExists() )
        m_errorMsg.Printf( _( "Could not find the expected meta HTML file at '%s'" ), m_metaHtmlFile.GetFullPath() );

    // The title is the folder's name; the info page's own title is not used for it.
    m_title = GetPrjDirName();

    if( m_metaIconFile.FileExists() )
    {
        // Keeps a damaged icon from raising log messages while templates are loaded.
        wxLogNull noLog;
        m_metaIcon = new wxBitmap( m_metaIconFile.GetFullPath(), wxBITMAP_TYPE_PNG );
    }
}


PROJECT_TEMPLATE::~PROJECT_TEMPLATE()
{
    // The null bitmap is a toolkit global that stands for "no icon" and must not be deleted. Any
    // other bitmap was allocated by the constructor and belongs to this object, which is why
    // copying is disabled.
    if( m_metaIcon != &wxNullBitmap )
        delete m_metaIcon;
}


wxString PROJECT_TEMPLATE::GetPrjDirName() const
{
    return m_basePath.GetDirs().IsEmpty() ? wxString() : m_basePath.GetDirs().Last();
}


bool PROJECT_TEMPLATE::canList() const
{
    if( !m_basePath.DirExists() )
        return false;

    wxLogNull noLog;
    // Existence is not enough: a folder without read permission exists but cannot be opened.
    wxDir     dir( m_basePath.GetPath() );
    return dir.IsOpened();
}


std::vector<wxFileName> PROJECT_TEMPLATE::GetFileList() const
{
    std::vector<wxFileName> files;

    if( !canList() )
        return files;

    // The exclude path has no trailing separator, as OnDir compares it with paths in that form.
    FILE_TRAVERSER sink( &files, m_metaPath.GetPath() );
    wxDir          dir( m_basePath.GetPath() );

    dir.Traverse( sink, wxEmptyString, wxDIR_FILES | wxDIR_DIRS );
    return files;
}


// Project files in subfolders count as well. Two files named "demo", one current and one legacy,
// give "demo"; "demo" and "test" conflict, and the template folder's name is used instead.
wxString PROJECT_TEMPLATE::baseName( const std::vector<wxFileName>& aFiles ) const
{
    wxString base;
    bool     conflict = false;

    for( const wxFileName& file : aFiles )
    {
        if( file.GetExt() != ext( FILEEXT::ProjectFileExtension )
            && file.GetExt() != ext( FILEEXT::LegacyProjectFileExtension ) )
        {
            continue;
        }

        if( !base.IsEmpty() && base != file.GetName() )
            conflict = true;

        base = file.GetName();
    }

    return conflict ? GetPrjDirName() : base;
}


wxString PROJECT_TEMPLATE::destinationDir( const wxFileName& aSource, const wxFileName& aNewProjectPath,
                                           const wxString& aBase ) const
{
    wxString newDir = aNewProjectPath.GetPath();
    wxString dir = aSource.GetPathWithSep();

    // Both sides end in a separator, so the template root is swapped for the new folder without
    // joining or doubling components.
    dir.Replace( m_basePath.GetPathWithSep(), withSep( newDir ) );

    // An empty base means there is no project name to replace, so the folder structure is kept as
    // it is.
    if( aBase.IsEmpty() || !dir.StartsWith( newDir ) )
        return dir;

    // Only the part below the new project's folder is renamed.
    wxString below = dir.Mid( newDir.length() );
    wxString name = aNewProjectPath.GetName();

    // With base "demo" and new project "/work/amp/amp.x", "/work/amp/demo-libs/" has "/demo-libs/"
    // below the project folder and becomes "/work/amp/amp-libs/". The separators confine the match
    // to whole names or a prefix before "-", so "mydemo" stays.
    below.Replace( SEP + aBase + SEP, SEP + name + SEP );
    below.Replace( SEP + aBase + wxS( "-" ), SEP + name + wxS( "-" ) );

    return newDir + below;
}


wxString PROJECT_TEMPLATE::destinationName( const wxFileName& aSource, const wxFileName& aNewProjectPath,
                                            const wxString& aBase ) const
{
    wxString name = aSource.GetName();
    wxString sourceExt = aSource.GetExt();

    // Drawing sheets keep their names even when these contain the base name.
    if( aBase.IsEmpty() || sourceExt == ext( FILEEXT::DrawingSheetFileExtension ) )
        return name;

    // Cache and rescue files follow the project's name, so they bypass the library exceptions
    // below: "demo-cache" becomes "amp-cache" even with a legacy library extension.
    if( !name.EndsWith( wxS( "-cache" ) ) && !name.EndsWith( wxS( "-rescue" ) ) )
    {
        if( sourceExt == ext( FILEEXT::LegacySymbolDocumentFileExtension )
            || sourceExt == ext( FILEEXT::LegacySymbolLibFileExtension ) )
        {
            return name;
        }

        // Files directly inside a footprint library folder keep their names.
        if( aSource.GetPath().EndsWith( wxS( "." ) + ext( FILEEXT::OrvilFootprintLibPathExtension ) ) )
            return name;
    }

    // Replaces every occurrence, wherever it stands: "demo-demo" becomes "amp-amp". Folder entries
    // have an empty name and pass through unchanged.
    name.Replace( aBase, aNewProjectPath.GetName() );
    return name;
}


size_t PROJECT_TEMPLATE::GetDestinationFiles( const wxFileName& aNewProjectPath,
                                              std::vector<wxFileName>& aDestFiles ) const
{
    std::vector<wxFileName> files = GetFileList();
    wxString                base = baseName( files );

    for( const wxFileName& source : files )
    {
        wxFileName dest;
        // AssignDir clears name and extension, so it must come before the two setters.
        dest.AssignDir( destinationDir( source, aNewProjectPath, base ) );
        dest.SetName( destinationName( source, aNewProjectPath, base ) );
        dest.SetExt( source.GetExt() );
        aDestFiles.push_back( dest );
    }

    // Counts entries the caller had already put in the vector as well.
    return aDestFiles.size();
}


bool PROJECT_TEMPLATE::CreateProject( const wxFileName& aNewProjectPath, wxString* aErrorMsg ) const
{
    // A template that cannot be listed would otherwise copy nothing and still succeed.
    if( !canList() )
    {
        wxString text;

        // Missing meta files do not stop a copy. The constructor's message is used only when the
        // folder itself is gone.
        if( !m_basePath.DirExists() && !m_errorMsg.IsEmpty() )
            text = m_errorMsg;
        else
            text.Printf( _( "Could not open the template path '%s'" ), m_basePath.GetPath() );

        appendError( aErrorMsg, text );
        return false;
    }

    std::vector<wxFileName> files = GetFileList();
    wxString                base = baseName( files );
    bool                    result = true;

    // Failures are reported through the return value and aErrorMsg, not through the toolkit's log.
    wxLogNull noLog;

    for( const wxFileName& source : files )
    {
        wxString destDir = destinationDir( source, aNewProjectPath, base );

        // Creates missing parents too, so the copy does not depend on the order of the list.
        if( !wxFileName::DirExists( destDir ) && !wxFileName::Mkdir( destDir, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL ) )
        {
            result = false;
            appendError( aErrorMsg, wxString::Format( _( "Cannot create folder '%s'." ),
                                                      wxFileName::DirName( destDir ).GetPath() ) );
            continue;
        }

        // A folder entry is finished once its directory exists; only files go on to be copied.
        if( !source.FileExists() )
            continue;

        wxFileName dest;
        dest.AssignDir( destDir );
        dest.SetName( destinationName( source, aNewProjectPath, base ) );
        dest.SetExt( source.GetExt() );

        // Overwrites a file already present at the destination.
        if( !wxCopyFile( source.GetFullPath(), dest.GetFullPath(), true ) )
        {
            result = false;
            appendError( aErrorMsg, wxString::Format( _( "Cannot copy file '%s'." ), dest.GetFullPath() ) );
        }
    }

    return result;
}
