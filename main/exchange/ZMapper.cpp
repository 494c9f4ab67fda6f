/*
 * Draws objects along z into an offscreen depth buffer and turns the depths into a grid of
 * heights. OpenChannel measures the stock, sizes the grid, builds the framebuffer and draws the
 * stock; RenderDepth can add further objects, ReadDepth copies the buffer to memory and SampleCell
 * cuts blocks from that copy. They must run in this order, and the GL steps need this object's own
 * context current. m_DepthRange links drawing and sampling: depth 0.5 is height 0 in both.
 */
#include "main/exchange/ZMapper.h"

#include <cmath>

#include "main/cam/Tool.h"
#include "main/geometry/VectorMath.h"
#include "main/mechanism/3DObject.h"
#include "main/mechanism/MechanismServices.h"
#include "main/view/MeshBuilder.h"
#include "platform/core/Prompt.h"
#include "platform/gl/Glew.h"
#include "platform/gl/OffscreenContext.h"

CZMapper::CZMapper() = default;

CZMapper::~CZMapper()
{
    // GL names belong to their context, so they are deleted with it current, before the member
    // m_hRC is destroyed.
    if (m_hRC && m_hRC->Ok() && m_hRC->MakeCurrent()) {
        if (m_Framebuffer) glDeleteFramebuffers(1, &m_Framebuffer);
        if (m_Renderbuffer) glDeleteRenderbuffers(1, &m_Renderbuffer);
    }
}

bool CZMapper::Fail(const char* box, const CString& message)
{
    if (box) AfxMessageBox(box);
    if (m_ShowMessage) m_ShowMessage(message, 0);
    // Undoes an opening that stopped part way: names still 0 are skipped, and zeroing the rest
    // keeps the destructor from deleting them again.
    if (m_hRC && m_hRC->Ok() && m_hRC->MakeCurrent()) {
        if (m_Framebuffer) glDeleteFramebuffers(1, &m_Framebuffer);
        if (m_Renderbuffer) glDeleteRenderbuffers(1, &m_Renderbuffer);
    }
    m_Framebuffer = m_Renderbuffer = 0;
    m_hRC.reset();
    // A zero size is how the caller sees a channel that did not open.
    m_Width = m_Height = 0;
    return false;
}

bool CZMapper::OpenChannel(C3DObject* stock, GLPoint direction, int resolution)
{
    m_Resolution = resolution;
    m_pStock = stock;
    m_Direction = direction;
    m_DepthRange = m_DepthRangeFar = 100.0;
    if (!stock || resolution <= 0)
        return Fail("Digital Subtraction System Failure.", "ZMap failed to open channel");
    ComputeBounds();
    m_ExtentX = std::fabs(m_BoundsMax.x - m_BoundsMin.x);
    m_ExtentY = std::fabs(m_BoundsMax.y - m_BoundsMin.y);
    const double longer = std::max(m_ExtentX, m_ExtentY);
    // A flat or broken box would give cell size 0 and sizes no int holds.
    if (!std::isfinite(longer) || !(m_ExtentX > 0.0) || !(m_ExtentY > 0.0))
        return Fail("Digital Subtraction System Failure.", "ZMap failed to open channel");
    // The longer side gets resolution cells: 100 by 50 at 200 gives cells of 0.5 and a grid of 200
    // by 100. A side shorter than one cell gives 0 and the opening fails.
    m_CellSize = longer / resolution;
    m_Width = static_cast<int>(std::floor(m_ExtentX / m_CellSize));
    m_Height = static_cast<int>(std::floor(m_ExtentY / m_CellSize));
    if (m_Width <= 0 || m_Height <= 0)
        return Fail("Digital Subtraction System Failure.", "ZMap failed to open channel");

    // One pixel is enough, as drawing goes to the framebuffer below, which has the grid's size.
    m_hRC = std::make_unique<platform::OffscreenContext>(1, 1);
    if (!m_hRC->Ok() || !m_hRC->MakeCurrent())
        return Fail("Digital Subtraction System Failure.", "ZMap failed to open channel");
    // GLEW loads its entry points from the current context, so this follows MakeCurrent and
    // precedes the framebuffer calls.
    if (!platform::InitGlew()) return Fail("Glew Failure", "Failure in GL subsystem. Error #2");
    glGenRenderbuffers(1, &m_Renderbuffer);
    glBindRenderbuffer(GL_RENDERBUFFER, m_Renderbuffer);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT, m_Width, m_Height);
    glGenFramebuffers(1, &m_Framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, m_Framebuffer);
    glDrawBuffer(GL_NONE);
    glReadBuffer(GL_NONE);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, m_Renderbuffer);
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        // Without a complete framebuffer nothing can be mapped: the channel does not open.
        CString text;
        text.Format("VBO subsystem Failure: Report Code: %x ", static_cast<unsigned>(status));
        return Fail(text, text);
    }
    RenderDepth(stock, &m_Direction, true);
    return true;
}

