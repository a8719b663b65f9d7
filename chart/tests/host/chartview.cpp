// chartview: the chart engine hosted in a window of its own, for a person
// to look at every kind of chart: the sample chart (or a saved chart) is
// shown in the window, the engine's chart menu stands in the menu bar
// beside the viewer's own File menu (open and save a chart file) and Type
// menu (the twelve chart types, the 3D view and the style's six presets).
//
//     chartview [--kind N] [--style N] [FILE.kcs | DATAFILE!RANGE]
//
// --kind sets chart type N (0-11: line, bar, area, scatter, high-low-close-
// open, bars and lines, pie, multiple pies, radar, number grid, doughnut,
// multiple doughnuts), --style chart style N (0-44). A link text (a data
// file, "!" and a range of it, such as data.dbf!B1..B4) links the sample
// chart's first series to that range of the file (a dBASE table, a text
// file); F5 reads the chart's links again, so the chart follows the file.
// Ctrl+Z gives the newest change back (the engine's undo groups, newest
// record first), L switches the legend off and on through the engine's
// tool commands, D opens the chart's data window (the engine's command
// 10013) to edit its numbers and names. It runs from the
// build's program directory, where the engine and its modules are found by
// name; the test host answers the engine's requests. With
// KESTRANE_IDLE_FILE set, each moment the message queue is empty the file
// receives a rising count (the end-to-end test waits for it).
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "chart/core/instance.h"
#include "chart/core/object_types.h"
#include "chart/core/property_ids.h"
#include "chart/tests/host/chart_test_host.h"
#include "platform/gdi/gdi.h"
#include "platform/kernel/file.h"
#include "platform/user/commdlg.h"
#include "platform/user/dialog.h"
#include "platform/user/user.h"
#include "platform/x11/x11_backend.h"

