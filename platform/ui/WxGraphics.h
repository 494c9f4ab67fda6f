#pragma once
// The recorded anti-aliased drawings on wx's graphics context (cairo on GTK),
// the toolkit's text metrics, screen queries and click-through popups.
class wxDC;

namespace platform {

class Graphics;

void RenderGraphics(wxDC& dc, const Graphics& g);
// Installs the text measurer, the screen input and the popup factory.
void InstallWxGraphics();
void UninstallWxGraphics();

}  // namespace platform
