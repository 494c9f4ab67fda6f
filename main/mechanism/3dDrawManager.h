#pragma once

// The document's helper that lets the box designer and the G-code preview draw
// the whole mechanism beside their own preview. Never a window.
class C3dDrawManager {
public:
    // C3DDatabase::DrawObjects on the database of g_pDoc.
    void DrawMechanism();
};