namespace {

constexpr const char *kClass = "ChartView";
constexpr const char *kTitle = "Chart viewer";
constexpr int kWidth = 640, kHeight = 480;
constexpr int kExitFailed = 1;
constexpr int kTypes = 12;
constexpr int kLastStyle = 44;
// The viewer's own commands, below the engine's (10001 and up).
constexpr UINT kOpen = 100, kSave = 101, kExit = 102, kThreeD = 103, kNew = 104, kFirstType = 200, kFirstPreset = 300;
constexpr int kPresets = 6;
constexpr const char *kTypeNames[kTypes] = {
    "&Line",          "&Bar",   "&Area",        "&Scatter",  "&High-low-close-open", "&Mixed (bars and lines)", "&Pie",
    "M&ultiple pies", "&Radar", "&Number grid", "&Doughnut", "Multiple d&oughnuts",
};

// The one chart the viewer keeps, and the host that answers its engine.
// The undo records the engine hands the host come in groups, one for each
// change the user made; the viewer keeps where each group starts.
struct Viewer {
    charttest::ChartTestHost host;
    uintptr_t handle = 0;
    ChtInstance *chart = nullptr;
    HWND window{};
    HMENU bar{};
    std::vector<size_t> group_starts; // into host.undo_records
    size_t records_seen = 0;
    HWND tool{}; // answers the command hook's question for the tool command
};
Viewer *g_viewer = nullptr;

// The keys of the viewer: Ctrl+Z gives the newest change back; Ctrl+V
// pastes the clipboard's data into the chart; L switches the legend off and
// on through the engine's tool commands.
constexpr WPARAM kKeyUndo = 'Z', kKeyPaste = 'V', kKeyLegend = 'L', kKeyRefresh = VK_F5, kKeyData = 'D';
constexpr uint32_t kEditData = 10013;  // the engine's command of the data window
constexpr int32_t kUpdateLinks = 2003; // the engine's request to update every link
constexpr uint32_t kLegendOff = 10306, kLegendOn = 10307;
constexpr UINT kToolCommandId = 1038; // the tool window names its command
constexpr uint32_t kHookTool = 8;     // the command hook's kind of a tool command
uint32_t g_tool_command = 0;

uint32_t Handle(HWND w) { return uint32_t(uintptr_t(w.Value())); }

void Report(const char *what) {
    std::fprintf(stderr, "chartview: %s\n", what);
    if (g_viewer && g_viewer->window)
        MessageBoxA(g_viewer->window, what, kTitle, MB_OK);
}

// A device the size of the client area: the chart is painted into it and
// copied to the window (the engine's own drawing stays off the screen).
std::unique_ptr<charttest::HeadlessDevice> ClientDevice(HWND w) {
    RECT r{};
    GetClientRect(w, &r);
    return std::make_unique<charttest::HeadlessDevice>(std::max<int>(r.right - r.left, 1),
                                                       std::max<int>(r.bottom - r.top, 1));
}

bool SetProperty(Viewer &v, uint16_t id, intptr_t value) {
    v.chart->selected_kind = ChtObjChart;
    v.chart->selection[0] = v.chart->selection[1] = 0;
    ChtPropertyRecord r{id, 0, 0, 0, value};
    return v.host.lib().LibPropertySet(v.chart, &r) == CHT_LIB_OK && r.state == CHT_STATE_DONE;
}

// The first series takes its values from a range of a data file.
bool LinkFirstSeries(Viewer &v, const std::string &link) {
    v.chart->selected_kind = ChtObjSeries;
    v.chart->selection[0] = v.chart->selection[1] = 0;
    std::vector<char> text(link.begin(), link.end());
    text.push_back(0);
    ChtPropertyRecord r{CHT_PROP_SOURCE, 0, 0, 0, reinterpret_cast<intptr_t>(text.data())};
    const bool linked = v.host.lib().LibPropertySet(v.chart, &r) == CHT_LIB_OK && r.state == CHT_STATE_DONE;
    v.chart->selected_kind = ChtObjChart;
    return linked;
}

void UpdateLinks(Viewer &v) {
    intptr_t result = 0;
    v.host.lib().LibGenPurpose(v.chart, nullptr, nullptr, nullptr, kUpdateLinks, 0, 0, 0, 0, 0, &result);
}

intptr_t GetProperty(Viewer &v, uint16_t id) {
    ChtPropertyRecord list[2] = {{id, 0, 0, 0, 0}, {}};
    v.host.lib().LibProperty(v.chart, list);
    return list[0].value;
}

// Opens the chart on the window: in place, so that the engine puts its
// chart menu into the viewer's menu bar.
bool OpenOnWindow(Viewer &v) {
    auto device = ClientDevice(v.window);
    const uint32_t windows[2] = {Handle(v.window), 0};
    return v.host.lib().LibOpen(v.chart, windows, &device->device, &device->geometry, 0) == CHT_LIB_OK;
}

// Records the engine handed out since the last look form one group.
void NoteUndoGroup(Viewer &v) {
    if (v.host.undo_records.size() > v.records_seen)
        v.group_starts.push_back(v.records_seen);
    v.records_seen = v.host.undo_records.size();
}

// The newest group given back, its records newest first. The records the
// engine hands out while it does so (to redo the change) stay with the host
// and are freed with the chart.
void UndoNewest(Viewer &v) {
    NoteUndoGroup(v);
    if (v.group_starts.empty())
        return;
    const size_t start = v.group_starts.back();
    v.group_starts.pop_back();
    std::vector<void *> group(v.host.undo_records.begin() + std::ptrdiff_t(start), v.host.undo_records.end());
    v.host.undo_records.resize(start);
    for (size_t i = group.size(); i-- > 0;)
        v.host.lib().LibUndo(v.chart, group[i]);
    v.records_seen = v.host.undo_records.size();
}

// The clipboard's text or link pasted into the chart's data, when the
// engine says something can be pasted.
void PasteData(Viewer &v) {
    intptr_t can = 0;
    v.host.lib().LibGenPurpose(v.chart, nullptr, nullptr, nullptr, CHT_GP_CAN_PASTE, 0, 0, 0, 0, 0, &can);
    if (!can)
        return;
    intptr_t result = 0;
    v.host.lib().LibGenPurpose(v.chart, nullptr, nullptr, nullptr, CHT_GP_PASTE, 0, 0, 0, 0, 0, &result);
    NoteUndoGroup(v);
}

LRESULT CALLBACK ToolProc(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == kToolCommandId)
        return LRESULT(g_tool_command);
    return DefWindowProcA(w, msg, wp, lp);
}

// The legend switched through the command hook the engine installed with
// the host when the chart was opened, as a tool bar's button would.
void SwitchLegend(Viewer &v) {
    if (v.host.hooks.empty() || !v.tool)
        return;
    using Hook = intptr_t (*)(uint32_t, uint32_t, uint32_t, intptr_t, uintptr_t, int32_t *);
    const auto hook = reinterpret_cast<Hook>(v.host.hooks.back().first);
    // Whether the legend shows now: its Visible property.
    v.chart->selected_kind = ChtObjLegend;
    v.chart->selection[0] = v.chart->selection[1] = 0;
    const bool shown = GetProperty(v, CHT_PROP_VISIBLE) != 0;
    g_tool_command = shown ? kLegendOff : kLegendOn;
    int32_t handled = 0;
    hook(Handle(v.window), Handle(v.tool), kHookTool, 0, uintptr_t(v.host.hooks.back().second), &handled);
    NoteUndoGroup(v);
}

