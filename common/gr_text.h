#ifndef GR_TEXT_H
#define GR_TEXT_H

#include <math/vector2d.h>

/// Pen widths derived from a text size. The vector forms take the smaller component, sign kept.
int GetPenSizeForNormal( int aTextSize );
int GetPenSizeForNormal( const VECTOR2I& aTextSize );
int GetPenSizeForDemiBold( int aTextSize );
int GetPenSizeForDemiBold( const VECTOR2I& aTextSize );
int GetPenSizeForBold( int aTextSize );
int GetPenSizeForBold( const VECTOR2I& aTextSize );

/// The pen limited to a quarter of the size (0.18 when strict); the vector form takes the smaller
/// magnitude.
int   ClampTextPenSize( int aPenSize, int aSize, bool aStrict = false );
float ClampTextPenSize( float aPenSize, int aSize, bool aStrict = false );
int   ClampTextPenSize( int aPenSize, const VECTOR2I& aSize, bool aStrict = false );

#endif
