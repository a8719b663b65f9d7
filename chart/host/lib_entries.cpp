// The component entries other than the instance's life: size, paint,
// duplicate, properties, messages, data, undo, general-purpose requests, and
// the module's further exports.
#include <cstring>

#include "chart/core/engine.h"
#include "chart/core/property_ids.h"
#include "chart/data/host_ranges.h"
#include "chart/host/gen_purpose.h"
#include "chart/host/messages.h"
#include "chart/host/option_lists.h"
#include "chart/host/paint.h"
#include "chart/host/palette_link.h"
#include "chart/host/param_requests.h"
#include "chart/host/menus.h"
#include "chart/host/seam_model.h"
#include "chart/host/undo_apply.h"
#include "chart/model/undo.h"
#include "chart/model/designator.h"
#include "chart/props/prop_dispatch.h"
#include "chart/stream/chart_stream.h"
#include "platform/user/messages.h"

namespace {

constexpr char kVersionText[] = "2.2.9810.1400";
constexpr uint16_t kVersionBytes = sizeof kVersionText; // 14, with the terminator
constexpr ChtRect32 kDefaultRect = {0, 0, 6480, 5040};  // 4.5 by 3.5 inches in twips

// The window messages LibMessage takes.
bool TakesMessage(uint32_t message) {
    switch (message) {
    case WM_SIZE:
    case WM_ACTIVATE:
    case WM_KILLFOCUS:
    case WM_SETTINGCHANGE:
    case WM_KEYDOWN:
    case WM_CHAR:
    case WM_COMMAND:
    case WM_HSCROLL:
    case WM_VSCROLL:
    case WM_INITMENUPOPUP:
    case WM_CANCELMODE:
    case WM_CAPTURECHANGED:
        return true;
    default:
        return message >= WM_MOUSEMOVE && message <= WM_RBUTTONUP; // mouse moves and buttons
    }
}

// The host device-context exchange round an entry's work, when the instance
// is opened.
class DCBracket {
  public:
    explicit DCBracket(ChtInstance *chart) : chart_(chart->opened ? chart : nullptr) {
        if (chart_)
            chAcquireHostDC(chart_);
    }
    ~DCBracket() {
        if (chart_)
            chReleaseHostDC(chart_);
    }
    DCBracket(const DCBracket &) = delete;
    DCBracket &operator=(const DCBracket &) = delete;

  private:
    ChtInstance *chart_;
};

void ClassProperty(ChtPropertyRecord *record) {
    const uint16_t id = record->id;
    int32_t fixed = 0;
    if (chFixedAnswer(CHT_COMPONENT_ANSWERS, id, &fixed) || chFixedAnswer(CHT_CLASS_ONLY_ANSWERS, id, &fixed)) {
        record->value = fixed;
        record->state = CHT_STATE_DONE;
    } else if (id >= CHT_PARAM_LANGUAGE_TEXT_FIRST && id <= CHT_PARAM_LANGUAGE_TEXT_LAST) {
        chLanguageText(record, chModule().host_language);
    } else if (id == CHT_PROP_VERSION_TEXT) {
        const uint16_t given = record->size;
        record->size = kVersionBytes;
        if (!record->value)
            record->state = CHT_STATE_NO_BUFFER;
        else if (given < kVersionBytes)
            record->state = CHT_STATE_TOO_SMALL;
        else {
            std::memcpy(reinterpret_cast<char *>(record->value), kVersionText, kVersionBytes);
            record->state = CHT_STATE_DONE;
        }
    } else {
        record->state = CHT_STATE_UNKNOWN;
    }
}

} // namespace

KST_API int32_t LibSize(ChtInstance *chart, uint32_t dc, ChtRect32 *rect, int32_t extent[2]) {
    if (!chart)
        return CHT_LIB_NO_INSTANCE;
    ChtChartScope scope(chart);
    chReadDeviceMetrics(chart, dc);
    ChtRect32 r = chart->chart_rect;
    int32_t e[2] = {chart->extent[0], chart->extent[1]};
    if (r.bottom - r.top == 0 || (chart->host_kind & CHT_HOST_KIND_SCRIVANE)) {
        r = kDefaultRect;
        e[0] = e[1] = 0;
    }
    if (rect)
        *rect = r;
    if (extent) {
        extent[0] = e[0];
        extent[1] = e[1];
    }
    return CHT_LIB_OK;
}

KST_API int32_t LibFullSize(void) { return CHT_LIB_OK; }

