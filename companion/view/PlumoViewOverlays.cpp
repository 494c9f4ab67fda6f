// What the view draws around the drawing: the project area from the origin
// with its rulers and major grid lines, the origin marker and the rubber band.
#include <GL/glew.h>
#include <GL/glu.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "companion/document/Drawing.h"
#include "companion/document/PlumoServices.h"
#include "companion/view/PlumoView.h"

namespace {

// Sizes are in drawing units. The length array is indexed by tick class, with class 0 for the
// plain ticks.
struct RulerUnits {
    double band, spacing;
    int every[3];  // the ticks of classes 1, 2 and 3
    double length[4];
};

const RulerUnits& Units(bool metric)
{
    // In metric a tick stands at every 1, with longer ones at 5, 10 and 50. In inches the step is
    // 1/16, so 4, 8 and 16 steps mark the quarter, half and whole inch.
    static const RulerUnits mm{19.0, 1.0, {5, 10, 50}, {4.0, 8.0, 12.5, 16.5}};
    static const RulerUnits in{0.75, 0.0625, {4, 8, 16}, {0.157, 0.314, 0.5, 0.625}};
    return metric ? mm : in;
}

}  // namespace

int CPlumoView::RulerTickClass(int n, bool metric)
{
    const RulerUnits& u = Units(metric);
    // The coarsest class is tested first because its ticks are multiples of the finer ones too: 50
    // gives 3, 20 gives 2, 15 gives 1 and 7 gives 0. Tick 0 is class 3.
    if (n % u.every[2] == 0) return 3;
    if (n % u.every[1] == 0) return 2;
    if (n % u.every[0] == 0) return 1;
    return 0;
}

double CPlumoView::RulerTickLength(int cls, bool metric)
{
    // The mask keeps the index within the four lengths. Even the longest tick stays inside the
    // band, 16.5 of 19 in metric.
    return Units(metric).length[cls & 3];
}

std::vector<CPlumoView::RulerTick> CPlumoView::RulerTicks(double low, double high, bool metric)
{
    // Up from 0 counting from 0, then down from one step below 0 counting from 1.
    const double step = Units(metric).spacing;
    std::vector<RulerTick> ticks;
    int n = 0;
    // Each position is the count times the step, so rounding errors do not add up along the ruler.
    // The count rises together with v, so the class belongs to the same tick: in inches, n = 4 is
    // 0.25 and class 1.
    for (double v = 0.0; v <= high; v = ++n * step)
        ticks.push_back({v, RulerTickClass(n, metric), false});
    n = 1;
    // Runs only if low reaches at least one step below 0. The list is therefore not sorted: the
    // negative ticks follow all the others.
    for (double v = -step; v >= low; v = -++n * step)
        ticks.push_back({v, RulerTickClass(n, metric), true});
    return ticks;
}

GLBounds CPlumoView::ProjectArea(const GLBounds& project)
{
    GLBounds a;
    // The lower corner is pulled to 0 where the project starts beyond it, so a minimum of (20,
    // -10) becomes (0, -10). The upper corner is taken as it is.
    a.min = GLPoint(std::min(0.0, project.min.x), std::min(0.0, project.min.y), 0.0, 0.0);
    a.max = GLPoint(project.max.x, project.max.y, 0.0, 0.0);
    return a;
}

