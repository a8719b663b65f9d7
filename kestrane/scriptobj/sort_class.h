// The Sort script class (class 46): a list of fields, each ascending or
// descending, that a script collects by name and has the current document's
// found set sorted by (DocWindow.FindSort), or reads back from the order
// the found set has (DocWindow.CurrentSort).
//
// A Sort lives by the scripts' references (script_values.h): registered
// when made, freed with the last reference. Its fields are of the join that
// was current when it was made; it sorts only that document.
#pragma once

#include <cstdint>
#include <vector>

#include "kestrane/scriptobj/script_values.h"
#include "zvsqry01/join.h"

constexpr uint16_t kScriptClassSort = 46;

// The script library's sort orders.
constexpr int32_t kSortAscendingConstant = 0x3F0000A2;
constexpr int32_t kSortDescendingConstant = 0x3F0000A3;

struct KeyExpression;

class ASortScriptObject : public AScriptValue {
  public:
    explicit ASortScriptObject(AJoin *join) : join_(join) {}

    int16_t HandleEngineMessage(void *engine, uint16_t message, ZsValue *cell, void *record) override;
    uint16_t GetClassNumber() override { return kScriptClassSort; }

    // Adds a field of the join with its order (true ascending).
    void AddField(FieldID field, bool ascending);
    // Adds the field named (a table name, a period and the field name, or
    // the field name, looked up in the join and then in the current view's
    // main table) with the order constant (descending only for
    // kSortDescendingConstant). An empty name adds nothing; an unknown one
    // raises 11016.
    void AddNamed(const std::string &name, int32_t order);
    // Sorts the current found set (the current find again, in this order)
    // and has the main frame refresh; nothing without fields or when the
    // current document is not the Sort's. true when sorted.
    bool Execute();

    const std::vector<FieldID> &Fields() const { return fields_; }
    const std::vector<int32_t> &Orders() const { return orders_; }

  private:
    void CallMethod(ZsCallRecord *call);

    AJoin *join_;
    std::vector<FieldID> fields_;
    std::vector<int32_t> orders_; // 1 ascending, 0 descending
};

// NEW Sort (Field, Order; both optional) on the current document; null
// without one. The caller stores the reference.
ASortScriptObject *NewSortFromScript(const ZsCallRecord *call);
// A new Sort holding the order of the current document's found set (its
// sort key's fields, in key order); null without a document.
ASortScriptObject *CurrentSortObject();
// The Sort a value cell holds (through a by-reference cell), or null.
ASortScriptObject *SortInCell(const ZsValue *cell);
// The member rows of class 46 (descriptors by class number - 1).
void FillSortClassMembers(ZsClassDescriptor *descriptors);
