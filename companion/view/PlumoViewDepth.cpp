// "Create Depth Image of STL": the selected meshes rendered once from above
// with a projection fitted to them, the depth buffer read back as grey levels
// (the highest point lightest) and saved as a JPEG.
#include <GL/glew.h>

#include <algorithm>
#include <cmath>

#include "companion/document/CadContour.h"
#include "companion/document/CadGroup.h"
#include "companion/document/PlumoDoc.h"
#include "companion/document/PlumoServices.h"
#include "companion/view/PlumoView.h"
#include "platform/core/SettingsStore.h"
#include "platform/media/ImageIO.h"
#include "platform/ui/FileDialog.h"

namespace {
// The folder of a chosen file, its separator kept.
CString FolderOf(const CString& path)
{
    const int slash = std::max(path.ReverseFind('/'), path.ReverseFind('\\'));
    return slash < 0 ? CString(".") : path.Left(slash + 1);
}

bool EndsInJpg(const CString& path)
{
    return path.GetLength() >= 4 && path.Right(4).CompareNoCase(".jpg") == 0;
}
}  // namespace

void CPlumoView::CreateDepthImage(const std::vector<VCadGroup*>& meshes)
{
    if (meshes.empty()) return;
    platform::SettingsStore& settings = platform::SettingsStore::Current();
    CFileDialog dlg(FALSE, nullptr, nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                    "JPEG Files(*.JPG)|*.JPG|");
    const CString folder = settings.GetString("Settings", "LastSavePhotoDir", ".");
    dlg.m_ofn.lpstrInitialDir = folder;
    if (dlg.DoModal() != IDOK || dlg.GetPathName().IsEmpty()) {
        ShowStatusMessage("File save canceled.");
        return;
    }
    const CString chosen = dlg.GetPathName();
    // "a.jpg.png" is no JPEG name: only the ending counts.
    depthImagePath = EndsInJpg(chosen) ? chosen : chosen + ".jpg";
    settings.WriteString("Settings", "LastSavePhotoDir", FolderOf(chosen));

    GLPoint lo = meshes[0]->box.min, hi = meshes[0]->box.max;
    double zLo = meshes[0]->solidBox.min.z, zHi = meshes[0]->solidBox.max.z;
    for (VCadGroup* g : meshes) {
        lo.x = std::min(lo.x, g->box.min.x);
        lo.y = std::min(lo.y, g->box.min.y);
        hi.x = std::max(hi.x, g->box.max.x);
        hi.y = std::max(hi.y, g->box.max.y);
        zLo = std::min(zLo, g->solidBox.min.z);
        zHi = std::max(zHi, g->solidBox.max.z);
    }
    // A plain rectangle drawn round the meshes sets the picture's frame.
    if (g_pPlumoDoc)
        for (VCadContour* c : g_pPlumoDoc->m_Drawing.m_Contours) {
            if (!c->groups.empty() || c->selection == 1) continue;
            const GLBounds& b = c->box;
            if (b.max.x > lo.x && b.min.x < hi.x && b.max.y > lo.y && b.min.y < hi.y) {
                lo.x = b.min.x;
                lo.y = b.min.y;
                hi.x = b.max.x;
                hi.y = b.max.y;
            }
        }
    depthImageMin = GLPoint(lo.x, lo.y, zLo, 0.0);
    depthImageMax = GLPoint(hi.x, hi.y, zHi, 0.0);
    depthImagePending = true;
    InvalidateOnce(true);
}

std::vector<BYTE> CPlumoView::DepthToGrey(const std::vector<float>& depth, int width, int height)
{
    std::vector<BYTE> grey(static_cast<size_t>(width) * height, 0);
    float lo = 1000.0f, hi = 0.0f;
    for (float d : depth) {
        lo = std::min(lo, d);
        hi = std::max(hi, d);
    }
    // One value everywhere: black, without dividing by nothing.
    if (!(hi > lo)) return grey;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const float d = depth[static_cast<size_t>(y) * width + x];
            grey[static_cast<size_t>(y) * width + x] =
                static_cast<BYTE>((d - lo) / (hi - lo) * 255.0f);
        }
    return grey;
}

bool CPlumoView::RenderDepthImage()
{
    if (!depthImagePending) return false;
    depthImagePending = false;
    int w = 0, h = 0;
    if (m_pHost) m_pHost->ClientSize(w, h);
    if (w <= 0 || h <= 0 || !m_pHost || !m_pHost->MakeCurrent()) {
        ShowStatusMessage("Depth image could not be saved.");
        return true;
    }
    const double bw = depthImageMax.x - depthImageMin.x, bh = depthImageMax.y - depthImageMin.y;
    const double cx = depthImageMin.x + bw / 2.0, cy = depthImageMin.y + bh / 2.0;
    const double span = std::max(1.05 * bw, 1.05 * bh);
    double range = 2.0 * depthImageMax.z;
    const double minZ = depthImageMin.z;
    const double zNear = minZ < 0.0 ? 2.0 * minZ : 2.0 * minZ - range;
    if (range - zNear < 0.01) range += 1.0;
    const double ax = w > h ? static_cast<double>(h) / w : 1.0;
    const double ay = h > w ? static_cast<double>(w) / h : 1.0;

    glViewport(0, 0, w, h);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // Bottom and top exchanged: the buffer's first row is the picture's top.
    glOrtho(cx - span / 2.0 / ax, cx + span / 2.0 / ax, cy + span / 2.0 / ay, cy - span / 2.0 / ay,
            range, zNear);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glClearColor(0.9f, 0.95f, 1.0f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    if (g_pPlumoDoc) g_pPlumoDoc->m_Drawing.Render();
    glFinish();
    std::vector<float> depth(static_cast<size_t>(w) * h, 0.0f);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_DEPTH_COMPONENT, GL_FLOAT, depth.data());
    m_pHost->ReleaseCurrent();
    // Where nothing was drawn the buffer keeps its clear value; it counts as
    // the meshes' lowest level, so the floor is black and a flat mesh all black.
    const double zNdc = -2.0 * minZ / (zNear - range) - (zNear + range) / (zNear - range);
    const float floor = static_cast<float>(std::clamp((zNdc + 1.0) / 2.0, 0.0, 1.0));
    for (float& d : depth) d = std::max(d, floor);

    platform::Image img;
    img.width = w;
    img.height = h;
    img.channels = 1;
    img.pixels = DepthToGrey(depth, w, h);
    if (!platform::SaveImage(depthImagePath, img))
        ShowStatusMessage("Depth image could not be saved.");
    InvalidateOnce(true);
    return true;
}
