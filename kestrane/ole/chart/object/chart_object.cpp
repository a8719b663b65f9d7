// The chart design object (chart_object.h).
#include "kestrane/ole/chart/object/chart_object.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "kestrane/dbcore/docfile/docstream.h"
#include "kestrane/dbcore/docfile/typed_archive.h"
#include "kestrane/find/crosstab_services.h"
#include "kestrane/formview/kinds.h"
#include "kestrane/formview/objtable.h"
#include "kestrane/objects/defproc.h"
#include "kestrane/objects/geometry.h"
#include "kestrane/objects/memstream.h"
#include "kestrane/objects/object_kinds.h"
#include "kestrane/objects/containers.h"
#include "kestrane/objects/tracking.h"
#include "kestrane/objects/view_areas.h"
#include "kestrane/grid/model/grid_axis.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/viewsvc/current.h"
#include "kestrane/viewsvc/docdata.h"
#include "kestrane/viewsvc/zoom.h"
#include "platform/gdi/gdi.h"
#include "platform/user/user.h"
#include "zvsqry01/join.h"

namespace {

// Paint flags: the page goes to the output (print or preview).
// Message 15: the edit ends.
constexpr uint32_t kEditEnds = 0x04;
constexpr uint32_t kCommandMessage = 273;
constexpr uint16_t kCommandDeleteSelection = 4211;
constexpr uint16_t kCommandFindSet = 5549;
constexpr uint16_t kCommandChartOptions = 10011;
constexpr int32_t kMaxTitle = 99;
constexpr uint32_t kButtonDown = 513, kButtonUp = 514;
// The chart types without axes (pies and their kin) get no titles.
bool IsPieType(int32_t type) { return type == 13 || type == 18; }

// The chart-open flag: a chart of the program is open for editing.
bool g_chartOpen = false;

bool Placeholders() {
    const DocumentData *d = Doc();
    return d && (d->optionWord & kOptionChartPlaceholders);
}

// The title of an axis: the axis (3 the category axis, 4 the value axis)
// selected, its title part (index 0) chosen, the text given; the title is
// made visible too, since the engine draws an axis title only when asked to.
void SetTitle(AfidInstance *instance, int32_t axis, std::string text) {
    if (text.empty() || text.size() > size_t(kMaxTitle))
        return;
    if (text.size() > 1)
        std::transform(text.begin() + 1, text.end(), text.begin() + 1,
                       [](unsigned char c) { return char(std::tolower(c)); });
    AFIDSetInstanceLongProperty(instance, kChartPropSelect, axis);
    AFIDSetInstanceLongProperty(instance, kChartPropTitleKind, 0);
    SetChartTextProperty(instance, kChartPropText, text);
    AFIDSetInstanceLongProperty(instance, kChartPropVisible, 1);
    AFIDSetInstanceLongProperty(instance, kChartPropSelect, 0);
}

// The chart's data computed with its view's document current.
bool ComputeInView(ChartHostRecord *record, AChartData *chart) {
    if (!chart)
        return false;
    const HWND saved = AppState().currentViewWindow;
    const bool switched = !Doc() && record->view;
    if (switched)
        ActivateDocumentWindow(record->view);
    const bool changed = chart->Compute();
    if (switched && saved)
        ActivateDocumentWindow(saved);
    return changed;
}

void FreeRecord(DesignObject *o) {
    auto *record = reinterpret_cast<ChartHostRecord *>(o->kindData);
    if (!record)
        return;
    DestroyChartInstance(record);
    delete record;
    o->kindData = 0;
}

ObjectResult Paint(DesignObject *o, uint32_t flags) {
    ChartHostRecord *record = ChartRecordOf(o);
    HDC dc = AppState().viewDC;
    if (!record || !dc)
        return 0;
    if ((flags & kPaintOutput) && SendObjectMessage(o, ObjMsgOutputExcluded, kMsgQuery, 0))
        return 0;
    const RECT rect = DocRectToDevice(GetObjectRect(o));
    if (!record->activated)
        return 0;
    if (!(flags & 0x10) && Placeholders()) {
        const int saved = SaveDC(dc);
        SelectObject(dc, GetStockObject(LTGRAY_BRUSH));
        SelectObject(dc, GetStockObject(BLACK_PEN));
        Rectangle(dc, rect.left, rect.top, rect.right, rect.bottom);
        std::string text =
            GetChartHostHooks().loadString ? GetChartHostHooks().loadString(kChartMsgPlaceholder) : std::string();
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, RGB(0, 0, 0));
        SelectObject(dc, GetStockObject(SYSTEM_FONT));
        RECT box = rect;
        DrawTextA(dc, text.c_str(), int(text.size()), &box, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        RestoreDC(dc, saved);
        return 0;
    }
    if (!record->view)
        record->view = AppState().currentViewWindow;
    // The data are read from the found set at paint, with the document
    // current: a chart activated while its document was not yet current
    // (read with the page) gets its values here, and an edited record
    // shows at the next paint.
    AChartData *chart = ChartDataOf(o);
    const bool changed = chart && Doc() && chart->Compute();
    record->recompute_pending = record->recompute_pending || changed;
    const bool printing = (flags & kPaintOutput) && AppState().printDC && dc == AppState().printDC;
    PaintChart(record, dc, rect, printing);
    return 0;
}

ObjectResult Create(DesignObject *o, uint32_t flags, uintptr_t data) {
    const CreateRecord *created = reinterpret_cast<const CreateRecord *>(data);
    AChartData *chart = nullptr;
    if (flags & kChartCreateWithData) {
        const auto *c = reinterpret_cast<const ChartCreate *>(data);
        created = c ? c->record : nullptr;
        chart = c ? c->chart : nullptr;
    }
    std::unique_ptr<AChartData> owned(chart);
    if (!DefaultObjectProc(o, ObjMsgCreate, 0, reinterpret_cast<uintptr_t>(created)))
        return 0;
    auto *record = new (std::nothrow) ChartHostRecord();
    if (!record)
        return 0;
    record->data.reset(owned.release());
    record->view = AppState().currentViewWindow;
    o->kindData = reinterpret_cast<uintptr_t>(record);
    return 1;
}

ObjectResult Destroy(DesignObject *o, uint32_t flags, uintptr_t data) {
    ChartHostRecord *record = ChartRecordOf(o);
    if (record && record->activated) {
        // A chart being edited with an element of its own selected deletes
        // that element; a chart not open is destroyed whatever its engine
        // reports selected (forwarding reaches only an open chart, and the
        // object would otherwise never go).
        if (record->open && IsChartInstanceFlagSet(o)) {
            ChartWindowMessage m{};
            m.message = kCommandMessage;
            m.wParam = kCommandDeleteSelection;
            return ForwardMessageToChart(o, m);
        }
        if (record->open)
            CloseOpenChart(record);
    }
    FreeRecord(o);
    return DefaultObjectProc(o, ObjMsgDestroy, flags, data);
}

constexpr int32_t kChartElementSeries = 6;
constexpr int32_t kChartElementCategory = 23;

ObjectResult CommandState(DesignObject *o, uint32_t flags, uintptr_t data) {
    const uint32_t command = flags & 0x7FFF;
    if (command == kCommandFindSet)
        return 0;
    if (command == kCommandChartOptions) {
        const int32_t type = ChartTypeOf(ChartRecordOf(o));
        return !(IsPieType(type) || (type >= 25 && type <= 28) || (type >= 39 && type <= 43));
    }
    return DefaultObjectProc(o, ObjMsgCommandState, flags, data);
}

// Reads count bytes of the stream onto the end of out.
bool ReadOnto(DocStream *ds, uint32_t count, std::vector<uint8_t> *out) {
    if (count > StreamReadable(ds))
        return false;
    const size_t at = out->size();
    out->resize(at + count);
    return count == 0 || StreamReadBytes(ds, out->data() + at, count) == kDocOk;
}

uint32_t LE(const std::vector<uint8_t> &b, size_t at, size_t bytes) {
    uint32_t v = 0;
    for (size_t i = 0; i < bytes; ++i)
        v |= uint32_t(b[at + i]) << (8 * i);
    return v;
}

// The record of documents before the archive form, taken from the stream
// piece by piece (every count bounded first) and read as a whole.
bool ReadListRecord(DocStream *ds, uint32_t version, ChartDefinition *d, std::vector<uint8_t> *state) {
    std::vector<uint8_t> b;
    if (!ReadOnto(ds, 8, &b))
        return false;
    uint32_t fields = 0;
    for (size_t i = 0; i < 4; ++i) {
        const uint32_t count = LE(b, 2 * i, 2);
        if (count > uint32_t(kChartMaxFields))
            return false;
        fields += count;
    }
    const uint32_t values = LE(b, 6, 2);
    const uint32_t kinds = version >= kChartVersionKindEach ? 2 * values : 2;
    if (!ReadOnto(ds, 4 * fields + 2 + kinds + 4, &b))
        return false;
    if (!ReadOnto(ds, LE(b, b.size() - 4, 4), &b))
        return false;
    if (version >= kChartVersionLabels) {
        if (!ReadOnto(ds, 2, &b))
            return false;
        const uint32_t labels = LE(b, b.size() - 2, 2);
        if (labels > uint32_t(kChartMaxLabels))
            return false;
        const uint32_t each = version >= kChartVersionWideLabels ? kChartLabelBytes : 2 + kChartLabelTextBytes;
        if (!ReadOnto(ds, labels * each, &b))
            return false;
    }
    size_t used = 0;
    return ReadChartRecordLists(b.data(), b.size(), version, d, state, &used) && used == b.size();
}

// The state activated, or kept as the record's stored state.
void StartChart(ChartHostRecord *record, const std::vector<uint8_t> &state) {
    LoadChartState(record, state);
    // The data go to the engine once the document is current (first paint).
    record->recompute_pending = true;
}

ChartHostRecord *NewRecord(DesignObject *o) {
    FreeRecord(o);
    auto *record = new (std::nothrow) ChartHostRecord();
    if (record)
        record->view = AppState().currentViewWindow;
    o->kindData = reinterpret_cast<uintptr_t>(record);
    return record;
}

AGridData *ShareChartGrid(DesignObject *o) {
    AChartData *chart = ChartDataOf(o);
    if (!chart)
        return nullptr;
    auto *shared = new (std::nothrow) AGridData();
    if (shared)
        shared->ShareParts(*chart);
    return shared;
}

bool ChartLocked(DesignObject *o) { return IsChartInstanceFlagSet(o); }

// The chart commands' long properties of the component (5 read, 6 write).
intptr_t ChartLongProperty(DesignObject *o, int op, uint16_t id, intptr_t value) {
    ChartHostRecord *record = ChartRecordOf(o);
    if (!record || !record->instance || !record->activated)
        return op == 5 ? -1 : 0;
    if (op == 5)
        return AFIDGetInstanceLongProperty(record->instance, id);
    return AFIDSetInstanceLongProperty(record->instance, id, value);
}

// Message 8: the object is made at the end of the rubber band; a chart
// drawn with the tool gets the chart data of the current view and its
// instance (the assistant, when there is one, makes the data instead).
ObjectResult TrackCreate(DesignObject *o, uint32_t flags, uintptr_t data) {
    const ObjectResult made = DefaultObjectProc(o, ObjMsgTrackCreate, flags, data);
    ChartHostRecord *record = ChartRecordOf(o);
    if (!made || !(flags & kTrackEnd) || !record || record->instance)
        return made;
    const ChartHostHooks &h = GetChartHostHooks();
    const bool confirmed = h.editChartWithAssistant ? h.editChartWithAssistant(record, true) : true;
    if (!confirmed || !MakeNewChart(o, record->data ? nullptr : ChartDataFromView())) {
        SendObjectMessage(o, ObjMsgDestroy, 0, 0);
        return 0;
    }
    return made;
}

} // namespace

