// The host told of script-visible changes (code 65024): the object that
// owns a member found by widening the designator, the notices of properties
// set and methods called, held back while suspended; and the engine's own
// methods.
#include <algorithm>
#include <cstring>

#include "chart/draw/element_list.h"
#include "chart/core/engine.h"
#include "chart/host/paint.h"
#include "chart/host/picture_paste.h"
#include "chart/layout/series_records.h"
#include "chart/model/designator.h"
#include "chart/model/object_tree.h"
#include "chart/model/script.h"
#include "chart/model/script_classes.h"
#include "chart/props/object_text_props.h"
#include "chart/props/prop_dispatch.h"
#include "chart/store/chart_stream.h"

namespace {

// The engine's suspension count (one chart operation at a time).
int32_t g_suspended = 0;

// Methods.
constexpr uint16_t kSelect = 0x4600;
constexpr uint16_t kUpdateLinks = 0xA000;
constexpr uint16_t kRevertLayout = 0xAA00;
constexpr uint16_t kSaveChartStyle = 0xAF00;
constexpr uint16_t kApplyChartStyle = 0xAF01;
constexpr uint16_t kPastePicture = 0xC400;
constexpr uint16_t kDeletePicture = 0xC401;
// Method statuses.
constexpr int32_t kDone = 0, kNotNow = 1, kRefused = 2;
constexpr uint8_t kBoxManual = 0x30; // placed and sized by hand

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
    if (g_suspended > 0 || chDesignatorType(designator) == CHT_DESIGNATOR_NONE)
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

void NoticeOfMethod(ChtInstance *chart, uint32_t designator, uint16_t id, const intptr_t *arguments) {
    if (!chart->notify_properties || g_suspended > 0 || chDesignatorType(designator) == CHT_DESIGNATOR_NONE)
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

const char *FileName(const intptr_t *arguments) {
    const char *name = arguments ? reinterpret_cast<const char *>(arguments[0]) : nullptr;
    return name && name[0] ? name : nullptr;
}

struct Pending {
    bool layout = false;
    bool changed = false;
};

int32_t RevertLayout(ChtInstance *chart, uint32_t d, Pending *pending) {
    const uint32_t type = chDesignatorType(d);
    if (type == ChtObjTitle || type == ChtObjLegend || type == ChtObjPlot || type == ChtObjNote) {
        if (uint8_t *flags = chObjectFlags(chart, d))
            *flags = uint8_t(*flags & ~kBoxManual);
    } else if (type < ChtObjTableSeries || type > ChtObjGridTotals) {
        return kRefused;
    }
    // The data table and number grid keep no hand-placed bits of their own:
    // the new layout is all there is to do for them.
    pending->layout = pending->changed = true;
    return kDone;
}

int32_t SaveStyle(ChtInstance *chart, const intptr_t *arguments) {
    const char *name = FileName(arguments);
    if (!name)
        return kRefused;
    return chSaveToFile(chart, name, 1) == CHT_STREAM_OK ? kDone : kRefused;
}

int32_t ApplyStyle(ChtInstance *chart, const intptr_t *arguments, int32_t undo, Pending *pending) {
    const char *name = FileName(arguments);
    if (!name || strnlen(name, CHT_STYLE_PATH_BYTES) == CHT_STYLE_PATH_BYTES)
        return kRefused;
    // Undo keeps the chart as it was in a file of its own.
    if (undo && chUndoSnapshotFile(chart) != CHT_UNDO_OK)
        return kRefused;
    std::memcpy(chart->style_settings.file_path, name, std::strlen(name) + 1);
    // The load binds the new style pool to the drawing context; what it
    // changes is not told property by property.
    chSuspendNotifications(1);
    const int32_t loaded = chLoadFromFile(chart, chart->style_settings.file_path, 1);
    chSuspendNotifications(0);
    if (loaded != CHT_STREAM_OK)
        return kRefused;
    chClearElementList(chart);
    pending->layout = pending->changed = true;
    return kDone;
}

// Pasting and deleting pictures: for a series drawn as bars and the plot.
// A paste without a clipboard bitmap is done (the chart has shown why) and
// changes nothing; one that ran out of memory is not possible now.
int32_t Picture(ChtInstance *chart, uint32_t d, bool paste, Pending *pending) {
    ChtSeriesRecord *series = nullptr;
    if (!chPictureTarget(chart, d, &series))
        return kRefused;
    const uint32_t before = chPictureNumberOf(chart, series);
    const int32_t result = paste ? chPastePicture(chart, series) : chDeletePicture(chart, series);
    if (before != 0 || chPictureNumberOf(chart, series) != 0)
        pending->layout = pending->changed = true;
    return result == 0 ? kDone : kNotNow;
}

} // namespace

int32_t chSuspendNotifications(int32_t flag) {
    if (flag) {
        ++g_suspended;
        return 0;
    }
    if (g_suspended > 0)
        --g_suspended;
    return g_suspended;
}

int32_t chNotificationsSuspended(void) { return g_suspended; }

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

// A change made without a request (a chart style's properties): the notice
// carries the value read back.
void chNotifyPropertyChange(ChtInstance *chart, uint32_t designator, uint16_t id) {
    if (!chart || g_suspended > 0)
        return;
    const uint32_t type = chPropValueType(id);
    ChtScriptArea area;
    ChtPropRequest list[2] = {};
    list[0].id = id;
    if (type == CHT_TYPE_TEXT || type == CHT_TYPE_DOUBLE) {
        list[0].value = reinterpret_cast<intptr_t>(area.bytes);
        list[0].size = uint16_t(sizeof area.bytes);
    }
    chGetProperties(designator, list);
    if (list[0].state == CHT_PROP_DONE)
        NoticeOfProperty(chart, designator, id, list[0].value);
}

int32_t chInvokeObjectMethod(ChtInstance *chart, uint32_t designator, uint16_t method, const intptr_t *arguments,
                             int32_t undo) {
    if (!chart)
        return kRefused;
    const uint32_t d =
        designator == 0 || designator == CHT_DESIGNATOR_SELECTION ? chSelectionDesignator(chart) : designator;
    const int32_t record = undo && chart->undo_setting ? 1 : 0;
    Pending pending;
    int32_t status = kRefused;
    switch (method) {
    case kSelect:
        // Selecting refreshes the host's view of the selection itself.
        status = chIsCurrentSelection(d) ? kDone : chSelectObject(chart, d, record);
        break;
    case kUpdateLinks:
        // The data-link manager keeps the link list; a chart without one has
        // nothing to update.
        status = kNotNow;
        break;
    case kRevertLayout:
        status = RevertLayout(chart, d, &pending);
        break;
    case kSaveChartStyle:
        status = SaveStyle(chart, arguments);
        break;
    case kApplyChartStyle:
        status = ApplyStyle(chart, arguments, record, &pending);
        break;
    case kPastePicture:
    case kDeletePicture:
        status = Picture(chart, d, method == kPastePicture, &pending);
        break;
    default:
        break;
    }
    if (pending.layout)
        chInvalidateAndRelayout(chart, 0);
    if (pending.changed) {
        chCallHost(chart, CHT_HOST_CHANGED, 0, 0);
        chart->change_counter = uint16_t(chart->change_counter + 1);
    }
    if (status == kDone)
        NoticeOfMethod(chart, d, method, arguments);
    return status & 0xFFFF;
}
