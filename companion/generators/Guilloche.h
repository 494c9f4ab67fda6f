#pragma once
// The guilloche pattern's geometry: two lobed envelopes modulated by up to
// five sine terms, and the line or sine fill between them. No window: the
// wizard reads its controls into the settings and draws what this returns.
#include <array>
#include <vector>

#include "companion/kernel/GLPoint.h"

// One envelope modifier: frequency in waves, amplitude as a fraction of the
// band radius, phase in radians; outer and inner envelope.
struct EnvelopeLevel {
    double outerFreq = 0.0, outerAmp = 0.0, outerPhase = 0.0;
    double innerFreq = 0.0, innerAmp = 0.0, innerPhase = 0.0;
};

struct GuillocheSettings {
    enum FillType { sineFill = 0, lineFill = 1 };
    enum SkipStyle { fullPattern = 0, halfPattern = 1, quarterPattern = 2, quarterSkip = 3 };
    static constexpr int kLevels = 5;

    double maxRadius = 50.0;
    int outerOrder = 2, innerOrder = 4;
    double outerCoeff = 0.75, innerCoeff = 0.75;
    double outerBandPercent = 100.0, innerBandPercent = 75.0;
    double outerPhasePercent = 100.0, innerPhasePercent = 100.0;
    int fillType = sineFill;
    int skipStyle = fullPattern;
    double densityFreq = 25.0, densityMod = 10.0;
    double lineFreq = 1.0, lineAmpPercent = 0.0, linePhasePercent = 0.0;
    std::array<EnvelopeLevel, kLevels> levels{};
};

class CGuillocheGeometry {
public:
    static constexpr int kEnvelopeSamples = 3000;

    // Band radii, phases and the amplitude sums of the settings.
    explicit CGuillocheGeometry(const GuillocheSettings& s);

    // The n-lobed conic of band radius R and coefficient k at angle alpha;
    // k = 1 is the circle of radius R.
    static double ConicRadius(double alpha, double R, double k, int n);
    // Whether line j of a family of count lines is drawn in the skip style.
    static bool LineDrawn(int j, int count, int skipStyle);

    double OuterModulation(double theta) const;
    double InnerModulation(double theta) const;
    GLPoint OuterPoint(double theta) const;
    GLPoint InnerPoint(double theta) const;

    // The two envelopes alone, 3000 points each; empty at a maximum radius of 0.
    std::vector<GLPoint> OuterEnvelope() const;
    std::vector<GLPoint> InnerEnvelope() const;
    // The whole preview: run 0 the outer envelope, run 1 the inner one (both
    // empty when the skip style leaves out line 0), then one run per fill line.
    std::vector<std::vector<GLPoint>> Fill() const;
    std::vector<std::vector<GLPoint>> LineFill() const;
    std::vector<std::vector<GLPoint>> SineFill() const;

    double outerRadius = 0.0, innerRadius = 0.0;
    double outerPhase = 0.0, innerPhase = 0.0;
    double sumA = 0.0, sumB = 0.0;

private:
    const GuillocheSettings& m_s;
};
