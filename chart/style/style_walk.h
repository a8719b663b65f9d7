// The walk over every place a chart keeps a style id (instance, series,
// text objects, 3D view, axes, per-item overrides), used to copy a chart's
// styles into another pool or to mark the styles it uses; the engine's
// scratch style and the text sizes the fitting starts from.
#pragma once

#include <cstdint>

#include "chart/core/containers.h"

struct ChtInstance;
struct WSMStylePool;

constexpr int32_t CHT_STYLE_OP_COPY = 2;
constexpr int32_t CHT_STYLE_OP_COPY_INTERN = 3;
constexpr int32_t CHT_STYLE_OP_MARK = 4;
constexpr uint16_t CHT_SCRATCH_STYLE = 4096;

// Calls visit on every style place of the chart in the walk's order (text
// object and 3D view places only with mark); stops at the first nonzero
// answer and gives it back.
typedef int32_t (*ChtStyleVisitFn)(uint16_t *place, void *context);
int32_t chForEachStylePlace(ChtInstance *chart, bool mark, ChtStyleVisitFn visit, void *context);

// Operation 2 or 3 copies into the pool of b (from the pool of a), 4
// marks the style in use; others do nothing. 0.
int32_t chApplyStyleOp(uint16_t *place, int32_t operation, WSMStylePool *from, WSMStylePool *to);
int32_t chApplyStyleOpToArray(ChtArray *array, int32_t operation, WSMStylePool *from, WSMStylePool *to);
// The operation on every place of the current chart; 0 or the first error.
// Nothing is visited while the chart has no default styles.
int32_t chWalkStyles(int32_t operation, WSMStylePool *from, WSMStylePool *to);
int32_t chMarkStylesUsed(int32_t operation);
int32_t chResetStyleCache();
