// The knot module's preview: the cells with their walls and node markers,
// the tube, and the wall line being dragged.
#include <GL/gl.h>

#include "main/drives/CelticDlg.h"
#include "main/mechanism/ModuleHost.h"
#include "main/view/CrashFilter.h"

void CCelticDlg::DrawPreview()
{
    g_TraceCode = 917;
    // The grey capture shows the relief alone.
    if (!tessarin::Host().DepthSnapshotPending())
        for (int k = 0; k < m_Grid.CellCount(); ++k) m_Grid.Tile(k).Draw(m_Drag);
    m_pObject->Draw();
    if (!m_Drag.dragging) return;
    glDisable(GL_LIGHTING);
    glDisable(GL_DEPTH_TEST);
    const GLPoint a = NodePosition(m_Drag.startI, m_Drag.startJ);
    GLPoint b(m_MousePoint.x, m_MousePoint.y, 0.0, 0.0);
    if (m_bLegal) {
        glLineWidth(3.0f);
        glColor3f(1.0f, 1.0f, 0.0f);
        b = NodePosition(m_CurrentI, m_CurrentJ);
    } else {
        glLineWidth(2.0f);
        glColor3f(1.0f, 0.0f, 0.0f);
    }
    glBegin(GL_LINES);
    glVertex3d(a.x, a.y, 0.0);
    glVertex3d(b.x, b.y, 0.0);
    glEnd();
    glEnable(GL_LIGHTING);
    glEnable(GL_DEPTH_TEST);
    glLineWidth(1.0f);
}
