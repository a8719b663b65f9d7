// The palette component's stand-in: one palette, a tool window of rows
// (name and value) that the registered client describes through its
// callback, and the small controls the client asks for in its own windows.
#include "outside/zvuir21/zvuir21.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/kernel/module.h"
#include "platform/user/controls/controls.h"
#include "platform/user/messages.h"
#include "platform/user/sysmetrics.h"
#include "platform/user/user.h"
#include "platform/user/window.h"

using namespace zvuir21;

namespace {

constexpr const char *kPaletteClass = "ZvuiPaletteStandIn";
constexpr const char *kControlClass = "ZvuiControlStandIn";
constexpr const char *kPanelClass = "ZvuiFieldPanelStandIn";
constexpr int kPanelHeight = 60;
constexpr int32_t kPaletteId = 1;
constexpr intptr_t kProgramUserValue = 100;
constexpr int kRowHeight = 20;
constexpr int kNameWidth = 90;
constexpr int kValueWidth = 110;
constexpr uint16_t kPanelSetProperty = 0xAE00;
constexpr uint16_t kTabListProperty = 0xAE01;
constexpr uint16_t kUnitsProperty = 290;
constexpr uint16_t kTableListProperty = 1;
constexpr uint16_t kDescriptionProperty = 312;
constexpr uint16_t kAreaSortedProperty = 85;
constexpr uint16_t kAreaSortProperty = 86;
constexpr uint16_t kPenWidthProperty = 768;
constexpr uint32_t kPartStylePanelSet = 12;                           // a field part edited outside design
constexpr uint32_t kAreaPanelSetFirst = 50, kAreaPanelSetLast = 53;   // the areas' sets
constexpr uint32_t kViewPanelSetFirst = 100, kViewPanelSetLast = 107; // the views' sets, by kind
constexpr int32_t kStatusAnswered = 2;
constexpr int32_t kStatusList = 10;

// A request as the component hands it over.
class Request final : public RequestObject {
  public:
    Request(uint16_t code, intptr_t value, int16_t status, bool list)
        : code_(code), value_(value), status_(status), list_(list) {}
    uint16_t ReadCode() const override { return code_; }
    uint16_t ReadSize() const override { return size_; }
    intptr_t ReadValue() const override { return value_; }
    int16_t ReadStatus() const override { return status_; }
    bool IsListRequest() const override { return list_; }
    void WriteCode(uint16_t code) override { code_ = code; }
    void WriteSize(uint16_t size) override { size_ = size; }
    void WriteValue(intptr_t value) override { value_ = value; }
    void WriteStatus(int16_t status) override { status_ = status; }
    void NotAvailable() override { notice_ = 1; }
    void Answered() override { notice_ = 2; }
    void Mixed() override { notice_ = 4; }
    int notice() const { return notice_; }

