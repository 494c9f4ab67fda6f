// Pitch curves of non-circular gears, the centre distance of a pair and the
// driven angle from the rolling integrals.
#include <cmath>

#include "main/mechanism/tests/MotionRulesFixture.h"

namespace {

using namespace rulestest;

class NonCircularRules : public RulesTest {
protected:
    static void Ellipse(C3DObject& o, double e, double scale, double lobes = 1.0)
    {
        o.m_Type = 12;
        o.m_Eccentricity = e;
        o.m_LobeAsymmetry = 1.0;
        o.m_CurveScale = scale;
        o.m_LobeCount = lobes;
    }
};

TEST_F(NonCircularRules, PitchRadiusOfLobesAndSpirals)
{
    C3DObject o;
    Ellipse(o, 0.3, 2.0);
    const double a = (1 - 0.09) * 2.0;
    EXPECT_NEAR(PitchRadiusAtAngle(&o, 0.0, 1, 2.0, false), a / 1.3, 1e-12);
    EXPECT_NEAR(PitchRadiusAtAngle(&o, kPi, 1, 2.0, false), a / 0.7, 1e-9);
    // An asymmetric lobe rises over pi/h and falls over the rest; at the two
    // ends of the period it meets itself.
    o.m_LobeAsymmetry = 2.0;
    EXPECT_NEAR(PitchRadiusAtAngle(&o, 0.0, 1, 2.0, false), a / 1.3, 1e-12);
    EXPECT_NEAR(PitchRadiusAtAngle(&o, kPi / 2, 1, 2.0, false), a / 0.7, 1e-9);
    EXPECT_NEAR(PitchRadiusAtAngle(&o, kTwoPi - 1e-9, 1, 2.0, false), a / 1.3, 1e-6);
    EXPECT_NEAR(PitchRadiusAtAngle(&o, 0.3, 1, 2.0, true),
                PitchRadiusAtAngle(&o, kTwoPi - 0.3, 1, 2.0, false), 1e-12);
    // Log spiral: r = a e^(b theta), theta wrapped with 2pi kept as 2pi.
    C3DObject s;
    s.m_SubType = 3;
    s.m_SpiralBaseRadius = 5.0;
    s.m_CurveScale = 0.1;
    struct Case {
        double theta, wrapped;
    };
    const Case cases[] = {{0.5, 0.5},           {kTwoPi, kTwoPi},     {kTwoPi + 0.5, 0.5},
                          {-0.5, kTwoPi - 0.5}, {3 * kTwoPi, kTwoPi}, {-kTwoPi, 0.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.theta);
        EXPECT_NEAR(PitchRadiusAtAngle(&s, c.theta, 1, 0, false), 5.0 * std::exp(0.1 * c.wrapped),
                    1e-9);
    }
}

// Two equal ellipses mesh at twice their scale (the major axis), whatever the
// eccentricity; an equal pair at twice the pitch radius; a spiral at its two
// ends' radii.
TEST_F(NonCircularRules, CentreDistance)
{
    for (double e : {0.0, 0.3, 0.6}) {
        C3DObject m, s;
        Ellipse(m, e, 3.0);
        Ellipse(s, e, 3.0);
        EXPECT_NEAR(db.m_Motion.CentreDistance(&m, &s), 6.0, 1e-9) << e;
    }
    C3DObject eq, sp, other;
    eq.m_SubType = 2;
    eq.m_PitchRadius = 7.0;
    EXPECT_EQ(db.m_Motion.CentreDistance(&eq, &other), 14.0);
    sp.m_SubType = 3;
    sp.m_SpiralBaseRadius = 2.0;
    sp.m_CurveScale = 0.2;
    EXPECT_NEAR(db.m_Motion.CentreDistance(&sp, &other), 2.0 * std::exp(0.2 * kTwoPi) + 2.0, 1e-9);
}

// Equal ellipses rolling on each other: the driven one makes a whole turn per
// turn of the driver, starting opposite, and every further period adds 2pi.
TEST_F(NonCircularRules, ConjugateAngleIsPeriodic)
{
    C3DObject* m = Add("Driver", 12);
    C3DObject* s = Add("Driven", 12);
    Ellipse(*m, 0.3, 3.0);
    Ellipse(*s, 0.3, 3.0);
    s->m_Position = GLPoint(6.0, 0.0, 0.0, 0.0);
    EXPECT_NEAR(db.NonCircularConjugate(m, s, 0.0), 0.0, 1e-3);
    EXPECT_NEAR(db.m_Motion.ConjugateExternal(m, s, kTwoPi - 1e-6, 6.0, false), kTwoPi, 2e-3);
    for (double x : {0.4, 2.0, 5.0}) {
        SCOPED_TRACE(x);
        const double a = db.NonCircularConjugate(m, s, x);
        // Within one integration step of the same angle.
        EXPECT_NEAR(db.NonCircularConjugate(m, s, x + kTwoPi), a + kTwoPi, 1e-3);
        EXPECT_NEAR(db.NonCircularConjugate(m, s, x + 3 * kTwoPi), a + 3 * kTwoPi, 1e-3);
        // Backwards the whole turns are counted toward zero: the same position.
        const double back = db.NonCircularConjugate(m, s, x - 2 * kTwoPi) - a;
        EXPECT_NEAR(std::remainder(back, kTwoPi), 0.0, 1e-3);
    }
    // Near the driver's small radius the driven one turns slower than it.
    const double slow = db.NonCircularConjugate(m, s, 0.2) - db.NonCircularConjugate(m, s, 0.1);
    EXPECT_LT(slow, 0.1);
    // Through the centrode rule: placed at 0, it turns against the master.
    m->m_Angle = 0.1;
    db.DriveSlave(m, s);
    EXPECT_NEAR(s->m_Angle, -db.NonCircularConjugate(m, s, 0.1), 1e-12);
}

// A log-spiral master with no growth turns its partner back by the master's
// angle within the turn.
TEST_F(NonCircularRules, SpiralMasterWithoutGrowth)
{
    C3DObject* m = Add("Spiral", 12);
    C3DObject* s = Add("Partner", 12);
    m->m_SubType = 3;
    m->m_SpiralBaseRadius = 2.0;
    m->m_LobeCount = s->m_LobeCount = 1;
    m->m_Angle = kTwoPi + 0.5;
    db.DriveSlave(m, s);
    EXPECT_NEAR(s->m_Angle, -0.5, 1e-9);
    m->m_CurveScale = 0.1;
    s->m_Phase = 0.0;
    m->m_Angle = 1.0;
    db.DriveSlave(m, s);
    EXPECT_TRUE(std::isfinite(s->m_Angle));
}

}  // namespace