void CZMapper::ComputeBounds()
{
    C3DObject* s = m_pStock;
    const GLPoint lo(s->m_BoundsMin.x - s->m_Position.x, s->m_BoundsMin.y - s->m_Position.y,
                     s->m_BoundsMin.z - s->m_Position.z, 0.0);
    const GLPoint hi(s->m_BoundsMax.x - s->m_Position.x, s->m_BoundsMax.y - s->m_Position.y,
                     s->m_BoundsMax.z - s->m_Position.z, 0.0);
    GLPoint mn(999.0, 999.0, 999.0, 0.0), mx(-999.0, -999.0, -999.0, 0.0);
    // Turning can swap which corner is lowest, so all eight are turned about the position; bits 0,
    // 1 and 2 of i pick hi for x, y and z, so 5 means hi.x, lo.y, hi.z.
    for (int i = 0; i < 8; ++i) {
        GLPoint c((i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z, 0.0);
        GLPoint t = AlignToAxis(c, s->m_Axis);
        mn = GLPoint(std::min(mn.x, t.x), std::min(mn.y, t.y), std::min(mn.z, t.z), 0.0);
        mx = GLPoint(std::max(mx.x, t.x), std::max(mx.y, t.y), std::max(mx.z, t.z), 0.0);
    }
    m_BoundsMin =
        GLPoint(s->m_Position.x + mn.x, s->m_Position.y + mn.y, s->m_Position.z + mn.z, 0.0);
    m_BoundsMax =
        GLPoint(s->m_Position.x + mx.x, s->m_Position.y + mx.y, s->m_Position.z + mx.z, 0.0);
}

GLPoint CZMapper::AlignToAxis(const GLPoint& v, const GLPoint& axis)
{
    const vector3 down(0.0f, 0.0f, -1.0f);
    const vector3 n(axis);
    // n x (0, 0, -1)
    vector3 r(n.y * down.z - n.z * down.y, n.z * down.x - n.x * down.z,
              n.x * down.y - n.y * down.x);
    // Rounding can carry the dot product past 1, where acos gives NaN, hence the clamp below; n is
    // taken to be of unit length.
    float angle = 0.0f;
    // An axis along z, either way, has no usable cross product; angle then stays 0 and the corner
    // is not turned.
    if (std::sqrt(r.x * r.x + r.y * r.y + r.z * r.z) < 1e-7f)
        r = vector3(0.0f, 1.0f, 0.0f);
    else
        angle = std::acos(std::clamp(n.x * down.x + n.y * down.y + n.z * down.z, -1.0f, 1.0f));
    const matrix4 m = unitquaternion(angle, r).GetRotMatrix();
    const double in[4] = {v.x, v.y, v.z, v.w};
    double out[4] = {};
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 4; ++col) out[row] += m.m[col * 4 + row] * in[col];
    return GLPoint(out[0], out[1], out[2], out[3]);
}

bool CZMapper::MakeCurrent()
{
    return m_hRC && m_hRC->Ok() && m_hRC->MakeCurrent();
}

void CZMapper::Project()
{
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // Near and far are reversed so that a greater z gives a greater depth: with a range of 100, z
    // 25 becomes 0.625.
    glOrtho(m_BoundsMin.x, m_BoundsMax.x, m_BoundsMin.y, m_BoundsMax.y, m_DepthRange,
            -m_DepthRangeFar);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glViewport(0, 0, m_Width, m_Height);
    glBindFramebuffer(GL_FRAMEBUFFER, m_Framebuffer);
}

void CZMapper::RenderDepth(C3DObject* object, GLPoint* axis, bool clear)
{
    if (!object) object = m_pStock;
    if (!object) return;
    const GLPoint ownAxis = object->m_Axis;
    // Axis, angle and phase belong to the object, so they are replaced for this drawing only and
    // put back below.
    if (axis) object->m_Axis = *axis;
    if (MakeCurrent()) {
        // Chosen from the stock's box, before Project uses it; SampleCell must convert with the
        // same range.
        if (m_BoundsMin.z < -100.0 || m_BoundsMax.z > 100.0) m_DepthRange = m_DepthRangeFar = 200.0;
        Project();
        // With GL_GREATER the highest surface wins, and the cleared value 0.5 hides whatever lies
        // at or below z 0. Without clear, the object is added to the heights already there.
        glClearDepth(0.5);
        if (clear) glClear(GL_DEPTH_BUFFER_BIT);
        glDisable(GL_LIGHTING);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_GREATER);
        const double angle = object->m_Angle, phase = object->m_Phase;
        object->m_Angle = object->m_Phase = 0.0;
        glPushMatrix();
        object->DrawSolid(true);
        glPopMatrix();
        object->m_Angle = angle;
        object->m_Phase = phase;
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }
    object->m_Axis = ownAxis;
}

