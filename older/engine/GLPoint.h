#pragma once
// The older program's point: four doubles x, y, z, w. Its sums, differences,
// scalings and cross product make w 0 (the other programs' copies differ), and
// its normalisation and length have their own thresholds.

class GLPoint {
public:
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
    double w = 0.0;

    GLPoint() = default;
    GLPoint(double x_, double y_, double z_ = 0.0, double w_ = 0.0) : x(x_), y(y_), z(z_), w(w_) {}
    GLPoint(const GLPoint&) = default;
    GLPoint& operator=(const GLPoint&) = default;

    // 0 when the squared length is below 1e-7.
    double Length() const;
    // In place: (near) zero vectors become 0; components below 1e-8 after the
    // division snap to 0. w stays.
    void Normalize();
    // 3D and plane distance to other; 0 when the sum is not positive.
    double Distance(const GLPoint& other) const;
    double Distance2D(const GLPoint& other) const;
    // Turns the point in place about centre in the XY plane; z and w stay.
    GLPoint& Rotate(double degrees, const GLPoint& centre);

    // The factor is single precision: a double is narrowed first. w = 0.
    GLPoint operator*(float s) const;

    bool operator==(const GLPoint& p) const { return x == p.x && y == p.y && z == p.z && w == p.w; }
    bool operator!=(const GLPoint& p) const { return !(*this == p); }
};

GLPoint operator+(const GLPoint& a, const GLPoint& b);
GLPoint operator-(const GLPoint& a, const GLPoint& b);
GLPoint operator*(double s, const GLPoint& p);
GLPoint Cross(const GLPoint& a, const GLPoint& b);
// Over x, y and z.
double Dot(const GLPoint& a, const GLPoint& b);

// The square root in single precision; a tooth frame's tangent is normalised
// with it, so its direction carries float rounding.
float FloatSqrt(float v);