  private:
    uint16_t code_;
    uint16_t size_ = 0;
    intptr_t value_;
    int16_t status_;
    bool list_;
    int notice_ = 0;
};

struct Row {
    uint16_t property; // 0: the panel-set row, shown from the describe record
    const char *name;
    HWND label, value;
    bool text = false;   // a text the user may type over (reported when the edit is left)
    bool number = false; // a number the user may type over (reported the same way)
    std::string shown{}; // the text the row was read with
};

struct Control {
    HWND window;
    uint32_t owner;
    uint32_t id;
    bool live;
};

struct Component {
    Registration client{};
    bool registered = false;
    int32_t nextClientId = 1;
    int32_t activeClient = -1;
    int32_t option = 0;
    int32_t ownColours[kColourSetSize] = {-2, 0, 15, 47, 80, 112, 129, 159, 174, 186, 200, 215, 225, 230, 236, 239};
    int32_t colours[kColourSetSize] = {};
    HWND window;
    HWND fieldPanel; // the panel whose field list the client fills
    bool hiddenWhileDisabled = false;
    uint32_t describe[kDescribeWords] = {};
    std::vector<Row> rows;
    bool clearing = false; // rows are being destroyed: their edits report nothing
    std::vector<Control> controls;
};

Component &State() {
    static Component c;
    return c;
}

intptr_t Call(int32_t code, intptr_t argument) {
    Component &c = State();
    if (!c.registered || !c.client.callback)
        return 0;
    return c.client.callback(c.client.userValue, code, argument);
}

// A get (or list) request as a row asks it; the status the client left.
int32_t Ask(uint16_t property, intptr_t *value, bool list) {
    Request r(property, 0, int16_t(list ? kStatusList : 1), list);
    Call(kCbGet, reinterpret_cast<intptr_t>(static_cast<RequestObject *>(&r)));
    if (value)
        *value = r.ReadValue();
    return r.ReadStatus();
}

// A text answer (the client answers into a buffer it is handed); false
// when the property has none.
bool AskText(uint16_t property, std::string *text) {
    char buffer[256] = {};
    Request r(property, reinterpret_cast<intptr_t>(buffer), 1, false);
    r.WriteSize(uint16_t(sizeof buffer));
    Call(kCbGet, reinterpret_cast<intptr_t>(static_cast<RequestObject *>(&r)));
    if (r.ReadStatus() != kStatusAnswered)
        return false;
    buffer[sizeof buffer - 1] = 0;
    *text = buffer;
    return true;
}

int32_t Tell(uint16_t property, intptr_t value) {
    Request r(property, value, 1, false);
    Call(kCbSet, reinterpret_cast<intptr_t>(static_cast<RequestObject *>(&r)));
    return r.ReadStatus();
}

// The rows of a panel set: every set shows its code, the tab list and the
// units; the field-box sets show the field row besides, and the views' sets
// (nothing selected) the view's description, a text row.
struct RowSpec {
    uint16_t property;
    const char *name;
    bool text = false;
    bool number = false;
};
constexpr RowSpec kCommonRows[] = {{0, "Panels"}, {kTabListProperty, "Selection"}, {kUnitsProperty, "Units"}};
constexpr RowSpec kFieldRows[] = {{2, "Field"}};
constexpr RowSpec kViewRows[] = {{kDescriptionProperty, "Description", true}};
// The areas' sets: whether the area's container sorts its rows, and its
// sort (a set of either runs the client's choice of the key).
constexpr RowSpec kAreaRows[] = {{kAreaSortedProperty, "Sorted", false, true},
                                 {kAreaSortProperty, "Sort", false, true}};
// A field part being edited: the width of the pen it is drawn with (an
// index into the client's line widths).
constexpr RowSpec kPartStyleRows[] = {{kPenWidthProperty, "Pen width", false, true}};

bool IsFieldBoxSet(uint32_t code) { return code == 20 || code == 21 || code == 34; }

LRESULT CALLBACK PaletteProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK ControlProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// The classes are registered on each use: a class table that was reset
// (as between test cases) gets them again; a second registration is
// refused harmlessly.
bool RegisterClasses() {
    WNDCLASSA wc{};
    wc.lpfnWndProc = PaletteProc;
    wc.lpszClassName = kPaletteClass;
    wc.hbrBackground = HBRUSH::FromValue(COLOR_BTNFACE + 1);
    RegisterClassA(&wc);
    WNDCLASSA cc{};
    cc.lpfnWndProc = ControlProc;
    cc.lpszClassName = kControlClass;
    RegisterClassA(&cc);
    WNDCLASSA pc{};
    pc.lpfnWndProc = DefWindowProcA;
    pc.lpszClassName = kPanelClass;
    pc.hbrBackground = HBRUSH::FromValue(COLOR_BTNFACE + 1);
    RegisterClassA(&pc);
    return true;
}

void ClearRows() {
    Component &c = State();
    c.clearing = true;
    for (Row &r : c.rows) {
        if (IsWindow(r.label))
            DestroyWindow(r.label);
        if (IsWindow(r.value))
            DestroyWindow(r.value);
    }
    c.rows.clear();
    c.clearing = false;
}

std::string ValueText(const Row &row, uint32_t panelSet) {
    char text[32];
    if (row.property == 0) {
        std::snprintf(text, sizeof text, "%u", panelSet);
        return text;
    }
    if (row.text) {
        std::string answer;
        return AskText(row.property, &answer) ? answer : "n/a";
    }
    intptr_t value = 0;
    if (Ask(row.property, &value, false) != kStatusAnswered)
        return "n/a";
    std::snprintf(text, sizeof text, "%ld", long(value));
    return text;
}

// The field-box sets show a field panel below their rows: the client gets
// its window once (a set of the field row's property) and fills its field
// list when the field row is read, after the table list (a list request of
// property 1).
void ShowFieldPanel(bool shown, int top) {
    Component &c = State();
    if (!c.window)
        return;
    if (!shown) {
        if (c.fieldPanel && IsWindow(c.fieldPanel))
            ShowWindow(c.fieldPanel, SW_HIDE);
        return;
    }
    if (!c.fieldPanel || !IsWindow(c.fieldPanel)) {
        c.fieldPanel =
            CreateWindowExA(0, kPanelClass, "", WS_CHILD | WS_VISIBLE | WS_BORDER, 4, top, kNameWidth + kValueWidth + 4,
                            kPanelHeight, c.window, HMENU(), HINSTANCE(), nullptr);
        if (!c.fieldPanel)
            return;
        Tell(kFieldRows[0].property, intptr_t(c.fieldPanel.Value()));
    }
    ShowWindow(c.fieldPanel, SW_SHOWNOACTIVATE);
    Ask(kTableListProperty, nullptr, true);
}

// Describes the selection again and rebuilds the rows.
void ReadRows() {
    Component &c = State();
    std::memset(c.describe, 0, sizeof c.describe);
    Call(kCbDescribe, reinterpret_cast<intptr_t>(c.describe));
    const uint32_t panelSet = c.describe[kDescribePanelSet];
    ClearRows();
    std::vector<RowSpec> specs(std::begin(kCommonRows), std::end(kCommonRows));
    const bool fields = IsFieldBoxSet(panelSet);
    if (fields)
        specs.insert(specs.end(), std::begin(kFieldRows), std::end(kFieldRows));
    if (panelSet >= kViewPanelSetFirst && panelSet <= kViewPanelSetLast)
        specs.insert(specs.end(), std::begin(kViewRows), std::end(kViewRows));
    if (panelSet >= kAreaPanelSetFirst && panelSet <= kAreaPanelSetLast)
        specs.insert(specs.end(), std::begin(kAreaRows), std::end(kAreaRows));
    if (panelSet == kPartStylePanelSet)
        specs.insert(specs.end(), std::begin(kPartStyleRows), std::end(kPartStyleRows));
    ShowFieldPanel(fields, 4 + int(specs.size()) * kRowHeight);
    int y = 4;
    for (const RowSpec &s : specs) {
        Row row{s.property, s.name, HWND(), HWND(), s.text, s.number};
        if (c.window) {
            row.label = CreateWindowExA(0, "STATIC", s.name, WS_CHILD | WS_VISIBLE, 4, y, kNameWidth, kRowHeight - 2,
                                        c.window, HMENU(), HINSTANCE(), nullptr);
            const std::string v = ValueText(row, panelSet);
            row.shown = v;
            row.value = CreateWindowExA(0, "EDIT", v.c_str(), WS_CHILD | WS_VISIBLE | WS_BORDER, 8 + kNameWidth, y,
                                        kValueWidth, kRowHeight - 2, c.window, HMENU(), HINSTANCE(), nullptr);
        }
        c.rows.push_back(row);
        y += kRowHeight;
    }
}

LRESULT CALLBACK PaletteProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case kDeferredRefreshMessage:
        ReadRows();
        return 0;
    case WM_COMMAND:
        // A text or number row left with another text reports it (a number
        // as its value); the rows are read again afterwards, as the client
        // answers it now.
        if (HIWORD(wParam) == EN_KILLFOCUS && !State().clearing) {
            for (Row &row : State().rows) {
                if (!(row.text || row.number) || row.value != HWND::FromValue(uint32_t(lParam)))
                    continue;
                char typed[256] = {};
                GetWindowTextA(row.value, typed, sizeof typed);
                if (row.shown != typed) {
                    row.shown = typed;
                    const uint16_t property = row.property;
                    if (row.number)
                        Tell(property, intptr_t(std::strtol(typed, nullptr, 10)));
                    else
                        Tell(property, reinterpret_cast<intptr_t>(typed));
                    PostMessageA(window, kDeferredRefreshMessage, 0, 0);
                }
                break;
            }
        }
        return 0;
    case WM_CLOSE:
        Call(kCbHide, 0);
        return 0;
    case WM_ENABLE:
        // A disabled palette (a modal dialog of the client runs) steps
        // aside and comes back when enabled again.
        if (!wParam && IsWindowVisible(window)) {
            State().hiddenWhileDisabled = true;
            ShowWindow(window, SW_HIDE);
        } else if (wParam && State().hiddenWhileDisabled) {
            State().hiddenWhileDisabled = false;
            ShowWindow(window, SW_SHOWNOACTIVATE);
        }
        return 0;
    case WM_DESTROY:
        if (State().window == window) {
            State().window = HWND();
            State().fieldPanel = HWND();
            State().rows.clear();
        }
        break;
    default:
        break;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

Control *FindControl(intptr_t handle) {
    std::vector<Control> &list = State().controls;
    if (handle <= 0 || size_t(handle) > list.size() || !list[size_t(handle) - 1].live)
        return nullptr;
    return &list[size_t(handle) - 1];
}

// The property through which a control reads and reports its value; 0 for
// an id of neither kind.
uint16_t ControlProperty(uint32_t id) {
    if (id >= kColourControlFirstId && id < kColourControlFirstId + 10)
        return uint16_t(kColourProperty + (id - kColourControlFirstId));
    if (id >= kStepControlFirstId && id < kStepControlFirstId + 5)
        return uint16_t(kStepProperty + (id - kStepControlFirstId));
    return 0;
}

void ShowControlValue(HWND window) {
    intptr_t value = 0;
    char text[32] = "";
    if (Ask(ControlProperty(uint32_t(GetDlgCtrlID(window))), &value, false) == kStatusAnswered)
        std::snprintf(text, sizeof text, "%ld", long(value));
    SetWindowTextA(window, text);
}

// A click moves the value one step on and reports it (colour indices run
// up to 239, steps 0-3).
LRESULT CALLBACK ControlProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_LBUTTONUP) {
        const uint16_t property = ControlProperty(uint32_t(GetDlgCtrlID(window)));
        intptr_t value = 0;
        Ask(property, &value, false);
        const intptr_t top = property >= kStepProperty ? 3 : 239;
        Tell(property, value >= top || value < 0 ? 0 : value + 1);
        ShowControlValue(window);
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

intptr_t Register(Registration *record) {
    Component &c = State();
    if (!record)
        return -1;
    // A client's record has its fourth word 0. The chart engine registers a
    // record of its own layout, whose fourth word (its name) is set: that
    // one is read no further and answered 0, as the module always did.
    if (record->reserved != 0)
        return 0;
    if (!record->callback)
        return -1;
    c.client = *record;
    c.registered = true;
    record->clientId = c.nextClientId++;
    c.client.clientId = record->clientId;
    c.activeClient = record->clientId;
    return kPaletteId;
}

intptr_t Show() {
    Component &c = State();
    if (!c.registered || !RegisterClasses())
        return 0;
    if (!c.window || !IsWindow(c.window)) {
        c.window = CreateWindowExA(WS_EX_TOPMOST, kPaletteClass, "Properties", WS_POPUP | WS_CAPTION | WS_SYSMENU, 620,
                                   120, kNameWidth + kValueWidth + 20, 8 * kRowHeight + kPanelHeight,
                                   HWND::FromValue(c.client.owner), HMENU(), HINSTANCE(), nullptr);
        if (!c.window)
            return 0;
    }
    ShowWindow(c.window, SW_SHOWNOACTIVATE);
    return intptr_t(c.window.Value());
}

void Hide() {
    Component &c = State();
    c.hiddenWhileDisabled = false;
    if (c.window && IsWindow(c.window))
        ShowWindow(c.window, SW_HIDE);
}

void End() {
    Component &c = State();
    Hide();
    ClearRows();
    if (c.window && IsWindow(c.window))
        DestroyWindow(c.window);
    c.window = HWND();
    c.fieldPanel = HWND();
    c.registered = false;
    c.client = Registration{};
    c.activeClient = -1;
}

intptr_t CreateControl(const ControlRecord *record) {
    Component &c = State();
    if (!c.registered || !record || !RegisterClasses() || !ControlProperty(record->controlId))
        return 0;
    HWND owner = HWND::FromValue(record->owner);
    if (!IsWindow(owner))
        return 0;
    HWND window = CreateWindowExA(0, kControlClass, "", record->style, record->x, record->y, record->width,
                                  record->height, owner, HMENU::FromValue(record->controlId), HINSTANCE(), nullptr);
    if (!window)
        return 0;
    c.controls.push_back(Control{window, record->owner, record->controlId, true});
    return intptr_t(c.controls.size());
}

void ClientAttributeChanged(const ClientAttribute *a) {
    Component &c = State();
    if (!a)
        return;
    if (a->attribute == 1)
        c.option = a->value ? 1 : 0;
    else if (a->attribute == 2 && a->value == a->clientId) {
        c.activeClient = a->clientId;
        Call(kCbActiveClient, a->clientId);
    }
}

} // namespace