void CloseChart(Viewer &v) {
    if (!v.chart)
        return;
    // The chart's undo records go with it (the host frees those left).
    v.group_starts.clear();
    v.records_seen = 0;
    v.host.lib().LibClose(v.chart, nullptr, nullptr, 0);
    v.host.Destroy(v.handle, v.chart);
    v.chart = nullptr;
}

// A chart stream from a file, made the viewer's chart; false (the old
// chart kept) when it cannot be read or loaded.
bool LoadChart(Viewer &v, const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    v.host.stored = bytes;
    uintptr_t handle = 0;
    ChtInstance *chart = v.host.CreateLocked(&handle);
    if (!chart)
        return false;
    if (v.host.lib().LibActivate(chart, CHT_ACTIVATE_STORED) != CHT_LIB_OK) {
        v.host.Destroy(handle, chart);
        return false;
    }
    CloseChart(v);
    v.chart = chart;
    v.handle = handle;
    return true;
}

bool SaveChart(Viewer &v, const std::string &path) {
    v.host.written.clear();
    intptr_t out = 0;
    if (v.host.lib().LibDuplicate(v.chart, &out, 2) != CHT_LIB_OK || v.host.written.empty())
        return false;
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char *>(v.host.written.data()), std::streamsize(v.host.written.size()));
    return bool(file);
}

// The file dialog's choice; empty when cancelled.
std::string ChooseFile(HWND owner, bool save) {
    char path[MAX_PATH] = {};
    OPENFILENAMEA ofn{};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = owner;
    ofn.lpstrFilter = "Chart files (*.kcs)\0*.kcs\0All files (*.*)\0*.*\0";
    ofn.lpstrFile = path;
    ofn.nMaxFile = sizeof path;
    ofn.lpstrDefExt = "kcs";
    ofn.Flags = save ? OFN_OVERWRITEPROMPT : OFN_FILEMUSTEXIST;
    const BOOL chosen = save ? GetSaveFileNameA(&ofn) : GetOpenFileNameA(&ofn);
    return chosen ? std::string(path) : std::string();
}

void Repaint(Viewer &v) { InvalidateRect(v.window, nullptr, TRUE); }

void Command(Viewer &v, UINT id, WPARAM wp, LPARAM lp) {
    if (id == kExit) {
        DestroyWindow(v.window);
    } else if (id == kNew) {
        // A new sample chart, made as a host with data makes one: it starts
        // from the user's default chart type and style.
        uintptr_t handle = 0;
        ChtInstance *chart = charttest::CreateSampleChart(v.host, &handle);
        if (!chart) {
            Report("A new chart could not be made.");
            return;
        }
        CloseChart(v);
        v.chart = chart;
        v.handle = handle;
        if (!OpenOnWindow(v))
            Report("The new chart could not be shown.");
        Repaint(v);
    } else if (id == kOpen) {
        const std::string path = ChooseFile(v.window, false);
        if (path.empty())
            return;
        if (!LoadChart(v, path) || !OpenOnWindow(v))
            Report("The chart file could not be opened.");
        Repaint(v);
    } else if (id == kSave) {
        const std::string path = ChooseFile(v.window, true);
        if (!path.empty() && !SaveChart(v, path))
            Report("The chart could not be saved.");
    } else if (id == kThreeD) {
        SetProperty(v, CHT_PROP_IS_3D, GetProperty(v, CHT_PROP_IS_3D) ? 0 : 1);
        Repaint(v);
    } else if (id >= kFirstPreset && id < kFirstPreset + UINT(kPresets)) {
        if (!SetProperty(v, CHT_PROP_PRESET, intptr_t(id - kFirstPreset)))
            Report("The chart cannot take that preset.");
        Repaint(v);
    } else if (id >= kFirstType && id < kFirstType + UINT(kTypes)) {
        if (!SetProperty(v, CHT_PROP_CHART_TYPE, intptr_t(id - kFirstType)))
            Report("The chart cannot take that type.");
        Repaint(v);
    } else if (v.chart) {
        // The engine's own menu commands.
        auto device = ClientDevice(v.window);
        const ChtMessageRecord m = {Handle(v.window), WM_COMMAND, wp, lp};
        v.host.lib().LibMessage(v.chart, &m, &device->device, &device->geometry);
        NoteUndoGroup(v);
        Repaint(v);
    }
}

