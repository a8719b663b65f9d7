// The chart test host (chart_test_host.h).
#include "chart/tests/host/chart_test_host.h"

#include <cstring>
#include <vector>

#include "chart/core/instance.h"
#include "chart/data/param_props.h"
#include "chart/draw/colour_use.h"
#include "platform/gdi/gdi.h"
#include "platform/kernel/memory.h"
#include "platform/kernel/module.h"
#include "platform/testkit/testkit.h"
#include "platform/user/menu.h"
#include "platform/user/paint.h"
#include "zglo11/zglo11_colors.h"

namespace charttest {

namespace {

constexpr intptr_t kReadToken = 1;
constexpr intptr_t kWriteToken = 2;
constexpr uint32_t kAttrDefaultRect = 0xF005;
// The headless device's description (28 bytes) and its resolution: a
// geometry gives ten times the device's dots per inch.
constexpr char kHeadlessDescription[CHT_DEVICE_DESCRIPTION_BYTES + 1] = "headless memory DC, 96 dpi  ";
constexpr uint16_t kHeadlessResolution = 960;

ChartTestHost *Host(uintptr_t host) { return reinterpret_cast<ChartTestHost *>(host); }

struct HostAttribute {
    uint32_t id;
    uint32_t size;
    intptr_t value;
};

// The streams.
struct StreamState {
    static size_t &Position(ChartTestHost *h) {
        static std::map<ChartTestHost *, size_t> positions;
        return positions[h];
    }
};

intptr_t OpenRead(uintptr_t host) {
    StreamState::Position(Host(host)) = 0;
    return Host(host)->stored.empty() ? 0 : kReadToken;
}

intptr_t OpenWrite(uintptr_t host) {
    Host(host)->written.clear();
    return kWriteToken;
}

int32_t Read(uintptr_t host, intptr_t token, void *buffer, int32_t count) {
    ChartTestHost *h = Host(host);
    size_t &pos = StreamState::Position(h);
    if (token != kReadToken || count <= 0 || !buffer)
        return 0;
    const size_t n = std::min(size_t(count), h->stored.size() - std::min(pos, h->stored.size()));
    std::memcpy(buffer, h->stored.data() + pos, n);
    pos += n;
    return int32_t(n);
}

int32_t Write(uintptr_t host, intptr_t token, const void *buffer, int32_t count) {
    ChartTestHost *h = Host(host);
    if (token != kWriteToken || count <= 0 || !buffer)
        return 0;
    const size_t room = h->write_room - std::min(h->write_room, h->written.size());
    const size_t n = std::min(size_t(count), room);
    const uint8_t *p = static_cast<const uint8_t *>(buffer);
    h->written.insert(h->written.end(), p, p + n);
    return int32_t(n);
}

int32_t Seek(uintptr_t host, intptr_t token, int32_t offset, int32_t origin) {
    ChartTestHost *h = Host(host);
    size_t &pos = StreamState::Position(h);
    if (token != kReadToken)
        return -1;
    int64_t base = origin == 0 ? 0 : origin == 1 ? int64_t(pos) : int64_t(h->stored.size());
    const int64_t target = base + offset;
    if (target < 0 || target > int64_t(h->stored.size()))
        return -1;
    pos = size_t(target);
    return int32_t(target);
}

void Close(uintptr_t host, intptr_t) { Host(host)->stream_closes += 1; }

uintptr_t Alloc(uintptr_t, uint32_t bytes) {
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, bytes);
    return h.Value();
}
void *Lock(uintptr_t, uintptr_t handle) { return GlobalLock(HGLOBAL(uint32_t(handle))); }
void Unlock(uintptr_t, uintptr_t handle, int32_t) { GlobalUnlock(HGLOBAL(uint32_t(handle))); }
void Free(uintptr_t, uintptr_t handle) { GlobalFree(HGLOBAL(uint32_t(handle))); }
int32_t AbortCheck(uintptr_t host) {
    ChartTestHost *h = Host(host);
    h->polls += 1;
    return h->abort || (h->abort_on_poll && h->polls >= h->abort_on_poll) ? 1 : 0;
}

template <typename Fn> ChtHostServiceFn Svc(Fn fn) { return reinterpret_cast<ChtHostServiceFn>(fn); }

// The host's "INFO" interface.
ChartTestHost *g_info_owner = nullptr;
intptr_t InfoRequest(ChtInterface *, int32_t code, intptr_t argument) {
    if (!g_info_owner)
        return 0;
    g_info_owner->info_requests.push_back({code, argument});
    if (code == CHT_PALETTE_REGISTER && argument) {
        g_info_owner->palette_client = *reinterpret_cast<const ChtPaletteClient *>(argument);
        return g_info_owner->palette_id;
    }
    if (g_info_owner->info_responder)
        return g_info_owner->info_responder(code, argument);
    return g_info_owner->info_answer;
}
const ChtInterfaceEntry kInfoTable[] = {
    {nullptr, 0}, {nullptr, 0}, {nullptr, 0}, {nullptr, 0}, {reinterpret_cast<void (*)(void)>(&InfoRequest), 0}};

template <typename T> void Bind(HMODULE module, const char *name, T *out, int *bound) {
    *out = reinterpret_cast<T>(GetProcAddress(module, name));
    if (*out)
        ++*bound;
}

// The chart binds its optional readers at every call and never frees them.
void ForgetUnchosenReaders(const charttest::EngineFiles &files) {
    const struct {
        bool chosen;
        const char *name;
    } readers[] = {{files.sheet_reader, "ZVCLRR22.DLL"}, {files.import_filter, "ZVXL5O01.DLL"}};
    for (const auto &r : readers) {
        if (r.chosen)
            continue;
        for (int i = 0; i < 1000; ++i) {
            HMODULE module = GetModuleHandleA(r.name);
            if (!module)
                break;
            FreeLibrary(module);
        }
    }
}

} // namespace

