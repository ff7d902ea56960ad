/*
 * Checks how chats are kept as JSON files: their exact bytes and permissions, the listing and its
 * order, loading of old or damaged files, and unique ids. The tests work on the real folder that
 * CHAT_HISTORY_STORE reports, which the fixture removes before and after each one, so they must
 * not run in parallel on the same data directory. Input files are written directly with put()
 * where the store itself would not produce them. Several tests set the store's fields by hand to
 * get fixed ids and times.
 */
#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sys/stat.h>
#include <unistd.h>
#include <wx/dir.h>
#include <wx/filename.h>
#include <wx/log.h>

#include <core/chat_history_store.h>

#include "test_env.h"

using nlohmann::json;

namespace
{
/// Gives every test an empty chats folder and removes it afterwards.
class ChatHistoryStore : public ::testing::Test
{
protected:
    // m_dir is initialised before this body runs. The folder is removed and not created again, so
    // a test that saves also checks that the store makes it.
    ChatHistoryStore() { RemoveTree( m_dir ); }
    ~ChatHistoryStore() override { RemoveTree( m_dir ); }

    wxString file( const std::string& aName ) const
    {
        return m_dir + wxFileName::GetPathSeparator() + wxString::FromUTF8( aName );
    }

    // Creating the folder again for a second file is harmless with wxPATH_MKDIR_FULL. A failed
    // ASSERT leaves only this helper, not the test.
    void put( const std::string& aName, const std::string& aContent )
    {
        wxFileName::Mkdir( m_dir, 0700, wxPATH_MKDIR_FULL );
        ASSERT_TRUE( WriteTextFile( file( aName ), aContent ) );
    }

    // The id inside is "x" in every file, whatever its name, so the listing can show that ids are
    // taken from the file name.
    std::string chatFile( const std::string& aTitle, const std::string& aProject, const std::string& aUpdated )
    {
        return json( { { "id", "x" },
                       { "title", aTitle },
                       { "project_path", aProject },
                       { "created_at", "2025-01-01T00:00:00" },
                       { "last_updated", aUpdated },
                       { "messages", json::array() } } )
                .dump();
    }

    wxString m_dir = CHAT_HISTORY_STORE::GetChatsDirectory();
};
} // namespace


TEST_F( ChatHistoryStore, FolderBesideTheUserDataDirectory )
{
    wxFileName dir = wxFileName::DirName( m_dir );
    EXPECT_EQ( dir.GetDirs().Last(), "agent_chats" );
    // Index count - 2 is the folder directly above "agent_chats".
    EXPECT_EQ( dir.GetDirs()[dir.GetDirCount() - 2], "orvil" );
    EXPECT_FALSE( m_dir.EndsWith( wxS( "/" ) ) );
}


TEST_F( ChatHistoryStore, ChatFileByteForByte )
{
    CHAT_HISTORY_STORE store;
    store.StartNewChat();
    // Overwritten after StartNewChat, which fills id and times from the clock, to make the file
    // predictable. The time of the last update cannot be fixed this way because SaveChat sets it,
    // so it is inserted into the expected text.
    store.m_chatId = "2025-03-07_14-05-09";
    store.m_projectPath = "/p/a";
    store.SetTitle( "R\xc3\xa9sistances" );
    store.m_createdAt = "2025-03-07T14:05:09";

    json messages = json::array( { { { "role", "user" }, { "content", "caf\xc3\xa9 \"x\"" } } } );
    ASSERT_TRUE( store.SaveChat( messages ) );

    // Keys come in alphabetical order because nlohmann::json sorts them, the indent is two spaces,
    // UTF-8 is written unescaped, and no newline ends the file.
    std::string expected = "{\n"
                           "  \"created_at\": \"2025-03-07T14:05:09\",\n"
                           "  \"id\": \"2025-03-07_14-05-09\",\n"
                           "  \"last_updated\": \"" + store.m_lastUpdated + "\",\n"
                           "  \"messages\": [\n"
                           "    {\n"
                           "      \"content\": \"caf\xc3\xa9 \\\"x\\\"\",\n"
                           "      \"role\": \"user\"\n"
                           "    }\n"
                           "  ],\n"
                           "  \"project_path\": \"/p/a\",\n"
                           "  \"title\": \"R\xc3\xa9sistances\"\n"
                           "}";
    EXPECT_EQ( ReadTextFile( store.GetChatFilePath() ), expected );
    // Ten characters of date, the 'T' at index 10 and eight of time make 19, as in
    // "2025-03-07T14:05:09".
    EXPECT_EQ( store.m_lastUpdated.size(), 19u );
    EXPECT_EQ( store.m_lastUpdated[10], 'T' );

    // Private to the user, and nothing else left in the folder.
    struct stat info;
    ASSERT_EQ( stat( store.GetChatFilePath().fn_str(), &info ), 0 );
    // The mask drops the file type bits that st_mode also holds.
    EXPECT_EQ( info.st_mode & 0777, 0600u );
    ASSERT_EQ( stat( m_dir.fn_str(), &info ), 0 );
    EXPECT_EQ( info.st_mode & 0777, 0700u );
    wxArrayString names;
    // Hidden files are included so that a leftover temporary file with a leading dot would be
    // counted too.
    wxDir::GetAllFiles( m_dir, &names, wxEmptyString, wxDIR_FILES | wxDIR_HIDDEN );
    EXPECT_EQ( names.size(), 1u );
}


