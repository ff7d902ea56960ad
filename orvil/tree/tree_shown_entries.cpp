/*
 * Turns a raw folder listing into the sorted entries the tree shows. A name filter joins the
 * user's patterns into one expression, and the main function runs every listed entry through it
 * and the folder's rules. That takes two passes, because whether a legacy file or a schematic is
 * shown depends on other files that may come later in the listing. The survivors are then sorted
 * with the sibling comparison, which is also available on its own.
 */
#include "tree_shown_entries.h"

#include <algorithm>
#include <set>

#include <wx/log.h>
#include <wx/regex.h>

#include <file_ext.h>


TREE_NAME_FILTER::TREE_NAME_FILTER( const std::vector<wxString>& aPatterns )
{
    wxString any;
    // Silences the toolkit's own messages about bad patterns until the constructor returns; they
    // are gathered in m_invalid instead.
    wxLogNull quiet;

    for( const wxString& pattern : aPatterns )
    {
        // Each pattern on its own first: one that does not compile stays out of the whole.
        wxRegEx alone;

        if( !alone.Compile( pattern, wxRE_EXTENDED | wxRE_ICASE | wxRE_NOSUB ) )
        {
            m_invalid.push_back( pattern );
            continue;
        }

        // The patterns "^a$", "[" and "b" give "(^a$)|(b)", with "[" set aside. The parentheses
        // keep an alternative inside one pattern from running into the next.
        any += ( any.IsEmpty() ? wxS( "(" ) : wxS( "|(" ) ) + pattern + wxS( ")" );
    }

    if( !any.IsEmpty() )
    {
        m_any = std::make_unique<wxRegEx>();

        if( !m_any->Compile( any, wxRE_EXTENDED | wxRE_ICASE | wxRE_NOSUB ) )
            m_any.reset();
    }
}


// Defined here because the header only declares wxRegEx, and unique_ptr needs the complete type to
// delete it.
TREE_NAME_FILTER::~TREE_NAME_FILTER() = default;


bool TREE_NAME_FILTER::Admits( const wxString& aName ) const
{
    // With no usable pattern m_any is null and no name is admitted. A pattern without anchors may
    // match anywhere in the name.
    return m_any && m_any->Matches( aName );
}


bool IsProjectRootName( const wxString& aName, const wxString& aProject )
{
    // Without this, an empty project name would claim every name that starts with "-".
    if( aProject.IsEmpty() )
        return false;

    wxString base = aName.Lower();
    wxString project = aProject.Lower();
    // For the project "amp", "AMP" and "amp-power" belong to it, but "amplifier" does not.
    return base == project || base.StartsWith( project + wxS( "-" ) );
}


namespace
{
/// The name without its extension and the extension, as a file name splits them.
void splitTreeName( const wxString& aFullName, wxString& aName, wxString& aExt )
{
    size_t dot = aFullName.rfind( '.' );

    // A leading dot starts a hidden name, not an extension: ".cfg" stays whole, while "a.b.c"
    // splits into "a.b" and "c".
    if( dot == wxString::npos || dot == 0 )
    {
        aName = aFullName;
        aExt.clear();
        return;
    }

    aName = aFullName.Left( dot );
    aExt = aFullName.Mid( dot + 1 );
}
} // namespace


