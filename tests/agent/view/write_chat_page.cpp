// Writes the chat page as the program hands it to the web view: write_chat_page <file>
#include <cstdio>
#include <fstream>

#include <wx/init.h>

#include <view/page/chat_page.h>

int main( int argc, char** argv )
{
    if( argc != 2 )
    {
        fprintf( stderr, "usage: write_chat_page <file>\n" );
        return 2;
    }

    wxInitializer init;
    std::string   page = GetChatPageHtml().utf8_string();
    std::ofstream out( argv[1], std::ios::binary );
    out << page;
    return out.good() && !page.empty() ? 0 : 1;
}
