#ifndef WXSTREAM_HELPER_H
#define WXSTREAM_HELPER_H

#include <algorithm>
#include <cstdint>
#include <vector>

#include <wx/log.h>
#include <wx/stream.h>
#include <wx/translation.h>

/**
 * Copies aSize bytes (-1: until the input ends) from aInput to aOutput in chunks of at most
 * 128 kB. False when the output takes less than was read, or when the input runs dry before
 * aSize bytes arrived.
 */
inline bool CopyStreamData( wxInputStream& aInput, wxOutputStream& aOutput, int64_t aSize )
{
    constexpr size_t CHUNK = 128 * 1024;

    std::vector<char> buffer( CHUNK );
    int64_t           copied = 0;

    while( true )
    {
        size_t want = CHUNK;

        if( aSize != -1 )
            want = static_cast<size_t>( std::min<int64_t>( CHUNK, aSize - copied ) );

        size_t got = want > 0 ? aInput.Read( buffer.data(), want ).LastRead() : 0;

        if( got > 0 && aOutput.Write( buffer.data(), got ).LastWrite() < got )
        {
            wxLogError( _( "Failed to output data" ) );
            return false;
        }

        if( aSize == -1 )
        {
            if( aInput.Eof() )
                return true;

            if( got == 0 )
                return false;

            continue;
        }

        copied += static_cast<int64_t>( got );

        if( copied >= aSize )
            return true;

        // A truncated or damaged input delivers nothing more; never spin on it.
        if( got == 0 )
            return false;
    }
}

#endif
