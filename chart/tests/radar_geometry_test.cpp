// The radar geometry against values worked by hand: spoke angles (five,
// two and counterclockwise spokes), points at a radius, a value's radius on
// linear and logarithmic scales, and label boxes anchored by angle and by
// octant.
#include <gtest/gtest.h>

#include <cmath>

#include "chart/layout/axis_scale.h"
#include "chart/layout/radar_layout.h"

namespace {

ChtRadarSettings Spokes(uint16_t count, bool counterclockwise) {
    ChtRadarSettings s = {};
    s.axis_count = count;
    const int16_t step = int16_t(3600 / (count < 2 ? 1 : count));
    s.angle_step = counterclockwise ? int16_t(-step) : step;
    s.counterclockwise = counterclockwise;
    return s;
}

TEST(RadarGeometry, SpokeAngles) {
    const struct {
        uint16_t count;
        bool counterclockwise;
        int32_t spoke, angle;
    } cases[] = {
        {5, false, 0, 0},   {5, false, 1, 720}, {5, false, 4, 2880}, {5, true, 1, 2880},    {5, true, 4, 720},
        {2, false, 1, 900}, {2, true, 1, 900},  {1, false, 0, 0},    {40, false, 39, 3510}, {3, false, 2, 2400},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.count << " spokes, spoke " << c.spoke);
        EXPECT_EQ(chRadarAngle(Spokes(c.count, c.counterclockwise), c.spoke), c.angle);
    }
}

// (x + r sin a, y - r cos a), each term truncated toward zero.
TEST(RadarGeometry, PointsAtARadius) {
    const struct {
        int32_t radius, angle, x, y;
    } cases[] = {
        {50, 0, 100, 50},     // straight up
        {50, 900, 150, 100},  // right
        {50, 1800, 100, 150}, // down
        {50, 720, 147, 85},   // 47.55, 15.45
        {50, 1440, 129, 140}, // 29.39, -40.45
        {50, 2880, 53, 85},   // -47.55, 15.45
        {0, 1234, 100, 100},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.angle);
        const ChtPoint32 p = chRadarPoint({100, 100}, c.radius, c.angle);
        EXPECT_EQ(p.x, c.x);
        EXPECT_EQ(p.y, c.y);
    }
}

// A 0..50 scale over a radius of 100 (rings at 20 per 10), and a
// logarithmic 1..1000 scale (log10 0..3); the linear one descending too.
TEST(RadarGeometry, ValueRadii) {
    ChtAxisScale linear = {};
    linear.scale_minimum = 0;
    linear.scale_maximum = 50;
    ChtAxisScale log = {};
    log.scale_kind = CHT_SCALE_LOG;
    log.scale_minimum = 0;
    log.scale_maximum = 3;
    const struct {
        const ChtAxisScale *scale;
        double value;
        int32_t radius;
    } cases[] = {
        {&linear, 10, 20}, {&linear, 25, 50}, {&linear, 50, 100}, {&linear, 60, 100}, // held at the boundary
        {&linear, -5, 0},  {&linear, 0.4, 0},                                         // below 1: the centre
        {&log, 10, 33},    {&log, 100, 66},   {&log, 1000, 100},  {&log, 0, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(chRadarRadius(*c.scale, c.value, 100), c.radius);
    }
    ChtAxisScale flat = {};
    EXPECT_EQ(chRadarRadius(flat, 5, 100), 0); // no range
    // A descending scale counts from the rim inward.
    EXPECT_EQ(chRadarRadius(linear, 10, 100, true), 80);
    EXPECT_EQ(chRadarRadius(linear, 0, 100, true), 100);
    EXPECT_EQ(chRadarRadius(linear, 50, 100, true), 0);
    EXPECT_EQ(chRadarRadius(linear, 49.8, 100, true), 0); // under 1 from the centre
}

// A 40 x 12 label anchored at (100, 100).
TEST(RadarGeometry, LabelsAnchoredByAngle) {
    const struct {
        int32_t angle, left, top;
    } cases[] = {
        {0, 80, 88},     // centred above
        {450, 101, 88},  // right, above
        {900, 104, 94},  // right, centred (moved by h/4)
        {1800, 80, 100}, // centred below
        {2200, 60, 100}, // left, below
        {2700, 57, 94},  // left, centred (moved by h/4)
        {3540, 60, 88},  // left, above
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.angle);
        const ChtPoint32 p = chRadarAnchorByAngle(100, 100, 40, 12, c.angle);
        EXPECT_EQ(p.x, c.left);
        EXPECT_EQ(p.y, c.top);
    }
}

// Value and data labels: a 41 x 13 box (w - 1 = 40, h - 1 = 12).
TEST(RadarGeometry, LabelsAnchoredByOctant) {
    const struct {
        int32_t angle;
        bool other_side;
        int32_t left, top;
    } cases[] = {
        {0, false, 100, 94},   // f = 12 x (3600 - 4050) / 900 = -6
        {900, false, 80, 99},  // e = -20; f = 0, one less
        {1800, false, 60, 93}, // e = -40; f = -6, one less
        {2700, false, 80, 88}, // e = -20; f = -12
        {0, true, 60, 93},     // turned half round: as 1800
        {300, false, 100, 98}, // f = 12 x (3900 - 4050) / 900 = -2
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.angle << (c.other_side ? " other side" : ""));
        const ChtPoint32 p = chRadarAnchorByOctant(100, 100, 41, 13, c.angle, c.other_side);
        EXPECT_EQ(p.x, c.left);
        EXPECT_EQ(p.y, c.top);
    }
}

} // namespace
