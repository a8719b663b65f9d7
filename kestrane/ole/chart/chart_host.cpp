// The chart host (chart_host.h): the session, the instance table, painting
// and the answers to the engine's requests.
#include "kestrane/ole/chart/chart_host.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <map>

#include "kestrane/ole/afid/afid_paint.h"
#include "platform/gdi/gdi.h"
#include "platform/kernel/dirs.h"
#include "platform/kernel/profile.h"
#include "platform/user/help.h"
#include "platform/user/paint.h"
#include "platform/user/user.h"
#include "zvcher22/chart_component.h"

namespace {

// Requests the host answers itself.
constexpr uint32_t AM_DESTROY = 65535;
constexpr uint32_t AM_CLOSE = 65534;
constexpr uint32_t AM_SELCHANGED = 65526;
constexpr uint32_t AM_MENU = 65515;
constexpr uint32_t AM_GETPRIVATESERVICES = 65511;
constexpr uint32_t AM_REPORT_ERROR_LOAD_LIBRARY = 65489;
constexpr uint32_t AM_GET_HOST_NAME = 65487;
constexpr uint32_t AM_GET_HOST_VERSION = 65486;
constexpr uint32_t AM_ICON_BAR_HOOK_MESSAGE_PROC = 65436;
constexpr uint32_t AM_GET_MLC_LANGUAGE = 65421;
constexpr uint32_t AM_DIALOG_OPENING = 65407;
constexpr uint32_t AM_DIALOG_CLOSED = 65406;
constexpr uint32_t AM_HELP = 65403;
constexpr uint32_t AM_SKIP_CREATION_UI = 64768;
constexpr uint32_t AM_PARSE_FOR_XY = 64775;

constexpr size_t kPathBytes = 260;
constexpr size_t kHostNameBytes = 64;
// The device description: driver (80), device (32), output (260).
constexpr size_t kDriverBytes = 80, kDeviceBytes = 32, kOutputBytes = 260;
constexpr size_t kDeviceDescriptionBytes = kDriverBytes + kDeviceBytes + kOutputBytes;
constexpr char kHostLanguage[] = "EN";
// Ten inches, in the logical units of the target DC, give the engine its
// unit sizes.
constexpr int kTenInches = 10;
constexpr int kTempNameTries = 100;

struct Slot {
    AfidInstance *instance = nullptr;
    ChartHostRecord *record = nullptr;
};

struct HostState {
    AfidSession *session = nullptr;
    std::array<Slot, kChartInstanceSlots> slots{};
    std::array<char, kDeviceDescriptionBytes> device{};
    bool dialog_open = false;
    AfidInstance *dialog_instance = nullptr;
    intptr_t icon_bar_hook = 0, icon_bar_data = 0;
};

HostState &State() {
    static HostState state;
    return state;
}

void Show(int kind, uint32_t id, const char *argument = nullptr) {
    if (GetChartHostHooks().showMessage)
        GetChartHostHooks().showMessage(kind, id, argument);
}

// ---- The host streams: the engine's state saved into, or read from,
// bytes of the host ----

struct MemoryStream {
    std::vector<uint8_t> bytes;
    size_t position = 0;
    bool clone = false;
};

std::map<intptr_t, std::unique_ptr<MemoryStream>> &Streams() {
    static std::map<intptr_t, std::unique_ptr<MemoryStream>> streams;
    return streams;
}

MemoryStream *StreamOf(intptr_t token) {
    auto it = Streams().find(token);
    return it == Streams().end() ? nullptr : it->second.get();
}

intptr_t NewStream(std::vector<uint8_t> bytes, bool clone) {
    static intptr_t next = 1;
    const intptr_t token = next++;
    auto stream = std::make_unique<MemoryStream>();
    stream->bytes = std::move(bytes);
    stream->clone = clone;
    Streams()[token] = std::move(stream);
    return token;
}

intptr_t StreamOpen(uintptr_t, intptr_t token, int32_t access) {
    MemoryStream *s = StreamOf(token);
    if (!s)
        return 0;
    s->position = 0;
    if (access == 2)
        s->bytes.clear();
    return 1;
}

int32_t StreamRead(uintptr_t, intptr_t token, void *buffer, int32_t count) {
    MemoryStream *s = StreamOf(token);
    if (!s || count < 0)
        return -1;
    const size_t take = std::min(size_t(count), s->bytes.size() - std::min(s->position, s->bytes.size()));
    if (take)
        std::memcpy(buffer, s->bytes.data() + s->position, take);
    s->position += take;
    return int32_t(take);
}

int32_t StreamWrite(uintptr_t, intptr_t token, const void *buffer, int32_t count) {
    MemoryStream *s = StreamOf(token);
    if (!s || count < 0)
        return -1;
    if (s->position + size_t(count) > s->bytes.size())
        s->bytes.resize(s->position + size_t(count));
    if (count)
        std::memcpy(s->bytes.data() + s->position, buffer, size_t(count));
    s->position += size_t(count);
    return count;
}

int32_t StreamSeek(uintptr_t, intptr_t token, int32_t offset, int32_t method) {
    MemoryStream *s = StreamOf(token);
    if (!s)
        return -1;
    const int64_t base = method == 0 ? 0 : method == 1 ? int64_t(s->position) : int64_t(s->bytes.size());
    const int64_t at = base + offset;
    if (at < 0 || at > INT32_MAX)
        return -1;
    s->position = size_t(at);
    return int32_t(at);
}

intptr_t StreamClose(uintptr_t, intptr_t token) { return StreamOf(token) ? 1 : 0; }

intptr_t StreamRelease(uintptr_t, intptr_t token) {
    // A clone the framework made is its own; the host's streams stay the
    // host's until it has read them.
    MemoryStream *s = StreamOf(token);
    if (s && s->clone)
        Streams().erase(token);
    return 1;
}

intptr_t StreamClone(uintptr_t, intptr_t token, intptr_t *out) {
    MemoryStream *s = StreamOf(token);
    if (!s || !out)
        return 0;
    *out = NewStream(s->bytes, true);
    return 1;
}

const AfidHostStreamCallbacks kStreamCallbacks = {&StreamOpen,  &StreamRead,    &StreamWrite, &StreamSeek,
                                                  &StreamClose, &StreamRelease, &StreamClone};

// ---- Session ----

void ReadDeviceDescription() {
    HostState &s = State();
    s.device.fill(0);
    char entry[kPathBytes * 2] = "";
    GetProfileStringA("windows", "device", "", entry, sizeof entry);
    std::string parts[3];
    if (!entry[0]) {
        parts[0] = parts[1] = parts[2] = "Screen";
    } else {
        std::string rest = entry;
        for (int i = 0; i < 3; ++i) {
            const size_t comma = rest.find(',');
            parts[i] = rest.substr(0, comma);
            rest = comma == std::string::npos ? "" : rest.substr(comma + 1);
        }
    }
    // Stored in the block's order: driver, device, output.
    std::snprintf(s.device.data(), kDriverBytes, "%s", parts[1].c_str());
    std::snprintf(s.device.data() + kDriverBytes, kDeviceBytes, "%s", parts[0].c_str());
    std::snprintf(s.device.data() + kDriverBytes + kDeviceBytes, kOutputBytes, "%s", parts[2].c_str());
}

std::string SettingsFile(const char *name) {
    std::string dir = KstSettingsDir();
    if (!dir.empty() && dir.back() != '/')
        dir += '/';
    return dir + name;
}

// The engine's class in the tools INI, written when the section lacks it.
void RegisterEngineClass() {
    const std::string ini = SettingsFile(kChartToolsIni);
    const std::string section = std::string(kChartHostName) + " Servers";
    char value[kPathBytes] = "";
    GetPrivateProfileStringA(section.c_str(), kChartClassName, "", value, sizeof value, ini.c_str());
    if (value[0])
        return;
    WritePrivateProfileStringA(section.c_str(), kChartClassName, kChartLibraryName, ini.c_str());
    WritePrivateProfileStringA(section.c_str(), (std::string(kChartClassName) + "\\DataFormat").c_str(),
                               kChartDataFormat, ini.c_str());
    WritePrivateProfileStringA(section.c_str(), (std::string(kChartClassName) + "\\ContextFormat").c_str(),
                               kChartContextFormat, ini.c_str());
}

bool CopyPath(intptr_t buffer, const std::string &path) {
    if (!buffer || path.size() >= kPathBytes)
        return false;
    std::memcpy(reinterpret_cast<char *>(buffer), path.c_str(), path.size() + 1);
    return true;
}

int FreeSlot() {
    for (int i = 0; i < kChartInstanceSlots; ++i)
        if (!State().slots[size_t(i)].instance)
            return i;
    return -1;
}

void FreeSlotOf(AfidInstance *instance) {
    for (Slot &slot : State().slots)
        if (slot.instance == instance)
            slot = Slot{};
}

} // namespace