LRESULT CALLBACK ViewerProc(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
    Viewer *v = g_viewer;
    switch (msg) {
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(w, &ps);
        if (v && v->chart) {
            auto device = ClientDevice(w);
            v->host.lib().LibPaint(v->chart, &device->device, &device->geometry, 1);
            BitBlt(dc, 0, 0, device->geometry.extent_x, device->geometry.extent_y, device->dc, 0, 0, SRCCOPY);
        }
        EndPaint(w, &ps);
        return 0;
    }
    case WM_ERASEBKGND:
        return 1; // the paint covers the whole client area
    case WM_SIZE:
        InvalidateRect(w, nullptr, FALSE);
        return 0;
    case WM_COMMAND:
        if (v)
            Command(*v, LOWORD(wp), wp, lp);
        return 0;
    case WM_DESTROY:
        // The chart's menu leaves the bar before the bar goes.
        if (v)
            CloseChart(*v);
        PostQuitMessage(0);
        return 0;
    case WM_KEYDOWN:
        if (v && v->chart && wp == kKeyUndo && GetKeyState(VK_CONTROL) < 0) {
            UndoNewest(*v);
            Repaint(*v);
            return 0;
        }
        if (v && v->chart && wp == kKeyPaste && GetKeyState(VK_CONTROL) < 0) {
            PasteData(*v);
            Repaint(*v);
            return 0;
        }
        if (v && v->chart && wp == kKeyRefresh) {
            UpdateLinks(*v);
            Repaint(*v);
            return 0;
        }
        if (v && v->chart && wp == kKeyData && GetKeyState(VK_CONTROL) >= 0) {
            auto device = ClientDevice(w);
            const ChtMessageRecord m = {Handle(w), WM_COMMAND, kEditData, 0};
            v->host.lib().LibMessage(v->chart, &m, &device->device, &device->geometry);
            NoteUndoGroup(*v);
            Repaint(*v);
            return 0;
        }
        if (v && v->chart && wp == kKeyLegend && GetKeyState(VK_CONTROL) >= 0) {
            SwitchLegend(*v);
            Repaint(*v);
            return 0;
        }
        [[fallthrough]];
    case WM_INITMENUPOPUP:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_MOUSEMOVE:
    case WM_CHAR:
        // Selection, dragging and the chart menu's states are the engine's.
        if (v && v->chart) {
            auto device = ClientDevice(w);
            const ChtMessageRecord m = {Handle(w), msg, wp, lp};
            const int32_t handled = v->host.lib().LibMessage(v->chart, &m, &device->device, &device->geometry);
            if (msg == WM_LBUTTONUP || msg == WM_LBUTTONDBLCLK || msg == WM_KEYDOWN) {
                NoteUndoGroup(*v);
                Repaint(*v);
            }
            if (handled && msg != WM_INITMENUPOPUP)
                return 0;
        }
        break;
    default:
        break;
    }
    return DefWindowProcA(w, msg, wp, lp);
}

// Tells a waiting test that nothing waits: no input, posted message or paint.
void NoteIdle(unsigned *count) {
    const char *path = std::getenv("KESTRANE_IDLE_FILE");
    MSG waiting;
    if (!path || !*path || PeekMessageA(&waiting, HWND(), 0, 0, PM_NOREMOVE))
        return;
    HANDLE file = CreateFileA(path, GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS, 0, HANDLE());
    if (file == INVALID_HANDLE_VALUE)
        return;
    char text[16];
    const int n = std::snprintf(text, sizeof text, "%u\n", ++*count);
    DWORD written = 0;
    WriteFile(file, text, static_cast<DWORD>(n), &written, nullptr);
    CloseHandle(file);
}

HMENU MakeMenuBar() {
    HMENU bar = CreateMenu();
    HMENU file = CreatePopupMenu();
    AppendMenuA(file, MF_STRING, kNew, "&New");
    AppendMenuA(file, MF_STRING, kOpen, "&Open...");
    AppendMenuA(file, MF_STRING, kSave, "&Save...");
    AppendMenuA(file, MF_SEPARATOR, 0, nullptr);
    AppendMenuA(file, MF_STRING, kExit, "E&xit");
    HMENU type = CreatePopupMenu();
    for (int i = 0; i < kTypes; ++i)
        AppendMenuA(type, MF_STRING, kFirstType + UINT(i), kTypeNames[i]);
    AppendMenuA(type, MF_SEPARATOR, 0, nullptr);
    AppendMenuA(type, MF_STRING, kThreeD, "&3D view");
    HMENU presets = CreatePopupMenu();
    for (int i = 0; i < kPresets; ++i) {
        const std::string name = "Preset &" + std::to_string(i);
        AppendMenuA(presets, MF_STRING, kFirstPreset + UINT(i), name.c_str());
    }
    AppendMenuA(type, MF_POPUP, UINT_PTR(presets.Value()), "Pr&esets");
    AppendMenuA(bar, MF_POPUP, UINT_PTR(file.Value()), "&File");
    AppendMenuA(bar, MF_POPUP, UINT_PTR(type.Value()), "&Type");
    return bar;
}

