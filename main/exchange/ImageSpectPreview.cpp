// The engraving module's preview: the source picture left of the origin and
// the working picture right of it, each under its histogram, the limit
// markers over the source histogram and the region outlines over the working
// picture.
#include "platform/gl/Glew.h"

#include "main/exchange/ImageSpect.h"
#include "main/mechanism/DatabaseServices.h"
#include "main/mechanism/ImageTexture.h"
#include "main/mechanism/ModuleHost.h"
#include "main/view/CrashFilter.h"

namespace {

// Ambient, diffuse, specular and emission are all full white, and emission alone already brings
// the lit colour to its limit of 1. The lights therefore cannot shade the quad, and a texture
// modulated by this colour shows its own grey values.
void WhiteMaterial()
{
    const float one[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    for (GLenum p : {GL_AMBIENT, GL_DIFFUSE, GL_SPECULAR, GL_EMISSION})
        glMaterialfv(GL_FRONT_AND_BACK, p, one);
    glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, 12.8f);
    glColor3f(1.0f, 1.0f, 1.0f);
}

// A texture name refilled with the picture, or freed when there is none.
unsigned Refill(unsigned texture, const std::vector<BYTE>& image, int width, int height)
{
    // An empty picture gives its texture name back to GL and returns 0, the value DrawPicture
    // reads as "no texture". A name that is already 0 needs no delete.
    if (image.empty()) {
        GLuint id = texture;
        if (id) glDeleteTextures(1, &id);
        return 0;
    }
    // The old name goes in and the caller stores whatever comes back over it. When nothing could
    // be made, the old name has to be deleted here, because after the return nobody holds it any
    // more.
    const unsigned made = CreateImageTexture(image.data(), width, height, 1, texture,
                                             kTexturePowerOfTwo, GL_TEXTURE_2D, GL_TEXTURE_2D);
    if (!made && texture) {
        GLuint id = texture;
        glDeleteTextures(1, &id);
    }
    return made;
}

}  // namespace

// Textures are made in the frame, where the view's context is current.
void ImageSpect::RefreshTextures()
{
    // The flag is cleared before the uploads, so a picture that fails to become a texture is not
    // tried again on every frame; it waits until the flag is set once more.
    if (!m_bTexturesStale) return;
    m_bTexturesStale = false;
    m_SourceTexture = Refill(m_SourceTexture, m_Source, m_nWidth, m_nHeight);
    m_WorkingTexture = Refill(m_WorkingTexture, m_Working, m_nWidth, m_nHeight);
}

// One picture pixel is one scene unit. The quad starts at x = left and is centred on y = 0, and
// the histogram stands on its upper edge, so both share the same width.
void ImageSpect::DrawPicture(unsigned texture, double left, const tessarin::GreyHistogram& hist,
                             bool source)
{
    const double w = m_nWidth, top = m_nHeight / 2.0;
    // The fullest bin reaches a quarter of the output height and the markers half as much again:
    // an output height of 200 gives columns up to 50 and markers of 75.
    const double tallest = m_dOutputHeight * 0.25;
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_LIGHTING);
    glLineWidth(1.0f);
    if (source)
        glColor3f(1.0f, 0.0f, 0.0f);
    else
        glColor3f(0.0f, 0.0f, 1.0f);
    // An empty histogram has no maximum to divide by, so its columns are left out while the
    // picture is still drawn.
    if (hist.maximum > 0) {
        glBegin(GL_LINES);
        // The end bins 0 and 255 get no column. The 256 bins share the picture's width: with w =
        // 512, bin 128 stands 256 units from the left edge.
        for (int i = 1; i < 255; ++i) {
            const double x = left + i * w / 256.0;
            glVertex3d(x, top, 0.0);
            glVertex3d(x, top + hist.counts[static_cast<size_t>(i)] * tallest / hist.maximum, 0.0);
        }
        glEnd();
    }
    if (source) {
        glLineWidth(2.0f);
        glBegin(GL_LINES);
        glColor3f(0.0f, 0.0f, 1.0f);
        // The limits use the same 256-step scale as the columns, so a marker stands exactly on the
        // bin of its grey value.
        const double white = left + WhiteLimit() * w / 256.0;
        glVertex3d(white, top, 0.0);
        glVertex3d(white, top + 1.5 * tallest, 0.0);
        glColor3f(0.0f, 1.0f, 0.0f);
        const double black = left + BlackLimit() * w / 256.0;
        glVertex3d(black, top, 0.0);
        glVertex3d(black, top + 1.5 * tallest, 0.0);
        glEnd();
        glLineWidth(1.0f);
    }
    glEnable(GL_LIGHTING);
    WhiteMaterial();
    if (texture) {
        glEnable(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, texture);
        // Filter and wrap modes belong to the bound texture object, so they are set after the
        // bind.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    }
    // The top row of the picture at the top of the quad.
    glBegin(GL_QUADS);
    glNormal3d(0.0, 0.0, 1.0);
    glTexCoord2d(0.0, 1.0);
    glVertex3d(left, -top, 0.0);
    glTexCoord2d(1.0, 1.0);
    glVertex3d(left + w, -top, 0.0);
    glTexCoord2d(1.0, 0.0);
    glVertex3d(left + w, top, 0.0);
    glTexCoord2d(0.0, 0.0);
    glVertex3d(left, top, 0.0);
    glEnd();
    glDisable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, 0);
}

