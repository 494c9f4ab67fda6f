#pragma once
// The GL texture names the program made, and the master part's picture.
#include <memory>

#include "platform/core/String.h"
#include "platform/gl/Glew.h"
#include "platform/media/ImageIO.h"

struct TextureHolder {
    int m_count = 0;
    int m_capacity = 0;
    // capacity entries; -1 marks a free one.
    std::unique_ptr<int[]> m_names;
};

// Made on first use: count 0, 32 free entries.
TextureHolder* GetTextureHolder();
void ResetTextureHolder();
// A new name from glGenTextures, kept in the first free entry; a full holder
// grows by 8.
GLuint AllocateTextureName();

// The sides of a texture: powers of two of at least 2.
bool IsPowerOfTwo(int n);
// Reads a BMP picture as RGB rows in the file's bottom-up order; false for a
// file that is no BMP, cannot be decoded, or has sides that are not powers of two.
bool LoadBmpPixels(const CString& path, platform::Image& pixels);
// The master part's picture "Texture1.bmp" of the resource folder as a
// mipmapped texture; -1 when it cannot be loaded. Needs a current context.
int LoadPartTexture();
int LoadPartTexture(const CString& path);
