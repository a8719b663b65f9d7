// A version 1 script extension for the tests: the class Counter (property
// Value, method Add(n) answering the new value, a New row) and the constant
// COUNTER_START = 40, registered through the instance's named services when
// the extension is initialised.
#include <cstdint>

#include "zscript/interpreter.h"

namespace {

constexpr uint32_t kMethodAdd = ZS_METHOD_FLAG | 0x101;
constexpr uint32_t kMethodNew = ZS_METHOD_FLAG | 0x100;
constexpr int32_t kPropertyValue = 1;
constexpr uint32_t kCounterType = 0x18209; // class 1
constexpr int32_t kStart = 40;

const ZsClassId kCounterId = {0x1AAF5D00, 0x41E9, 0x11CE, {0xAE, 0xA9, 0, 0x80, 0x5F, 0x68, 0x4C, 0x33}};
const ZsClassId *const kClassIds[2] = {nullptr, &kCounterId};

const uint32_t kAddSignature[] = {ZS_DT_LONG, kCounterType, ZS_DT_LONG | ZS_DT_BYVAL};
const uint32_t kNewSignature[] = {kCounterType, kCounterType};
const char *const kAddNames[] = {"N"};
const ZsxPropertyDesc kProperties[] = {{"Value", kPropertyValue, ZS_DT_LONG, 0, 0}};
const ZsxMethodDesc kMethods[] = {
    {"New", kMethodNew, kNewSignature, nullptr, 1, 0x10, 0, 0},
    {"Add", kMethodAdd, kAddSignature, kAddNames, 2, 0, 0, 0},
};
const ZsxClassDesc kCounter = {0, "Counter", 1, 0, 0, 0, 1, kProperties, 2, kMethods, 0, nullptr, 0, 0, nullptr, 0};

struct Counter {
    int32_t refs = 0;
    int32_t value = 0;
};

int32_t Initialise(ZsInstance *in) {
    const ZsxApi *api = in->api;
    if (!api->ExecLanguage(in))
        return 1;
    int32_t r =
        api->ClassRegister_30(in, 1, "C:\\Kestrane\\ZSXTEST1.ZSX", "CounterControlProc", 2, kClassIds, &kCounter, 0, 0);
    if (r != ZSX_OK && r != ZSX_ALREADY)
        return 1;
    r = api->ConstRegister(in, 0, "COUNTER_START", 1, 1, &kStart, kClassIds, 0);
    return r == ZSX_OK || r == ZSX_ALREADY ? 0 : 1;
}

int32_t MsgProc(uint32_t message, intptr_t p1, intptr_t) {
    switch (message) {
    case ZSX_MSG_QUERY:
        return p1 == 8 ? 1 : 0;
    case ZSX_MSG_VERSION:
        reinterpret_cast<ZsxEntryRecord *>(p1)->version = ZSX_VERSION_1;
        return 0;
    case ZSX_MSG_INITIALISE:
        return Initialise(reinterpret_cast<ZsInstance *>(p1));
    case ZSX_MSG_TERMINATE:
        return 0;
    case 4:
    case 5:
        return 1;
    default:
        return -1;
    }
}

ZsValue LongCell(int32_t v) {
    ZsValue c{};
    c.type = ZS_TYPE_LONG;
    c.value.long_value = v;
    return c;
}

} // namespace

KST_API ZsxEntryRecord *ZsxEntryPoint(ZsxEntryRecord *record) {
    record->version = ZSX_VERSION_1;
    record->proc = &MsgProc;
    return record;
}

KST_API int16_t CounterControlProc(void *, uint16_t message, ZsValue *cell, void *record) {
    auto *counter = static_cast<Counter *>(cell ? cell->value.object : nullptr);
    switch (message) {
    case ZS_MSG_CREATE:
        counter = new Counter;
        counter->value = kStart;
        cell->type = ZS_TYPE_OBJECT;
        cell->value.object = counter;
        cell->class_id = &kCounterId;
        return 0;
    case ZS_MSG_ADD_REF:
        ++counter->refs;
        return 0;
    case ZS_MSG_DROP_REF:
        if (--counter->refs == 0)
            delete counter;
        return 0;
    case ZS_MSG_PROP_GET: {
        auto *rec = static_cast<ZsPropertyRecord *>(record);
        if (rec->member_id == kPropertyValue)
            *rec->value = LongCell(counter->value);
        return 0;
    }
    case ZS_MSG_PROP_SET: {
        auto *rec = static_cast<ZsPropertyRecord *>(record);
        if (rec->member_id == kPropertyValue && rec->value->type == ZS_TYPE_LONG)
            counter->value = rec->value->value.long_value;
        return 0;
    }
    case ZS_MSG_METHOD: {
        auto *rec = static_cast<ZsCallRecord *>(record);
        if (rec->method == kMethodAdd && rec->count == 1 && rec->cells[1].type == ZS_TYPE_LONG) {
            counter->value += rec->cells[1].value.long_value;
            rec->cells[0] = LongCell(counter->value);
        }
        return 0;
    }
    default:
        return 0;
    }
}
