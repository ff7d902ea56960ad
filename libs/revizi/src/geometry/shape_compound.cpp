/*
 * Groups several shapes so that callers can treat them as one. The group owns its members through
 * unique pointers; a query or a transformation is passed on to the members in turn and any answers
 * are combined afterwards. Copying clones the members instead of sharing them. The loops
 * dereference members without a check, which works because both the constructor and the assignment
 * keep null pointers out of m_shapes.
 */
#include <geometry/shape_compound.h>

#include <limits>
#include <sstream>

#include <wx/debug.h>
#include <wx/string.h>


// Takes ownership of the raw pointers, so the caller must not delete them or pass the same one
// twice.
SHAPE_COMPOUND::SHAPE_COMPOUND( const std::vector<SHAPE*>& aShapes ) :
        SHAPE( SH_COMPOUND )
{
    for( SHAPE* shape : aShapes )
    {
        if( !shape )
        {
            wxFAIL_MSG( wxS( "Null member of a compound shape left out" ) );
            continue;
        }

        m_shapes.emplace_back( shape );
    }
}


SHAPE_COMPOUND::SHAPE_COMPOUND( const SHAPE_COMPOUND& aOther ) :
        SHAPE( SH_COMPOUND )
{
    *this = aOther;
}


SHAPE_COMPOUND& SHAPE_COMPOUND::operator=( const SHAPE_COMPOUND& aOther )
{
    if( this == &aOther )
        return *this;

    // The clones gather in a local vector, so an exception from Clone() leaves the present members
    // as they were.
    std::vector<std::unique_ptr<SHAPE>> copies;

    for( const std::unique_ptr<SHAPE>& shape : aOther.m_shapes )
    {
        std::unique_ptr<SHAPE> copy( shape->Clone() );

        // A null member would be dereferenced by every later call.
        if( !copy )
        {
            wxFAIL_MSG( wxString::Format( wxS( "A member of kind %d of a compound shape cannot be copied" ),
                                          int( shape->Type() ) ) );
            continue;
        }

        copies.push_back( std::move( copy ) );
    }

    m_shapes = std::move( copies );
    return *this;
}


SHAPE_COMPOUND::~SHAPE_COMPOUND() = default;


// The pointers stay owned by the compound and dangle once it is destroyed or assigned to.
void SHAPE_COMPOUND::GetSubshapes( std::vector<const SHAPE*>& aSubshapes ) const
{
    aSubshapes.clear();
    aSubshapes.reserve( m_shapes.size() );

    for( const std::unique_ptr<SHAPE>& shape : m_shapes )
        aSubshapes.push_back( shape.get() );
}


// Keeps the smallest distance any member reports. On a tie, as when two members both report 0, the
// location nearer to aSeg.A wins.
bool SHAPE_COMPOUND::Collide( const SEG& aSeg, int aClearance, int* aActual, VECTOR2I* aLocation ) const
{
    if( m_shapes.empty() )
        return false;

    int      best = std::numeric_limits<int>::max();
    VECTOR2I where( 0, 0 );

    for( const std::unique_ptr<SHAPE>& shape : m_shapes )
    {
        int      actual = 0;
        VECTOR2I location( 0, 0 );

        if( !shape->Collide( aSeg, aClearance, ( aActual || aLocation ) ? &actual : nullptr,
                             aLocation ? &location : nullptr ) )
        {
            continue;
        }

        if( actual < best )
        {
            where = location;

            // Without outputs actual stays 0, so the first hit gets here and is enough.
            if( !aActual && !aLocation )
                return true;

            best = actual;
        }
        else if( actual == best && aLocation
                 && ( location - aSeg.A ).SquaredLength() < ( where - aSeg.A ).SquaredLength() )
        {
            where = location;
        }
    }

    // Without a hit best is still the largest int and fails here, while a distance of 0 counts as
    // a collision even for a clearance of 0.
    if( best != 0 && best >= aClearance )
        return false;

    if( aActual )
        *aActual = best;

    if( aLocation )
        *aLocation = where;

    return true;
}


// Members are measured without clearance and the merged box grows once at the end. An invalid
// member box is not merged into a valid one.
const BOX2I SHAPE_COMPOUND::BBox( int aClearance ) const
{
    BOX2I box;

    for( const std::unique_ptr<SHAPE>& shape : m_shapes )
    {
        const BOX2I member = shape->BBox( 0 );

        if( !box.IsValid() )
            box = member;
        else if( member.IsValid() )
            box.Merge( member );
    }

    if( box.IsValid() && aClearance != 0 )
        box.Inflate( aClearance );

    return box;
}


void SHAPE_COMPOUND::TransformToPolygon( SHAPE_POLY_SET& aBuffer, int aError, ERROR_LOC aErrorLoc ) const
{
    for( const std::unique_ptr<SHAPE>& shape : m_shapes )
        shape->TransformToPolygon( aBuffer, aError, aErrorLoc );
}


void SHAPE_COMPOUND::Rotate( const EDA_ANGLE& aAngle, const VECTOR2I& aCenter )
{
    for( const std::unique_ptr<SHAPE>& shape : m_shapes )
        shape->Rotate( aAngle, aCenter );
}


void SHAPE_COMPOUND::Move( const VECTOR2I& aVector )
{
    for( const std::unique_ptr<SHAPE>& shape : m_shapes )
        shape->Move( aVector );
}


const std::string SHAPE_COMPOUND::Format( bool aCplusPlus ) const
{
    std::stringstream out;
    out << "compound( ";

    for( const std::unique_ptr<SHAPE>& shape : m_shapes )
        out << shape->Format( true ) << " ";

    return out.str();
}
