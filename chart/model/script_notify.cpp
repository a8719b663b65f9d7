// The host told of script-visible changes (code 65024): the object that
// owns a member found by widening the designator, the notices of properties
// set and methods called, held back while suspended.
#include <algorithm>
#include <cstring>

#include "chart/draw/element_list.h"
#include "chart/core/engine.h"
#include "chart/layout/series_records.h"
#include "chart/model/designator.h"
#include "chart/model/object_tree.h"
#include "chart/model/script.h"
#include "chart/model/script_classes.h"

namespace {

uint32_t WithIndex(uint32_t d, uint32_t index) {
    return chMakeDesignator(chDesignatorType(d), index, chDesignatorItem(d), chDesignatorFacet(d));
}
uint32_t WithItem(uint32_t d, uint32_t item) {
    return chMakeDesignator(chDesignatorType(d), chDesignatorIndex(d), item, chDesignatorFacet(d));
}

// The object itself when its class has the group, else one of its children
// (by property) whose class has it; 255 when neither.
uint32_t OwnerAt(uint32_t d, uint32_t key) {
    const int32_t node = chObjectNodeOf(d);
    if (node < 0)
        return CHT_DESIGNATOR_NONE;
    if (chClassHasGroup(chObjectNodeAt(node)->class_number, key))
        return d;
    for (int32_t i = 0; i < chObjectNodeCount(); ++i) {
        const ChtObjectNode *child = chObjectNodeAt(i);
        if (child->parent != node || !chClassHasGroup(child->class_number, key))
            continue;
        const uint32_t cd = chChildDesignator(i, d, 0);
        if (cd != CHT_DESIGNATOR_NONE)
            return cd;
    }
    return CHT_DESIGNATOR_NONE;
}

// The owner near one designator: itself, then with the index widened, the
// item widened, both, and index 0 with no item.
uint32_t OwnerNear(uint32_t d, uint32_t key) {
    const uint32_t tries[] = {d, WithIndex(d, CHT_INDEX_NONE), WithItem(d, CHT_ITEM_NONE),
                              WithItem(WithIndex(d, CHT_INDEX_NONE), CHT_ITEM_NONE),
                              WithItem(WithIndex(d, 0), CHT_ITEM_NONE)};
    for (uint32_t t : tries) {
        const uint32_t owner = OwnerAt(t, key);
        if (owner != CHT_DESIGNATOR_NONE)
            return owner;
    }
    return CHT_DESIGNATOR_NONE;
}

// One widening step: no item, then no index, then the chart, then none.
uint32_t Widen(uint32_t d) {
    if (chDesignatorItem(d) != CHT_ITEM_NONE)
        return WithItem(d, CHT_ITEM_NONE);
    if (chDesignatorIndex(d) != CHT_INDEX_NONE)
        return WithIndex(d, CHT_INDEX_NONE);
    if (d != CHT_DESIGNATOR_CHART && d != 0)
        return CHT_DESIGNATOR_CHART;
    return CHT_DESIGNATOR_NONE;
}

void Send(ChtInstance *chart, uint32_t kind, uint32_t owner, uint16_t member, ChtScriptValue *values, int32_t cls) {
    const ChtClassInfo *info = chClassAt(cls);
    ChtScriptNotice notice = {};
    notice.kind = kind;
    notice.designator = owner;
    notice.member = member;
    notice.values = values;
    notice.owner = owner;
    notice.owner_class = chClassIdentifier(cls);
    notice.class_name = info->name;
    notice.class_name_length = uint32_t(std::strlen(info->name) + 1);
    chCallHost(chart, CHT_HOST_SCRIPT_NOTICE, 0, reinterpret_cast<intptr_t>(&notice));
}

// The notice of a property of an object with its value (a number, or the
// address of a double or a text, as the dispatchers take it).
void NoticeOfProperty(ChtInstance *chart, uint32_t designator, uint16_t id, intptr_t value) {
    if (chNotificationsSuspended() > 0 || chDesignatorType(designator) == CHT_DESIGNATOR_NONE)
        return;
    const uint32_t owner = chMemberOwner(designator, uint32_t(id) >> 8);
    if (owner == CHT_DESIGNATOR_NONE)
        return;
    const int32_t cls = chClassOfDesignator(owner);
    const ChtPropertyInfo *info = chClassProperty(cls, id);
    if (!info || (info->flags & CHT_PROP_NOT_RECORDED))
        return;
    ChtScriptArea area;
    ChtScriptValue record = {};
    if (chValueToRecord(chart, info->type & CHT_TYPE_CODE_MASK, value, &record, &area) != CHT_SCRIPT_OK)
        return;
    Send(chart, CHT_NOTICE_PROPERTY, owner, id, &record, cls);
}

void NoticeOfMethodCall(ChtInstance *chart, uint32_t designator, uint16_t id, const intptr_t *arguments) {
    if (!chart->notify_properties || chNotificationsSuspended() > 0 ||
        chDesignatorType(designator) == CHT_DESIGNATOR_NONE)
        return;
    const uint32_t owner = chMemberOwner(designator, uint32_t(id) >> 8);
    if (owner == CHT_DESIGNATOR_NONE)
        return;
    const int32_t cls = chClassOfDesignator(owner);
    const ChtMethodInfo *method = chClassMethod(cls, id);
    if (!method || (method->flags & CHT_METHOD_NOT_RECORDED))
        return;
    ChtScriptArea areas[2];
    ChtScriptValue records[2] = {};
    const int32_t given = std::min<int32_t>(method->argument_count - 1, 2);
    for (int32_t i = 0; i < given; ++i)
        if (chValueToRecord(chart, method->types[2 + i], arguments ? arguments[i] : 0, &records[i], &areas[i]) !=
            CHT_SCRIPT_OK)
            return;
    Send(chart, CHT_NOTICE_METHOD, owner, id, given ? records : nullptr, cls);
}

} // namespace

uint32_t chMemberOwner(uint32_t designator, uint32_t key) {
    uint32_t d = designator == 0 ? CHT_DESIGNATOR_CHART : designator;
    while (d != CHT_DESIGNATOR_NONE) {
        const uint32_t owner = OwnerNear(d, key);
        if (owner != CHT_DESIGNATOR_NONE)
            return owner;
        d = Widen(d);
    }
    return CHT_DESIGNATOR_NONE;
}

void chNotifyPropertySet(ChtInstance *chart, uint32_t designator, const ChtPropRequest *request) {
    if (chart && request)
        NoticeOfProperty(chart, designator, request->id, request->value);
}

void chNotifyMethodCalled(ChtInstance *chart, uint32_t designator, uint16_t method, const intptr_t *arguments) {
    if (chart)
        NoticeOfMethodCall(chart, designator, method, arguments);
}
