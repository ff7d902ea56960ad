/*
 * Expands variables in text and copies files and folders. ExpandTextVars leaves the meaning of a
 * name to a resolver, whereas ExpandEnvVarSubstitutions asks LookupTextVar, which tries the
 * project, the program's own variables and then the environment. Names that cannot be resolved
 * stay in the text as written or with their nested names expanded. CopyFilesOrDirectory splits its
 * work between copyTree and copyOne, which carry on past single failures while collecting messages
 * and the list of copied files.
 */
#include <expand_vars.h>

#include <filesystem>
#include <system_error>

#include <wx/dir.h>
#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/utils.h>

#include <pgm_base.h>
#include <project.h>

#include "wx_text_conv.h"

namespace fs = std::filesystem;


// The order sets the precedence: the project folder hides a program variable of the same name, and
// that in turn hides one from the environment.
bool LookupTextVar( const wxString& aName, const PROJECT* aProject, wxString* aValue )
{
    if( aName == PROJECT_VAR_NAME && aProject && !aProject->IsNullProject() )
    {
        wxString path = aProject->GetProjectPath();

        // Dropping the separator avoids a doubled one when the text goes on with its own. The
        // length test keeps a bare root folder from becoming empty.
        if( path.Length() > 1 && path.EndsWith( wxFileName::GetPathSeparator() ) )
            path.RemoveLast();

        *aValue = path;
        return true;
    }

    if( PGM_BASE* pgm = PgmOrNull() )
    {
        const ENV_VAR_MAP& vars = pgm->GetLocalEnvVariables();

        if( auto it = vars.find( aName ); it != vars.end() )
        {
            *aValue = it->second;
            return true;
        }
    }

    return wxGetEnv( aName, aValue );
}


// Nested names are expanded from the inside out: if B gives 1, "${A${B}}" asks the resolver for
// A1. Text that the resolver returns is not scanned again here. Only names inside names raise
// aDepth.
wxString ExpandTextVars( const wxString& aText, const std::function<bool( wxString* )>* aResolver, int aFlags,
                         int aDepth )
{
    // Too deep a nesting of names stops here instead of exhausting the stack.
    if( aDepth > TEXT_VAR_MAX_DEPTH )
        return aText;

    wxString     result;
    const size_t length = aText.length();
    size_t       i = 0;

    while( i < length )
    {
        if( !( aText[i] == '$' && i + 1 < length && aText[i + 1] == '{' ) )
        {
            result << aText[i++];
            continue;
        }

        // The closing brace that matches, names nested in the name counted.
        size_t close = i + 2;
        int    open = 1;

        for( ; close < length; ++close )
        {
            if( aText[close] == '{' && close > 0 && aText[close - 1] == '$' )
                ++open;
            else if( aText[close] == '}' && --open == 0 )
                break;
        }

        // Without a matching brace the rest of the text is copied unchanged.
        if( close >= length )
        {
            result << aText.Mid( i );
            break;
        }

        // For "${A${B}}" at i = 0 the matching brace is at 7, so Mid( 2, 5 ) yields "A${B}".
        wxString token = aText.Mid( i + 2, close - i - 2 );

        if( token.Contains( wxS( "${" ) ) )
            token = ExpandTextVars( token, aResolver, aFlags, aDepth + 1 );

        // The resolver works on the token in place and might alter it even when it fails, so the
        // name to put back is saved first.
        wxString original = token;

        if( aResolver && *aResolver && ( *aResolver )( &token ) )
            result << token;
        else
            result << wxS( "${" ) << original << wxS( "}" );

        i = close + 1;
    }

    return result;
}


wxString ExpandTextVars( const wxString& aText, const PROJECT* aProject, int aFlags )
{
    if( !aProject )
        return aText;

    std::function<bool( wxString* )> resolver = [aProject]( wxString* aToken )
    {
        return aProject->TextVarResolver( aToken );
    };

    return ExpandTextVars( aText, &resolver, aFlags, 0 );
}