TEST_F( ChatHistoryStore, TimesOverTwoSaves )
{
    CHAT_HISTORY_STORE store;
    store.StartNewChat();
    const std::string started = store.m_createdAt;
    EXPECT_EQ( store.m_lastUpdated, started );

    ASSERT_TRUE( store.SaveChat( json::array() ) );
    store.m_lastUpdated = "2000-01-01T00:00:00"; // the next save must set it again
    ASSERT_TRUE( store.SaveChat( json::array( { { { "role", "user" }, { "content", "x" } } } ) ) );

    json saved = json::parse( ReadTextFile( store.GetChatFilePath() ) );
    EXPECT_EQ( saved["created_at"], started );
    EXPECT_EQ( saved["last_updated"], store.m_lastUpdated );
    // Times in this format sort as text in time order. Equality is allowed because both can fall
    // within the same second.
    EXPECT_GE( store.m_lastUpdated, started );
    EXPECT_EQ( saved["messages"].size(), 1u );
}


TEST_F( ChatHistoryStore, NothingWrittenForEmptyOrForeignIds )
{
    // The explicit length keeps the zero byte inside the last id; without it the string would end
    // at "a" and be an ordinary name.
    for( const std::string& id : { std::string(), std::string( "." ), std::string( ".." ), std::string( "../x" ),
                                  std::string( "a/b" ), std::string( "a\0b", 3 ) } )
    {
        CHAT_HISTORY_STORE store;
        store.m_chatId = id;
        EXPECT_FALSE( store.SaveChat( json::array() ) );
        // The id has to be refused before anything touches the disk, so not even the folder may
        // appear.
        EXPECT_FALSE( wxFileName::DirExists( m_dir ) );
        // Null means refused, unlike the empty array that a valid id without a file gives.
        EXPECT_TRUE( store.LoadChat( id ).is_null() );
        EXPECT_FALSE( store.DeleteChat( id ) );
    }
}


TEST_F( ChatHistoryStore, FailedSerialisationKeepsTheOldFile )
{
    CHAT_HISTORY_STORE store;
    store.StartNewChat();
    ASSERT_TRUE( store.SaveChat( json::array( { "good" } ) ) );
    const std::string before = ReadTextFile( store.GetChatFilePath() );

    // The byte 0xFF cannot occur in UTF-8, so nlohmann's dump throws. SaveChat must report that as
    // false, and must not have truncated the existing file by then.
    EXPECT_FALSE( store.SaveChat( json::array( { "bad \xff" } ) ) );
    EXPECT_EQ( ReadTextFile( store.GetChatFilePath() ), before );
}