AChartData *ChartDataFromView() {
    auto *join = static_cast<AJoin *>(AppState().currentJoin);
    const ViewData *view = View();
    if (!join || !view || !view->rootContainer)
        return nullptr;
    const TableID table = static_cast<const PanelContainer *>(view->rootContainer)->tableNumber;
    FieldID category = 0, value = 0;
    const uint16_t count = JoinGetFieldCount(join, table);
    for (uint16_t i = 1; i <= count && (!category || !value); ++i) {
        const FieldID id = MakeFieldID(table, i);
        const AFieldEntry *field = JoinGetField(join, id);
        if (!field)
            continue;
        if (!category && field->desc.type == kFieldText)
            category = id;
        else if (!value && field->desc.type == kFieldNumber)
            value = id;
    }
    if (!value)
        return nullptr;
    ChartDefinition d;
    if (category)
        d.row_fields = {int32_t(category)};
    d.value_fields = {int32_t(value)};
    d.summary_kinds = {kDefaultSummaryKind};
    return AChartData::FromDefinition(d);
}

uint16_t PlaceChartInBody(AChartData *chart) {
    std::unique_ptr<AChartData> owned(chart);
    ViewData *view = View();
    auto *root = view ? static_cast<PanelContainer *>(view->rootContainer) : nullptr;
    if (!owned || !root)
        return 0;
    // Five inches by three and a half, a quarter inch in from the body's
    // corner.
    constexpr int32_t kInch = 23040; // document units
    const AreaRef area{kAreaContainerBody, root};
    SetAreaOriginFromRef(area);
    RECT body = GetAreaRect(area);
    const RECT rect{body.left + kInch / 4, body.top + kInch / 4, body.left + kInch / 4 + 5 * kInch,
                    body.top + kInch / 4 + kInch * 7 / 2};
    if (body.bottom < rect.bottom + kInch / 4 || body.right < rect.right + kInch / 4) {
        body.bottom = std::max<int32_t>(body.bottom, rect.bottom + kInch / 4);
        body.right = std::max<int32_t>(body.right, rect.right + kInch / 4);
        SetAreaRect(area, body);
    }
    DesignObject templ{};
    SetObjectKindProc(ObjChart, &templ);
    CreateRecord record{};
    record.rect = rect;
    record.styleRef = kNoStyleRef;
    // The object takes the data over, also when it refuses.
    ChartCreate create{&record, owned.release()};
    if (SendObjectMessage(&templ, ObjMsgCreate, kChartCreateWithData, reinterpret_cast<uintptr_t>(&create)) != 1)
        return 0;
    const uint16_t index = AddDesignObject(templ, 0, area);
    if (!index) {
        SendObjectMessage(&templ, ObjMsgDestroy, 0, 0);
        return 0;
    }
    if (!MakeNewChart(ObjectAt(index), nullptr)) {
        SendObjectMessage(ObjectAt(index), ObjMsgDestroy, 0, 0);
        return 0;
    }
    return index;
}