bool CopyEngineFiles(const EngineFiles &files) {
    ForgetUnchosenReaders(files);
    bool ok = testkit::CopyFromBuild("zvcher22.so");
    if (files.shared_services)
        ok = ok && testkit::CopyFromBuild("zvsso31.so");
    if (files.conversion)
        ok = ok && testkit::CopyFromBuild("zvscmo10.so");
    if (files.ui_library)
        ok = ok && testkit::CopyFromBuild("zvuir21.so");
    if (files.intl)
        ok = ok && testkit::CopyFromBuild("zvsiso11.so");
    if (files.language)
        ok = ok && testkit::CopyFromBuild("zchr22en.res");
    if (files.second_language)
        ok = ok && testkit::CopyFromBuild("zchn22en.res");
    if (files.backgrounds)
        ok = ok && testkit::CopyFromBuild("zvbkgr.res");
    if (files.edit_control)
        ok = ok && testkit::CopyFromBuild("zvedr31.so");
    if (files.sheet_reader)
        ok = ok && testkit::CopyFromBuild("zvclrr22.so");
    if (files.import_filter)
        ok = ok && testkit::CopyFromBuild("zvxl5o01.so");
    return ok;
}

std::vector<uint8_t> OneColourHostTable(uint32_t colour) {
    std::vector<uint8_t> t(CHT_HOST_COLOUR_TABLE_BYTES, 0);
    t[0] = 16; // columns
    t[2] = 16; // rows
    for (size_t i = 0; i < 256; ++i)
        std::memcpy(&t[8 + 4 * i], &colour, 4);
    return t;
}

uint32_t DrawnColour(WGLContext *context, uint16_t index) { return WGLGetColorRef(context, index, 0) & 0xFFFFFF; }

