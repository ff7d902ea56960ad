#include <core/chat_history_store.h>
#include <core/atomic_write.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <sstream>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <nlohmann/json.hpp>
#include <wx/dir.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/stdpaths.h>

using nlohmann::json;

namespace
{
const char* const UNTITLED = "Untitled Chat";


std::string localTime( time_t aTime, const char* aFormat )
{
    struct tm local;
    localtime_r( &aTime, &local );
    char text[32];
    std::strftime( text, sizeof( text ), aFormat, &local );
    return text;
}


/// The whole file, or false when it cannot be read.
bool readFile( const wxString& aPath, std::string* aContent )
{
    std::ifstream in( aPath.fn_str(), std::ios::binary );

    if( !in )
        return false;

    std::ostringstream buffer;
    buffer << in.rdbuf();

    if( in.bad() )
        return false;

    *aContent = buffer.str();
    return true;
}


/// The first JSON value of aText; text after it is ignored. Throws when there is none.
json parseLenient( const std::string& aText )
{
    std::istringstream in( aText );
    json               value;
    in >> value;
    return value;
}


/// aObject[aKey] as text; empty when missing, a type error when it is not text.
std::string stringMember( const json& aObject, const char* aKey )
{
    auto it = aObject.find( aKey );
    return it != aObject.end() ? it->get<std::string>() : std::string();
}
} // namespace


void CHAT_HISTORY_STORE::StartNewChat()
{
    time_t      now = std::time( nullptr );
    std::string id = localTime( now, "%Y-%m-%d_%H-%M-%S" );

    // Two chats started in one second must not share a file: take the next free second.
    while( id == m_chatId || wxFileName::FileExists( chatFilePath( id ) ) )
        id = localTime( ++now, "%Y-%m-%d_%H-%M-%S" );

    m_chatId = id;
    m_title.clear();
    m_projectPath.clear();
    m_createdAt = CurrentTimestamp();
    m_lastUpdated = m_createdAt;
}


wxString CHAT_HISTORY_STORE::GetChatsDirectory()
{
    wxFileName dir = wxFileName::DirName( wxStandardPaths::Get().GetUserDataDir() );
    dir.RemoveLastDir();
    dir.AppendDir( wxS( "orvil" ) );
    dir.AppendDir( wxS( "agent_chats" ) );
    return dir.GetPath( wxPATH_GET_VOLUME );
}


wxString CHAT_HISTORY_STORE::GetChatFilePath() const
{
    return chatFilePath( m_chatId );
}


wxString CHAT_HISTORY_STORE::chatFilePath( const std::string& aChatId )
{
    return GetChatsDirectory() + wxFileName::GetPathSeparator() + wxString::FromUTF8( aChatId ) + wxS( ".json" );
}


std::string CHAT_HISTORY_STORE::CurrentTimestamp()
{
    return localTime( std::time( nullptr ), "%Y-%m-%dT%H:%M:%S" );
}


bool CHAT_HISTORY_STORE::IsValidChatId( const std::string& aChatId )
{
    return !aChatId.empty() && aChatId != "." && aChatId != ".."
           && aChatId.find_first_of( std::string( "/\0", 2 ) ) == std::string::npos;
}


bool CHAT_HISTORY_STORE::SaveChat( const nlohmann::json& aMessages )
{
    if( !IsValidChatId( m_chatId ) )
        return false;

    m_lastUpdated = CurrentTimestamp();

    json chat = json::object();
    chat["id"] = m_chatId;
    chat["title"] = m_title;
    chat["project_path"] = m_projectPath;
    chat["created_at"] = m_createdAt;
    chat["last_updated"] = m_lastUpdated;
    chat["messages"] = aMessages;

    // Serialised before the file is touched: text that is not UTF-8 leaves the old file as it was.
    std::string text;

    try
    {
        text = chat.dump( 2, ' ', false, json::error_handler_t::strict );
    }
    catch( const json::exception& )
    {
        return false;
    }

    wxString dir = GetChatsDirectory();

    if( !wxFileName::DirExists( dir ) )
    {
        // The cloud sync may make a folder of the path at the same moment, which stops the making
        // of the rest: once more then finds it there and goes on.
        wxLogNull quiet;

        if( !wxFileName::Mkdir( dir, 0700, wxPATH_MKDIR_FULL ) && !wxFileName::DirExists( dir )
            && !wxFileName::Mkdir( dir, 0700, wxPATH_MKDIR_FULL ) )
        {
            return false;
        }
    }

    return ReplaceFileAtomically( GetChatFilePath(), text );
}