ChartHostRecord *ChartRecordOf(DesignObject *o) {
    return o && o->proc == ChartDesignObjectProc ? reinterpret_cast<ChartHostRecord *>(o->kindData) : nullptr;
}

AChartData *ChartDataOf(DesignObject *o) {
    ChartHostRecord *record = ChartRecordOf(o);
    return record ? dynamic_cast<AChartData *>(record->data.get()) : nullptr;
}

void SetChartLegendFromData(ChartHostRecord *record) {
    if (!record || !record->instance)
        return;
    const auto *chart = dynamic_cast<const AChartData *>(record->data.get());
    const int32_t type = ChartTypeOf(record);
    const bool shown =
        IsPieType(type) ||
        (chart && (!chart->Definition().column_fields.empty() || chart->Definition().value_fields.size() >= 2));
    AFIDSetInstanceLongProperty(record->instance, kChartPropSelect, 2);
    AFIDSetInstanceLongProperty(record->instance, kChartPropLegend, shown ? 1 : 0);
    AFIDSetInstanceLongProperty(record->instance, kChartPropSelect, 0);
}

void SetChartTitlesFromData(ChartHostRecord *record) {
    const auto *chart = record ? dynamic_cast<const AChartData *>(record->data.get()) : nullptr;
    if (!chart || !record->instance || IsPieType(ChartTypeOf(record)))
        return;
    const ChartDefinition &d = chart->Definition();
    auto *join = static_cast<AJoin *>(AppState().currentJoin);
    if (d.row_fields.size() == 1 && join)
        if (const AFieldEntry *field = JoinGetField(join, d.row_fields.front()))
            SetTitle(record->instance, 3 /* the category axis */, field->desc.name);
    if (d.value_fields.size() == 1) {
        char caption[kMaxTitle + 1] = "";
        ChartDataValueCaption(chart, caption, sizeof caption);
        SetTitle(record->instance, 4 /* the value axis */, caption);
    }
}