void SetChartTextProperty(AfidInstance *instance, uint16_t id, const std::string &text) {
    AfidPropertyEntry list[2] = {{id, uint16_t(text.size()), 0, 0, reinterpret_cast<intptr_t>(text.c_str())}, {}};
    AFIDInstancePropertySet(instance, list);
}

bool ChartIconBarHookSet() { return State().icon_bar_hook != 0; }

// The icon-bar hook: (view window, the icon-bar manager's window, 0, 2, 0,
// 0, its data, a buffer); the manager's window is the view's here.
using IconBarHook = intptr_t (*)(HWND, HWND, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, void *);

intptr_t CallChartIconBarHook(ChartHostRecord *record, uint32_t command) {
    const HostState &s = State();
    if (!s.icon_bar_hook || !record)
        return 0;
    char buffer[kPathBytes] = {};
    SendMessageA(record->view, 4112, WPARAM(command), 0);
    const auto hook = reinterpret_cast<IconBarHook>(s.icon_bar_hook);
    return hook(record->view, record->view, 0, 2, 0, 0, s.icon_bar_data, buffer) & 0xFFFF;
}

ChartHostHooks &GetChartHostHooks() {
    static ChartHostHooks hooks;
    return hooks;
}

bool StartChartSession() {
    HostState &s = State();
    if (s.session)
        return true;
    RegisterEngineClass();
    ReadDeviceDescription();
    s.session = AFIDRealCreateSession(&ChartHostRequest, kChartHostName, AFID_SESSION_LOAD_REGISTRY);
    if (!s.session) {
        Show(1, kChartMsgSession);
        return false;
    }
    s.slots.fill(Slot{});
    AFIDSetSessionLongProperty(s.session, AFID_SESSION_PROP_STREAMS, reinterpret_cast<intptr_t>(&kStreamCallbacks));
    return true;
}