void CPlumoView::DrawProjectArea()
{
    CDrawing* d = DocumentDrawing();
    if (!d) return;
    g_PlumoTraceCode = 8;
    glPushAttrib(GL_ENABLE_BIT | GL_CURRENT_BIT | GL_LINE_BIT);
    // With the depth test off OpenGL writes no depth either, so this background cannot hide what
    // is drawn after it.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_LIGHTING);
    glDisable(GL_LINE_SMOOTH);
    glDisable(GL_BLEND);
    const GLBounds a = ProjectArea(d->GetProjectBox());
    const double x0 = a.min.x, y0 = a.min.y, x1 = a.max.x, y1 = a.max.y;
    glBegin(GL_QUADS);
    // The lower two corners share one colour and the upper two another, which under smooth shading
    // blends from bottom to top.
    glColor3d(1.0, 0.95, 0.95);
    glVertex2d(x0, y0);
    glVertex2d(x1, y0);
    glColor3d(0.95, 1.0, 1.0);
    glVertex2d(x1, y1);
    glVertex2d(x0, y1);
    glEnd();
    glLineWidth(1.0f);
    glColor3d(0.0, 0.0, 0.0);
    glBegin(GL_LINE_LOOP);
    glVertex2d(x0, y0);
    glVertex2d(x1, y0);
    glVertex2d(x1, y1);
    glVertex2d(x0, y1);
    glEnd();
    if (showGrid) {
        const bool metric = g_bPlumoMetric;
        const double band = Units(metric).band;
        // The corners go round in order, so the same four points serve for the filled band and its
        // outline.
        auto rect = [](double ax, double ay, double bx, double by, GLenum mode) {
            glBegin(mode);
            glVertex2d(ax, ay);
            glVertex2d(bx, ay);
            glVertex2d(bx, by);
            glVertex2d(ax, by);
            glEnd();
        };
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glColor4d(1.0, 1.0, 0.6, 0.5);
        // The bands lie outside the area, to the left and below, and leave the drawing itself
        // uncovered.
        rect(x0 - band, y0, x0, y1, GL_QUADS);
        rect(x0, y0 - band, x1, y0, GL_QUADS);
        glColor3d(0.0, 0.0, 0.0);
        rect(x0 - band, y0, x0, y1, GL_LINE_LOOP);
        rect(x0, y0 - band, x1, y0, GL_LINE_LOOP);
        glBegin(GL_LINES);
        // Ticks start at the area's edge and run outwards into the band; those below 0 are red.
        // The list comes from the same function as the grid lines below, so the two line up.
        for (const RulerTick& t : RulerTicks(y0, y1, metric)) {
            if (t.negative)
                glColor4d(0.8, 0.0, 0.0, 0.5);
            else
                glColor4d(0.0, 0.0, 0.0, 0.5);
            glVertex2d(x0, t.at);
            glVertex2d(x0 - RulerTickLength(t.cls, metric), t.at);
        }
        for (const RulerTick& t : RulerTicks(x0, x1, metric)) {
            if (t.negative)
                glColor4d(0.8, 0.0, 0.0, 0.5);
            else
                glColor4d(0.0, 0.0, 0.0, 0.5);
            glVertex2d(t.at, y0);
            glVertex2d(t.at, y0 - RulerTickLength(t.cls, metric));
        }
        // The major grid lines.
        auto major = [](int cls) {
            if (cls == 3)
                glColor4d(0.8, 0.8, 0.8, 0.5);
            else
                glColor4d(0.9, 0.9, 0.9, 0.9);
        };
        // Still inside the glBegin(GL_LINES) opened for the ticks, so only vertex and colour calls
        // may appear until glEnd. Classes 2 and 3 get a line: every 10 and 50 in metric, every
        // half and whole inch otherwise.
        for (const RulerTick& t : RulerTicks(x0, x1, metric)) {
            if (t.cls < 2) continue;
            major(t.cls);
            glVertex2d(t.at, y0);
            glVertex2d(t.at, y1);
        }
        for (const RulerTick& t : RulerTicks(y0, y1, metric)) {
            if (t.cls < 2) continue;
            major(t.cls);
            glVertex2d(x0, t.at);
            glVertex2d(x1, t.at);
        }
        glEnd();
    }
    glPopAttrib();
}

void CPlumoView::DrawOriginMarker()
{
    if (!showGrid) return;
    // Eight pixels in drawing units, so the marker keeps its size on screen at any zoom.
    const double r = 8.0 * unitsPerPixelX;
    // The colour buffer group holds the blend function, so the one set below is undone by the pop.
    glPushAttrib(GL_ENABLE_BIT | GL_CURRENT_BIT | GL_COLOR_BUFFER_BIT);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_LIGHTING);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // Without a quadric the grey ring is left out, but the two sectors are still drawn.
    if (quadric) {
        glColor4d(0.3, 0.3, 0.3, 0.53);
        gluDisk(quadric, 0.8 * r, r, 20, 20);
    }
    glColor4d(0.7, 0.7, 0.0, 0.9);
    constexpr double kStep = std::numbers::pi / 20.0;
    // Two opposite quarters: ten steps of pi/20 make a quarter turn, and the inclusive bound
    // supplies the eleventh rim point that closes it.
    for (double start : {0.0, std::numbers::pi}) {
        glBegin(GL_TRIANGLE_FAN);
        glVertex2d(0.0, 0.0);
        for (int i = 0; i <= 10; ++i) {
            const double a = start + i * kStep;
            glVertex2d(r * std::cos(a), r * std::sin(a));
        }
        glEnd();
    }
    glPopAttrib();
}

void CPlumoView::DrawRubberBand()
{
    if (!rubberBandActive) return;
    // The band may be dragged in any direction, so the corners are sorted first.
    const double ax = std::min(pressPoint.x, cursorPoint.x),
                 bx = std::max(pressPoint.x, cursorPoint.x);
    const double ay = std::min(pressPoint.y, cursorPoint.y),
                 by = std::max(pressPoint.y, cursorPoint.y);
    glPushAttrib(GL_ENABLE_BIT | GL_CURRENT_BIT | GL_LINE_BIT);
    glEnable(GL_LINE_STIPPLE);
    glLineStipple(1, 0x3F07);
    glColor3d(0.2, 0.2, 0.2);
    glBegin(GL_LINE_LOOP);
    glVertex2d(ax, ay);
    glVertex2d(bx, ay);
    glVertex2d(bx, by);
    glVertex2d(ax, by);
    glEnd();
    glPopAttrib();
}

CPlumoView::IconRect CPlumoView::IconSlot(int a, double right, double top)
{
    // Slots count from the right edge: with right at 800, slot 0 spans 752 to 800 and slot 1 spans
    // 704 to 752.
    const double x0 = right - (48.0 * a + 48.0);
    return {x0, top - 48.0, x0 + 48.0, top};
}