KST_API int32_t LibPaint(ChtInstance *chart, const ChtDeviceInfo *device, const ChtGeometry *geometry, int32_t kind) {
    if (!chart)
        return CHT_LIB_NO_INSTANCE;
    return chPaint(chart, device, geometry, kind, 0);
}

KST_API int32_t LibDuplicate(ChtInstance *chart, intptr_t *out, int32_t mode) {
    if (!chart)
        return CHT_LIB_NO_INSTANCE;
    ChtChartScope scope(chart);
    if (!chart->activated)
        return CHT_LIB_WRONG_STATE;
    if (out)
        *out = 0;
    if (mode != 1 && mode != 2)
        return CHT_LIB_OK;
    DCBracket dc(chart);
    // The copy the host makes from the stream needs the chart's ranges.
    if (chart->range_flags & CHT_RANGES_WANTED)
        chCreateRanges(chart);
    return chSaveToHost(chart);
}

KST_API int32_t LibProperty(ChtInstance *chart, ChtPropertyRecord *list) {
    if (!list)
        return CHT_LIB_WRONG_STATE;
    if (!chart) {
        for (ChtPropertyRecord *r = list; r->id; ++r)
            ClassProperty(r);
        return CHT_LIB_OK;
    }
    ChtChartScope scope(chart);
    if (!chart->activated)
        return CHT_LIB_OK;
    const uint32_t unicode = chart->text_in_unicode;
    chart->text_in_unicode = 0;
    for (ChtPropertyRecord *r = list; r->id; ++r)
        chPropertyGet(chart, r, CHT_DESIGNATOR_SELECTION);
    chart->text_in_unicode = unicode;
    return CHT_LIB_OK;
}

KST_API int32_t LibPropertySet(ChtInstance *chart, ChtPropertyRecord *record) {
    if (!chart)
        return CHT_LIB_NO_INSTANCE;
    if (!record)
        return CHT_LIB_WRONG_STATE;
    ChtChartScope scope(chart);
    DCBracket dc(chart);
    if (!chart->activated)
        return CHT_LIB_WRONG_STATE;
    uint32_t designator = CHT_DESIGNATOR_SELECTION;
    if (record->id == CHT_PROP_DEFERRED) {
        record->id = chart->deferred_id;
        designator = chart->deferred_designator;
        if (chart->deferred_count > 0)
            chart->deferred_count -= 1;
    }
    const uint32_t unicode = chart->text_in_unicode;
    chart->text_in_unicode = 0;
    chPropertySet(chart, record, designator, 1);
    chart->text_in_unicode = unicode;
    return CHT_LIB_OK;
}

KST_API int32_t LibMessage(ChtInstance *chart, const ChtMessageRecord *message, const ChtDeviceInfo *device,
                           const ChtGeometry *geometry) {
    if (!message || !TakesMessage(message->message))
        return 0;
    if (!chart)
        return CHT_LIB_NO_INSTANCE;
    ChtChartScope scope(chart);
    if (!chart->activated)
        return CHT_LIB_WRONG_STATE;
    return chHandleMessage(chart, message, device, geometry);
}

KST_API int32_t LibData(ChtInstance *chart, const void *change, int32_t kind) {
    if (!chart)
        return CHT_LIB_NO_INSTANCE;
    if (!change)
        return CHT_LIB_WRONG_STATE;
    ChtChartScope scope(chart);
    DCBracket dc(chart);
    if (!chart->activated)
        return CHT_LIB_WRONG_STATE;
    return chDataChanged(chart, change, kind);
}

KST_API int32_t LibUndo(ChtInstance *chart, void *undo) {
    if (!undo)
        return CHT_LIB_WRONG_STATE;
    if (!chart)
        return CHT_LIB_NO_INSTANCE;
    ChtChartScope scope(chart);
    DCBracket dc(chart);
    if (!chart->activated)
        return CHT_LIB_OK;
    if (!chUndoIsLive(undo))
        return CHT_LIB_WRONG_STATE;
    return chApplyUndo(chart, undo);
}

KST_API int32_t LibFreeUndo(ChtInstance *chart, void *undo) {
    if (!undo)
        return CHT_LIB_WRONG_STATE;
    if (!chart)
        return CHT_LIB_NO_INSTANCE;
    ChtChartScope scope(chart);
    DCBracket dc(chart);
    if (!chart->activated)
        return CHT_LIB_OK;
    if (!chUndoIsLive(undo))
        return CHT_LIB_WRONG_STATE;
    return chFreeUndoRecord(chart, undo);
}

