/*
 * Checks the functions behind the project import directly, without a frame: building the payloads
 * for the editors, finding symbol folders, choosing a free target folder, copying files and
 * reading Altium and gEDA project files. All tests but the first work on files in a TEMP_DIR of
 * their own. The locale and the file size limit apply to a whole process, so the tests that change
 * them do it in a child through RunInChild() and expect 0 back.
 */
#include <clocale>
#include <csignal>
#include <sys/resource.h>

#include <gtest/gtest.h>
#include <wx/dir.h>
#include <wx/filename.h>

#include <io_error.h>

#include <import_proj/import_proj_files.h>
#include <import_proj/project_import_helper.h>

#include "test_env.h"

namespace
{
/// Names of the entries of aDir, sorted.
std::set<wxString> importDirEntries( const wxString& aDir )
{
    std::set<wxString> names;
    wxDir              dir( aDir );
    wxString           name;

    // Hidden entries are included so that a leftover temporary file with a leading dot would be
    // noticed. The "." and ".." entries stay out, as wxDIR_DOTDOT is not given.
    for( bool more = dir.GetFirst( &name, wxEmptyString, wxDIR_FILES | wxDIR_DIRS | wxDIR_HIDDEN ); more;
         more = dir.GetNext( &name ) )
    {
        names.insert( name );
    }

    return names;
}
} // namespace


// A payload is the type, the path and then each key and value on lines of their own, with no line
// feed added at the end. Keys are ordered by character, so "sch10" comes before "sch2". An empty
// path or value still takes up its line, which keeps the lines after it in place, and a value may
// itself hold line feeds.
TEST( ImportProjFiles, PayloadsAreTypePathAndPropertiesInKeyOrder )
{
    const struct
    {
        int               type;
        wxString          path;
        IMPORT_PROPERTIES properties;
        std::string       expected;
    } cases[] = {
        { 6, wxS( "/p/a.pcb" ), {}, "6\n/p/a.pcb" },
        { 2, wxEmptyString, { { "sch2", UTF8( "/b" ) }, { "sch10", UTF8( "/a" ) }, { "project_file", UTF8( "/x.PrjPcb" ) } },
          "2\n\nproject_file\n/x.PrjPcb\nsch10\n/a\nsch2\n/b" },
        { 10, wxS( "/p/x.epro" ), { { "sch_id", UTF8( "S1" ) }, { "pcb_id", UTF8( "P1" ) } },
          "10\n/p/x.epro\npcb_id\nP1\nsch_id\nS1" },
        { 8, wxS( "/p/x.sch" ), { { "sym_search_paths", UTF8( "/p\n/p/sym" ) } },
          "8\n/p/x.sch\nsym_search_paths\n/p\n/p/sym" },
        { 10, wxS( "/p/x.epro" ), { { "pcb_id", UTF8( "" ) }, { "sch_id", UTF8( "" ) } },
          "10\n/p/x.epro\npcb_id\n\nsch_id\n" },
    };

    for( const auto& c : cases )
        EXPECT_EQ( MakeImportFilePayload( c.type, c.path, c.properties ), c.expected ) << c.expected;

    // Here, unlike in the import payload, each line ends with a line feed, so a project without
    // libraries gives just its folder and one line feed.
    EXPECT_EQ( MakeAddLocalLibPayload( wxS( "/work/alpha" ), {} ), "/work/alpha\n" );
    // A relative library is resolved against the project folder: "../lib/parts.SchLib" from
    // /work/alpha becomes /work/lib/parts.SchLib. An absolute one stays as it is.
    EXPECT_EQ( MakeAddLocalLibPayload( wxS( "/work/alpha" ), { wxS( "../lib/parts.SchLib" ), wxS( "/abs/b.SchLib" ) } ),
               "/work/alpha\n/work/lib/parts.SchLib\n/abs/b.SchLib\n" );
}


