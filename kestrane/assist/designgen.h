// Design generation of new views: the default form of a view of kind 0x10
// laid out from the default design template, and the field layout that
// places one field box per field in the body.
#pragma once

#include <cstdint>

#include "platform/base/types.h"

struct ViewData;
class AFieldIDArray;
typedef uint32_t FieldID;

// The layout specification of a caller that names the fields (null: the
// defaults, every field of the join).
struct ViewLayoutSpec {
    uint16_t viewFlags = 0;
    uint16_t layoutWord = 0;
    uint16_t tableNumber = 0;
    int16_t result = 0;
    uint16_t columns = 0;
    int32_t fieldCount = 0;
    const FieldID *fields = nullptr;
};

// Lays out the current view (just made) by its kind flags: forms (0x10)
// from the default template of resource 26500/862. Worksheet and chart
// views come with their own views: they answer 0. Other kinds take the
// spec's words. The generation's result.
int32_t GenerateViewDesign(uint16_t flags, int32_t value, const ViewLayoutSpec *spec, const char *title);

// Places field boxes for fields in the body of view (locked, current):
// downwards in columns (arrangeDown 1) or across in rows. targetRect:
// where to lay out (null: the whole body). Stops at the first field that
// does not fit, or when the page refuses an object, and then reports 33619
// with the number placed. 1.
int32_t LayoutBodyFields(ViewData *view, const AFieldIDArray &fields, int32_t arrangeDown, int32_t columnHeadings,
                         int32_t select, const RECT *targetRect, int32_t fieldStyle, int32_t labelStyle);

// Fills the form view's design-generation slot (the program's assembly).
void InstallDesignGeneration();

// Layout constants (document units).
constexpr int32_t kFirstFieldOffset = 3200;
constexpr int32_t kFieldGap = 960;
constexpr int32_t kColumnGap = 6400;
constexpr int32_t kWidestFieldBox = 30;
