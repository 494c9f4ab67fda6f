/*
 * Keeps a program-wide list of generated GL texture names and turns a BMP file into a mipmapped
 * texture whose name goes into that list. A load checks and decodes the pixels before it asks for
 * a name, so a refused file takes no entry. The list is made on the first request. A successful
 * load leaves the new texture bound to GL_TEXTURE_2D.
 */
#include "older/view/TextureHolder.h"

#include <cstdio>

#include <GL/glu.h>

#include "platform/core/Paths.h"

namespace {
std::unique_ptr<TextureHolder>& Holder()
{
    static std::unique_ptr<TextureHolder> holder;
    return holder;
}
}  // namespace

// Replaces the whole list: the names held before are dropped without a GL call, and pointers from
// GetTextureHolder() are invalid afterwards.
void ResetTextureHolder()
{
    auto h = std::make_unique<TextureHolder>();
    h->m_capacity = 32;
    h->m_names = std::make_unique<int[]>(32);
    for (int i = 0; i < 32; ++i) h->m_names[i] = -1;
    Holder() = std::move(h);
}

TextureHolder* GetTextureHolder()
{
    if (!Holder()) ResetTextureHolder();
    return Holder().get();
}

GLuint AllocateTextureName()
{
    GLuint name = 0;
    glGenTextures(1, &name);
    TextureHolder* h = GetTextureHolder();
    for (int i = 0; i < h->m_capacity; ++i)
        if (h->m_names[i] == -1) {
            h->m_names[i] = static_cast<int>(name);
            ++h->m_count;
            return name;
        }
    // With 32 entries taken, the 33rd name goes to index 32 of a new 40-entry array, and 33 to 39
    // are marked free.
    const int grown = h->m_capacity + 8;
    auto names = std::make_unique<int[]>(static_cast<size_t>(grown));
    for (int i = 0; i < h->m_capacity; ++i) names[i] = h->m_names[i];
    names[h->m_capacity] = static_cast<int>(name);
    for (int i = h->m_capacity + 1; i < grown; ++i) names[i] = -1;
    h->m_names = std::move(names);
    h->m_capacity = grown;
    ++h->m_count;
    return name;
}

bool IsPowerOfTwo(int n)
{
    // n & (n - 1) clears the lowest set bit: 64 & 63 is 0, but 96 & 95 leaves 64. The lower bound
    // shuts out 1, 0 and negative sizes.
    return n >= 2 && (n & (n - 1)) == 0;
}

bool LoadBmpPixels(const CString& path, platform::Image& pixels)
{
    // The signature first: the decoder would take other formats too.
    std::FILE* f = std::fopen(path.GetString(), "rb");
    if (!f) return false;
    unsigned char sig[2] = {0, 0};
    const bool bm = std::fread(sig, 1, 2, f) == 2 && sig[0] == 'B' && sig[1] == 'M';
    std::fclose(f);
    if (!bm) return false;
    platform::Image img;
    if (!platform::LoadImage(path, img, 3)) return false;
    if (!IsPowerOfTwo(img.width) || !IsPowerOfTwo(img.height)) return false;
    // The decoder gives rows top-down; the texture keeps the file's order.
    platform::FlipRows(img);
    // The caller's image is written only here, so it stays as it was on each failure.
    pixels = std::move(img);
    return true;
}

int LoadPartTexture(const CString& path)
{
    platform::Image img;
    if (!LoadBmpPixels(path, img)) return -1;
    const GLuint name = AllocateTextureName();
    glGetError();
    glBindTexture(GL_TEXTURE_2D, name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    // Rows of 3-byte pixels are packed, not padded to 4 bytes.
    GLint alignment = 4;
    // The alignment is context-wide state, so it is read here and put back after the upload.
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    gluBuild2DMipmaps(GL_TEXTURE_2D, 3, img.width, img.height, GL_RGB, GL_UNSIGNED_BYTE,
                      img.pixels.data());
    glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);
    return static_cast<int>(name);
}

int LoadPartTexture()
{
    return LoadPartTexture(platform::JoinPath(
        platform::JoinPath(platform::ResourceFolder(), "older"), "Texture1.bmp"));
}