// Accepts both "${NAME}" and "$(NAME)". A name ends at the first closing character, so nesting is
// not matched up, and inserted values are not scanned again.
wxString ExpandEnvVarSubstitutions( const wxString& aText, const PROJECT* aProject )
{
    wxString result;
    size_t   i = 0;

    while( i < aText.Length() )
    {
        if( aText[i] == '$' && i + 1 < aText.Length() && ( aText[i + 1] == '{' || aText[i + 1] == '(' ) )
        {
            wxUniChar close = aText[i + 1] == '{' ? '}' : ')';
            size_t    end = aText.find( close, i + 2 );

            if( end != wxString::npos )
            {
                wxString name = aText.Mid( i + 2, end - i - 2 );
                wxString value;

                if( !name.IsEmpty() && LookupTextVar( name, aProject, &value ) )
                {
                    result << value;
                    i = end + 1;
                    continue;
                }
            }
        }

        // After a failed lookup only the "$" is copied and the scan moves on by one character, so
        // a known name further inside is still found: in "${A${B}}" B is replaced even when the
        // outer text is no name.
        result << aText[i];
        i++;
    }

    return result;
}


namespace
{
// An existing target that may not be overwritten counts as success, but it is not added to
// aCopied.
bool copyOne( const fs::path& aFrom, const fs::path& aTo, bool aOverwrite, wxString& aErrors,
              std::vector<wxString>& aCopied )
{
    std::error_code ec;
    // symlink_status looks at the link itself, so even a link that points nowhere counts as
    // existing.
    fs::file_status there = fs::symlink_status( aTo, ec );

    if( fs::exists( there ) && !aOverwrite )
        return true;

    // A link is replaced, not written through.
    if( fs::is_symlink( there ) )
        fs::remove( aTo, ec );

    // A failure here needs no test of its own: copy_file sets ec anew and fails as well when the
    // folder is missing.
    fs::create_directories( aTo.parent_path(), ec );
    fs::copy_file( aFrom, aTo, fs::copy_options::overwrite_existing, ec );

    if( ec )
    {
        aErrors << wxString::Format( "Cannot copy %s to %s: %s\n", fromPath( aFrom ), fromPath( aTo ),
                                     wxString( ec.message() ) );
        return false;
    }

    aCopied.push_back( fromPath( aTo ) );
    return true;
}


// Merges the source into aTo, which may already exist.
bool copyTree( const fs::path& aFrom, const fs::path& aTo, bool aOverwrite, wxString& aErrors,
               std::vector<wxString>& aCopied )
{
    std::error_code ec;
    bool            ok = true;

    // Following a link here would write the files into whatever folder it points to.
    if( fs::is_symlink( fs::symlink_status( aTo, ec ) ) )
    {
        aErrors << wxString::Format( "%s is a link\n", fromPath( aTo ) );
        return false;
    }

    fs::create_directories( aTo, ec );

    // An unreadable folder gives an empty range and sets ec, which is why ec is tested after the
    // loop. The recursive calls have their own ec and cannot disturb it.
    for( const fs::directory_entry& entry : fs::directory_iterator( aFrom, ec ) )
    {
        fs::path target = aTo / entry.path().filename();

        // Linked folders are left out: a link to a folder above would never end.
        if( entry.is_symlink() && entry.is_directory() )
        {
            aErrors << wxString::Format( "Linked folder %s left out\n", fromPath( entry.path() ) );
            // A folder left out adds a message but does not make the result false.
            continue;
        }

        // Unlike &&, the &= always runs the call on its right, so one failure does not stop the
        // remaining entries.
        if( entry.is_directory() )
            ok &= copyTree( entry.path(), target, aOverwrite, aErrors, aCopied );
        else
            ok &= copyOne( entry.path(), target, aOverwrite, aErrors, aCopied );
    }

    if( ec )
    {
        aErrors << wxString::Format( "Cannot read %s\n", fromPath( aFrom ) );
        return false;
    }

    return ok;
}
} // namespace