HeadlessDevice::HeadlessDevice(int width, int height) {
    // A colour bitmap: one made compatible with the new memory DC would be
    // monochrome, like the DC's first bitmap.
    HDC screen = GetDC(nullptr);
    dc = CreateCompatibleDC(screen);
    bitmap = CreateCompatibleBitmap(screen, width, height);
    ReleaseDC(nullptr, screen);
    old = SelectObject(dc, bitmap);
    // A host paints its window's background before the chart.
    const RECT all = {0, 0, width, height};
    FillRect(dc, &all, HBRUSH(GetStockObject(WHITE_BRUSH)));
    device.output_dc = dc.Value();
    device.reference_dc = dc.Value();
    std::memcpy(device.description, kHeadlessDescription, sizeof device.description);
    geometry.object = {0, 0, width, height};
    geometry.visible = geometry.object;
    geometry.window = geometry.object;
    geometry.extent_x = width;
    geometry.extent_y = height;
    geometry.resolution_x = kHeadlessResolution;
    geometry.resolution_y = kHeadlessResolution;
}

HeadlessDevice::~HeadlessDevice() {
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
}

ChartTestHost::ChartTestHost() { info_.table = kInfoTable; }

// The menu request's record: kind, reserved, value, title.
struct HostMenuRecord {
    uint16_t kind;
    uint16_t reserved;
    uint32_t value;
    const char *title;
};

intptr_t ChartTestHost::MenuRequest(intptr_t selector, intptr_t record) {
    const auto *r = reinterpret_cast<const HostMenuRecord *>(record);
    if (!r)
        return 0;
    menu_requests.push_back({selector, r->kind, r->value, r->title ? r->title : ""});
    if (!menu_bar)
        return 0;
    const HMENU menu = HMENU::FromValue(r->value);
    if (r->kind == 1 && selector == 1)
        return AppendMenuA(menu_bar, MF_POPUP, r->value, r->title) ? 1 : 0;
    if (r->kind == 1 && selector == 6) {
        for (int i = 0; i < GetMenuItemCount(menu_bar); ++i)
            if (GetSubMenu(menu_bar, i) == menu)
                return RemoveMenu(menu_bar, UINT(i), MF_BYPOSITION) ? 1 : 0;
        return 0;
    }
    if (selector == 1) {
        const auto id = edit_ids.find(r->kind);
        return id == edit_ids.end() ? 0 : id->second;
    }
    command_states[r->value] = selector;
    return 1;
}

int ChartTestHost::menu_requests_of(intptr_t selector, uint16_t kind) const {
    int n = 0;
    for (const MenuRequestSeen &m : menu_requests)
        n += m.selector == selector && m.kind == kind ? 1 : 0;
    return n;
}

ChartTestHost::~ChartTestHost() {
    Unload();
    for (uintptr_t block : host_blocks_)
        GlobalFree(HGLOBAL(uint32_t(block)));
    if (g_info_owner == this)
        g_info_owner = nullptr;
}

bool ChartTestHost::Load() {
    module_ = LoadLibraryA("ZVCHER22.DLL");
    if (!module_)
        return false;
    int *req = &lib_.required_bound;
    int *opt = &lib_.optional_bound;
    Bind(module_, "LibCreate", &lib_.LibCreate, req);
    Bind(module_, "LibDestroy", &lib_.LibDestroy, req);
    Bind(module_, "LibActivate", &lib_.LibActivate, req);
    Bind(module_, "LibSize", &lib_.LibSize, req);
    Bind(module_, "LibPaint", &lib_.LibPaint, req);
    Bind(module_, "LibDuplicate", &lib_.LibDuplicate, req);
    Bind(module_, "LibOpen", &lib_.LibOpen, req);
    Bind(module_, "LibTerminate", &lib_.LibTerminate, req);
    Bind(module_, "LibProperty", &lib_.LibProperty, req);
    Bind(module_, "LibPropertySet", &lib_.LibPropertySet, req);
    Bind(module_, "LibMessage", &lib_.LibMessage, req);
    Bind(module_, "LibClose", &lib_.LibClose, req);
    Bind(module_, "LibFullSize", &lib_.LibFullSize, opt);
    Bind(module_, "LibGenPurpose", &lib_.LibGenPurpose, opt);
    Bind(module_, "LibClassGenPurpose", &lib_.LibClassGenPurpose, opt);
    Bind(module_, "LibData", &lib_.LibData, opt);
    Bind(module_, "LibUndo", &lib_.LibUndo, opt);
    Bind(module_, "LibFreeUndo", &lib_.LibFreeUndo, opt);
    Bind(module_, "LibPropertyType", &lib_.LibPropertyType, opt);
    Bind(module_, "LibPropertyOptions", &lib_.LibPropertyOptions, opt);
    Bind(module_, "LibParamProperty", &lib_.LibParamProperty, opt);
    Bind(module_, "LibParamPropertySet", &lib_.LibParamPropertySet, opt);
    return lib_.required_bound == 12;
}