void CZMapper::SetOrtho()
{
    if (!MakeCurrent()) return;
    // Project leaves the framebuffer bound for the drawing that follows; ReleaseCurrent unbinds
    // it. GL_LESS keeps the lowest surface here.
    Project();
    glDisable(GL_LIGHTING);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
}

void CZMapper::DrawObjectFlat(C3DObject* object, GLPoint* axis)
{
    // Draws with whatever context is current and projection set, so SetOrtho comes first.
    if (!object || !m_hRC) return;
    const GLPoint ownAxis = object->m_Axis;
    const double angle = object->m_Angle, phase = object->m_Phase;
    if (axis) object->m_Axis = *axis;
    object->m_Angle = object->m_Phase = 0.0;
    glPushMatrix();
    object->DrawSolid(false);
    glPopMatrix();
    object->m_Angle = angle;
    object->m_Phase = phase;
    object->m_Axis = ownAxis;
}

void CZMapper::ReleaseCurrent()
{
    // The view's window context can only be made current once this one lets go.
    if (!MakeCurrent()) return;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    m_hRC->Release();
}

void CZMapper::ReadDepth()
{
    if (!m_hRC || m_Width <= 0 || m_Height <= 0) return;
    if (m_pDepth.empty()) {
        try {
            m_pDepth.assign(static_cast<size_t>(m_Width) * m_Height, 0.5f);
        } catch (const std::bad_alloc&) {
            return;
        }
    }
    if (!MakeCurrent()) return;
    glBindFramebuffer(GL_FRAMEBUFFER, m_Framebuffer);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, m_Width, m_Height, GL_DEPTH_COMPONENT, GL_FLOAT, m_pDepth.data());
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void CZMapper::SampleCell(int column, int row, GLPoint* block, int blockPoints, int resolutionType)
{
    const int e = resolutionType == 1   ? 16
                  : resolutionType == 2 ? 32
                  : resolutionType == 3 ? 64
                                        : 8;
    // Nothing read yet, or a block too small for the samples: leave it as it is.
    if (!block || blockPoints < e * e || m_pDepth.empty() || m_Width <= 0 || m_Height <= 0) return;
    // Pixels counted in whole samples over the grid's 32 blocks, so the last column of a
    // block and the first of the next, which stand on the same place, read the same pixel.
    const long long across = 32LL * (e - 1);
    for (int i = 0; i < e * e; ++i) {
        const long long sx = static_cast<long long>(column) * (e - 1) + i % e;
        const long long sy = static_cast<long long>(row) * (e - 1) + i / e;
        const long long gx = sx * m_Width, gy = sy * m_Height;
        // Division rounds towards zero, so negatives are shifted to round down: at the default 8
        // samples across is 224, and gx -1 gives -224 / 224 = -1, outside the grid, not 0.
        int x = static_cast<int>((gx >= 0 ? gx : gx - across + 1) / across);
        int y = static_cast<int>((gy >= 0 ? gy : gy - across + 1) / across);
        // The far edge falls one past the last pixel: at 8 samples, column 31, sample 7 gives sx
        // 224, hence x equal to m_Width.
        if (x == m_Width) x = m_Width - 1;
        if (y == m_Height) y = m_Height - 1;
        double d = 0.5;
        if (x >= 0 && x < m_Width && y >= 0 && y < m_Height)
            d = m_pDepth[static_cast<size_t>(y) * m_Width + x];
        // Reverses the projection: 0.625 at range 100 gives 200 * 0.625 - 100 = 25, and the 0.5
        // used outside the grid gives 0.
        block[i].z = m_DepthRange * 2.0 * d - m_DepthRange;
    }
}

namespace tessarin {

void InstallCutSimServices()
{
    CutSimServices& s = GetCutSimServices();
    // Each call makes a new mapper that the caller owns and that must still be opened with
    // OpenChannel.
    s.CreateRenderer = []() -> std::unique_ptr<DepthRenderer> {
        auto z = std::make_unique<CZMapper>();
        z->m_ShowMessage = [](const CString& text, COLORREF colour) {
            ShowViewMessage(text, colour);
        };
        return z;
    };
    s.BuildCutterMesh = [](C3DObject* body, const CTool& tool) {
        CMeshBuilder builder;
        builder.BuildCutterMesh(body, tool);
    };
}

}  // namespace tessarin
