#ifndef ACCOUNT_AVATAR_H
#define ACCOUNT_AVATAR_H

#include <wx/bmpbndl.h>
#include <wx/image.h>

/// aImage cut to the largest circle centred in it: pixels whose centre lies within the radius
/// keep full opacity, all others become transparent (earlier alpha is overwritten).
wxImage MakeRoundAvatar( const wxImage& aImage );

/// aImage scaled to 18 and 36 pixels square, as one bundle.
wxBitmapBundle MakeAvatarBundle( const wxImage& aImage );

#endif
