/*
 * Moves the files a run left in its work folder to the place a destination names, either copied
 * into a folder or packed into a zip archive. Both handlers first call collectOutputs, which lists
 * the work folder and refuses names and links that lead out of it, and then resolve the output
 * path against the project. The target is checked before anything is written to it. Failures go to
 * the optional reporter and end the delivery with false.
 */
#include <jobset.h>

#include <filesystem>
#include <system_error>

#include <nlohmann/json.hpp>
#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/wfstream.h>
#include <wx/zipstrm.h>

#include <expand_vars.h>
#include <project.h>
#include <reporter.h>

#include "wx_text_conv.h"

namespace fs = std::filesystem;

namespace
{
// Returns false so that callers can report and leave in one return statement; with a null reporter
// the text is dropped.
bool fail( REPORTER* aReporter, const wxString& aText )
{
    if( aReporter )
        aReporter->Report( aText, RPT_SEVERITY_ERROR );

    return false;
}


/// Whether aName is a relative path that stays below the folder it is taken against.
bool isContainedName( const wxString& aName )
{
    fs::path name = toPath( aName );

    if( name.empty() || name.is_absolute() )
        return false;

    // Works on whole path parts: "a..b" passes, while "a/../b" is refused even though it would end
    // up inside.
    for( const fs::path& part : name )
    {
        if( part == ".." )
            return false;
    }

    return true;
}
} // namespace


std::shared_ptr<JOBSET_OUTPUT_HANDLER> JOBSET_OUTPUT_HANDLER::Create( JOBSET_DESTINATION_T aType )
{
    if( aType == JOBSET_DESTINATION_T::ARCHIVE )
        return std::make_shared<JOBSET_OUTPUT_HANDLER_ARCHIVE>();

    return std::make_shared<JOBSET_OUTPUT_HANDLER_FOLDER>();
}


// Trims a copy, so a path of blanks counts as empty and m_outputPath keeps its text.
bool JOBSET_OUTPUT_HANDLER::CheckBeforeRun()
{
    return !wxString( m_outputPath ).Trim().Trim( false ).IsEmpty();
}


bool JOBSET_OUTPUT_HANDLER::DeliverOutputs( const wxString& aWorkFolder, const PROJECT* aProject,
                                            const std::vector<wxString>& aOutputs, const std::vector<wxString>& aOther,
                                            std::optional<wxString>& aResolvedPath, REPORTER* aReporter )
{
    return true;
}


// Variables are expanded first, since their values decide whether the path is absolute. A relative
// path is taken against the project folder, or against the working directory without a real
// project: "../out" under "/p/board" becomes "/p/out".
wxString JOBSET_OUTPUT_HANDLER::ResolveOutputPath( const PROJECT* aProject ) const
{
    wxFileName name( ExpandEnvVarSubstitutions( m_outputPath, aProject ) );

    if( aProject && !aProject->IsNullProject() )
        name.MakeAbsolute( aProject->GetProjectPath() );
    else
        name.MakeAbsolute();

    name.Normalize( wxPATH_NORM_DOTS | wxPATH_NORM_TILDE );
    return name.GetFullPath();
}


// Checks aOutputs but does not select by them: aDirs and aFiles list what the walk over the work
// folder finds, as paths relative to it. A folder is met before its contents, so parents stand
// ahead of children in aDirs.
bool JOBSET_OUTPUT_HANDLER::collectOutputs( const wxString& aWorkFolder, const std::vector<wxString>& aOutputs,
                                            std::vector<wxString>& aDirs, std::vector<wxString>& aFiles,
                                            REPORTER* aReporter ) const
{
    fs::path        root = toPath( aWorkFolder );
    std::error_code ec;

    for( const wxString& output : aOutputs )
    {
        if( !isContainedName( output ) || !IsPathInside( fromPath( root / toPath( output ) ), aWorkFolder ) )
            return fail( aReporter, wxString::Format( _( "Output %s lies outside the work folder" ), output ) );
    }

    fs::recursive_directory_iterator it( root, ec ), end;

    if( ec )
        return fail( aReporter, wxString::Format( _( "Cannot read the work folder %s" ), aWorkFolder ) );

    for( ; it != end; it.increment( ec ) )
    {
        if( ec )
            return fail( aReporter, wxString::Format( _( "Cannot read the work folder %s" ), aWorkFolder ) );

        wxString relative = fromPath( it->path().lexically_relative( root ) );
        // This looks at the link itself, whereas the status calls below follow it, so a link to a
        // regular file lands in aFiles under the link's own name.
        fs::file_status link = it->symlink_status( ec );

        if( fs::is_symlink( link ) )
        {
            if( !IsPathInside( fromPath( it->path() ), aWorkFolder ) )
            {
                return fail( aReporter,
                             wxString::Format( _( "Output %s is a link that leads out of the work folder" ), relative ) );
            }

            // A link inside the work folder is delivered as what it points to; folders it points
            // to are delivered where they are.
            if( fs::is_directory( it->path(), ec ) )
            {
                it.disable_recursion_pending();
                continue;
            }
        }

        // Entries that are neither folder nor regular file, such as sockets, go into neither list.
        if( fs::is_directory( it->status( ec ) ) )
            aDirs.push_back( relative );
        else if( fs::is_regular_file( it->status( ec ) ) )
            aFiles.push_back( relative );
    }

    return true;
}


wxString JOBSET_OUTPUT_HANDLER_FOLDER::GetDisplayName() const
{
    return _( "Folder" );
}