TEST_F( ChatHistoryStore, Listing )
{
    // An old chat is a bare array without metadata, so title and times come from the name:
    // "2024-11-02_09-30-00" is shown as "2024-11-02 09:30".
    put( "2024-11-02_09-30-00.json", "[{\"role\":\"user\",\"content\":\"hi\"}]" );
    put( "short.json", "[]" );
    put( "garbage.json", "not json at all" );
    put( "untitled.json", chatFile( "", "", "2025-05-01T10:00:00" ) );
    put( "ten.json", chatFile( "Ten", "/p/a", "2025-05-02T10:00:00" ) );
    put( "twelve.json", chatFile( "Twelve", "", "2025-05-02T12:00:00" ) );
    put( "eleven.json", chatFile( "Eleven", "/p/a", "2025-05-02T11:00:00" ) );
    put( "other.json", chatFile( "Other", "/p/b", "2025-05-03T10:00:00" ) );
    // One field of the wrong type makes title and times fall back to the file name, even though
    // the title itself is readable; the project is kept.
    put( "badmeta.json", "{\"title\":\"T\",\"project_path\":\"/p/a\",\"created_at\":5}" );
    // The metadata is still used although the file as a whole is not valid JSON.
    put( "trailing.json", chatFile( "Trailing", "", "2025-04-01T00:00:00" ) + " trailing text" );
    // Neither this nor the hidden file may be listed: one has another extension, the other a
    // leading dot.
    put( "notes.txt", "[]" );
    put( ".hidden.json", "[]" );
    // A file that cannot be read (even by root): a link to nothing.
    ASSERT_EQ( symlink( "nowhere", file( "unreadable.json" ).fn_str() ), 0 );

    struct ROW
    {
        std::string id, title, createdAt, lastUpdated, projectPath;
    };

    // Newest first by lastUpdated, with empty times last. A project's list also holds the chats
    // that have no project, but not those of another one, so "other" is missing here.
    const std::vector<ROW> forA = {
        // Names standing in for times sort by their bytes, letters above digits.
        { "short", "short", "short", "short", "" },
        { "garbage", "garbage", "garbage", "garbage", "" },
        { "badmeta", "badmeta", "badmeta", "badmeta", "/p/a" },
        { "twelve", "Twelve", "2025-01-01T00:00:00", "2025-05-02T12:00:00", "" },
        { "eleven", "Eleven", "2025-01-01T00:00:00", "2025-05-02T11:00:00", "/p/a" },
        { "ten", "Ten", "2025-01-01T00:00:00", "2025-05-02T10:00:00", "/p/a" },
        { "untitled", "Untitled Chat", "2025-01-01T00:00:00", "2025-05-01T10:00:00", "" },
        { "trailing", "Trailing", "2025-01-01T00:00:00", "2025-04-01T00:00:00", "" },
        { "2024-11-02_09-30-00", "2024-11-02 09:30", "2024-11-02_09-30-00", "2024-11-02_09-30-00", "" },
        { "unreadable", "Untitled Chat", "", "", "" },
    };

    CHAT_HISTORY_STORE store;
    auto rows = [&]( const std::string& aProject )
    {
        std::vector<ROW> out;

        for( const ChatSummary& s : store.ListChats( aProject ) )
            out.push_back( { s.chatId, s.title, s.createdAt, s.lastUpdated, s.projectPath } );

        return out;
    };

    std::vector<ROW> listed = rows( "/p/a" );
    // Stops here on a different length, because the loop below indexes both vectors.
    ASSERT_EQ( listed.size(), forA.size() );

    for( size_t i = 0; i < forA.size(); ++i )
    {
        SCOPED_TRACE( forA[i].id );
        EXPECT_EQ( listed[i].id, forA[i].id );
        EXPECT_EQ( listed[i].title, forA[i].title );
        EXPECT_EQ( listed[i].createdAt, forA[i].createdAt );
        EXPECT_EQ( listed[i].lastUpdated, forA[i].lastUpdated );
        EXPECT_EQ( listed[i].projectPath, forA[i].projectPath );
    }

    EXPECT_EQ( rows( "" ).size(), forA.size() + 1 );
    // 2025-05-03 is the latest real date, so "other" follows the three rows whose names stand in
    // for times.
    EXPECT_EQ( rows( "" )[3].id, "other" );
    // Of the ten rows above, badmeta, eleven and ten belong to /p/a. The remaining seven plus
    // "other" make eight.
    EXPECT_EQ( rows( "/p/b" ).size(), forA.size() - 2 );
}