void EndChartSession() {
    HostState &s = State();
    // Charts still standing (of documents not closed) go first, so that
    // the engine frees what each holds.
    for (Slot &slot : s.slots)
        if (slot.record && slot.instance)
            DestroyChartInstance(slot.record);
    if (s.session)
        AFIDDestroySession(s.session);
    s.session = nullptr;
    s.slots.fill(Slot{});
}

AfidSession *ChartSession() { return State().session; }

// ---- Instances -----------------------------------------------------------------------------

ChartHostRecord *ChartRecordOfInstance(AfidInstance *instance) {
    if (!instance)
        return nullptr;
    for (const Slot &slot : State().slots)
        if (slot.instance == instance)
            return slot.record;
    return nullptr;
}

int ChartInstanceCount() {
    int n = 0;
    for (const Slot &slot : State().slots)
        n += slot.instance ? 1 : 0;
    return n;
}

bool ActivateChartInstance(AfidInstance *instance, ChartHostRecord *record) {
    const int slot = FreeSlot();
    if (slot < 0) {
        AFIDDestroyInstance(instance);
        Show(1, kChartMsgTooMany, std::to_string(kChartInstanceSlots).c_str());
        return false;
    }
    State().slots[size_t(slot)] = {instance, record};
    // The record answers the engine's requests while it activates.
    record->instance = instance;
    if (AFIDActivate(instance) && AFIDRemoveDependencyOnHost(instance)) {
        record->activated = true;
        record->ranges.separate_x_values = AFIDGetInstanceLongProperty(instance, kChartPropType) == kChartTypeScatterXY;
        return true;
    }
    State().slots[size_t(slot)] = Slot{};
    AFIDDestroyInstance(instance);
    record->instance = nullptr;
    record->activated = false;
    Show(1, kChartMsgActivate);
    return false;
}