void ImageSpect::DrawModuleScene()
{
    g_TraceCode = 917;
    m_dPreviewScale = 1.0;
    // Leaving here comes before glPushAttrib, which keeps the attribute stack balanced on frames
    // with nothing to draw.
    if (m_Working.empty() && m_Source.empty()) return;
    RefreshTextures();
    // Reloaded after the size changed in code, never over what the user is typing.
    if (m_nHeight != m_dOutputHeight && m_dShownOutputHeight != m_dOutputHeight) ShowControls();

    glPushAttrib(GL_ENABLE_BIT | GL_CURRENT_BIT | GL_LINE_BIT | GL_LIGHTING_BIT | GL_TEXTURE_BIT);
    // The scene's top leaves room for the tallest histogram column: height 400 and output height
    // 200 give half = 200 and top = 250.
    const double w = m_nWidth, half = m_nHeight / 2.0, top = half + m_dOutputHeight / 4.0;
    if (!m_Source.empty()) {
        DrawPicture(m_SourceTexture, -w, m_SourceHistogram, true);
        m_SceneMin = GLPoint(-0.65 * w, -half, -1.0, 0.0);
        m_SceneMax = GLPoint(0.65 * w, top, 1.0, 0.0);
        tessarin::Host().SetModuleBox(m_SceneMin, m_SceneMax);
    }
    if (!m_Working.empty()) {
        DrawPicture(m_WorkingTexture, 0.0, m_WorkingHistogram, false);
        m_SceneMin = GLPoint(-w, -half, -1.0, 0.0);
        m_SceneMax = GLPoint(w, top, 1.0, 0.0);
    }

    glDisable(GL_LIGHTING);
    // The outlines lie at z = 0, in the same plane as the picture. With the depth test on, they
    // would fight with the quad already drawn there.
    glDisable(GL_DEPTH_TEST);
    BYTE r = 255, g = 0, b = 0;
    for (int k = 0; k < m_Regions.GetSize(); ++k) {
        const CArray<GLPoint>& line = *m_Regions.GetPolyline(k);
        const int n = line.GetSize();
        glColor3ub(r, g, b);
        glBegin(GL_LINES);
        for (int i = 0; i < n; ++i) {
            const GLPoint& p = line[i];
            // The modulo joins the last point back to the first and closes the outline. A region
            // without points never enters the loop, so there is no division by zero.
            const GLPoint& q = line[(i + 1) % n];
            // Region points count y downwards from the picture's top row while the scene counts
            // upwards from its middle: at height 400, y = 0 lands on 200 and y = 400 on -200. No x
            // shift is needed because the working picture starts at x = 0.
            glVertex3d(p.x, half - p.y, 0.0);
            glVertex3d(q.x, half - q.y, 0.0);
        }
        glEnd();
        // Neighbouring regions get different colours: the first is (255, 0, 0), the next (15, 25,
        // 5), then (30, 50, 10). The modulo keeps each channel within a byte.
        r = static_cast<BYTE>((r + 15) % 255);
        g = static_cast<BYTE>((g + 25) % 255);
        b = static_cast<BYTE>((b + 5) % 255);
    }
    glPopAttrib();
}
