// What the axis property handlers share: the axis record a designator
// names, and the axis settings they change, kept where the layout and the
// drawing read them (the axis record) and, for the settings the chart
// stream carries, also in the axis body the chart keeps for its next save
// (chart/store/stored_objects.h), so that a save and a load bring them back.
#pragma once

#include <cstdint>

struct ChtInstance;
struct ChtAxisRecord;

// The axis record of a designator (255: the current selection): X axis (3),
// Y axis (4), second Y axis (5) their records; series labels (7) the Y axis.
// A radar chart with one scale per axis keeps no records of its own yet, so
// there every type finds none. Null: none.
ChtAxisRecord *chAxisRecord(ChtInstance *chart, uint32_t designator);

// The answer when chAxisRecord finds none: 6 for the objects that have an
// axis (axes, series labels), 1 for any other object, which has none to
// offer and is left to the dispatcher.
int32_t chNoAxisStatus(ChtInstance *chart, uint32_t designator);

// An undo record of a number-valued axis property: its id and old value.
void chRecordAxisNumber(ChtInstance *chart, uint32_t designator, uint16_t id, int32_t value);

// Whether the chart is a radar chart with one scale per axis.
bool chRadarIndependentScales(const ChtInstance *chart);

// The axis's scale kind: 0 linear, CHT_SCALE_PERCENT or CHT_SCALE_LOG (the
// category bit of the X axis is kept).
void chSetAxisScaleKind(ChtInstance *chart, ChtAxisRecord *axis, uint8_t kind);
// The automatic bits of the axis scale (CHT_AUTO_*, CHT_AUTO_CROSS_POINT).
void chSetAxisAutoBits(ChtInstance *chart, ChtAxisRecord *axis, uint8_t bits, bool on);
constexpr uint8_t CHT_AUTO_CROSS_POINT = 0x20;
// Where the other axis crosses this one.
void chSetAxisCrossPoint(ChtInstance *chart, ChtAxisRecord *axis, double value);
// The tick-label placement byte (0-4, 5 for Down).
void chSetAxisLabelPlacement(ChtInstance *chart, ChtAxisRecord *axis, uint8_t placement);

// The manual gridlines of an axis: up to 20 values, their count and flags
// (bit 0 values manual, bit 1 labels shown), and the current gridline
// (1-based, not saved). The drawing reads the first 19 of them.
constexpr int CHT_GRIDLINE_VALUES = 20;
constexpr uint8_t CHT_GRIDLINES_MANUAL = 0x01;
constexpr uint8_t CHT_GRIDLINES_LABELS = 0x02;
struct ChtGridlineSet {
    uint32_t flags;
    uint32_t count;
    double values[CHT_GRIDLINE_VALUES];
};
ChtGridlineSet chAxisGridlines(ChtInstance *chart, const ChtAxisRecord *axis);
void chSetAxisGridlines(ChtInstance *chart, ChtAxisRecord *axis, const ChtGridlineSet &set);

// After a load: the axis settings that the reader leaves in the kept axis
// body (the cross point's automatic bit, tick-label placement, gridlines,
// hidden tick marks) taken into the axis record.
void chAxisSettingsLoaded(ChtInstance *chart, uint32_t axis);