void ChartTestHost::Unload() {
    if (module_)
        FreeLibrary(module_);
    module_ = HMODULE();
    lib_ = ChartEntries();
}

uintptr_t ChartTestHost::Create() {
    if (supply_info)
        g_info_owner = this;
    return lib_.LibCreate ? lib_.LibCreate(0, reinterpret_cast<uintptr_t>(this), &ChartTestHost::Callback) : 0;
}

ChtInstance *ChartTestHost::Lock(uintptr_t handle) {
    return static_cast<ChtInstance *>(GlobalLock(HGLOBAL(uint32_t(handle))));
}

void ChartTestHost::Release(uintptr_t handle, bool free_it) {
    GlobalUnlock(HGLOBAL(uint32_t(handle)));
    if (free_it) {
        GlobalFree(HGLOBAL(uint32_t(handle)));
        host_blocks_.erase(handle);
    }
}

ChtInstance *ChartTestHost::CreateLocked(uintptr_t *handle) {
    *handle = Create();
    return *handle ? Lock(*handle) : nullptr;
}

void ChartTestHost::Destroy(uintptr_t handle, ChtInstance *instance) {
    // The records still held are freed, as a host empties its undo list; the
    // engine refuses those a test already gave back.
    if (lib_.LibFreeUndo)
        for (void *record : undo_records)
            lib_.LibFreeUndo(instance, record);
    undo_records.clear();
    lib_.LibDestroy(instance);
    Release(handle, true);
}

int ChartTestHost::count(uint16_t code) const {
    auto it = counts.find(code);
    return it == counts.end() ? 0 : it->second;
}

intptr_t ChartTestHost::Callback(uintptr_t host, uint16_t code, intptr_t a, intptr_t b) {
    return Host(host)->Answer(code, a, b);
}

void ChartTestHost::FillServices(const uint32_t *numbers, ChtHostServiceFn *out) {
    for (size_t i = 0; numbers[i]; ++i) {
        if (!services.count(numbers[i]))
            continue;
        switch (numbers[i]) {
        case CHT_SVC_OPEN_READ:
            out[i] = Svc(&OpenRead);
            break;
        case CHT_SVC_OPEN_WRITE:
            out[i] = Svc(&OpenWrite);
            break;
        case CHT_SVC_READ:
            out[i] = Svc(&Read);
            break;
        case CHT_SVC_WRITE:
            out[i] = Svc(&Write);
            break;
        case CHT_SVC_SEEK:
            out[i] = Svc(&Seek);
            break;
        case CHT_SVC_CLOSE:
            out[i] = Svc(&Close);
            break;
        case CHT_SVC_ALLOC:
            out[i] = Svc(&Alloc);
            break;
        case CHT_SVC_LOCK:
            out[i] = Svc(&charttest::Lock);
            break;
        case CHT_SVC_UNLOCK:
            out[i] = Svc(&Unlock);
            break;
        case CHT_SVC_FREE:
            out[i] = Svc(&Free);
            break;
        case CHT_SVC_ABORT_CHECK:
            out[i] = Svc(&AbortCheck);
            break;
        default:
            break;
        }
    }
}

