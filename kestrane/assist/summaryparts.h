// The summary and calculated-value parts: totals of a report. The summary
// part makes one summary band (a summarised value under the body's box of
// the same field, and the break field); the calculated-value part puts one
// calculated summary box per chosen field into every summary band and
// every band below the body's top (the lower sides of the groups), so
// that each group and the whole report get their totals. Without a body
// their labels go into the top strips.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "kestrane/assist/assistant.h"
#include "kestrane/dbcore/join_arrays.h"
#include "kestrane/objects/object.h"

// Summary codes: 8700 the field's own value, 8700 + n summary function n.
constexpr int32_t kSummaryOwnValue = 8700;
// Code c's summary command (c - 4276), label text (c + 1399) and total
// text (c + 16); the calculated part's command (d + 4425), label (d +
// 10100) and single-field text (d + 8717).
constexpr int32_t kSummaryCommandOffset = 4276, kSummaryLabelOffset = 1399, kSummaryTotalOffset = 16;
constexpr int32_t kCalcCommandBase = 4425, kCalcLabelBase = 10100, kCalcSingleBase = 8717;

// The label of a summary of field by code (the bare display name for the
// field's own value).
std::string SummaryLabel(int32_t code, FieldID field);
// The label of the calculated part's function d over field (index 0: the
// bare display name).
std::string CalcLabel(int32_t d, FieldID field);

// The last object of the view (walking back from the last) whose field is
// field; 0 when none.
uint16_t FindFieldObject(FieldID field);
// Walks the view's objects from the front-most back for the one showing
// tag (a field), its number (0 when none), and moves *bottom (an x) to
// where the calculated box of the field goes: the found object's left
// (never left of where *bottom was), else past every object (their lefts,
// and 960 past the right of every field, check, picture and radio box,
// one grid step further when that lands on the grid).
uint16_t FindPartObject(FieldID tag, int32_t *bottom);
// Moves box (a field box in its area) so that its right edge (a right-
// aligned text) or left edge meets the body box's.
void AlignWithBodyBox(uint16_t box, uint16_t bodyBox);

class ASummaryPartAssistant : public APartAssistant {
  public:
    ASummaryPartAssistant(int32_t kind, AAssistant *owner, const RECT *gridRect, FieldID breakField, FieldID summarised,
                          int32_t code, int32_t oppositeStyle, int32_t totalStyle, int32_t separate, int32_t value1,
                          int32_t value2);
    std::unique_ptr<APartAssistant> Clone() const override;
    int32_t Generate(int32_t xUnit, int32_t yUnit) override;
    int32_t GetFieldIDs(int32_t count, uint32_t *out) const override;

    FieldID breakField;
    FieldID summarised;
    int32_t code;
    int32_t oppositeStyle;
    int32_t totalStyle;
    int32_t separate;
};

class ACalcPartAssistant : public APartAssistant {
  public:
    // fields: the chosen fields with their function index d each.
    ACalcPartAssistant(int32_t kind, AAssistant *owner, const RECT *gridRect, const AFieldDataArray &fields,
                       int32_t panelStyle, int32_t value2, int32_t value3);
    std::unique_ptr<APartAssistant> Clone() const override;
    int32_t Generate(int32_t xUnit, int32_t yUnit) override;
    int32_t GetFieldIDs(int32_t count, uint32_t *out) const override;
    void GetFieldData(int32_t count, uint32_t *out) const override;
    // Places the calculated field's box in every band that takes it: the
    // summary bands and, with a body, the bands below the body's top
    // (without one, those above it); x moves right past each band's
    // objects. The rightmost extent made.
    virtual int32_t PlaceCalcBox(FieldID calc, int32_t x, uint16_t bodyBox, bool hasBody);

    AFieldDataArray fields;
    int32_t panelStyle;
};

// True when no field is set (0, -1 and 0xAAAAAAAA all mean none).
bool NoField(FieldID field);
