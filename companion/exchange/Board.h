#pragma once
// A drawing board of lines and open polylines in one pen, written as SVG or
// EPS through cairo with the page fitted to the shapes and no margin. The
// board's coordinates are in the page unit (millimetre or inch), y up.
#include <string>
#include <utility>
#include <vector>

class CBoard {
public:
    enum class Unit { millimetre, inch };
    using Point = std::pair<double, double>;

    void Clear() { m_Shapes.clear(); }
    // Line width in points, as a pen's width is given.
    void SetLineWidth(double points) { m_LineWidth = points; }
    void SetPenColor(int red, int green, int blue, int alpha);
    void AddLine(double x1, double y1, double x2, double y2);
    void AddPolyline(std::vector<Point> points);

    const std::vector<std::vector<Point>>& Shapes() const { return m_Shapes; }
    // The smallest box round every point: false when the board is empty.
    bool Bounds(double& minX, double& minY, double& maxX, double& maxY) const;

    // Written to a temporary file beside the path and renamed over it when
    // complete; false when the file could not be written.
    bool SaveSVG(const std::string& path, Unit unit) const;
    bool SaveEPS(const std::string& path, Unit unit, const std::string& title) const;

private:
    bool Save(const std::string& path, Unit unit, bool svg, const std::string& title) const;

    std::vector<std::vector<Point>> m_Shapes;
    double m_LineWidth = 0.1;
    double m_Pen[4] = {0.0, 0.0, 0.0, 1.0};
};