intptr_t ChartTestHost::Answer(uint16_t code, intptr_t a, intptr_t b) {
    codes.push_back(code);
    counts[code] += 1;
    if (on_request)
        on_request(code);
    if (RangeTable::Handles(code))
        return ranges.Answer(code, a, b);
    switch (code) {
    case CHT_HOST_LANGUAGE: {
        if (b < 0 || size_t(b) >= languages.size() || languages[size_t(b)].size() < 2)
            return 0;
        char *letters = reinterpret_cast<char *>(a);
        letters[0] = languages[size_t(b)][0];
        letters[1] = languages[size_t(b)][1];
        return 1;
    }
    case CHT_HOST_NAME: {
        if (!answer_name)
            return 0;
        char *buffer = reinterpret_cast<char *>(a);
        std::strncpy(buffer, name.c_str(), 63);
        buffer[63] = 0;
        return 1;
    }
    case CHT_HOST_SERVICES: {
        const auto *numbers = reinterpret_cast<const uint32_t *>(a);
        std::vector<uint32_t> list;
        for (size_t i = 0; numbers[i]; ++i)
            list.push_back(numbers[i]);
        service_lists.push_back(list);
        FillServices(numbers, reinterpret_cast<ChtHostServiceFn *>(b));
        return 1;
    }
    case CHT_HOST_INTERFACES: {
        const uint32_t *tags = reinterpret_cast<const uint32_t *>(a);
        void **out = reinterpret_cast<void **>(b);
        for (size_t i = 0; tags[i]; ++i)
            if (tags[i] == CHT_TAG_INFO && supply_info)
                out[i] = &info_;
        return 1;
    }
    case CHT_HOST_STORAGE:
        return storage;
    case CHT_HOST_HAS_NEW_DATA:
        return has_new_data;
    case CHT_HOST_GET_DC:
        if (!device_dc)
            return 0;
        *reinterpret_cast<intptr_t *>(a) = intptr_t(device_dc.Value());
        return 1;
    case CHT_HOST_SECOND_HANDLE:
    case CHT_HOST_INPLACE_RECT:
    case CHT_HOST_OBJECT_RECT:
    case CHT_HOST_CLIP_RECT:
        return 0;
    case CHT_HOST_ATTRIBUTE: {
        auto *attribute = reinterpret_cast<HostAttribute *>(a);
        if (attribute->id == kAttrDefaultRect && answer_default_rect) {
            std::memcpy(reinterpret_cast<void *>(attribute->value), &default_rect, sizeof default_rect);
            return 1;
        }
        return 0;
    }
    case CHT_HOST_COMMAND_HOOK:
        hooks.push_back({a, b});
        return 0;
    case CHT_HOST_FORMAT_WRITE:
        write_formats.push_back(a ? reinterpret_cast<const char *>(a) : "");
        return open_format_write;
    case CHT_HOST_OPEN_FORMAT_READ:
        read_formats.push_back(a ? reinterpret_cast<const char *>(a) : "");
        return open_format_read;
    case CHT_HOST_GEN_PURPOSE:
        gen_purpose.push_back(*reinterpret_cast<const ChtGenPurposeBlock *>(a));
        return gen_purpose_answer;
    case CHT_HOST_SCRIPT_NOTICE: {
        Notice n = {};
        n.record = *reinterpret_cast<const ChtScriptNotice *>(b);
        if (n.record.values) {
            n.value = n.record.values[0];
            if (n.value.tag == CHT_VALUE_TEXT && n.value.value)
                n.text = reinterpret_cast<const char *>(n.value.value);
        }
        if (n.record.class_name)
            n.class_name = n.record.class_name;
        notices.push_back(n);
        return 0;
    }
    case CHT_HOST_INVALIDATE:
        if (b)
            invalidated.push_back(*reinterpret_cast<const ChtRect32 *>(b));
        return 0;
    case CHT_HOST_EXTENDED_COLORS:
        return extended_colors;
    case CHT_HOST_NAME_LINKS:
        return name_links;
    case CHT_HOST_COLOR_BLOCK:
        if (colour_table.empty())
            return 0;
        *reinterpret_cast<uint8_t **>(a) = colour_table.data();
        return 1;
    case CHT_HOST_RELEASE_COLORS:
        colours_returned.push_back(a);
        return 0;
    case CHT_HOST_TAKE_UNDO:
        undo_records.push_back(reinterpret_cast<void *>(a));
        return 0;
    case CHT_HOST_UNDO_GROUP_BEGIN:
        undo_begins.push_back(a);
        return 0;
    case CHT_HOST_UNDO_GROUP_END: {
        const char *block = reinterpret_cast<const char *>(a);
        const size_t first = strnlen(block, 256);
        const std::string second =
            first < 255 ? std::string(block + first + 1, strnlen(block + first + 1, 255 - first)) : std::string();
        undo_ends.emplace_back(std::string(block, first), second);
        return 0;
    }
    case CHT_HOST_RELEASE_DC:
    case CHT_HOST_END_DC:
    case CHT_HOST_MENUS:
        return MenuRequest(a, b);
    case CHT_HOST_CHANGED:
    case CHT_HOST_DIALOG_OPENING:
    case CHT_HOST_DIALOG_CLOSED:
    case CHT_HOST_HELP: // help asked for in a dialog
    case CHT_HOST_FORMAT_NAME:
    case CHT_HOST_WRITE_ENDED:
    case CHT_HOST_READ_ENDED:
        return 0;
    default:
        unexpected.push_back(code);
        return 0;
    }
}