int Usage() {
    std::fprintf(stderr, "usage: chartview [--kind N] [--style N] [FILE.kcs | DATAFILE!RANGE]\n");
    return 2;
}

bool Number(const char *text, int last, int *out) {
    char *end = nullptr;
    const long v = std::strtol(text, &end, 10);
    if (!text[0] || *end || v < 0 || v > last)
        return false;
    *out = int(v);
    return true;
}

} // namespace

int main(int argc, char **argv) {
    int kind = -1, style = -1;
    std::string path, link;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--kind" || arg == "--style") {
            if (i + 1 >= argc ||
                !Number(argv[++i], arg == "--kind" ? kTypes - 1 : kLastStyle, arg == "--kind" ? &kind : &style))
                return Usage();
        } else if (path.empty() && link.empty() && !arg.empty() && arg[0] != '-') {
            // A text with "!" that names no file is a link text.
            if (arg.find('!') != std::string::npos && GetFileAttributesA(arg.c_str()) == INVALID_FILE_ATTRIBUTES)
                link = arg;
            else
                path = arg;
        } else {
            return Usage();
        }
    }
    KstDisplayStart();
    Viewer viewer;
    g_viewer = &viewer;
    if (!viewer.host.Load()) {
        std::fprintf(stderr, "chartview: the chart engine cannot be loaded\n");
        return kExitFailed;
    }
    if (!path.empty() ? !LoadChart(viewer, path)
                      : !(viewer.chart = charttest::CreateSampleChart(viewer.host, &viewer.handle))) {
        std::fprintf(stderr, "chartview: %s\n",
                     path.empty() ? "the sample chart cannot be made" : "the chart file cannot be read");
        return kExitFailed;
    }
    if (!link.empty() && !LinkFirstSeries(viewer, link))
        std::fprintf(stderr, "chartview: the chart cannot be linked to %s\n", link.c_str());
    if (kind >= 0 && !SetProperty(viewer, CHT_PROP_CHART_TYPE, kind))
        std::fprintf(stderr, "chartview: the chart cannot take type %d\n", kind);
    if (style >= 0 && !SetProperty(viewer, CHT_PROP_CHART_STYLE, style))
        std::fprintf(stderr, "chartview: the chart cannot take style %d\n", style);
    // Changes are recorded for Ctrl+Z; what the start set up is not one.
    SetProperty(viewer, CHT_PROP_UNDO_SETTING, 1);
    viewer.records_seen = viewer.host.undo_records.size();

    WNDCLASSA wc{};
    wc.lpfnWndProc = ViewerProc;
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    wc.lpszClassName = kClass;
    RegisterClassA(&wc);
    viewer.bar = MakeMenuBar();
    viewer.host.menu_bar = viewer.bar;
    viewer.window = CreateWindowExA(0, kClass, kTitle, WS_OVERLAPPEDWINDOW, 40, 40, kWidth, kHeight, HWND(), viewer.bar,
                                    HINSTANCE(), nullptr);
    if (!viewer.window || !OpenOnWindow(viewer)) {
        std::fprintf(stderr, "chartview: the window cannot be opened\n");
        return kExitFailed;
    }
    WNDCLASSA tool{};
    tool.lpfnWndProc = ToolProc;
    tool.lpszClassName = "ChartViewTool";
    RegisterClassA(&tool);
    viewer.tool = CreateWindowExA(0, "ChartViewTool", "", 0, 0, 0, 1, 1, HWND(), HMENU(), HINSTANCE(), nullptr);
    ShowWindow(viewer.window, SW_SHOW);
    UpdateWindow(viewer.window);
    unsigned idle = 0;
    MSG msg{};
    for (;;) {
        NoteIdle(&idle);
        if (GetMessageA(&msg, HWND(), 0, 0) <= 0)
            break;
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    CloseChart(viewer);
    viewer.host.menu_bar = HMENU();
    g_viewer = nullptr;
    return 0;
}
