// Value cells of the member dispatch (script_cells.h).
#include "kestrane/macro/scripthost/interpreter_host.h"
#include "kestrane/macro/scripthost/object_registry.h"
#include "kestrane/scriptobj/script_cells.h"

namespace {

constexpr uint16_t kCellTypeMask = 0x00FF;

const ZsValue *Target(const ZsValue *cell) {
    // A by-reference cell carries its target; one level is all there is.
    if (cell && (cell->type & ZS_TYPE_BYREF))
        return cell->value.target;
    return cell;
}

} // namespace

const ZsValue *ScriptArgument(const ZsCallRecord *call, int n) {
    if (!call || !call->cells || n < 1 || n > call->count)
        return nullptr;
    return Target(&call->cells[n]);
}

bool ScriptArgumentGiven(const ZsCallRecord *call, int n) {
    const ZsValue *cell = ScriptArgument(call, n);
    return cell && (cell->type & kCellTypeMask) != ZS_TYPE_OMITTED;
}

ZsValue *ScriptResultCell(const ZsCallRecord *call) { return call ? call->cells : nullptr; }

int32_t ScriptCellNumber(const ZsValue *cell) {
    cell = Target(cell);
    if (!cell)
        return 0;
    switch (cell->type & ~ZS_TYPE_BYREF) {
    case ZS_TYPE_INTEGER:
    case ZS_TYPE_BOOLEAN:
        return cell->value.integer;
    case ZS_TYPE_LONG:
    case ZS_TYPE_CONSTANT:
    case ZS_TYPE_ERROR:
        return cell->value.long_value;
    case ZS_TYPE_SINGLE:
        return static_cast<int32_t>(cell->value.single);
    case ZS_TYPE_DOUBLE:
        return static_cast<int32_t>(cell->value.number);
    default:
        return 0;
    }
}

double ScriptCellReal(const ZsValue *cell) {
    const ZsValue *target = Target(cell);
    if (!target)
        return 0;
    switch (target->type & ~ZS_TYPE_BYREF) {
    case ZS_TYPE_SINGLE:
        return target->value.single;
    case ZS_TYPE_DOUBLE:
        return target->value.number;
    default:
        return ScriptCellNumber(target);
    }
}

std::string ScriptCellText(const ZsValue *cell) {
    cell = Target(cell);
    if (!cell || (cell->type & ~ZS_TYPE_BYREF) != ZS_TYPE_STRING || !cell->value.text)
        return "";
    return ZsStringText(cell->value.text);
}

void SetScriptInteger(ZsValue *cell, int16_t value) {
    if (!cell)
        return;
    ZsValueClear(cell);
    cell->type = ZS_TYPE_INTEGER;
    cell->value.integer = value;
}

void SetScriptLong(ZsValue *cell, int32_t value) {
    if (!cell)
        return;
    ZsValueClear(cell);
    cell->type = ZS_TYPE_LONG;
    cell->value.long_value = value;
}

void SetScriptSingle(ZsValue *cell, float value) {
    if (!cell)
        return;
    ZsValueClear(cell);
    cell->type = ZS_TYPE_SINGLE;
    cell->value.single = value;
}

void SetScriptText(ZsValue *cell, const char *text) {
    if (!cell)
        return;
    ZsValueClear(cell);
    // The interpreter makes the text; without one the engine's own call does.
    ZsString *made = MakeScriptText(text ? text : "");
    cell->value.text = made ? made : ZsStringCreate(text ? text : "", -1);
    cell->type = ZS_TYPE_STRING;
}

void SetScriptObject(ZsValue *cell, ScriptObjectNode *object) {
    if (!cell)
        return;
    ZsValueClear(cell);
    SetObjectResult(object, cell);
}

void SetScriptConstant(ZsValue *cell, int32_t value) {
    if (!cell)
        return;
    ZsValueClear(cell);
    cell->type = ZS_TYPE_CONSTANT;
    cell->value.long_value = value;
}

void SetScriptTextArray(ZsValue *cell, const std::vector<std::string> &texts) {
    if (!cell || texts.empty())
        return;
    const int32_t lower = 0, upper = int32_t(texts.size()) - 1;
    ZsArray *array = ZsArrayCreate(ZS_TYPE_STRING, 1, &lower, &upper);
    if (!array)
        return;
    for (int32_t i = 0; i <= upper; ++i) {
        ZsValue element{};
        SetScriptText(&element, texts[size_t(i)].c_str());
        ZsArraySet(array, &i, &element);
        ZsValueClear(&element);
    }
    ZsValueClear(cell);
    cell->type = ZS_TYPE_ARRAY | ZS_TYPE_STRING;
    cell->value.array = array;
}