intptr_t PaletteComponentEntry(uint32_t command, intptr_t argument) {
    Component &c = State();
    switch (command) {
    case kRegister:
        return Register(reinterpret_cast<Registration *>(argument));
    case kOwnColours:
        if (argument)
            reinterpret_cast<intptr_t *>(argument)[2] = reinterpret_cast<intptr_t>(c.ownColours);
        return argument ? 1 : 0;
    case kTakeColours: {
        const auto *set = reinterpret_cast<const ColourSetRecord *>(argument);
        if (!set || !set->colours)
            return 0;
        std::memcpy(c.colours, set->colours, sizeof c.colours);
        return 1;
    }
    case kShow:
        return Show();
    case kRefresh:
        if (!c.registered)
            return 0;
        if (c.window && IsWindow(c.window) && IsWindowVisible(c.window))
            ReadRows();
        return 1;
    case kHide:
    case kEnd:
        // Without a client (the chart engine's own calls) nothing happens
        // and the answer is 0.
        if (!c.registered)
            return 0;
        if (command == kHide)
            Hide();
        else
            End();
        return 1;
    case kCreateControl:
        return CreateControl(reinterpret_cast<const ControlRecord *>(argument));
    case kControlWindow: {
        Control *control = FindControl(argument);
        return control ? intptr_t(control->window.Value()) : 0;
    }
    case kUpdateControl: {
        Control *control = FindControl(argument);
        if (!control || !IsWindow(control->window))
            return 0;
        ShowControlValue(control->window);
        return 1;
    }
    case kDetachControl:
        return FindControl(argument) ? 1 : 0;
    case kRemoveControl: {
        Control *control = FindControl(argument);
        if (!control)
            return 0;
        if (IsWindow(control->window))
            DestroyWindow(control->window);
        control->live = false;
        return 1;
    }
    case kClientAttribute:
        if (!c.registered)
            return 0;
        ClientAttributeChanged(reinterpret_cast<const ClientAttribute *>(argument));
        return 1;
    default:
        return 0;
    }
}