bool MakeNewChart(DesignObject *o, AChartData *chart) {
    std::unique_ptr<AChartData> owned(chart);
    ChartHostRecord *record = ChartRecordOf(o);
    if (!record && !(record = NewRecord(o)))
        return false;
    if (owned)
        record->data.reset(owned.release());
    AChartData *data = ChartDataOf(o);
    ComputeInView(record, data);
    if (!NewChartInstance(record, data ? data->ChartType() : 0))
        return false;
    SetChartLegendFromData(record);
    SetChartTitlesFromData(record);
    return true;
}

bool OpenChartForEditing(DesignObject *o) {
    ChartHostRecord *record = ChartRecordOf(o);
    if (Placeholders() || !record || !record->instance)
        return false;
    if (record->open)
        return true;
    SetChartRecomputePending(o, false);
    RECT rect = DocRectToDevice(GetObjectRect(o));
    SetChartDeviceProperties(record, AppState().viewDC, rect, false);
    if (!AFIDOpen(record->instance, 0, 0))
        return false;
    record->open = true;
    g_chartOpen = true;
    if (GetChartHostHooks().refreshCommands)
        GetChartHostHooks().refreshCommands();
    return true;
}

void CloseOpenChart(ChartHostRecord *record) {
    if (!record || !record->open)
        return;
    record->open = false;
    g_chartOpen = false;
    if (record->instance) {
        if (AppState().viewDC)
            SetChartDeviceProperties(record, AppState().viewDC, RECT{}, false);
        AFIDClose(record->instance);
        AFIDSetInstanceLongProperty(record->instance, kChartPropSelect, 0);
    }
}