TEST( ImportProjFiles, PayloadIsUtf8WhateverTheLocale )
{
    TEMP_DIR dir;

    EXPECT_EQ( RunInChild(
                       [&]()
                       {
                           // In this locale a conversion that follows the locale could not carry
                           // the umlauts, so the payload comes out right only if UTF-8 is used
                           // throughout.
                           std::setlocale( LC_ALL, "C" );

                           wxString folder = dir.File( wxString::FromUTF8( "Schaltpl\xC3\xA4ne" ) );
                           ASSERT_TRUE( wxFileName::Mkdir( folder + wxString::FromUTF8( "/s\xC3\xBC" ), wxS_DIR_DEFAULT,
                                                           wxPATH_MKDIR_FULL ) );
                           ASSERT_TRUE( WriteTextFile( folder + wxString::FromUTF8( "/s\xC3\xBC/r.sym" ), "" ) );

                           // The list starts with the folder itself; AppendSymbolFolders() adds
                           // only sub-folders.
                           wxString paths = folder;
                           AppendSymbolFolders( paths, folder );

                           IMPORT_PROPERTIES properties{ { "sym_search_paths", UTF8( paths ) } };
                           // Put together from UTF-8 bytes, so the expected text does not depend
                           // on the conversion under test.
                           std::string       base = dir.PathUtf8() + "/Schaltpl\xC3\xA4ne";

                           EXPECT_EQ( MakeImportFilePayload( 8, folder + wxS( "/x.sch" ), properties ),
                                      "8\n" + base + "/x.sch\nsym_search_paths\n" + base + "\n" + base
                                              + "/s\xC3\xBC" );
                       } ),
               0 );
}


TEST( ImportProjFiles, SymbolFoldersAreTheVisibleSubFoldersHoldingSymbols )
{
    TEMP_DIR dir;

    // Each file tries one rule. "a" is the plain hit, and "b" counts although its symbol file is
    // hidden. "c" fails on the upper-case extension, "d" on another extension, ".e" because the
    // folder is hidden, and "f" because its symbol lies one level further down.
    for( const char* file : { "a/r.sym", "b/.hidden.sym", "c/r.SYM", "d/r.txt", ".e/r.sym", "f/g/r.sym" } )
    {
        wxFileName name( dir.File( wxString( file ) ) );
        ASSERT_TRUE( wxFileName::Mkdir( name.GetPath(), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL ) );
        ASSERT_TRUE( WriteTextFile( name.GetFullPath(), "" ) );
    }

    wxString text;
    AppendSymbolFolders( text, dir.Path() );

    wxArrayString lines = wxSplit( text, '\n', '\0' );
    // Compared as a set, so the order of the folders is left open.
    std::set<wxString> found( lines.begin(), lines.end() );
    EXPECT_EQ( found, ( std::set<wxString>{ dir.File( wxS( "a" ) ), dir.File( wxS( "b" ) ) } ) );

    // A text that is not empty gets a line feed before each folder.
    wxString start = wxS( "first" );
    AppendSymbolFolders( start, dir.File( wxS( "f" ) ) );
    EXPECT_EQ( start, wxS( "first\n" ) + dir.File( wxS( "f/g" ) ) );

    // A missing folder adds nothing and raises no error.
    wxString none;
    AppendSymbolFolders( none, dir.File( wxS( "missing" ) ) );
    EXPECT_TRUE( none.IsEmpty() );
}


TEST( ImportProjFiles, UniqueTargetFolderCountsUp )
{
    TEMP_DIR              dir;
    PROJECT_IMPORT_HELPER helper( nullptr, {}, {} );
    std::vector<wxString> seen;

    for( int round = 0; round < 3; ++round )
    {
        // Set anew in each round, because makeUniqueTargetDir() changes it: it puts a folder named
        // after the project between the path and the file.
        helper.m_TargetProj = wxFileName( dir.Path(), wxS( "amp" ), wxS( "orvil_pro" ) );
        helper.makeUniqueTargetDir();
        seen.push_back( helper.m_TargetProj.GetFullPath() );
        EXPECT_FALSE( wxFileName::DirExists( helper.m_TargetProj.GetPath() ) ) << "nothing is created";
        // Takes the name just found, which forces the next round to count on: amp, then amp_1,
        // then amp_2.
        ASSERT_TRUE( wxFileName::Mkdir( helper.m_TargetProj.GetPath() ) );
    }

    EXPECT_EQ( seen, ( std::vector<wxString>{ dir.File( wxS( "amp/amp.orvil_pro" ) ),
                                              dir.File( wxS( "amp_1/amp.orvil_pro" ) ),
                                              dir.File( wxS( "amp_2/amp.orvil_pro" ) ) } ) );
}


