// Writes the shell tab's page as the program builds it: write_terminal_page <file> <light|dark> [font-url]
#include <cstdio>
#include <cstring>
#include <fstream>

#include <wx/init.h>

#include <terminal_page.h>

int main( int argc, char** argv )
{
    if( argc < 3 || ( strcmp( argv[2], "light" ) != 0 && strcmp( argv[2], "dark" ) != 0 ) )
    {
        fprintf( stderr, "usage: write_terminal_page <file> <light|dark> [font-url]\n" );
        return 2;
    }

    wxInitializer init;
    wxString      font = argc > 3 ? wxString::FromUTF8( argv[3] ) : wxString();
    std::string   page = BuildTerminalPage( strcmp( argv[2], "light" ) == 0, font ).utf8_string();
    std::ofstream out( argv[1], std::ios::binary );
    out << page;
    return out.good() ? 0 : 1;
}
