// The engine's own methods on the current chart (script_requests.h):
// selecting, updating links, reverting a layout, saving and applying a chart
// style, pasting and deleting pictures; each done one is told to the host.
#include <cstring>

#include "chart/core/engine.h"
#include "chart/core/property_ids.h"
#include "chart/data/chart_links.h"
#include "chart/draw/object_select.h"
#include "chart/layout/series_records.h"
#include "chart/model/designator.h"
#include "chart/model/script.h"
#include "chart/model/undo.h"
#include "chart/props/object_text_props.h"
#include "chart/props/picture_paste.h"
#include "chart/script/script_requests.h"
#include "chart/stream/chart_copies.h"
#include "chart/stream/chart_stream.h"

namespace {

// Method statuses.
constexpr int32_t kDone = 0, kNotNow = 1, kRefused = 2;
constexpr uint8_t kBoxManual = 0x30; // placed and sized by hand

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
    {
        ChtChartScope scope(chart);
        chResetSelectionList();
    }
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
    case CHT_METHOD_SELECT:
        // Selecting refreshes the host's view of the selection itself.
        status = chIsCurrentSelection(d) ? kDone : chSelectObject(chart, d, record);
        break;
    case CHT_METHOD_UPDATE_LINKS:
        if (ChtLinkList *links = chChartLinks(chart, false)) {
            chUpdateAllLinks(links, 1);
            status = kDone;
        } else {
            status = kNotNow;
        }
        break;
    case CHT_METHOD_REVERT_LAYOUT:
        status = RevertLayout(chart, d, &pending);
        break;
    case CHT_METHOD_SAVE_CHART_STYLE:
        status = SaveStyle(chart, arguments);
        break;
    case CHT_METHOD_APPLY_CHART_STYLE:
        status = ApplyStyle(chart, arguments, record, &pending);
        break;
    case CHT_METHOD_PASTE_PICTURE:
    case CHT_METHOD_DELETE_PICTURE:
        status = Picture(chart, d, method == CHT_METHOD_PASTE_PICTURE, &pending);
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
        chNotifyMethodCalled(chart, d, method, arguments);
    return status & 0xFFFF;
}
