#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <sys/stat.h>

#include <gtest/gtest.h>
#include <wx/dir.h>
#include <wx/filename.h>

#include <face_type.h>
#include <qoface.h>
#include <qoway.h>
#include <qoway_holder.h>
#include <tree/project_tree_traverser.h>

#include "test_env.h"

namespace
{

using PATH_SET = std::set<std::string>;


void writeFile( const wxString& aPath, const std::string& aText )
{
    // Creates the missing parent folders as well, so tests can name a nested path at once; folders
    // that exist already are fine.
    wxFileName::Mkdir( wxFileName( aPath ).GetPath(), 0777, wxPATH_MKDIR_FULL );
    std::ofstream out( aPath.fn_str(), std::ios::binary );
    out << aText;
}


std::string readFile( const wxString& aPath )
{
    // A missing file reads as an empty string, just like an empty one, so compare with non-empty
    // text or check that the file exists.
    std::ifstream      in( aPath.fn_str(), std::ios::binary );
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}


/// Every entry below aRoot (relative), folders with a trailing "/", hidden entries included.
PATH_SET listTree( const wxString& aRoot )
{
    class SINK : public wxDirTraverser
    {
    public:
        SINK( const wxString& aRoot, PATH_SET& aOut ) : m_root( aRoot ), m_out( aOut ) {}

        wxDirTraverseResult OnFile( const wxString& aPath ) override
        {
            // Drops the root and the slash after it: with root /t/q, four characters, /t/q/sub/a
            // becomes Mid( 5 ), "sub/a". The root must therefore come without a trailing slash.
            m_out.insert( std::string( aPath.Mid( m_root.length() + 1 ).ToUTF8() ) );
            return wxDIR_CONTINUE;
        }

        wxDirTraverseResult OnDir( const wxString& aPath ) override
        {
            m_out.insert( std::string( aPath.Mid( m_root.length() + 1 ).ToUTF8() ) + "/" );
            return wxDIR_CONTINUE;
        }

    private:
        wxString m_root;
        PATH_SET&   m_out;
    };

    PATH_SET result;
    SINK  sink( aRoot, result );
    wxDir dir( aRoot );
    dir.Traverse( sink, wxEmptyString, wxDIR_FILES | wxDIR_DIRS | wxDIR_HIDDEN );
    return result;
}


std::vector<std::string> splitLines( const wxString& aText )
{
    std::vector<std::string> lines;
    std::istringstream       in( std::string( aText.ToUTF8() ) );

    // getline yields no extra line for a final newline, so a trailing one goes unnoticed here and
    // needs its own check.
    for( std::string line; std::getline( in, line ); )
        lines.push_back( line );

    return lines;
}


/// One call of a module's copy hook.
struct SAVE_CALL
{
    int                      face;
    std::vector<std::string> args; ///< source folder, name, new folder, new name, file
};


/// A module that records what it was asked to copy and reports one error of its own.
class RECORDING_FACE : public QOFACE
{
public:
    // aCalls is held by reference and shared by several modules, so the list must outlive them;
    // aFace tells their calls apart.
    RECORDING_FACE( int aFace, std::vector<SAVE_CALL>& aCalls ) : m_face( aFace ), m_calls( aCalls ) {}

    bool      OnQofaceStart( PGM_BASE*, int, QOWAY* ) override { return true; }
    void      OnQofaceEnd() override {}
    wxWindow* CreateQoWindow( wxWindow*, int, QOWAY*, int ) override { return nullptr; }
    void*     IfaceOrAddress( int ) override { return nullptr; }