KST_API int32_t LibGenPurpose(ChtInstance *chart, void *record1, void *record2, void *record3, int32_t code,
                              intptr_t a1, intptr_t a2, intptr_t a3, intptr_t a4, intptr_t a5, intptr_t *result) {
    if (!chart)
        return CHT_LIB_NO_INSTANCE;
    ChtChartScope scope(chart);
    void *records[3] = {record1, record2, record3};
    const intptr_t args[5] = {a1, a2, a3, a4, a5};
    return chGenPurpose(chart, records, code, args, result);
}

KST_API int32_t LibClassGenPurpose(int32_t code, intptr_t a1, intptr_t a2, intptr_t a3, intptr_t a4, intptr_t a5) {
    if (code == CHT_CLASS_GP_FREE_UNDO && !chUndoIsLive(reinterpret_cast<const void *>(a1)))
        return CHT_LIB_WRONG_STATE;
    const intptr_t args[5] = {a1, a2, a3, a4, a5};
    return chClassGenPurpose(code, args);
}

KST_API int32_t LibPropertyType(ChtInstance *, ChtPropertyRecord *list) {
    if (!list)
        return CHT_LIB_WRONG_STATE;
    for (ChtPropertyRecord *r = list; r->id; ++r) {
        const int32_t type = chPropertyType(r->id);
        if (type < 0) {
            r->state = CHT_STATE_UNKNOWN;
        } else {
            r->value = type;
            r->state = CHT_STATE_DONE;
        }
    }
    return CHT_LIB_OK;
}

KST_API int32_t LibPropertyOptions(ChtInstance *chart, void *request) {
    if (!chart)
        return CHT_LIB_NO_INSTANCE;
    if (!request)
        return CHT_LIB_WRONG_STATE;
    ChtChartScope scope(chart);
    DCBracket dc(chart);
    if (!chart->activated)
        return CHT_LIB_OK;
    return chPropertyOptions(chart, request);
}

KST_API int32_t LibParamProperty(ChtInstance *chart, ChtParamPropertyRecord *list) {
    if (!list)
        return CHT_LIB_WRONG_STATE;
    if (!chart)
        return CHT_LIB_NO_INSTANCE;
    ChtChartScope scope(chart);
    DCBracket dc(chart);
    for (ChtParamPropertyRecord *r = list; r->id; ++r)
        chParamProperty(chart, r);
    return CHT_LIB_OK;
}

KST_API int32_t LibParamPropertySet(ChtInstance *chart, ChtParamPropertyRecord *list) {
    if (!chart)
        return CHT_LIB_NO_INSTANCE;
    if (!list)
        return CHT_LIB_WRONG_STATE;
    ChtChartScope scope(chart);
    DCBracket dc(chart);
    for (ChtParamPropertyRecord *r = list; r->id; ++r)
        chParamPropertySet(chart, r);
    return CHT_LIB_OK;
}

KST_API int32_t LibGetAFIDInstance(ChtInstance *chart, uintptr_t *out) {
    if (!chart || !out)
        return CHT_LIB_NO_INSTANCE;
    ChtChartScope scope(chart);
    *out = chart->host_value;
    return CHT_LIB_OK;
}

// The delayed palette unregistration's timer procedure.
KST_API uint32_t chCloseOpenTimerProc(uint32_t, uint32_t message, uintptr_t, uint32_t) {
    if (message == WM_TIMER)
        chPaletteUnregister(nullptr, 0);
    return 0;
}

// ---- Module exports -------------------------------------------------------------

KST_API ChtInstance *ch_access_pch(void) { return chModule().engine.current_chart; }
KST_API uint32_t ch_access_hResDLL(void) { return chModule().language_library.Value(); }
KST_API uint32_t ch_access_ghChartInst(void) { return chModule().own_module.Value(); }
KST_API char *ch_access_gHostLanguage(void) { return chModule().host_language; }
KST_API uint32_t ch_access_hUnicodeEditControl(void) { return chModule().unicode_edit_library.Value(); }

KST_API int32_t dw_notinuse(ChtInstance *chart) { return chart && !(chart->sheet_flags & CHT_SHEET_OWN_DATA) ? 1 : 0; }

KST_API uint32_t loadDLL(uint32_t module, const char *name) { return chLoadDLL(HMODULE(module), name).Value(); }

// The engine's assertion hooks report nothing.
KST_API void AssertFunc(const char *, const char *, int32_t) {}
KST_API void ChartAssertFunc(const char *, const char *, int32_t) {}
