// Pies drawn as elements of the element walk: per pie its shadows, its
// slices back to front (flat, or in 3D with radial faces, rim, depth edges),
// doughnut holes, slice labels with leader lines, and the pie titles. The
// same code paints, hit-tests and refreshes bounds.
#pragma once

#include <cstdint>

#include "chart/core/element_kinds.h"
#include "chart/core/instance.h"
#include "chart/layout/pie_set.h"

// Parts mask.
constexpr uint8_t CHT_PIE_PART_SLICES = 1;
constexpr uint8_t CHT_PIE_PART_TEXT = 4;
constexpr uint8_t CHT_PIE_PART_VALUE = 8;
constexpr uint8_t CHT_PIE_PART_PERCENT = 16;
constexpr uint8_t CHT_PIE_PART_TITLES = 32;
constexpr uint8_t CHT_PIE_PART_SUBTITLES = 64;
constexpr uint8_t CHT_PIE_PART_ALL = 255;

// Face flags of one slice drawing.
constexpr uint32_t CHT_FACE_NO_START = 0x1;
constexpr uint32_t CHT_FACE_OPEN_START = 0x2;
constexpr uint32_t CHT_FACE_NO_START_EDGE = 0x4;
constexpr uint32_t CHT_FACE_NO_END = 0x10;
constexpr uint32_t CHT_FACE_OPEN_END = 0x20;
constexpr uint32_t CHT_FACE_NO_END_EDGE = 0x40;
constexpr uint32_t CHT_FACE_NOT_SINGLE = 0x100;

// Draws the pies of the chart (pie: a series or -1 for all; slice: a slice
// index or -1 for all); 0, 333, 777 or a step's error.
int32_t chDrawPies(ChtInstance *chart, uint8_t parts, int32_t pie, int32_t slice);
// Installs chDrawPies and the legend rule as the walk's pie drawers.
void chInstallPieDrawers(void);

// The rectangles each laid-out pie (a part of the chart) keeps: its cell's
// size at the origin, its box (the pie with the slices pulled out, and a 3D
// pie's depth), its title's and its subtitle's boxes.
constexpr int32_t CHT_PART_RECT_SIZE = 1;
constexpr int32_t CHT_PART_RECT_INNER = 2;
constexpr int32_t CHT_PART_RECT_TITLE = 3;
constexpr int32_t CHT_PART_RECT_SUBTITLE = 4;
// One of them for the pie of a series (part): with flag set in twips from
// the pie's cell, else on the device as the pie's elements are drawn. 1 when
// given; 0 (out untouched) without laid-out pies, for a pie not laid out or
// hidden, or a kind outside 1-4.
int32_t chGetPartRect(ChtInstance *chart, int32_t part, int32_t flag, int32_t kind, ChtRect32 *out);

// What the slice drawing does, for tests, in drawing order: each portion of
// a slice with its start, sweep and face flags; each radial face (its
// angle in start); each doughnut inner rim.
constexpr uint8_t CHT_PIE_EVENT_PORTION = 0;
constexpr uint8_t CHT_PIE_EVENT_FACE = 1;
constexpr uint8_t CHT_PIE_EVENT_INNER_RIM = 2;
struct ChtSlicePortion {
    uint8_t event;
    int16_t series;
    int16_t slice;
    int32_t start, sweep;
    uint32_t flags;
};
typedef void (*ChtSlicePortionHook)(const ChtSlicePortion &portion);
void chSetSlicePortionHook(ChtSlicePortionHook hook);