// Unloaded: no window of ours may outlive the code of its procedure.
KST_API BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_DETACH) {
        End();
        for (Control &control : State().controls)
            if (control.live && IsWindow(control.window))
                DestroyWindow(control.window);
        State().controls.clear();
        UnregisterClassA(kPaletteClass, HINSTANCE());
        UnregisterClassA(kControlClass, HINSTANCE());
    }
    return TRUE;
}

int32_t ZvuiDriverGet(uint16_t property, intptr_t *value, int32_t list) { return Ask(property, value, list != 0); }

int32_t ZvuiDriverSet(uint16_t property, intptr_t value) {
    const int32_t status = Tell(property, value);
    Component &c = State();
    if (c.window && IsWindow(c.window))
        PostMessageA(c.window, kDeferredRefreshMessage, 0, 0);
    return status;
}

int32_t ZvuiDriverRowCount() { return int32_t(State().rows.size()); }

int32_t ZvuiDriverRowText(int32_t row, char *name, int32_t nameSize, char *value, int32_t valueSize) {
    Component &c = State();
    if (row < 0 || size_t(row) >= c.rows.size())
        return 0;
    const Row &r = c.rows[size_t(row)];
    if (name && nameSize > 0)
        std::snprintf(name, size_t(nameSize), "%s", r.name);
    if (value && valueSize > 0) {
        value[0] = 0;
        if (r.value)
            GetWindowTextA(r.value, value, valueSize);
    }
    return 1;
}

int32_t ZvuiDriverClientOption(uint32_t *flags) {
    const Component &c = State();
    if (flags)
        *flags = c.registered ? c.client.flags : 0;
    return c.option;
}

KST_MODULE_ORDINALS({kEntryOrdinal, "PaletteComponentEntry", (void *)&PaletteComponentEntry},
                    {51, "ZvuiDriverGet", (void *)&ZvuiDriverGet}, {52, "ZvuiDriverSet", (void *)&ZvuiDriverSet},
                    {53, "ZvuiDriverRowCount", (void *)&ZvuiDriverRowCount},
                    {54, "ZvuiDriverRowText", (void *)&ZvuiDriverRowText},
                    {55, "ZvuiDriverClientOption", (void *)&ZvuiDriverClientOption});
