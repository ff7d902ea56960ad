#ifndef BEZIER_CURVES_H
#define BEZIER_CURVES_H

#include <vector>

#include <geometry/eda_angle.h>
#include <math/vector2d.h>

/// A quadratic (three control points) or cubic (four) Bezier curve turned into a polyline that
/// stays within a maximum error of the curve. Cubics are cut at their inflection points and each
/// piece is flattened by parabolic approximation, falling back to halving. Every output point lies
/// on the curve, in parameter order. Progress is traced under the mask "bezier".
class BEZIER_POLY
{
public:
    BEZIER_POLY( const VECTOR2I& aStart, const VECTOR2I& aCtrl1, const VECTOR2I& aCtrl2, const VECTOR2I& aEnd );
    explicit BEZIER_POLY( const std::vector<VECTOR2I>& aControlPoints );

    /// Replaces aOutput with the rounded polyline. An error of 0 or less means 10.
    void GetPoly( std::vector<VECTOR2I>& aOutput, int aMaxError = 10 ) const;

    /// Appends the polyline to aOutput. An error of 0 or less (or not a number) means 10.
    void GetPoly( std::vector<VECTOR2D>& aOutput, double aMaxError = 10.0 ) const;

private:
    BEZIER_POLY();

    void     getCubicPoly( std::vector<VECTOR2D>& aOutput, double aMaxError ) const;
    void     flattenQuadratic( std::vector<VECTOR2D>& aOutput, double aMaxError ) const;
    void     cubicParabolicApprox( std::vector<VECTOR2D>& aOutput, double aMaxError ) const;
    void     recursiveSegmentation( std::vector<VECTOR2D>& aOutput, double aMaxError ) const;
    int      numberOfInflectionPoints() const;
    int      findInflectionPoints( double& aT1, double& aT2 ) const;
    bool     isFlat( double aMaxError ) const;
    VECTOR2D eval( double aT ) const;
    void     subdivide( double aT, BEZIER_POLY& aLeft, BEZIER_POLY& aRight ) const;
    double   thirdPointLineDistance() const;

    std::vector<VECTOR2D> m_controlPoints;
};


/// An elliptic arc: centre, radii, the ellipse's rotation and the arc's start and end angles.
template <typename T>
struct ELLIPTIC_ARC
{
    VECTOR2<T> centre;
    T          majorRadius;
    T          minorRadius;
    EDA_ANGLE  rotation;
    EDA_ANGLE  startAngle;
    EDA_ANGLE  endAngle;
};

template <typename T>
struct CUBIC_BEZIER
{
    VECTOR2<T> start;
    VECTOR2<T> control1;
    VECTOR2<T> control2;
    VECTOR2<T> end;
};

/// Appends one cubic per quarter turn (or part of one) of the arc; equal start and end angles give
/// the full ellipse. Angles that are not finite append nothing.
template <typename T>
void ConvertEllipticArcToCubics( const ELLIPTIC_ARC<T>& aArc, std::vector<CUBIC_BEZIER<T>>& aCubics );

#endif