bool NewChartInstance(ChartHostRecord *record, int32_t chart_type) {
    if (!StartChartSession())
        return false;
    AfidComponentClass *chart_class = AFIDGetClassWithName(ChartSession(), kChartClassName);
    AfidInstance *instance = chart_class ? AFIDCreateNew(ChartSession(), chart_class) : nullptr;
    if (!instance) {
        Show(1, kChartMsgCreate);
        return false;
    }
    if (!ActivateChartInstance(instance, record))
        return false;
    AFIDSetInstanceLongProperty(instance, kChartPropSelect, 3);
    AFIDSetInstanceLongProperty(instance, kChartPropTitleKind, 3);
    AFIDSetInstanceLongProperty(instance, kChartPropSelect, 1);
    AFIDSetInstanceLongProperty(instance, kChartPropTitleShown, 1);
    const std::string title =
        GetChartHostHooks().loadString ? GetChartHostHooks().loadString(kChartStringNewTitle) : std::string();
    if (!title.empty())
        SetChartTextProperty(instance, kChartPropText, title);
    AFIDSetInstanceLongProperty(instance, kChartPropSelect, 0);
    if (chart_type)
        AFIDSetInstanceLongProperty(instance, kChartPropType, chart_type);
    return true;
}

void DestroyChartInstance(ChartHostRecord *record) {
    if (!record || !record->instance)
        return;
    AfidInstance *instance = record->instance;
    FreeSlotOf(instance);
    record->instance = nullptr;
    record->activated = false;
    record->open = false;
    AFIDDestroyInstance(instance);
}

int32_t ChartTypeOf(ChartHostRecord *record) {
    if (!record || !record->instance)
        return 0;
    const intptr_t type = AFIDGetInstanceLongProperty(record->instance, kChartPropType);
    return type == -1 ? 0 : int32_t(type);
}

void NotifyChartDataChanged(ChartHostRecord *record) {
    if (!record || !record->instance)
        return;
    const int16_t change[4] = {0, 16, 255, 0};
    AfidData(record->instance, 8, reinterpret_cast<intptr_t>(change));
}

void SetChartDeviceProperties(ChartHostRecord *record, HDC dc, const RECT &rect, bool printing) {
    AfidInstance *instance = record->instance;
    const intptr_t handle = intptr_t(dc.Value());
    AFIDSetInstanceLongProperty(instance, AFID_PROP_DRAWING_PS, handle);
    AFIDSetInstanceLongProperty(instance, AFID_PROP_TARGET_PS, handle);
    AFIDSetInstanceLongProperty(instance, AFID_PROP_TARGET_DC, handle);
    AfidRect placement = {rect.left, rect.bottom, rect.right, rect.top};
    AFIDSetInstanceLongProperty(instance, AFID_PROP_PLACEMENT, reinterpret_cast<intptr_t>(&placement));
    AFIDSetScaling(instance, std::abs(rect.right - rect.left), std::abs(rect.bottom - rect.top));
    // Ten inches of the device in logical units.
    POINT p[2] = {{0, 0}, {kTenInches * GetDeviceCaps(dc, LOGPIXELSX), kTenInches * GetDeviceCaps(dc, LOGPIXELSY)}};
    DPtoLP(dc, p, 2);
    AFIDSetInstanceLongProperty(instance, AFID_PROP_UNIT_X, std::abs(p[1].x - p[0].x));
    AFIDSetInstanceLongProperty(instance, AFID_PROP_UNIT_Y, std::abs(p[1].y - p[0].y));
    AFIDSetInstanceLongProperty(instance, AFID_PROP_OWNER_WINDOW, intptr_t(record->view.Value()));
    AFIDSetInstanceLongProperty(instance, AFID_PROP_WINDOW, intptr_t(record->view.Value()));
    AFIDSetInstanceLongProperty(instance, AFID_PROP_PRINTING, printing ? 1 : 0);
}

bool PaintChart(ChartHostRecord *record, HDC dc, const RECT &rect, bool printing) {
    if (!record || !record->instance || !record->activated)
        return false;
    if (record->recompute_pending) {
        record->recompute_pending = false;
        NotifyChartDataChanged(record);
    }
    // The engine draws in the DC's pixels: a mapped DC (the views' and the
    // printer's twips) is drawn through in device units.
    const int saved = SaveDC(dc);
    RECT place = rect;
    if (GetMapMode(dc) != MM_TEXT) {
        POINT corners[2] = {{rect.left, rect.top}, {rect.right, rect.bottom}};
        LPtoDP(dc, corners, 2);
        place = {std::min(corners[0].x, corners[1].x), std::min(corners[0].y, corners[1].y),
                 std::max(corners[0].x, corners[1].x), std::max(corners[0].y, corners[1].y)};
        SetMapMode(dc, MM_TEXT);
        SetWindowOrgEx(dc, 0, 0, nullptr);
        SetViewportOrgEx(dc, 0, 0, nullptr);
    }
    SetChartDeviceProperties(record, dc, place, printing);
    const AfidRect update = {place.left, place.bottom, place.right, place.top};
    for (intptr_t phase : {AFID_PAINT_BEFORE, AFID_PAINT_MAIN, AFID_PAINT_AFTER})
        AFIDPaint(record->instance, &update, phase, 0);
    RestoreDC(dc, saved);
    SelectObject(dc, GetStockObject(SYSTEM_FONT));
    return true;
}

