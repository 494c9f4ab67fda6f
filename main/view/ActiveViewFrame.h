#pragma once
// The 3D view's frame for the code that reads its arcball, camera and split
// projection outside the view's own drawing (the slicing module); null
// without a view.
namespace tessarin {

class ViewFrame;

ViewFrame* ActiveViewFrame();
// The view registers itself while it exists; returns the previous one.
ViewFrame* SetActiveViewFrame(ViewFrame* frame);

}  // namespace tessarin