    void SaveFileAs( const wxString& aProjectBasePath, const wxString& aProjectName,
                     const wxString& aNewProjectBasePath, const wxString& aNewProjectName,
                     const wxString& aSrcFilePath, wxString& aErrors ) override
    {
        m_calls.push_back( { m_face,
                             { std::string( aProjectBasePath.ToUTF8() ), std::string( aProjectName.ToUTF8() ),
                               std::string( aNewProjectBasePath.ToUTF8() ), std::string( aNewProjectName.ToUTF8() ),
                               std::string( wxFileName( aSrcFilePath ).GetFullName().ToUTF8() ) } } );

        // Appends rather than assigns, because aErrors may already hold text from earlier files.
        if( wxFileName( aSrcFilePath ).GetFullName() == wxS( "p.orvil_wks" ) )
            aErrors += wxS( "sheet module failed" );
    }

private:
    int                     m_face;
    std::vector<SAVE_CALL>& m_calls;
};


/// Hands out the schematic, board and drawing-sheet modules; the Gerber viewer cannot be had.
class MODULE_QOWAY : public QOWAY
{
public:
    MODULE_QOWAY() :
            m_sch( FACE_SCH, m_calls ),
            m_pcb( FACE_PCB, m_calls ),
            m_sheet( FACE_DRAWING_SHEET, m_calls )
    {
    }

    // The modules are members of this object: callers get plain pointers and must not delete them.
    // A null result stands for a module that cannot be loaded.
    QOFACE* QoFACE( FACE_T aFace, bool aDoLoad ) override
    {
        switch( aFace )
        {
        case FACE_SCH: return &m_sch;
        case FACE_PCB: return &m_pcb;
        case FACE_DRAWING_SHEET: return &m_sheet;
        default: return nullptr;
        }
    }

    // Declared before the modules that refer to it, so it is built before them and destroyed after
    // them.
    std::vector<SAVE_CALL> m_calls;

private:
    RECORDING_FACE m_sch;
    RECORDING_FACE m_pcb;
    RECORDING_FACE m_sheet;
};


class ProjectTreeTraverserTest : public ::testing::Test
{
protected:
    wxString src( const wxString& aRelative ) const { return m_dir.File( wxS( "a/p/" ) + aRelative ); }
    wxString dst( const wxString& aRelative ) const { return m_dir.File( wxS( "b/q/" ) + aRelative ); }

    /// Copies a/p (project "p") to aDest (project "q") as both callers do.
    std::unique_ptr<PROJECT_TREE_TRAVERSER> copy( QOWAY_HOLDER* aFrame, const wxString& aDest )
    {
        // Made before the walk starts, so a destination inside the source is itself met by the
        // traversal.
        wxFileName::Mkdir( aDest, 0777, wxPATH_MKDIR_FULL );

        auto  traverser = std::make_unique<PROJECT_TREE_TRAVERSER>( aFrame, m_dir.File( wxS( "a/p" ) ), wxS( "p" ),
                                                                   aDest, wxS( "q" ) );
        wxDir dir( m_dir.File( wxS( "a/p" ) ) );
        // Hidden entries must be walked too; otherwise .history would never reach the traverser
        // and its absence from the copy would prove nothing.
        dir.Traverse( *traverser, wxEmptyString, wxDIR_FILES | wxDIR_DIRS | wxDIR_HIDDEN );
        return traverser;
    }

    // Covers the cases that are renamed, kept or skipped: files named after the project, an
    // archive, a lock file, a history folder, a footprint folder carrying the project's name, and
    // project files below the root.
    void writeProject()
    {
        writeFile( src( wxS( "p.orvil_pro" ) ), R"({ "meta": { "kept": 7 } })" );
        writeFile( src( wxS( "p.orvil_prl" ) ), R"({ "project": { "open_jobsets": [ "a.orvil_jobset" ] } })" );
        writeFile( src( wxS( "p.zip" ) ), "zip" );
        writeFile( src( wxS( "p.txt" ) ), "notes" );
        writeFile( src( wxS( "p.orvil_sch" ) ), "sch" );
        writeFile( src( wxS( "p.orvil_pcb" ) ), "pcb" );
        writeFile( src( wxS( "~p.orvil_sch.lck" ) ), "lock" );
        writeFile( src( wxS( ".history/p.orvil_sch" ) ), "old" );
        writeFile( src( wxS( "p.pretty/R.orvil_mod" ) ), "fp" );
        writeFile( src( wxS( "p.pretty/p.txt" ) ), "fp notes" );
        writeFile( src( wxS( "sub/p.pro" ) ), "legacy" );
        writeFile( src( wxS( "sub/p.orvil_pro" ) ), R"({})" );
    }