std::vector<TREE_SHOWN_ENTRY> ShownTreeEntries( const std::vector<TREE_FOLDER_ENTRY>& aListing,
                                                const TREE_NAME_FILTER& aFilter, const TREE_FOLDER_RULES& aRules )
{
    const wxString legacyProject( FILEEXT::LegacyProjectFileExtension );
    const wxString currentProject( FILEEXT::ProjectFileExtension );
    const wxString legacySchematic( FILEEXT::LegacySchematicFileExtension );
    const wxString currentSchematic( FILEEXT::OrvilSchematicFileExtension );

    // Keeps the split name beside the entry for the second pass; base retains its letter case, so
    // each comparison below decides whether case counts.
    struct CANDIDATE
    {
        TREE_SHOWN_ENTRY entry;
        wxString         base;
        wxString         ext;
    };

    std::vector<CANDIDATE> candidates;
    std::set<wxString>     projects; ///< names of the folder's project files, any kind of entry
    candidates.reserve( aListing.size() );

    for( const TREE_FOLDER_ENTRY& listed : aListing )
    {
        size_t   slash = listed.m_path.rfind( '/' );
        wxString fullName = slash == wxString::npos ? listed.m_path : listed.m_path.Mid( slash + 1 );
        CANDIDATE candidate;
        splitTreeName( fullName, candidate.base, candidate.ext );

        // Comes before the hidden and pattern checks, so a project file that isn't shown itself
        // still lets its schematics appear.
        if( !listed.m_isDir && ( candidate.ext == legacyProject || candidate.ext == currentProject ) )
            projects.insert( candidate.base );

        if( fullName.IsEmpty() || fullName[0] == '.' )
            continue;

        if( listed.m_isDir )
        {
            candidate.entry.type = TREE_FILE_TYPE::DIRECTORY;
        }
        else
        {
            // Only files are tested against the patterns; folders pass whatever their name.
            if( !aFilter.Admits( fullName ) )
                continue;

            candidate.entry.type = TreeFileTypeOf( listed.m_path );
        }

        // Hides the open project's legacy file even when no current project file lies beside it.
        if( candidate.entry.type == TREE_FILE_TYPE::LEGACY_PROJECT
            && candidate.base.CmpNoCase( aRules.projectName ) == 0 )
        {
            continue;
        }

        candidate.entry.path = listed.m_path;
        candidate.entry.name = fullName;
        candidate.entry.projectRoot = IsProjectRootName( candidate.base, aRules.projectName );
        candidates.push_back( std::move( candidate ) );
    }

    // Current project and schematic files hide their legacy twins.
    std::set<wxString> currentSchematics;
    std::set<wxString> currentProjects;

    // Looks at candidates only, so a current file the patterns left out doesn't hide its legacy
    // twin. Keys are lower case: "amp" hides a legacy "Amp".
    for( const CANDIDATE& candidate : candidates )
    {
        if( candidate.entry.type == TREE_FILE_TYPE::SCHEMATIC )
            currentSchematics.insert( candidate.base.Lower() );
        else if( candidate.entry.type == TREE_FILE_TYPE::PROJECT )
            currentProjects.insert( candidate.base.Lower() );
    }

    std::vector<TREE_SHOWN_ENTRY> shown;
    shown.reserve( candidates.size() );

    for( CANDIDATE& candidate : candidates )
    {
        TREE_FILE_TYPE type = candidate.entry.type;

        if( type == TREE_FILE_TYPE::LEGACY_SCHEMATIC && currentSchematics.count( candidate.base.Lower() ) )
            continue;

        if( type == TREE_FILE_TYPE::LEGACY_PROJECT && currentProjects.count( candidate.base.Lower() ) )
            continue;

        // Outside git only the schematics named after a project of their folder are shown.
        if( !aRules.inRepository
            && ( candidate.ext == legacySchematic || candidate.ext == currentSchematic )
            && !projects.count( candidate.base ) )
        {
            // With "amp" as the folder's only project file, a schematic "amp" stays and "psu" is
            // dropped; here letter case must agree.
            continue;
        }

        shown.push_back( std::move( candidate.entry ) );
    }

    // Paths differing only in letter case compare equal, and the stable sort keeps them in listing
    // order.
    std::stable_sort( shown.begin(), shown.end(),
                      []( const TREE_SHOWN_ENTRY& aFirst, const TREE_SHOWN_ENTRY& aSecond )
                      {
                          return CompareTreeOrder( aFirst.type == TREE_FILE_TYPE::DIRECTORY, aFirst.projectRoot,
                                                   aFirst.path, aSecond.type == TREE_FILE_TYPE::DIRECTORY,
                                                   aSecond.projectRoot, aSecond.path )
                                 < 0;
                      } );

    return shown;
}


// Each key counts only when the ones before it tie: for the project "amp", a folder "zeta"
// precedes the file "amp-x", which precedes the file "aaa".
int CompareTreeOrder( bool aFirstDir, bool aFirstRoot, const wxString& aFirstPath, bool aSecondDir, bool aSecondRoot,
                      const wxString& aSecondPath )
{
    if( aFirstDir != aSecondDir )
        return aFirstDir ? -1 : 1;

    if( aFirstRoot != aSecondRoot )
        return aFirstRoot ? -1 : 1;

    return aFirstPath.CmpNoCase( aSecondPath );
}