void SetChartRecomputePending(DesignObject *o, bool pending) {
    ChartHostRecord *record = ChartRecordOf(o);
    if (!record)
        return;
    if (pending) {
        record->recompute_pending = true;
        return;
    }
    if (!record->recompute_pending)
        return;
    ComputeInView(record, ChartDataOf(o));
    NotifyChartDataChanged(record);
    record->recompute_pending = false;
}

intptr_t ForwardMessageToChart(DesignObject *o, const ChartWindowMessage &m) {
    ChartHostRecord *record = ChartRecordOf(o);
    if (Placeholders() || !record || !record->activated || !record->open)
        return 0;
    if (AppState().viewDC)
        SetChartDeviceProperties(record, AppState().viewDC, DocRectToDevice(GetObjectRect(o)), false);
    const uint32_t command = uint32_t(m.wParam & 0xFFFF);
    if (m.message == kCommandMessage && command >= 10301 && command <= 10330 && ChartIconBarHookSet())
        return CallChartIconBarHook(record, command);
    const uint32_t message[4] = {uint32_t(record->view.Value()), m.message, uint32_t(m.wParam), uint32_t(m.lParam)};
    const intptr_t answer = AFIDMessage(record->instance, message);
    if (AppState().viewDC)
        SelectObject(AppState().viewDC, GetStockObject(SYSTEM_FONT));
    if (m.message == kButtonDown || m.message == kButtonUp) {
        POINT p = {int16_t(m.lParam & 0xFFFF), int16_t((m.lParam >> 16) & 0xFFFF)};
        if (AppState().viewDC)
            DPtoLP(AppState().viewDC, &p, 1);
        return SendObjectMessage(o, ObjMsgHitTest, 0, reinterpret_cast<uintptr_t>(&p)) != 0;
    }
    return answer;
}

