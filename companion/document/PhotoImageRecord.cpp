/*
 * Copies and destroys picture records so that a texture name stays with one record: assignment and
 * destruction release the record's own, and the other's name is not taken over.
 */
#include "companion/document/PhotoImage.h"

#include "companion/document/PlumoServices.h"

CPhotoImage::~CPhotoImage()
{
    if (textureName != 0) ReleaseViewTexture(textureName);
}

CPhotoImage& CPhotoImage::operator=(const CPhotoImage& other)
{
    if (this == &other) return *this;
    // Through the copy constructor the name is still 0 here, so nothing is released.
    if (textureName != 0) ReleaseViewTexture(textureName);
    textureName = 0;
    shown = false;
    pixels = other.pixels;
    width = other.width;
    height = other.height;
    bytesPerPixel = other.bytesPerPixel;
    tracedLists = other.tracedLists;
    labelImage = other.labelImage;
    sparePixels = other.sparePixels;
    previewMode = other.previewMode;
    fullWidth = other.fullWidth;
    fullHeight = other.fullHeight;
    spatialRadius = other.spatialRadius;
    colourRadius = other.colourRadius;
    regionCount = other.regionCount;
    // Copies the pointer only: both records then watch one flag.
    abortFlag = other.abortFlag;
    progress = other.progress;
    return *this;
}
