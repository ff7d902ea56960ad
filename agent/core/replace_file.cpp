#include <core/replace_file.h>

#include <cstdio>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include <wx/filename.h>


bool AgentReplaceFile( const wxString& aPath, const std::string& aText, int aMode )
{
    wxFileName  target( aPath );
    std::string temporary = std::string( target.GetPath().fn_str() ) + "/." + std::string( target.GetName().fn_str() )
                            + ".tmp-XXXXXX";
    std::vector<char> pattern( temporary.begin(), temporary.end() );
    pattern.push_back( '\0' );

    int fd = mkstemp( pattern.data() );

    if( fd < 0 )
        return false;

    fchmod( fd, static_cast<mode_t>( aMode ) );
    size_t written = 0;
    bool   ok = true;

    while( ok && written < aText.size() )
    {
        ssize_t n = write( fd, aText.data() + written, aText.size() - written );
        ok = n > 0;
        written += ok ? static_cast<size_t>( n ) : 0;
    }

    ok = ok && fsync( fd ) == 0;
    ok = close( fd ) == 0 && ok;

    if( ok && std::rename( pattern.data(), aPath.fn_str() ) == 0 )
        return true;

    std::remove( pattern.data() );
    return false;
}