bool JOBSET_OUTPUT_HANDLER_FOLDER::DeliverOutputs( const wxString& aWorkFolder, const PROJECT* aProject,
                                                   const std::vector<wxString>& aOutputs,
                                                   const std::vector<wxString>& aOther,
                                                   std::optional<wxString>& aResolvedPath, REPORTER* aReporter )
{
    std::vector<wxString> dirs;
    std::vector<wxString> files;

    if( !collectOutputs( aWorkFolder, aOutputs, dirs, files, aReporter ) )
        return false;

    wxString        target = ResolveOutputPath( aProject );
    fs::path        root = toPath( target );
    std::error_code ec;

    // Every place written must stay in the chosen folder, also past links already there.
    for( const std::vector<wxString>* list : { &dirs, &files } )
    {
        for( const wxString& name : *list )
        {
            if( !IsPathInside( fromPath( root / toPath( name ) ), target ) )
            {
                return fail( aReporter,
                             wxString::Format( _( "Output %s would be written outside %s" ), name, target ) );
            }
        }
    }

    // Reached only after every name passed the check above, so a refused delivery creates nothing.
    fs::create_directories( root, ec );

    if( ec || !fs::is_directory( root, ec ) )
        return fail( aReporter, wxString::Format( _( "Cannot create the output folder %s" ), target ) );

    // Set before the copying, so the caller learns the folder even if a file then fails to copy.
    aResolvedPath = target;

    // Made up front so that empty folders are delivered too; a folder that cannot be made shows up
    // when a file below it fails to copy.
    for( const wxString& dir : dirs )
        fs::create_directories( root / toPath( dir ), ec );

    for( const wxString& file : files )
    {
        // Overwriting lets a repeated run refresh its earlier results; other files already in the
        // target stay.
        fs::copy_file( toPath( aWorkFolder ) / toPath( file ), root / toPath( file ),
                       fs::copy_options::overwrite_existing, ec );

        if( ec )
            return fail( aReporter, wxString::Format( _( "Cannot copy %s to %s" ), file, target ) );
    }

    return true;
}


wxString JOBSET_OUTPUT_HANDLER_ARCHIVE::GetDisplayName() const
{
    return _( "Archive" );
}


void JOBSET_OUTPUT_HANDLER_ARCHIVE::ToJson( nlohmann::json& aDestination ) const
{
    aDestination["format"] = m_format;
}


void JOBSET_OUTPUT_HANDLER_ARCHIVE::FromJson( const nlohmann::json& aDestination )
{
    auto it = aDestination.find( "format" );
    // A missing or non-integer "format" gives ZIP, also when m_format held something else before.
    m_format = it != aDestination.end() && it->is_number_integer() ? it->get<int>() : ZIP;
}


bool JOBSET_OUTPUT_HANDLER_ARCHIVE::DeliverOutputs( const wxString& aWorkFolder, const PROJECT* aProject,
                                                    const std::vector<wxString>& aOutputs,
                                                    const std::vector<wxString>& aOther,
                                                    std::optional<wxString>& aResolvedPath, REPORTER* aReporter )
{
    std::vector<wxString> dirs;
    std::vector<wxString> files;

    if( !collectOutputs( aWorkFolder, aOutputs, dirs, files, aReporter ) )
        return false;

    wxString        target = ResolveOutputPath( aProject );
    fs::path        archive = toPath( target );
    std::error_code ec;

    // The final rename would replace a link instead of the file it names, so links are refused
    // here, as are folders, before anything is written.
    if( fs::is_symlink( fs::symlink_status( archive, ec ) ) || fs::is_directory( archive, ec ) )
        return fail( aReporter, wxString::Format( _( "Cannot write the archive %s" ), target ) );

    fs::create_directories( archive.parent_path(), ec );

    // Written beside the archive first, so that a failure leaves no half archive.
    wxString partial = target + wxS( ".part" );

    {
        // The enclosing block destroys both streams before the rename below, zip ahead of out
        // because it writes into out.
        wxFFileOutputStream out( partial, wxS( "wb" ) );

        if( !out.IsOk() )
            return fail( aReporter, wxString::Format( _( "Cannot write the archive %s" ), target ) );

        wxZipOutputStream zip( out, -1, wxConvUTF8 );

        for( const wxString& dir : dirs )
            zip.PutNextDirEntry( dir );

        for( const wxString& file : files )
        {
            wxFFileInputStream in( fromPath( toPath( aWorkFolder ) / toPath( file ) ), wxS( "rb" ) );

            if( !in.IsOk() || !zip.PutNextEntry( file ) )
            {
                zip.Close();
                wxRemoveFile( partial );
                return fail( aReporter, wxString::Format( _( "Cannot add %s to the archive %s" ), file, target ) );
            }

            zip.Write( in );
        }

        // Closing the zip stream writes its central directory, which readers need to find the
        // entries, so this result has to be known before the rename.
        if( !zip.Close() || !out.Close() )
        {
            wxRemoveFile( partial );
            return fail( aReporter, wxString::Format( _( "Cannot write the archive %s" ), target ) );
        }
    }

    // An older archive stays in place until this step, and the last argument allows replacing it.
    // The partial file, such as "/p/out.zip.part", lies in the same folder, so no data has to move
    // between volumes.
    if( !wxRenameFile( partial, target, true ) )
    {
        wxRemoveFile( partial );
        return fail( aReporter, wxString::Format( _( "Cannot write the archive %s" ), target ) );
    }

    aResolvedPath = target;
    return true;
}
