// The radar chart's settings and layout: one axis (spoke) per category
// around a centre, the spokes sharing the chart's value axis or each with a
// scale of its own; the radar square fitted into the plot with room for the
// category labels around it; the geometry every radar drawing shares
// (spoke angles, points at a radius, a value's radius, label boxes anchored
// by angle or by octant).
//
// Angles are tenths of a degree, 0 at twelve o'clock, growing clockwise on
// the screen. Lengths are device units of the current drawing context.
//
// The settings' switches travel in the chart stream's radar record, which
// the chart keeps (chart/props/chart_style_fields.h: the flag word); the
// layout copies them into the settings each time it runs.
#pragma once

#include <cstdint>

#include "chart/core/instance.h"

constexpr int32_t CHT_RADAR_MAX_AXES = 40;
// The settings' value axis and rebuild words once made.
constexpr int32_t CHT_RADAR_VALUE_AXIS = 10;
// An own axis's element item: its number plus this.
constexpr int32_t CHT_RADAR_AXIS_ITEM = 10;

// Series kinds: what the shown series draw.
constexpr uint16_t CHT_RADAR_AREAS = 0x01;
constexpr uint16_t CHT_RADAR_AREAS_STACKED = 0x02; // the chart stacks its areas
constexpr uint16_t CHT_RADAR_AREA_LABELS = 0x04;
constexpr uint16_t CHT_RADAR_AREA_PERCENT = 0x08;
constexpr uint16_t CHT_RADAR_LINES = 0x10;
constexpr uint16_t CHT_RADAR_LINES_STACKED = 0x20; // the chart stacks its lines
constexpr uint16_t CHT_RADAR_LINE_LABELS = 0x40;
constexpr uint16_t CHT_RADAR_LINE_PERCENT = 0x80;

// Label flags of a series as the radar reads them.
constexpr uint8_t CHT_RADAR_LABEL_NAME = 0x01;
constexpr uint8_t CHT_RADAR_LABEL_VALUE = 0x02;
constexpr uint8_t CHT_RADAR_LABEL_PERCENT = 0x04;

// Per spoke the sums of the positive and of the negative values of the
// series of one kind (for percent labels).
struct ChtRadarTotals {
    double positive[CHT_RADAR_MAX_AXES];
    double negative[CHT_RADAR_MAX_AXES];
};

struct ChtRadarSettings {
    uint8_t label_side;       // value and data labels on the other side of their spoke
    uint8_t counterclockwise; // spokes follow each other counterclockwise
    uint8_t polygonal;        // bounded by a polygon through the spoke ends
    uint8_t independent;      // each spoke has a scale of its own
    uint8_t label_each;       // every spoke shows value labels (shared scales)
    // The own axis records (independent scales): copies of the value axis,
    // one per spoke, scaled from that spoke's values.
    ChtAxisRecord *axes;
    int32_t axis_records;
    uint16_t series_kinds;
    uint16_t axis_count; // spokes: categories, at most 40
    int16_t angle_step;  // 3600 / spokes, negative counterclockwise
    ChtRadarTotals area_totals, line_totals;
    int32_t value_axis; // the spoke that carries the value labels with own scales
    int32_t rebuild;    // 1: the own axis records are made again
    // The radar square and the room its category labels take around it
    // (layout units of the frame).
    ChtUnitRect radar_rect, label_rect;
};

// The chart's radar settings (chart->radar_data); made with their
// defaults when missing and asked to. Null when none (or no memory).
ChtRadarSettings *chRadarSettingsOf(ChtInstance *chart, bool make);
// Copies the switches of the chart's radar record into the settings.
void chRadarReadSwitches(ChtInstance *chart, ChtRadarSettings *settings);
// Frees the settings with their axis records.
void chFreeRadarData(ChtInstance *chart);
// The own axis record of spoke `spoke` of a radar chart with scales of
// its own, once laid out; null otherwise.
ChtAxisRecord *chRadarSpokeAxis(ChtInstance *chart, int32_t spoke);
// A spoke's part flags kept in its axis record among the kept records, so
// that they come back with the axis records made again and travel with the
// chart (a record of the axis's number and flags alone is made when the
// spoke has none); 0 or 333.
int32_t chKeepRadarAxisFlags(ChtInstance *chart, int32_t spoke, uint8_t flags);
// 1 when the chart is a radar chart whose radar data give each spoke a
// scale of its own, else 0.
int32_t chIsRadarIndependentScale(const ChtInstance *chart);

// Fits the radar into the plot: 0, or 333 when the settings or an own axis
// record cannot be made. A chart without categories is left alone.
int32_t chLayoutRadar(ChtInstance *chart);
// The axis record of spoke `axis`: the chart's value axis with shared
// scales or for -1, else the spoke's own (with `item`, numbers from 10 on
// are element items: the spoke is the number less 10). Null when none.
ChtAxisRecord *chRadarAxisScale(ChtInstance *chart, int32_t axis, ChtRadarSettings *settings, bool item);

// Geometry.
// The angle of spoke i (0..3599); with fewer than 3 spokes, or for a
// vertex of the boundary polygon built then, i x 900.
int32_t chRadarAngle(const ChtRadarSettings &settings, int32_t spoke);
// The point at radius r on the spoke at an angle: (x + r sin a, y - r cos a),
// each term truncated to 16 bits.
ChtPoint32 chRadarPoint(ChtPoint32 centre, double radius, int32_t angle);
// The radius of a value on a spoke of radius R: its place on the scale
// within [0, R], measured from the rim when the scale descends; 0 when
// below 1.
int32_t chRadarRadius(const ChtAxisScale &scale, double value, int32_t radius, bool descending = false);
// A w x h box anchored at (x, y) by the angle of its spoke (category
// labels): its top-left corner.
ChtPoint32 chRadarAnchorByAngle(int32_t x, int32_t y, int32_t w, int32_t h, int32_t angle);
// The same by the octant rule (value and data labels); other_side turns
// the angle half round first.
ChtPoint32 chRadarAnchorByOctant(int32_t x, int32_t y, int32_t w, int32_t h, int32_t angle, bool other_side);