TEST( ImportProjFiles, CopiesArriveWholeOrNotAtAll )
{
    TEMP_DIR    dir;
    // Well above the limit of 50000 bytes set below, so that the copy there fails part of the way
    // through.
    std::string content( 200000, 'x' );
    ASSERT_TRUE( WriteTextFile( dir.File( wxS( "big.csa" ) ), content ) );
    ASSERT_TRUE( wxFileName::Mkdir( dir.File( wxS( "out" ) ) ) );

    EXPECT_TRUE( CopyImportFile( dir.File( wxS( "big.csa" ) ), dir.File( wxS( "out/big.csa" ) ) ) );
    EXPECT_EQ( ReadTextFile( dir.File( wxS( "out/big.csa" ) ) ), content );

    // An existing target is never replaced.
    ASSERT_TRUE( WriteTextFile( dir.File( wxS( "out/kept.csa" ) ), "mine" ) );
    EXPECT_FALSE( CopyImportFile( dir.File( wxS( "big.csa" ) ), dir.File( wxS( "out/kept.csa" ) ) ) );
    EXPECT_EQ( ReadTextFile( dir.File( wxS( "out/kept.csa" ) ) ), "mine" );

    EXPECT_FALSE( CopyImportFile( dir.File( wxS( "missing.csa" ) ), dir.File( wxS( "out/missing.csa" ) ) ) );
    // Neither the refused copy nor the missing source has left an entry behind.
    EXPECT_EQ( importDirEntries( dir.File( wxS( "out" ) ) ), ( std::set<wxString>{ "big.csa", "kept.csa" } ) );

    // A copy cut short by the file size limit leaves neither the target nor a temporary file.
    EXPECT_EQ( RunInChild(
                       [&]()
                       {
                           // By default this signal ends the process. Once it is ignored, the
                           // write beyond the limit fails with an error that CopyImportFile() has
                           // to handle.
                           std::signal( SIGXFSZ, SIG_IGN );
                           rlimit limit{ 50000, 50000 };
                           ASSERT_EQ( setrlimit( RLIMIT_FSIZE, &limit ), 0 );

                           EXPECT_FALSE( CopyImportFile( dir.File( wxS( "big.csa" ) ),
                                                         dir.File( wxS( "out/cut.csa" ) ) ) );
                       } ),
               0 );

    EXPECT_EQ( importDirEntries( dir.File( wxS( "out" ) ) ), ( std::set<wxString>{ "big.csa", "kept.csa" } ) );
}