bool IsChartOpenForEditing() { return g_chartOpen; }

bool IsChartInstanceFlagSet(DesignObject *o) {
    ChartHostRecord *record = ChartRecordOf(o);
    return record && record->instance && AFIDGetInstanceLongProperty(record->instance, kChartPropSelect) != 0;
}

// ---- Storage ----

bool SaveChartToDocument(DesignObject *o, DocStream *ds) {
    ChartHostRecord *record = ChartRecordOf(o);
    AChartData *chart = ChartDataOf(o);
    std::vector<uint8_t> state;
    if (record && !SaveChartState(record, &state))
        state.clear();
    int32_t type = chart ? chart->ChartType() : 0;
    if (record && record->activated)
        type = ChartTypeOf(record);
    bool ok = StreamWriteWord(ds, uint16_t(type)) == kDocOk && StreamWriteDword(ds, uint32_t(state.size())) == kDocOk &&
              (state.empty() || StreamWriteBytes(ds, state.data(), uint32_t(state.size())) == kDocOk);
    ATypedArchive ar(ds);
    ok = ok && ar.WriteValue(chart) == 0 && ar.Status() == 0;
    return ok;
}

bool LoadChartFromDocument(DesignObject *o, DocStream *ds, uint32_t version) {
    ChartHostRecord *record = NewRecord(o);
    if (!record || !ds)
        return false;
    std::vector<uint8_t> state;
    AChartData *chart = nullptr;
    if (version >= kChartVersionArchive) {
        uint16_t type = 0;
        uint32_t length = 0;
        if (StreamReadWord(ds, &type) != kDocOk || StreamReadDword(ds, &length) != kDocOk || length == 0 ||
            !ReadOnto(ds, length, &state))
            return false;
        ATypedArchive ar(ds);
        ATypedObject *read = nullptr;
        if (ar.ReadValue(&read) != 0)
            return false;
        if (read) {
            auto *grid = dynamic_cast<AGridData *>(read);
            if (!grid) {
                delete read;
                return false;
            }
            chart = AChartData::FromGrid(grid, type);
            if (!chart)
                return false;
        }
    } else {
        ChartDefinition d;
        if (!ReadListRecord(ds, version, &d, &state))
            return false;
        chart = AChartData::FromDefinition(d);
    }
    record->data.reset(chart);
    StartChart(record, state);
    return true;
}

intptr_t ChartStoredSize(DesignObject *o) {
    ChartHostRecord *record = ChartRecordOf(o);
    std::vector<uint8_t> state;
    if (record)
        SaveChartState(record, &state);
    ATypedArchive measure;
    measure.WriteValue(ChartDataOf(o));
    return intptr_t(state.size() + measure.Count() + 6);
}

bool WriteChartTransferBlock(DesignObject *o, MemStream *m) {
    ChartHostRecord *record = ChartRecordOf(o);
    AChartData *chart = ChartDataOf(o);
    if (!record || !m)
        return false;
    std::vector<uint8_t> state;
    if (!SaveChartState(record, &state))
        return false;
    ChartDefinition d = chart ? chart->Definition() : ChartDefinition{};
    if (record->activated)
        d.chart_type = ChartTypeOf(record);
    std::vector<uint8_t> block;
    ::WriteChartTransferBlock(d, state, &block);
    return m->Write(block.data(), block.size());
}

