#include <tools/handlers/create_project_handler.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <nlohmann/json.hpp>
#include <wx/log.h>

#include <qoid.h>

namespace
{
constexpr int AGENT_SCHEMATIC_VERSION = 20260306;
constexpr int AGENT_BOARD_VERSION = 20260206;

const char* const AGENT_SCHEMATIC_SKELETON = "(orvil_sch\n"
                                             "  (version %d)\n"
                                             "  (generator \"nuv_agent\")\n"
                                             "  (generator_version \"1.0\")\n"
                                             "  (uuid \"%s\")\n"
                                             "  (paper \"A4\")\n"
                                             "  (lib_symbols)\n"
                                             "  (sheet_instances\n"
                                             "    (path \"/\" (page \"\"))\n"
                                             "  )\n"
                                             ")\n";

const char* const AGENT_BOARD_HEAD = "(orvil_pcb\n"
                                     "  (version %d)\n"
                                     "  (generator \"nuv_agent\")\n";

const char* const AGENT_BOARD_BODY = "  (generator_version \"1.0\")\n"
                                     "  (general\n"
                                     "    (thickness 1.6)\n"
                                     "    (legacy_teardrops no)\n"
                                     "  )\n"
                                     "  (paper \"A4\")\n"
                                     "  (layers\n"
                                     "    (0 \"F.Cu\" signal)\n"
                                     "    (31 \"B.Cu\" signal)\n"
                                     "    (32 \"B.Adhes\" user \"B.Adhesive\")\n"
                                     "    (33 \"F.Adhes\" user \"F.Adhesive\")\n"
                                     "    (34 \"B.Paste\" user)\n"
                                     "    (35 \"F.Paste\" user)\n"
                                     "    (36 \"B.SilkS\" user \"B.Silkscreen\")\n"
                                     "    (37 \"F.SilkS\" user \"F.Silkscreen\")\n"
                                     "    (38 \"B.Mask\" user)\n"
                                     "    (39 \"F.Mask\" user)\n"
                                     "    (40 \"Dwgs.User\" user \"User.Drawings\")\n"
                                     "    (44 \"Edge.Cuts\" user)\n"
                                     "  )\n"
                                     "  (setup\n"
                                     "    (pad_to_mask_clearance 0)\n"
                                     "  )\n"
                                     ")\n";


std::string fillSkeleton( const char* aFormat, int aVersion, const std::string& aId = std::string() )
{
    std::string text = aFormat;
    size_t      at = text.find( "%d" );
    text.replace( at, 2, std::to_string( aVersion ) );

    at = text.find( "%s" );

    if( at != std::string::npos )
        text.replace( at, 2, aId );

    return text;
}


/// Creates aPath, which must not exist yet, holding aText; 0, or the system's error number,
/// leaving no partial file behind.
int writeNewProjectFile( const std::string& aPath, const std::string& aText )
{
    int fd = ::open( aPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666 );

    if( fd < 0 )
        return errno;

    int error = 0;

    size_t done = 0;

    while( done < aText.size() )
    {
        ssize_t n = ::write( fd, aText.data() + done, aText.size() - done );

        if( n < 0 && errno == EINTR )
            continue;

        if( n <= 0 )
        {
            error = n < 0 ? errno : EIO;
            break;
        }

        done += static_cast<size_t>( n );
    }

    if( ::close( fd ) != 0 && error == 0 )
        error = errno;

    if( error != 0 )
        ::unlink( aPath.c_str() );

    return error;
}


/// The text of a path for a message: NUL characters shown as "\0".
std::string showProjectPath( const std::string& aPath )
{
    std::string shown;

    for( char c : aPath )
        shown += c == '\0' ? std::string( "\\0" ) : std::string( 1, c );

    return shown;
}
} // namespace


CREATE_PROJECT_HANDLER::CREATE_PROJECT_HANDLER( std::function<std::string()> aNewId ) :
        m_newId( std::move( aNewId ) )
{
    if( !m_newId )
        m_newId = []() { return QOID().AsStdString(); };
}


CREATE_PROJECT_HANDLER::~CREATE_PROJECT_HANDLER() = default;


std::string CREATE_PROJECT_HANDLER::GetDescription( const std::string& aName, const nlohmann::json& aInput ) const
{
    return "Create Project";
}


std::string CREATE_PROJECT_HANDLER::Execute( const std::string& aName, const nlohmann::json& aInput )
{
    std::string name = aInput.value( "project_name", std::string() );
    std::string directory = aInput.value( "directory", std::string() );

    if( name.empty() || directory.empty() )
        return "Error: project_name and directory are required";

    if( name.find( '\0' ) != std::string::npos || directory.find( '\0' ) != std::string::npos )
    {
        return "Error: project_name and directory must not contain NUL characters: "
               + showProjectPath( directory + "/" + name );
    }

    if( name.find( '/' ) != std::string::npos || name == "." || name == ".." )
        return "Error: project_name must be a plain name without '/': " + name;

    if( directory[0] != '/' )
        return "Error: directory must be an absolute path: " + directory;

    std::string folder = directory + "/" + name;
    std::string base = folder + "/" + name;

    // The longest file name formed must fit the system's limits.
    if( base.size() + 11 >= PATH_MAX || name.size() + 11 > NAME_MAX )
        return "Error: Project path is too long: " + folder;

    std::error_code ec;
    std::filesystem::create_directories( folder, ec );

    if( ec && !std::filesystem::is_directory( folder, ec ) )
        return "Error: Could not create project directory: " + folder;

    const std::string files[] = { name + ".orvil_pro", name + ".orvil_sch", name + ".orvil_pcb" };

    for( const std::string& file : files )
    {
        struct stat st;

        if( ::lstat( ( folder + "/" + file ).c_str(), &st ) == 0 )
            return "Error: File already exists, not overwriting it: " + folder + "/" + file;
    }

    nlohmann::json project = { { "meta", { { "filename", files[0] }, { "version", 1 } } },
                               { "schematic",
                                 { { "legacy_lib_dir", "" }, { "legacy_lib_list", nlohmann::json::array() } } } };

    const std::string texts[] = { project.dump( 2 ), fillSkeleton( AGENT_SCHEMATIC_SKELETON, AGENT_SCHEMATIC_VERSION,
                                                                   m_newId() ),
                                  fillSkeleton( AGENT_BOARD_HEAD, AGENT_BOARD_VERSION ) + AGENT_BOARD_BODY };

    for( size_t i = 0; i < 3; ++i )
    {
        std::string path = folder + "/" + files[i];

        if( int error = writeNewProjectFile( path, texts[i] ) )
        {
            std::string reason = std::strerror( error );
            wxLogWarning( "CREATE_PROJECT_HANDLER: Could not write '%s': %s", wxString::FromUTF8( path ), reason );
            return "Error: Could not write file: " + path + " (" + reason + ")";
        }
    }

    wxLogInfo( "CREATE_PROJECT_HANDLER: Created project '%s' at '%s'", wxString::FromUTF8( name ),
               wxString::FromUTF8( folder ) );

    nlohmann::json result = { { "files_created", { files[0], files[1], files[2] } },
                              { "project_path", folder },
                              { "status", "success" } };
    return result.dump( 2 );
}