// ---- State ---------------------------------------------------------------------------------

bool SaveChartState(ChartHostRecord *record, std::vector<uint8_t> *out) {
    out->clear();
    if (!record->instance || !record->activated) {
        *out = record->stored;
        return true;
    }
    const intptr_t token = NewStream({}, false);
    const bool saved = AFIDSaveToStream(record->instance, token) == 1;
    if (saved)
        *out = StreamOf(token)->bytes;
    Streams().erase(token);
    if (!saved)
        Show(1, kChartMsgSave);
    return saved;
}

bool LoadChartState(ChartHostRecord *record, const std::vector<uint8_t> &bytes) {
    record->stored = bytes;
    if (bytes.empty() || !StartChartSession())
        return false;
    const intptr_t token = NewStream(bytes, false);
    AfidInstance *instance = AFIDCreateFromStream(ChartSession(), token);
    bool active = false;
    if (instance)
        active = ActivateChartInstance(instance, record);
    Streams().erase(token);
    if (active)
        record->stored.clear();
    return active;
}

// ---- Requests ------------------------------------------------------------------------------

namespace {

// The engine's text request (general-purpose query 40): text 15 is its help
// file; 13 with a reply record gives the help topic of the chart's state
// (kind 1).
constexpr int32_t kTextRequest = 40;
constexpr uint16_t kTextHelpFile = 15;
constexpr uint16_t kTextHelpInfo = 13;
constexpr int32_t kHelpOfChartState = 1;
// The engine's reply to request 13.
struct ChartHelpReply {
    HMODULE library;
    uint32_t topic;
    uint16_t command_help;
    uint16_t command_kind;
};

} // namespace

void ShowChartHelp(AfidInstance *instance) {
    AfidComponentClass *chart_class = AFIDGetClassWithName(ChartSession(), kChartClassName);
    if (!chart_class || !instance)
        return;
    char file[260 + 8] = "";
    constexpr uint16_t kFileBytes = 120;
    ChtParamPropertyRecord request{};
    request.id = kTextHelpFile;
    request.size = kFileBytes;
    request.value = reinterpret_cast<intptr_t>(file);
    char letters[3] = "";
    ChartHostRequest(ChartSession(), instance, AM_GET_MLC_LANGUAGE, reinterpret_cast<intptr_t>(letters), 0);
    AFIDClassGenPurpose(chart_class, kTextRequest, 0, reinterpret_cast<intptr_t>(&request), 0,
                        reinterpret_cast<intptr_t>(letters), 0, 0, nullptr);
    if (request.state != CHT_STATE_DONE || !file[0])
        return;
    ChartHelpReply reply{};
    ChtParamPropertyRecord info{};
    info.id = kTextHelpInfo;
    info.value = reinterpret_cast<intptr_t>(&reply);
    info.parameter = kHelpOfChartState;
    AFIDInstanceGenPurpose(instance, kTextRequest, 0, reinterpret_cast<intptr_t>(&info), 1, 0, 0, 0, nullptr);
    std::strncat(file, ">STEPS", sizeof file - std::strlen(file) - 1);
    const HWND main = GetChartHostHooks().mainWindow ? GetChartHostHooks().mainWindow() : HWND();
    WinHelpA(main, file, HELP_CONTEXT, reply.topic);
}