bool ReadChartTransferBlock(DesignObject *o, MemStream *m) {
    if (!m)
        return false;
    // The header, the state with its length, the labels with their count:
    // each length bounded before it is read.
    std::vector<uint8_t> b(kChartTransferHeaderBytes + 4);
    if (!m->Read(b.data(), b.size()))
        return false;
    const uint32_t length = LE(b, kChartTransferHeaderBytes, 4);
    constexpr uint32_t kMaxState = 64u << 20;
    if (length > kMaxState)
        return false;
    size_t at = b.size();
    b.resize(at + length + 4);
    if (!m->Read(b.data() + at, size_t(length) + 4))
        return false;
    const uint32_t labels = LE(b, b.size() - 4, 4);
    if (labels > uint32_t(kChartMaxLabels))
        return false;
    at = b.size();
    b.resize(at + labels * kChartLabelBytes);
    if (labels && !m->Read(b.data() + at, labels * kChartLabelBytes))
        return false;
    ChartDefinition d;
    std::vector<uint8_t> state;
    size_t used = 0;
    if (!::ReadChartTransferBlock(b.data(), b.size(), &d, &state, &used))
        return false;
    ChartHostRecord *record = NewRecord(o);
    if (!record)
        return false;
    record->data.reset(AChartData::FromDefinition(d));
    StartChart(record, state);
    return true;
}

intptr_t EditChartDataDefinition(DesignObject *o) {
    ChartHostRecord *record = ChartRecordOf(o);
    const ChartHostHooks &h = GetChartHostHooks();
    if (!record || !record->instance || !h.editChartWithAssistant)
        return 0;
    if (h.editChartWithAssistant(record, false)) {
        ComputeInView(record, ChartDataOf(o));
        SetChartLegendFromData(record);
        SetChartTitlesFromData(record);
        NotifyChartDataChanged(record);
        if (record->view)
            InvalidateRect(record->view, nullptr, TRUE);
    }
    return 0;
}

// ---- The procedure ----

ObjectResult ChartDesignObjectProc(DesignObject *o, uint16_t message, uint32_t flags, uintptr_t data) {
    ChartHostRecord *record = ChartRecordOf(o);
    switch (message) {
    case ObjMsgCreate:
        return Create(o, flags, data);
    case ObjMsgDestroy:
        return Destroy(o, flags, data);
    case ObjMsgPaint:
        return Paint(o, flags);
    case ObjMsgHitTest:
        return record && record->activated ? DefaultObjectProc(o, message, flags, data) : 0;
    case ObjMsgGetBounds: {
        auto *out = reinterpret_cast<RECT *>(data);
        if (out) {
            const RECT r = GetObjectRect(o);
            *out = (flags & 0x40) ? DocRectToDevice(r) : r;
        }
        return 0;
    }
    case ObjMsgTrackCreate:
        return TrackCreate(o, flags, data);
    case ObjMsgEdit:
        if ((flags & kEditEnds) && record && record->open)
            CloseOpenChart(record);
        return 0;
    case ObjMsgGetKind:
        return ObjChart;
    case ObjMsgLoad: {
        if (!DefaultObjectProc(o, message, flags, data))
            return 0;
        const auto *ctx = reinterpret_cast<const ObjectLoadContext *>(data);
        return ctx && LoadChartFromDocument(o, ctx->stream, ctx->version) ? 1 : 0;
    }
    case ObjMsgSave:
        if (!DefaultObjectProc(o, message, flags, data))
            return 0;
        return SaveChartToDocument(o, reinterpret_cast<DocStream *>(data)) ? 1 : 0;
    case ObjMsgStoredSize:
        return DefaultObjectProc(o, message, flags, data) + ChartStoredSize(o);
    case ObjMsgPlaceInArea:
        return record && record->activated ? DefaultObjectProc(o, message, flags, data) : 0;
    case ObjMsgIsTransparent:
    case ObjMsgFont:
        return 0;
    case ObjMsgWrite:
        if (!record || !DefaultObjectProc(o, message, flags, data))
            return 0;
        return WriteChartTransferBlock(o, reinterpret_cast<MemStream *>(data)) ? 1 : 0;
    case ObjMsgRead:
    case kChartMsgReadTransfer:
        if (!DefaultObjectProc(o, ObjMsgRead, flags, data))
            return 0;
        return ReadChartTransferBlock(o, reinterpret_cast<MemStream *>(data)) ? 1 : 0;
    case ObjMsgCommandState:
        return CommandState(o, flags, data);
    case kChartMsgNotifyData1:
        NotifyChartData(ChartDataOf(o), 1, reinterpret_cast<void *>(data));
        return 0;
    case kChartMsgNotifyData2:
        NotifyChartData(ChartDataOf(o), 2, nullptr);
        return 0;
    case kChartMsgNotifyData100:
        NotifyChartData(ChartDataOf(o), 100, nullptr);
        return 0;
    case kChartMsgOpen:
        if (record && !record->open && OpenChartForEditing(o) && GetChartHostHooks().showProperties)
            GetChartHostHooks().showProperties(o);
        return DefaultObjectProc(o, message, flags, data);
    case kChartMsgForward:
        return data ? ForwardMessageToChart(o, *reinterpret_cast<const ChartWindowMessage *>(data)) : 0;
    case kChartMsgEditData:
        return EditChartDataDefinition(o);
    default:
        return DefaultObjectProc(o, message, flags, data);
    }
}