ChtInstance *CreateDataChart(ChartTestHost &host, uintptr_t *handle, int series, int categories,
                             const char *const *names, const double *values) {
    constexpr int kMost = 16;
    if (series < 0 || categories < 1 || (names && (series < 1 || series + categories > kMost)))
        return nullptr;
    std::vector<double> cells(values, values + series * categories);
    host.has_new_data = 1;
    ChtInstance *chart = host.CreateLocked(handle);
    if (!chart)
        return nullptr;
    if (host.lib().LibActivate(chart, CHT_ACTIVATE_NEW) != CHT_LIB_OK) {
        host.Destroy(*handle, chart);
        return nullptr;
    }
    if (series == 0)
        return chart;
    chart->sheet_flags |= CHT_SHEET_LAYOUT_DECIDED | CHT_SHEET_OWN_DATA;
    ChtDataBlockRequest block = {1, 1, uint16_t(series), uint16_t(categories), cells.data()};
    ChtDataLabelRequest labels[kMost] = {};
    char texts[kMost][16] = {};
    ChtParamPropertyRecord records[1 + kMost + 1] = {};
    records[0] = {CHT_PARAM_DATA, 0, 0, 0, reinterpret_cast<intptr_t>(&block), CHT_DATA_BLOCK, 0};
    for (int i = 0; names && i < series + categories; ++i) {
        const bool is_series = i < series;
        std::strncpy(texts[i], names[i], sizeof texts[i] - 1);
        labels[i] = {uint16_t(is_series ? i + 1 : i - series + 1), 0, texts[i]};
        records[1 + i] = {CHT_PARAM_DATA,
                          0,
                          0,
                          0,
                          reinterpret_cast<intptr_t>(&labels[i]),
                          is_series ? CHT_DATA_SERIES_LABEL : CHT_DATA_OTHER_LABEL,
                          0};
    }
    host.lib().LibParamPropertySet(chart, records);
    return chart;
}

ChtInstance *CreateSampleChart(ChartTestHost &host, uintptr_t *handle) {
    static constexpr const char *kNames[] = {"North", "South", "East", "West", "1st Qtr", "2nd Qtr", "3rd Qtr"};
    static constexpr double kValues[] = {20, 10, 15, 12, 30, 25, 27, 29, 25, 15, 21, 17};
    return CreateDataChart(host, handle, 4, 3, kNames, kValues);
}

ChtInstance *CreateClusteredBarChart(ChartTestHost &host, uintptr_t *handle) {
    static constexpr const char *kNames[] = {"Alpha", "Beta", "Gamma", "Q1", "Q2", "Q3", "Q4"};
    static constexpr double kValues[] = {12, 18, 25, 30, 20, 14, 22, 9, 8, 26, 16, 21};
    ChtInstance *chart = CreateDataChart(host, handle, 3, 4, kNames, kValues);
    if (chart) {
        // The title on top, the legend boxed on the right (set on the
        // instance until the chart's properties can set them).
        chart->title_placement = 1;
        chart->legend_placement = 4;
        chart->frame_flags |= 0x08 | 0x80;
    }
    return chart;
}

} // namespace charttest