std::vector<ChatSummary> CHAT_HISTORY_STORE::ListChats( const std::string& aProjectPath ) const
{
    std::vector<ChatSummary> chats;
    wxString                 dirPath = GetChatsDirectory();

    if( !wxFileName::DirExists( dirPath ) )
        return chats;

    wxDir dir( dirPath );

    if( !dir.IsOpened() )
        return chats;

    wxString name;

    for( bool more = dir.GetFirst( &name, wxS( "*.json" ), wxDIR_FILES ); more; more = dir.GetNext( &name ) )
    {
        ChatSummary summary;
        summary.chatId = wxFileName( name ).GetName().utf8_string();
        const std::string& id = summary.chatId;
        std::string        content;

        if( readFile( dirPath + wxFileName::GetPathSeparator() + name, &content ) )
        {
            try
            {
                json value = parseLenient( content );

                if( value.is_object() && value.contains( "title" ) )
                {
                    summary.title = stringMember( value, "title" );
                    summary.projectPath = stringMember( value, "project_path" );
                    summary.createdAt = stringMember( value, "created_at" );
                    summary.lastUpdated = stringMember( value, "last_updated" );
                }
                else
                {
                    if( id.size() > 18 && id[4] == '-' && id[7] == '-' )
                        summary.title = id.substr( 0, 10 ) + " " + id.substr( 11, 2 ) + ":" + id.substr( 14, 2 );
                    else
                        summary.title = id;

                    summary.createdAt = summary.lastUpdated = id;
                }
            }
            catch( const std::exception& )
            {
                summary.title = summary.createdAt = summary.lastUpdated = id;
            }
        }

        if( summary.title.empty() )
            summary.title = UNTITLED;

        if( !aProjectPath.empty() && !summary.projectPath.empty() && summary.projectPath != aProjectPath )
            continue;

        chats.push_back( std::move( summary ) );
    }

    std::sort( chats.begin(), chats.end(),
               []( const ChatSummary& a, const ChatSummary& b ) { return a.lastUpdated > b.lastUpdated; } );
    return chats;
}


nlohmann::json CHAT_HISTORY_STORE::LoadChat( const std::string& aChatId )
{
    if( !IsValidChatId( aChatId ) )
        return json();

    wxString path = chatFilePath( aChatId );

    if( !wxFileName::Exists( path ) )
    {
        m_chatId = aChatId;
        return json::array();
    }

    std::string content;

    if( !readFile( path, &content ) )
        return json();

    try
    {
        json value = parseLenient( content );

        if( value.is_array() )
        {
            m_chatId = aChatId;
            m_title.clear();
            m_createdAt.clear();
            m_lastUpdated.clear();
            return value;
        }

        if( !value.is_object() || !value.contains( "messages" ) || !value["messages"].is_array() )
            return json();

        // Read everything before changing the current chat, so that a bad member changes nothing.
        std::string title = stringMember( value, "title" );
        std::string projectPath = stringMember( value, "project_path" );
        std::string createdAt = stringMember( value, "created_at" );
        std::string lastUpdated = stringMember( value, "last_updated" );

        m_chatId = aChatId;
        m_title = title;
        m_projectPath = projectPath;
        m_createdAt = createdAt;
        m_lastUpdated = lastUpdated;
        return value["messages"];
    }
    catch( const std::exception& )
    {
        return json();
    }
}


bool CHAT_HISTORY_STORE::DeleteChat( const std::string& aChatId )
{
    if( !IsValidChatId( aChatId ) )
        return false;

    wxString path = chatFilePath( aChatId );
    return wxFileName::FileExists( path ) && wxRemoveFile( path );
}
