#ifndef WEBP_IMAGE_HANDLER_H
#define WEBP_IMAGE_HANDLER_H

#include <wx/image.h>

/// Reads WebP images (the toolkit has no handler of its own); writing is not supported.
class WEBP_IMAGE_HANDLER : public wxImageHandler
{
public:
    WEBP_IMAGE_HANDLER();

    bool LoadFile( wxImage* aImage, wxInputStream& aStream, bool aVerbose = true, int aIndex = -1 ) override;

protected:
    bool DoCanRead( wxInputStream& aStream ) override;
};

/// Makes sure the toolkit's image handlers and the WebP handler are registered.
void EnsureImageHandlers();

#endif