// aDest is the folder to copy into; the source's own name is added below it. Wildcards are
// honoured only in the last part of aSource, and each match comes back through this function as a
// plain path.
bool CopyFilesOrDirectory( const wxString& aSource, const wxString& aDest, bool aOverwrite, wxString& aErrors,
                           std::vector<wxString>& aCopied )
{
    wxFileName      source( aSource );
    fs::path        dest = toPath( aDest );
    std::error_code ec;

    if( wxIsWild( source.GetFullName() ) )
    {
        wxDir dir( source.GetPath() );

        if( !dir.IsOpened() )
        {
            aErrors << wxString::Format( "Folder %s not found\n", source.GetPath() );
            return false;
        }

        bool     ok = true;
        wxString name;

        for( bool more = dir.GetFirst( &name, source.GetFullName(), wxDIR_FILES | wxDIR_DIRS | wxDIR_HIDDEN ); more;
             more = dir.GetNext( &name ) )
        {
            ok &= CopyFilesOrDirectory( source.GetPath() + wxFileName::GetPathSeparator() + name, aDest, aOverwrite,
                                        aErrors, aCopied );
        }

        return ok;
    }

    fs::path from = toPath( aSource );

    if( fs::is_directory( from, ec ) )
    {
        fs::path name = from.lexically_normal();

        // A source such as "/a/b/" has an empty file name; its parent path is "/a/b", which
        // supplies the name "b". Otherwise the contents would land directly in dest.
        if( !name.has_filename() )
            name = name.parent_path();

        return copyTree( from, dest / name.filename(), aOverwrite, aErrors, aCopied );
    }

    // Turns away missing sources and also pipes and devices, which have no end to copy up to.
    if( !fs::is_regular_file( from, ec ) )
    {
        aErrors << wxString::Format( "%s not found\n", aSource );
        return false;
    }

    return copyOne( from, dest / from.filename(), aOverwrite, aErrors, aCopied );
}


// Both paths are made absolute with links and ".." resolved, and the path need not exist.
// Comparing part by part rather than as text keeps "/a/bc" from counting as inside "/a/b". The
// folder itself counts as inside, and a path that cannot be resolved gives false.
bool IsPathInside( const wxString& aPath, const wxString& aFolder )
{
    std::error_code ec;
    fs::path        path = fs::weakly_canonical( fs::absolute( toPath( aPath ), ec ), ec );

    if( ec )
        return false;

    fs::path folder = fs::weakly_canonical( fs::absolute( toPath( aFolder ), ec ), ec );

    if( ec )
        return false;

    auto p = path.begin();

    for( auto f = folder.begin(); f != folder.end(); ++f, ++p )
    {
        if( f->empty() )
            continue; // trailing separator

        if( p == path.end() || *p != *f )
            return false;
    }

    return true;
}


// Replaces an existing target. Returns false and adds one message to aErrors if the source is no
// regular file or the copy fails.
bool QoCopyFile( const wxString& aSource, const wxString& aDest, wxString& aErrors )
{
    std::error_code       ec;
    std::filesystem::path source( aSource.fn_str().data() );
    std::filesystem::path dest( aDest.fn_str().data() );

    // A pipe or device would block the copy or never end it.
    bool copied = std::filesystem::is_regular_file( source, ec )
                  && std::filesystem::copy_file( source, dest, std::filesystem::copy_options::overwrite_existing, ec );

    if( !copied )
    {
        // The newline goes between messages, so earlier errors are kept and none is left at the
        // end.
        if( !aErrors.IsEmpty() )
            aErrors += wxS( "\n" );

        aErrors += wxString::Format( _( "Cannot copy file '%s'." ), aDest );
    }

    return copied;
}