TEST( ImportProjFiles, AltiumDocumentsBySortedKind )
{
    TEMP_DIR dir;
    // The project lies one level down so that its "..\lib" path still points into the temporary
    // folder.
    ASSERT_TRUE( wxFileName::Mkdir( dir.File( wxS( "alpha" ) ) ) );
    wxString project = dir.File( wxS( "alpha/board.rev.PrjPcb" ) );

    // Only sections named "Document" plus digits count, with a capital D, so plain, letter, many,
    // lower and minus must not turn up. main.SchDoc is listed twice but kept once. Backslashes
    // become slashes, and the one in "net\new" must not be taken for a line feed.
    ASSERT_TRUE( WriteTextFile( project, "[Design]\nVersion=1.0\n"
                                         "[Document1]\nDocumentPath=main.SchDoc\n"
                                         "[Document2]\nDocumentPath=..\\lib\\parts.SchLib\n"
                                         "[Document3]\nDocumentPath=first.CSPcbDoc\n"
                                         "[Document4]\nDocumentPath=second.PcbDoc\n"
                                         "[Document5]\nDocumentPath=sub\\design.schdoc\n"
                                         "[Document6]\nDocumentPath=main.SchDoc\n"
                                         "[Document7]\nDocumentPath=foot.PcbLib\n"
                                         "[Document8]\nDocumentPath=notes.txt\n"
                                         "[Document9]\nOther=x.SchDoc\n"
                                         "[Document]\nDocumentPath=plain.SchDoc\n"
                                         "[DocumentA]\nDocumentPath=letter.SchDoc\n"
                                         "[Documents]\nDocumentPath=many.SchDoc\n"
                                         "[document10]\nDocumentPath=lower.SchDoc\n"
                                         "[Document-1]\nDocumentPath=minus.SchDoc\n"
                                         "[Document11]\nDocumentPath=net\\new.SchDoc\n" ) );

    ALTIUM_PROJECT_DOCUMENTS documents = ReadAltiumProjectDocuments( project );
    wxString                 base = dir.File( wxS( "alpha/" ) );

    EXPECT_EQ( documents.schematics, ( std::set<wxString>{ base + wxS( "main.SchDoc" ), base + wxS( "sub/design.schdoc" ),
                                                           base + wxS( "net/new.SchDoc" ) } ) );
    EXPECT_EQ( documents.schematicLibraries, ( std::set<wxString>{ dir.File( wxS( "lib/parts.SchLib" ) ) } ) );
    EXPECT_EQ( documents.pcbLibraries, ( std::set<wxString>{ base + wxS( "foot.PcbLib" ) } ) );
    // The first board in the file wins: first.CSPcbDoc from Document3 is kept and second.PcbDoc
    // from Document4 is dropped.
    EXPECT_EQ( documents.pcb, base + wxS( "first.CSPcbDoc" ) );
    EXPECT_EQ( documents.pcbType, 5 );

    // The board type follows from the extension in any letter case: "SWPcbDoc" and "swpcbdoc" both
    // give 14.
    const struct
    {
        const char* ext;
        int         type;
    } boards[] = { { "PcbDoc", 6 }, { "CSPcbDoc", 5 }, { "CMPcbDoc", 4 }, { "SWPcbDoc", 14 }, { "swpcbdoc", 14 } };

    for( const auto& b : boards )
    {
        ASSERT_TRUE( WriteTextFile( project, std::string( "[Document1]\nDocumentPath=C:\\x\\b." ) + b.ext + "\n" ) );
        documents = ReadAltiumProjectDocuments( project );
        EXPECT_EQ( documents.pcbType, b.type ) << b.ext;
        // Only the end is compared, which leaves open what becomes of the drive and folder.
        EXPECT_TRUE( documents.pcb.EndsWith( wxString( "b." ) + b.ext ) ) << documents.pcb;
    }
}


TEST( ImportProjFiles, GedaProjectLines )
{
    TEMP_DIR dir;
    wxString project = dir.File( wxS( "proj.prj" ) );

    // Keywords are accepted in any letter case, after leading blanks and before a tab. Schematics
    // add up over several lines, while a later output-name replaces an earlier one: "old" gives
    // way to "my board", which keeps its inner blank and loses the trailing ones. Text after '#'
    // is dropped, so the last line adds nothing.
    ASSERT_TRUE( WriteTextFile( project, "# a comment\n"
                                         "  SCHEMATICS a.sch   b.sch # trailing\n"
                                         "; another comment\n"
                                         "\n"
                                         "output-name  old \n"
                                         "schematics\t/abs/c.sch\r\n"
                                         "Output-Name   my board   \n"
                                         "elements-dir ../elements\n"
                                         "unknown x.sch\n"
                                         "schematics # nothing\n" ) );

    std::optional<GEDA_PROJECT_FILE> read = ReadGedaProjectFile( project );
    ASSERT_TRUE( read.has_value() );
    EXPECT_EQ( read->schematics, ( std::vector<wxString>{ dir.File( wxS( "a.sch" ) ), dir.File( wxS( "b.sch" ) ),
                                                          wxS( "/abs/c.sch" ) } ) );
    EXPECT_EQ( read->outputName, wxS( "my board" ) );
    // Kept as written, unlike the schematics, which are resolved against the folder of the project
    // file.
    EXPECT_EQ( read->elementsDir, wxS( "../elements" ) );

    // A file that is missing, or a folder in its place, gives no value instead of an error.
    EXPECT_FALSE( ReadGedaProjectFile( dir.File( wxS( "missing.prj" ) ) ).has_value() );
    EXPECT_FALSE( ReadGedaProjectFile( dir.Path() ).has_value() );
}