intptr_t ChartHostRequest(AfidSession *, AfidInstance *instance, uint32_t code, intptr_t first, intptr_t second) {
    HostState &s = State();
    ChartHostRecord *record = ChartRecordOfInstance(instance);
    const uint32_t low = code & 0xFFFF;
    if (ChartRanges::Handles(low))
        return record ? record->ranges.Answer(record->data.get(), low, first, second) : 0;
    switch (low) {
    case AM_DESTROY:
        DestroyChartInstance(record);
        return 1;
    case AM_CLOSE:
        if (record && record->open) {
            record->open = false;
            AFIDClose(record->instance);
        }
        return 1;
    case AM_INVALIDATE: {
        const auto *r = reinterpret_cast<const int32_t *>(second);
        if (record && record->view && r && (r[0] != r[2] || r[1] != r[3])) {
            RECT area = {std::min(r[0], r[2]), std::min(r[1], r[3]), std::max(r[0], r[2]), std::max(r[1], r[3])};
            InvalidateRect(record->view, &area, TRUE);
        }
        return 1;
    }
    case AM_SELCHANGED:
        if (GetChartHostHooks().refreshCommands)
            GetChartHostHooks().refreshCommands();
        break;
    case AM_GETSERVICES: {
        // The host offers no services of its own; the framework adds its.
        if (first && second) {
            const auto *ids = reinterpret_cast<const uint32_t *>(first);
            auto *reply = reinterpret_cast<intptr_t *>(second);
            for (size_t i = 0; ids[i]; ++i)
                reply[i] = 0;
        }
        return 1;
    }
    case AM_REPORT_ERROR_LOAD_LIBRARY:
        Show(1, kChartMsgLoadLibrary, reinterpret_cast<const char *>(first));
        return 1;
    case AM_GET_TARGET_DEV_DESC:
        if (first)
            std::memcpy(reinterpret_cast<void *>(first), s.device.data(), s.device.size());
        return 1;
    case AM_GET_HOST_NAME:
        if (first)
            std::snprintf(reinterpret_cast<char *>(first), kHostNameBytes, "%s", kChartHostName);
        return 1;
    case AM_GET_HOST_VERSION:
        return kChartHostVersion;
    case AM_GET_TOOLS_INI_FILE_SPEC:
        return CopyPath(first, SettingsFile(kChartToolsIni)) ? 1 : 0;
    case AM_GET_TBL_FILE_SPEC:
        return CopyPath(first, SettingsFile(kChartRegistryCache)) ? 1 : 0;
    case AM_GET_APP_DIR:
    case AM_GET_SHARED_DIR: {
        std::string dir = KstProgramDir();
        if (!dir.empty() && dir.back() != '/')
            dir += '/';
        return CopyPath(first, dir) ? 1 : 0;
    }
    case AM_ICON_BAR_HOOK_MESSAGE_PROC:
        s.icon_bar_hook = first;
        if (first)
            s.icon_bar_data = second;
        return 1;
    case AM_GET_MLC_LANGUAGE:
        if (first) {
            std::string letters =
                GetChartHostHooks().loadString ? GetChartHostHooks().loadString(kChartStringLanguage) : "";
            if (letters.size() != 2)
                letters = kHostLanguage;
            std::memcpy(reinterpret_cast<char *>(first), letters.data(), 2);
        }
        return 1;
    case AM_DIALOG_OPENING:
        s.dialog_open = true;
        s.dialog_instance = instance;
        return 1;
    case AM_DIALOG_CLOSED:
        s.dialog_open = false;
        return 1;
    case AM_HELP:
        ShowChartHelp(instance);
        return 1;
    case AM_SKIP_CREATION_UI:
        // A chart of the host's data takes the default style, no dialog.
        return record && record->data ? 1 : 0;
    case AM_PARSE_FOR_XY:
        if (!record)
            return 0;
        record->ranges.separate_x_values = first == 1;
        return 1;
    case AM_GETPRIVATESERVICES:
        // The engine asks for the palette link ("INFO") and a memory
        // service ("MEM "): the script host's private services answer.
        if (GetChartHostHooks().getPrivateServices && first && second) {
            GetChartHostHooks().getPrivateServices(reinterpret_cast<const uint32_t *>(first),
                                                   reinterpret_cast<void **>(second));
            return 1;
        }
        break;
    default:
        break;
    }
    return AFIDDefaultMessageHandler(0, instance, code, first, second);
}

// ---- Temporary files -------------------------------------------------------------------------

std::string NewChartTempFileName(const char *prefix) {
    std::string dir = KstTempDir();
    if (dir.empty())
        dir = ".";
    if (dir.back() != '/')
        dir += '/';
    for (int i = 0; i < kTempNameTries; ++i) {
        std::string name = dir + (prefix ? prefix : "") + "XXXXXX";
        if (name.size() >= kPathBytes)
            return std::string();
        std::vector<char> buffer(name.begin(), name.end());
        buffer.push_back('\0');
        const int fd = mkstemp(buffer.data());
        if (fd >= 0) {
            close(fd);
            return std::string(buffer.data());
        }
    }
    return std::string();
}
