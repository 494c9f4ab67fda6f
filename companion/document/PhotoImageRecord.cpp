#include "companion/document/PhotoImage.h"

#include "companion/document/PlumoServices.h"

CPhotoImage::~CPhotoImage()
{
    if (textureName != 0) ReleaseViewTexture(textureName);
}