TEST( ImportProjFiles, CutProjectFilesAreReadWithoutHarm )
{
    TEMP_DIR          dir;
    const std::string altium = "[Document1]\r\nDocumentPath=a.SchDoc\r\n[Document2]\r\nDocumentPath=..\\b.PcbDoc\r\n";
    const std::string geda = "schematics a.sch b.sch\noutput-name x y\nelements-dir e\n";
    wxString          altiumFile = dir.File( wxS( "cut.PrjPcb" ) );
    wxString          gedaFile = dir.File( wxS( "cut.prj" ) );

    // Tries each possible cut from the empty file to the whole text, hence the <=. The text names
    // one schematic, so no cut may produce more.
    for( size_t length = 0; length <= altium.size(); ++length )
    {
        ASSERT_TRUE( WriteTextFile( altiumFile, altium.substr( 0, length ) ) );
        ALTIUM_PROJECT_DOCUMENTS documents = ReadAltiumProjectDocuments( altiumFile );
        EXPECT_LE( documents.schematics.size(), 1u ) << length;
    }

    for( size_t length = 0; length <= geda.size(); ++length )
    {
        ASSERT_TRUE( WriteTextFile( gedaFile, geda.substr( 0, length ) ) );
        std::optional<GEDA_PROJECT_FILE> read = ReadGedaProjectFile( gedaFile );
        // Even an empty file counts as read; a missing value is kept for files that cannot be
        // read.
        ASSERT_TRUE( read.has_value() ) << length;
        EXPECT_LE( read->schematics.size(), 2u ) << length;
    }

    // Bytes that are not text at all.
    std::string noise;

    // As 37 is odd, 256 steps in a row run through all byte values, so the 512 bytes hold each
    // value twice, zero included.
    for( int i = 0; i < 512; ++i )
        noise += static_cast<char>( ( i * 37 + 11 ) & 0xFF );

    for( const wxString& file : { altiumFile, gedaFile } )
        ASSERT_TRUE( WriteTextFile( file, noise ) );

    // The result does not matter here; the call only has to return without an exception.
    ReadAltiumProjectDocuments( altiumFile );
    EXPECT_TRUE( ReadGedaProjectFile( gedaFile ).has_value() );
}


TEST( ImportProjFiles, OversizedProjectFilesAreRefused )
{
    TEMP_DIR    dir;
    // Begins with a valid entry of 34 bytes and goes over the limit by just that much, so the
    // error can only be due to the size.
    std::string large = "[Document1]\nDocumentPath=a.SchDoc\n" + std::string( IMPORT_PROJECT_FILE_MAX_BYTES, ';' );

    for( const wxString& name : { wxString( wxS( "big.PrjPcb" ) ), wxString( wxS( "big.prj" ) ) } )
    {
        wxString file = dir.File( name );
        ASSERT_TRUE( WriteTextFile( file, large ) );

        try
        {
            // The comparison minds the case: "big.PrjPcb" ends in "Pcb" and goes to the Altium
            // reader.
            if( name.EndsWith( wxS( "prj" ) ) )
                ReadGedaProjectFile( file );
            else
                ReadAltiumProjectDocuments( file );

            // Reached only if the reader accepted the file.
            ADD_FAILURE() << "no error for " << name;
        }
        catch( const IO_ERROR& e )
        {
            EXPECT_TRUE( e.What().Contains( file ) ) << e.What();
        }
    }
}