CPlumoView::IconRect CPlumoView::LowerIconSlot(int a, double right, double top)
{
    // Slot 1 is 32 wide and the later ones 48, and they sit side by side: with right at 800, slot
    // 1 spans 768 to 800, slot 2 720 to 768 and slot 3 672 to 720. The row begins 2 below the
    // upper one.
    const double x0 = right - (48.0 * a - 16.0);
    const double w = a < 2 ? 32.0 : 48.0;
    return {x0, top - 82.0, x0 + w, top - 50.0};
}

std::vector<CPlumoView::ToolIcon> CPlumoView::ToolIcons(int mode, bool ctrl, bool leftShift,
                                                        bool rightShift, bool nodeEditing,
                                                        double right, double top)
{
    std::vector<ToolIcon> icons;
    auto top_ = [&](int texture, int slot) {
        icons.push_back({texture, IconSlot(slot, right, top)});
    };
    auto lower = [&](int texture, int slot) {
        icons.push_back({texture, LowerIconSlot(slot, right, top)});
    };
    // The modes' own icons; -1 for those without one.
    static const int kModeIcon[] = {-1, 0, 1, 2, 4, 5, 12, 13, 14, 15, 16, -1, -1, -1};
    // The range check guards the table of 14 entries; a new mode needs both extended. Mode 3 gives
    // texture 2, mode 6 texture 12.
    if (mode >= 0 && mode < 14 && kModeIcon[mode] >= 0) top_(kModeIcon[mode], 0);
    if (mode == 3) {
        // The trimmer says which modifiers change its cut.
        lower(ctrl ? 11 : 8, 1);
        // Slots count leftwards, so left Shift in slot 3 appears to the left of right Shift in
        // slot 2, as on the keyboard.
        lower(leftShift ? 9 : 6, 3);
        lower(rightShift ? 10 : 7, 2);
    } else if (mode == 0 || (mode >= 11 && mode <= 13)) {
        lower(ctrl ? 11 : 8, 1);
    }
    if (nodeEditing) top_(3, 1);
    return icons;
}

void CPlumoView::DrawToolIcons()
{
    // The state is read once, kept and used for this drawing, so it records what is on screen for
    // ModifiersChanged to compare with.
    paintedCtrl = ViewCtrlDown();
    paintedLeftShift = ViewLeftShiftDown();
    paintedRightShift = ViewRightShiftDown();
    const double w = viewportWidth, h = viewportHeight;
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    // One unit is one pixel with the origin at the lower left, so the viewport's size serves
    // directly as the right and top edges of the slots.
    glOrtho(0.0, w, 0.0, h, 1.0, -1.0);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    for (const ToolIcon& icon :
         ToolIcons(ToolMode(), paintedCtrl, paintedLeftShift, paintedRightShift, nodeEditing, w, h))
        DrawIcon(icon.texture, icon.rect);
    // Each matrix stack needs its own pop, and the calls end in modelview mode.
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
}

void CPlumoView::DrawIcon(int texture, const IconRect& r)
{
    const unsigned name = textures.Get(texture);
    if (!name) return;
    // Saves all the server state changed below; each way out after this point must pop it again,
    // the early return included.
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    const GLfloat ambient[] = {0.1745f, 0.01175f, 0.01175f, 1.0f};
    const GLfloat diffuse[] = {0.61424f, 0.04136f, 0.04136f, 1.0f};
    const GLfloat specular[] = {0.727811f, 0.626959f, 0.626959f, 1.0f};
    const GLfloat emission[] = {0.0f, 0.0f, 0.0f, 1.0f};
    glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, ambient);
    glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, diffuse);
    glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, specular);
    glMaterialfv(GL_FRONT_AND_BACK, GL_EMISSION, emission);
    glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, 76.8f);
    glDepthFunc(GL_GEQUAL);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_LIGHTING);
    glColor3d(0.0, 0.0, 0.0);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, name);
    // An icon that could not be read left an empty texture: no black square.
    GLint width = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
    if (width <= 0) {
        glBindTexture(GL_TEXTURE_2D, 0);
        glPopAttrib();
        return;
    }
    // The icon as drawn: lit by the material alone it came out black where
    // the scene has no light of its own.
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glBegin(GL_QUADS);
    // Texture origin goes to the lower left corner of the rectangle, so the image's first stored
    // row is drawn at the bottom.
    glTexCoord2d(0.0, 0.0);
    glVertex2d(r.x0, r.y0);
    glTexCoord2d(1.0, 0.0);
    glVertex2d(r.x1, r.y0);
    glTexCoord2d(1.0, 1.0);
    glVertex2d(r.x1, r.y1);
    glTexCoord2d(0.0, 1.0);
    glVertex2d(r.x0, r.y1);
    glEnd();
    glPopAttrib();
}

bool CPlumoView::ModifiersChanged()
{
    // Left and right Shift are compared separately because the trimmer has an icon for each. Until
    // the next paint records the new state, further calls keep returning true.
    if (ViewCtrlDown() == paintedCtrl && ViewLeftShiftDown() == paintedLeftShift &&
        ViewRightShiftDown() == paintedRightShift)
        return false;
    InvalidateOnce(false);
    return true;
}