TEST_F( ChatHistoryStore, Loading )
{
    put( "object.json", json( { { "title", "T" }, { "project_path", "/p/o" }, { "created_at", "c" },
                                { "last_updated", "u" }, { "messages", json::array( { "m" } ) } } )
                                .dump() );
    put( "legacy.json", "[\"l\"]" );
    put( "nomessages.json", "{\"title\":\"X\"}" );
    put( "notarray.json", "{\"title\":\"X\",\"messages\":{}}" );
    put( "garbage.json", "{{{" );
    // The link is present in the folder but cannot be opened, which separates an unreadable chat
    // from a missing one.
    ASSERT_EQ( symlink( "nowhere", file( "unreadable.json" ).fn_str() ), 0 );

    CHAT_HISTORY_STORE store;
    store.m_projectPath = "/p/previous";

    EXPECT_EQ( store.LoadChat( "object" ), json::array( { "m" } ) );
    EXPECT_EQ( store.m_chatId, "object" );
    EXPECT_EQ( store.m_title, "T" );
    EXPECT_EQ( store.m_projectPath, "/p/o" );

    // A legacy chat keeps the project of the chat open before it.
    EXPECT_EQ( store.LoadChat( "legacy" ), json::array( { "l" } ) );
    EXPECT_EQ( store.m_chatId, "legacy" );
    // Title and creation time are cleared, so the values of the chat loaded before do not leak
    // into this one.
    EXPECT_EQ( store.m_title, "" );
    EXPECT_EQ( store.m_createdAt, "" );
    EXPECT_EQ( store.m_projectPath, "/p/o" );

    // Files that exist but hold no conversation are refused and the current chat stays, so that
    // the next save cannot overwrite them.
    for( const char* id : { "nomessages", "notarray", "garbage", "unreadable" } )
    {
        SCOPED_TRACE( id );
        EXPECT_TRUE( store.LoadChat( id ).is_null() );
        EXPECT_EQ( store.m_chatId, "legacy" );
    }

    // Only a missing file is an empty chat.
    EXPECT_EQ( store.LoadChat( "missing" ), json::array() );
    // The id is adopted, so a later save creates this chat's file.
    EXPECT_EQ( store.m_chatId, "missing" );
}


TEST_F( ChatHistoryStore, TwoChatsInOneSecondGetTwoFiles )
{
    CHAT_HISTORY_STORE first;
    first.StartNewChat();
    ASSERT_TRUE( first.SaveChat( json::array( { "first" } ) ) );

    CHAT_HISTORY_STORE second;
    second.StartNewChat();
    EXPECT_NE( second.m_chatId, first.m_chatId );
    // The id is still a plain time of 19 characters, so a clash is not solved by adding a suffix.
    EXPECT_EQ( second.m_chatId.size(), 19u );

    // The current chat's own id is taken too, even before it was saved.
    std::string current = second.m_chatId;
    // The second chat has no file yet, so checking the folder alone would hand out the same id
    // again.
    second.StartNewChat();
    EXPECT_NE( second.m_chatId, current );
    EXPECT_NE( second.m_chatId, first.m_chatId );
}


TEST_F( ChatHistoryStore, Delete )
{
    put( "gone.json", "[]" );
    CHAT_HISTORY_STORE store;
    EXPECT_TRUE( store.DeleteChat( "gone" ) );
    EXPECT_FALSE( wxFileName::FileExists( file( "gone.json" ) ) );
    // With the file gone, a second deletion reports failure.
    EXPECT_FALSE( store.DeleteChat( "gone" ) );
}


TEST_F( ChatHistoryStore, AFolderMadeMeanwhileByAnotherThreadDoesNotLoseTheChat )
{
    // The cloud sync makes the data folder above the chats folder from its own thread; a save at
    // the same moment must still land.
    wxString parent = wxFileName::DirName( m_dir ).GetPath();
    parent = parent.BeforeLast( wxFileName::GetPathSeparator() );
    int lost = 0;

    // Whether the two threads collide depends on timing, so a single round would prove little.
    for( int round = 0; round < 200; ++round )
    {
        // Removed each round so that both threads really have to create the folders.
        RemoveTree( parent );
        std::atomic<int> ready{ 0 };
        std::thread      other(
                [&]()
                {
                    ++ready;

                    // Each side counts itself in and spins until the other has done so, which
                    // releases both at nearly the same moment; sleeping would spread them too far
                    // apart.
                    while( ready.load() < 2 )
                    {
                    }

                    // If the save creates the folder first, this thread's Mkdir may fail and log
                    // an error, which is expected here.
                    wxLogNull quiet;
                    wxFileName::Mkdir( parent, 0700, wxPATH_MKDIR_FULL );
                } );

        CHAT_HISTORY_STORE store;
        store.m_chatId = "race";
        ++ready;

        while( ready.load() < 2 )
        {
        }

        lost += store.SaveChat( json::array() ) ? 0 : 1;
        // Joined before the file is checked and before the next round deletes the tree, so the
        // other thread cannot be working in it then.
        other.join();
        // Counted apart from the return value, so a save that claims success without leaving a
        // file is noticed. One bad round can therefore add two.
        lost += wxFileName::FileExists( store.GetChatFilePath() ) ? 0 : 1;
    }

    EXPECT_EQ( lost, 0 ) << "chats lost in 200 rounds";
}