    TEMP_DIR m_dir;
};


TEST_F( ProjectTreeTraverserTest, CopiesWithoutFrameUnderTheNewName )
{
    writeProject();

    auto traverser = copy( nullptr, m_dir.File( wxS( "b/q" ) ) );

    EXPECT_EQ( traverser->GetErrors(), wxString() );
    // Names equal to "p" become "q" at every depth, for folders as well as files: p.pretty/p.txt
    // turns into q.pretty/q.txt. p.zip keeps its name, R.orvil_mod has nothing to replace, and the
    // lock file and .history are left out.
    EXPECT_EQ( listTree( m_dir.File( wxS( "b/q" ) ) ),
               ( PATH_SET{ "q.orvil_pro", "q.orvil_prl", "p.zip", "q.txt", "q.orvil_sch", "q.orvil_pcb", "q.pretty/",
                        "q.pretty/R.orvil_mod", "q.pretty/q.txt", "sub/", "sub/q.pro", "sub/q.orvil_pro" } ) );

    // Only the project file at the root is the new project file.
    EXPECT_EQ( traverser->GetNewProjectFile().GetFullPath(), dst( wxS( "q.orvil_pro" ) ) );

    // Re-saved settings keep what they held, keys no one claims included.
    EXPECT_NE( readFile( dst( wxS( "q.orvil_pro" ) ) ).find( "\"kept\": 7" ), std::string::npos );
    EXPECT_NE( readFile( dst( wxS( "q.orvil_prl" ) ) ).find( "a.orvil_jobset" ), std::string::npos );
    EXPECT_EQ( readFile( dst( wxS( "sub/q.pro" ) ) ), "legacy" );
    EXPECT_EQ( readFile( dst( wxS( "q.orvil_sch" ) ) ), "sch" );
    EXPECT_EQ( readFile( dst( wxS( "q.pretty/q.txt" ) ) ), "fp notes" );
}


TEST_F( ProjectTreeTraverserTest, HandsDesignFilesToTheirModules )
{
    writeProject();
    writeFile( src( wxS( "p.orvil_sch-bak" ) ), "" );
    writeFile( src( wxS( "sym-lib-table" ) ), "" );
    writeFile( src( wxS( "fp-lib-table" ) ), "" );
    writeFile( src( wxS( "p.orvil_wks" ) ), "" );
    writeFile( src( wxS( "p-F_Cu.gbr" ) ), "gerber" );

    MODULE_QOWAY qoway;
    // qoway and frame are declared before traverser, so they outlive it.
    QOWAY_HOLDER frame( &qoway, QOWAY_HOLDER::FRAME );
    auto         traverser = copy( &frame, m_dir.File( wxS( "b/q" ) ) );

    // Nothing below ".history" and no lock file reaches a module.
    EXPECT_EQ( qoway.m_calls.size(), 7u );

    std::map<std::string, int> faces;

    for( const SAVE_CALL& call : qoway.m_calls )
    {
        // Keyed by bare file name, so a repeated name would overwrite its entry. The count of 7
        // above catches that: .history/p.orvil_sch has the same name as the root schematic and
        // would otherwise stay hidden.
        faces[call.args[4]] = call.face;
        EXPECT_EQ( call.args[0], std::string( m_dir.File( wxS( "a/p" ) ).ToUTF8() ) );
        EXPECT_EQ( call.args[1], "p" );
        EXPECT_EQ( call.args[2], std::string( m_dir.File( wxS( "b/q" ) ).ToUTF8() ) );
        EXPECT_EQ( call.args[3], "q" );
    }

    EXPECT_EQ( faces, ( std::map<std::string, int>{ { "p.orvil_sch", FACE_SCH },
                                                    { "p.orvil_sch-bak", FACE_SCH },
                                                    { "sym-lib-table", FACE_SCH },
                                                    { "p.orvil_pcb", FACE_PCB },
                                                    { "R.orvil_mod", FACE_PCB },
                                                    { "fp-lib-table", FACE_PCB },
                                                    { "p.orvil_wks", FACE_DRAWING_SHEET } } ) );

    // Handed-over files are the modules' to write; a Gerber file without its viewer is copied.
    EXPECT_FALSE( wxFileExists( dst( wxS( "q.orvil_sch" ) ) ) );
    // The name stays p-F_Cu.gbr, as its stem is "p-F_Cu" and not "p".
    EXPECT_EQ( readFile( dst( wxS( "p-F_Cu.gbr" ) ) ), "gerber" );
    // Project files are still written by the traverser itself, even when modules are at hand.
    EXPECT_TRUE( wxFileExists( dst( wxS( "q.orvil_pro" ) ) ) );
    EXPECT_EQ( traverser->GetErrors(), wxS( "sheet module failed" ) );
}


TEST_F( ProjectTreeTraverserTest, DestinationInsideTheSourceIsNotCopiedIntoItself )
{
    writeProject();
    // "copy" starts with the same letter as the destination "c", so a skip test on a bare path
    // prefix would wrongly leave this folder out.
    writeFile( src( wxS( "copy/x.txt" ) ), "sibling" );

    auto traverser = copy( nullptr, src( wxS( "c" ) ) );

    EXPECT_EQ( traverser->GetErrors(), wxString() );
    EXPECT_EQ( readFile( src( wxS( "c/copy/x.txt" ) ) ), "sibling" );
    EXPECT_EQ( readFile( src( wxS( "c/q.txt" ) ) ), "notes" );
    // The walk meets a/p/c, since copy() has already created it; descending into it would copy the
    // copy.
    EXPECT_FALSE( wxDirExists( src( wxS( "c/c" ) ) ) );
}


TEST_F( ProjectTreeTraverserTest, ReportsEveryFailureOnItsOwnLine )
{
    writeFile( src( wxS( "p.orvil_pro" ) ), R"({})" );
    writeFile( src( wxS( "one/a.txt" ) ), "a" );
    writeFile( src( wxS( "two/b.txt" ) ), "b" );
    // A named pipe is not a regular file and has no contents to copy. The parent folder must exist
    // for mkfifo, so this comes after the writeFile calls.
    ASSERT_EQ( mkfifo( src( wxS( "pipe" ) ).fn_str(), 0600 ), 0 );

    // Folders already there, and a folder where the project file must go.
    wxFileName::Mkdir( dst( wxS( "one" ) ), 0777, wxPATH_MKDIR_FULL );
    wxFileName::Mkdir( dst( wxS( "two" ) ), 0777, wxPATH_MKDIR_FULL );
    wxFileName::Mkdir( dst( wxS( "q.orvil_pro" ) ), 0777, wxPATH_MKDIR_FULL );

    auto traverser = copy( nullptr, m_dir.File( wxS( "b/q" ) ) );

    std::vector<std::string> lines = splitLines( traverser->GetErrors() );
    std::set<std::string>    expected{
        "Cannot copy folder '" + std::string( dst( wxS( "one" ) ).ToUTF8() ) + "'.",
        "Cannot copy folder '" + std::string( dst( wxS( "two" ) ).ToUTF8() ) + "'.",
        "Cannot copy file '" + std::string( dst( wxS( "q.orvil_pro" ) ).ToUTF8() ) + "'.",
        "Cannot copy file '" + std::string( dst( wxS( "pipe" ) ).ToUTF8() ) + "'.",
    };

    // The set ignores order, which the directory walk does not fix, but it would also swallow a
    // repeated message; the line count rules that out.
    EXPECT_EQ( lines.size(), expected.size() );
    EXPECT_EQ( std::set<std::string>( lines.begin(), lines.end() ), expected );
    // Newlines separate messages and do not end them, which splitLines alone could not show.
    EXPECT_FALSE( traverser->GetErrors().EndsWith( wxS( "\n" ) ) );

    // Files of folders that were already there are still copied.
    EXPECT_EQ( readFile( dst( wxS( "one/a.txt" ) ) ), "a" );
}


TEST_F( ProjectTreeTraverserTest, UnreadableProjectFileIsCopiedAsItIs )
{
    // Text that does not parse as JSON cannot be re-saved as settings, so the bytes are carried
    // over under the new name and no error is reported.
    writeFile( src( wxS( "p.orvil_pro" ) ), "{ not json" );

    auto traverser = copy( nullptr, m_dir.File( wxS( "b/q" ) ) );

    EXPECT_EQ( traverser->GetErrors(), wxString() );
    EXPECT_EQ( readFile( dst( wxS( "q.orvil_pro" ) ) ), "{ not json" );
}

} // namespace