void MarkChartSelection() {
    const ViewData *v = View();
    ObjectTableDescriptor *t = CurrentObjectTable();
    if (!v || !t)
        return;
    uint16_t seen = 0;
    for (uint16_t i = 1; i <= t->highestIndex && seen < v->selectionCount; ++i) {
        DesignObject *o = ObjectAt(i);
        if (!o || !o->proc || !o->selected)
            continue;
        ++seen;
        if (ChartRecordOf(o)) {
            AppState().chartSelected = 1;
            return;
        }
    }
}

int ChartCommandState(uint32_t command) {
    switch (command) {
    case 10301:
    case 10312:
    case 10316:
    case 10317:
    case 10319:
    case 10321:
    case 10328:
    case 10330:
        return 0;
    default:
        return 1;
    }
}

ChartSelectedElement DecodeChartSelectedElement(intptr_t value) {
    const uint32_t bits = uint32_t(value);
    ChartSelectedElement e;
    e.type = int32_t(bits & 0xFF);
    e.first = int32_t((bits >> 8) & 0xFF);
    const uint32_t second = (bits >> 16) & 0xFFF;
    e.second = second == 0xFFF ? -1 : int32_t(second);
    return e;
}

bool CanFindRecordsFromChartSelection() {
    const ViewData *v = View();
    ObjectTableDescriptor *t = CurrentObjectTable();
    if (!v || !t || v->selectionCount != 1)
        return false;
    DesignObject *chart = nullptr;
    for (uint16_t i = 1; i <= t->highestIndex && !chart; ++i)
        if (DesignObject *o = ObjectAt(i); o && o->proc && o->selected)
            chart = o;
    ChartHostRecord *record = chart ? ChartRecordOf(chart) : nullptr;
    if (!record || !record->instance)
        return false;
    const ChartSelectedElement e =
        DecodeChartSelectedElement(AFIDGetInstanceLongProperty(record->instance, kChartPropSelectedElement));
    if (e.type == kChartElementCategory)
        return true;
    if (e.type != kChartElementSeries)
        return false;
    if (e.second >= 0)
        return true;
    // The column levels: the column fields' groups and the value entries.
    const AChartData *data = ChartDataOf(chart);
    if (!data)
        return false;
    const ChartDefinition &d = data->Definition();
    return d.column_fields.size() + (d.value_fields.empty() ? 0 : 1) >= 2;
}

void InstallChartObjects() {
    SetObjectKindProcOverride(ObjChart, ChartDesignObjectProc);
    CrosstabPlanServices().shareObjectGrid = ShareChartGrid;
    FormViewServices().isChartLocked = ChartLocked;
    FormViewServices().chartLongProperty = ChartLongProperty;
    // A new chart is defined with the chart assistant: without it the tool
    // stays unavailable.
    FormViewServices().canMakeCharts = [] { return GetChartHostHooks().editChartWithAssistant != nullptr; };
}

void ShutDownChartObjects() { EndChartSession(); }
