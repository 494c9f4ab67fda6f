#pragma once
// The view's angle gauge: while a drawing tool drags, a ring sector from the
// element's last point shows the angle turned from the reference angle, with
// a dashed ray to the cursor. Each drag draws it once.
class CAngleGauge {
public:
    void Draw();

    double refAngle = 0.0;  // radians
    bool active = false;
};
