/*
 * Turns numbered PNG icons into mipmapped textures, one per slot, and keeps their GL names in
 * m_names, where 0 means the slot has none. LoadAll hands Load each slot with the id at the same
 * index of kResources. Load and Release issue GL calls and need the owning context current.
 */
#include "companion/view/TextureTable.h"

#include <GL/glew.h>
#include <GL/glu.h>

#include <algorithm>

#include "platform/core/Paths.h"
#include "platform/media/ImageIO.h"

const int CTextureTable::kResources[kSlots] = {316, 363, 354, 356, 358, 323, 367, 366, 365,
                                               371, 373, 372, 374, 376, 378, 402, 404};

// Forgets the names without deleting the textures, unlike Release, so it makes no GL call and
// needs no context.
void CTextureTable::Clear()
{
    std::fill(m_names, m_names + kSlots, 0u);
}

void CTextureTable::Release()
{
    for (unsigned& n : m_names) {
        if (!n) continue;
        glBindTexture(GL_TEXTURE_2D, 0);
        GLuint name = n;
        glDeleteTextures(1, &name);
        n = 0;
    }
}

CString CTextureTable::IconFolder()
{
    return platform::JoinPath(platform::ResourceFolder(), "companion/icons");
}

void CTextureTable::Load(int slot, int resourceId)
{
    if (slot < 0 || slot >= kSlots) return;
    if (m_names[slot]) {
        glBindTexture(GL_TEXTURE_2D, 0);
        GLuint old = m_names[slot];
        glDeleteTextures(1, &old);
        m_names[slot] = 0;
    }
    GLuint name = 0;
    glGenTextures(1, &name);
    // Stored before the image is read, so even after a failed read the next Load or Release finds
    // the name and deletes it.
    m_names[slot] = name;
    glBindTexture(GL_TEXTURE_2D, name);
    CString file;
    file.Format("%d.png", resourceId);
    platform::Image img;
    if (platform::LoadImage(platform::JoinPath(IconFolder(), file), img, 3) && img.width > 0 &&
        img.height > 0) {
        // Texture row 0 is the icon's bottom row.
        const size_t row = static_cast<size_t>(img.width) * 3;
        std::vector<unsigned char> flipped(img.pixels.size());
        // With four rows, y = 0 copies source row 3 and y = 3 copies source row 0.
        for (int y = 0; y < img.height; ++y)
            std::copy_n(img.pixels.data() + (img.height - 1 - y) * row, row,
                        flipped.data() + y * row);
        // The rows have no padding: five pixels take 15 bytes, which an alignment of 4 would step
        // over as 16, shearing the picture.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
        glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
        glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP);
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
        gluBuild2DMipmaps(GL_TEXTURE_2D, 3, img.width, img.height, GL_RGB, GL_UNSIGNED_BYTE,
                          flipped.data());
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    }
    glBindTexture(GL_TEXTURE_2D, 0);
}

void CTextureTable::LoadAll()
{
    for (int i = 0; i < kSlots; ++i) Load(i, kResources[i]);
}
