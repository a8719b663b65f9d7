// The form assistant's controller (AFormAssistant) and the body part
// (ABodyPartAssistant), which hands its fields to the field layout.
#pragma once

#include <cstdint>
#include <memory>

#include "kestrane/assist/assistant.h"
#include "kestrane/dbcore/join_arrays.h"

struct ViewData;

class AFormAssistant : public AAssistant {
  public:
    explicit AFormAssistant(AJoin *join);
    AFormAssistant(const AFormAssistant &other) = default;

    std::unique_ptr<AAssistant> Clone() const override;
    int32_t GetOption1() const override { return layoutChoice; }
    int32_t SetOption1(int32_t value) override {
        layoutChoice = value;
        return 1;
    }
    int32_t GetOption2() const override { return secondLayout; }
    int32_t SetOption2(int32_t value) override {
        secondLayout = value;
        return 1;
    }
    int32_t GetOptionWord() const override { return panelTable; }
    int32_t SetOptionWord(int32_t value) override {
        panelTable = value;
        return 1;
    }
    // Makes a new form view of the join, current in the active document
    // window, and lays it out (GenerateParts); its handle, or null.
    int32_t CreateView() override;
    // Lets every part generate into view (locked, the current view) with
    // the units of its body over the grid rectangle; then the areas are
    // rebuilt and the join's design counter moves on.
    void GenerateParts(ViewData *view);

    int32_t layoutChoice = 1; // 1: fill downwards
    int32_t secondLayout = 0; // 1: a columnar layout with headings
    int32_t panelTable = -1;
};

class ABodyPartAssistant : public APartAssistant {
  public:
    // fields: the field list (null: none).
    ABodyPartAssistant(int32_t kind, AAssistant *owner, const RECT *gridRect, int32_t value1, int32_t value2,
                       const AFieldIDArray *fields);
    std::unique_ptr<APartAssistant> Clone() const override;
    int32_t Generate(int32_t xUnit, int32_t yUnit) override;
    int32_t GetFieldIDs(int32_t count, uint32_t *out) const override;

    AFieldIDArray fieldIds;
    AFieldDataArray fieldData;
    uint16_t mainTable = 0xFFFF;
};
