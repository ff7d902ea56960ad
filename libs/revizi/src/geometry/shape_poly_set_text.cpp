#include <geometry/shape_poly_set.h>

#include <cstdlib>
#include <sstream>
#include <string>


namespace
{
/// The next token; false at the end of input.
bool polySetReadToken( std::stringstream& aStream, std::string& aToken )
{
    return bool( aStream >> aToken );
}

/// The next token as a base-10 number (0 without digits, trailing characters ignored).
bool polySetReadInt( std::stringstream& aStream, int& aValue )
{
    std::string token;

    if( !polySetReadToken( aStream, token ) )
        return false;

    aValue = int( std::strtol( token.c_str(), nullptr, 10 ) );
    return true;
}
} // namespace


const std::string SHAPE_POLY_SET::Format( bool aCplusPlus ) const
{
    std::stringstream out;
    out << "SHAPE_LINE_CHAIN poly; \n";

    for( const POLYGON& polygon : m_polygons )
    {
        for( size_t j = 0; j < polygon.size(); ++j )
        {
            out << "{ auto tmp = " << polygon[j].Format( true ) << ";\n";
            out << ( j == 0 ? " poly.AddOutline(tmp); } \n" : " poly.AddHole(tmp); } \n" );
        }
    }

    return out.str();
}


bool SHAPE_POLY_SET::Parse( std::stringstream& aStream )
{
    std::string token;

    if( !polySetReadToken( aStream, token ) || token != "polyset" )
        return false;

    int polygonCount = 0;

    if( !polySetReadInt( aStream, polygonCount ) || polygonCount < 0 )
        return false;

    // Room grows with what is read, never from a count: a huge count at the end of input must
    // not allocate.
    for( int i = 0; i < polygonCount; ++i )
    {
        if( !polySetReadToken( aStream, token ) || token != "poly" )
            return false;

        int contourCount = 0;

        // A polygon needs its outline.
        if( !polySetReadInt( aStream, contourCount ) || contourCount <= 0 )
            return false;

        POLYGON polygon;

        for( int j = 0; j < contourCount; ++j )
        {
            SHAPE_LINE_CHAIN contour;
            contour.SetClosed( true );

            int pointCount = 0;

            if( !polySetReadInt( aStream, pointCount ) )
                return false;

            for( int k = 0; k < pointCount; ++k )
            {
                int x = 0;
                int y = 0;

                if( !polySetReadInt( aStream, x ) || !polySetReadInt( aStream, y ) )
                    return false;

                contour.Append( x, y );
            }

            polygon.push_back( std::move( contour ) );
        }

        m_polygons.push_back( std::move( polygon ) );
    }

    return true;
}
