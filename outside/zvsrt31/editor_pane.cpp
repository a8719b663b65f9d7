// The script editor pane: a window of its own inside the host's IDE frame
// child (id 62) with the object list, the event and procedure list and the
// module's text; the editor entries (300-334, 600-615) and the instance's
// operations 11 and 80.
//
// The edit holds the module of the object shown in CR LF lines; a module's
// stored source has LF lines. Changes are kept per object until a check
// (301) writes them.
#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "outside/zvsrt31/editor_pane.h"
#include "outside/zvsrt31/zso.h"
#include "outside/zvsrt31/zvsrt31.h"
#include "platform/base/lstr.h"
#include "platform/gdi/gdi.h"
#include "platform/kernel/file.h"
#include "platform/user/controls/controls.h"
#include "platform/user/messages.h"
#include "platform/user/user.h"
#include "platform/user/window.h"

namespace zvsrt31 {

// The pane's own names, apart from the module's other files (which a unity
// build puts into one unit).
namespace pane {

constexpr char kPaneClass[] = "ZsEditorPane";
constexpr int kListHeight = 200; // a drop-down list's height when open
constexpr int kRowHeight = 24;   // the lists' row above the edit
constexpr int kMinimumWidth = 240;
constexpr int kMinimumHeight = 160;
constexpr size_t kMaxDepth = 16;
constexpr size_t kMaxObjects = 4096;
constexpr int32_t kDefaultTabWidth = 4;

struct Pane {
    ZsRuntime *rt = nullptr;
    void *key = nullptr;
    HWND child{}, window{}, objects{}, procedures{}, edit{};
    std::vector<void *> objectList;         // item i of the object list
    std::vector<std::string> procedureList; // item i of the procedure list
    void *shown = nullptr;
    std::vector<std::pair<void *, std::string>> edited; // changed modules (LF lines)
    std::string findText;
    uint32_t findOptions = 0;
    int32_t state = 0; // the host's run state (slot 80)
    ZsrtEditorOptions options{};
    bool filling = false; // the pane changes a list or the edit itself
};

std::vector<std::unique_ptr<Pane>> &Panes() {
    static std::vector<std::unique_ptr<Pane>> panes;
    return panes;
}

Pane *Find(ZsRuntime *rt, void *key) {
    for (auto &p : Panes())
        if (p->rt == rt && p->key == key)
            return p.get();
    return nullptr;
}

Pane *FindByWindow(HWND window) {
    for (auto &p : Panes())
        if (p->window == window)
            return p.get();
    return nullptr;
}

std::string ToLines(const std::string &source) {
    std::string out;
    out.reserve(source.size() + source.size() / 16);
    for (char c : source) {
        if (c == '\r')
            continue;
        if (c == '\n')
            out += '\r';
        out += c;
    }
    return out;
}

std::string FromLines(const std::string &text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text)
        if (c != '\r')
            out += c;
    return out;
}

std::string EditText(HWND edit) {
    int n = GetWindowTextLengthA(edit);
    std::string text(static_cast<size_t>(n) + 1, '\0');
    n = GetWindowTextA(edit, text.data(), n + 1);
    text.resize(static_cast<size_t>(std::max(n, 0)));
    return text;
}

void Selection(HWND edit, DWORD *start, DWORD *end) {
    *start = *end = 0;
    SendMessageA(edit, EM_GETSEL, reinterpret_cast<WPARAM>(start), reinterpret_cast<LPARAM>(end));
}

std::string Upper(std::string s) {
    if (!s.empty())
        CharUpperBuffA(s.data(), static_cast<DWORD>(s.size()));
    return s;
}

bool IsNameChar(char c) { return IsCharAlphaNumericA(c) || c == '_'; }

// The first words of a line, upper-cased.
std::vector<std::string> Words(const std::string &line, size_t most) {
    std::vector<std::string> words;
    size_t i = 0;
    while (i < line.size() && words.size() < most) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r'))
            ++i;
        size_t start = i;
        while (i < line.size() && IsNameChar(line[i]))
            ++i;
        if (i == start)
            break;
        words.push_back(Upper(line.substr(start, i - start)));
    }
    return words;
}

// The line (0-based) where a Sub or Function of that name starts, or -1.
int FindProcedureLine(const std::string &text, const std::string &name) {
    const std::string want = Upper(name);
    int line = 0;
    for (size_t i = 0; i <= text.size(); ++line) {
        size_t end = text.find('\n', i);
        std::string l = text.substr(i, end == std::string::npos ? std::string::npos : end - i);
        std::vector<std::string> w = Words(l, 3);
        size_t at = !w.empty() && (w[0] == "PRIVATE" || w[0] == "PUBLIC") ? 1 : 0;
        if (w.size() > at + 1 && (w[at] == "SUB" || w[at] == "FUNCTION") && w[at + 1] == want)
            return line;
        if (end == std::string::npos)
            break;
        i = end + 1;
    }
    return -1;
}

bool ValidName(const char *name) {
    if (!name || !IsCharAlphaA(name[0]))
        return false;
    size_t n = std::strlen(name);
    if (n > 78)
        return false;
    for (size_t i = 0; i < n; ++i)
        if (!IsNameChar(name[i]))
            return false;
    return true;
}

ObjectModule &ModuleFor(Pane &p, void *object) {
    Document &doc = DocumentOf(p.rt, p.key);
    if (!doc.modules.count(object))
        LoadObject(p.rt, p.key, object, false);
    return doc.modules[object];
}

// The text of an object's module as the pane has it (LF lines).
std::string ModuleText(Pane &p, void *object) {
    for (auto &e : p.edited)
        if (e.first == object)
            return e.second;
    return ModuleFor(p, object).source;
}

void SetEdited(Pane &p, void *object, const std::string &text) {
    for (auto &e : p.edited) {
        if (e.first == object) {
            e.second = text;
            return;
        }
    }
    p.edited.emplace_back(object, text);
}

// The edit's text becomes the shown object's pending module when the user
// changed it.
void KeepEdit(Pane &p) {
    if (!p.shown || !SendMessageA(p.edit, EM_GETMODIFY, 0, 0))
        return;
    SetEdited(p, p.shown, FromLines(EditText(p.edit)));
    SendMessageA(p.edit, EM_SETMODIFY, FALSE, 0);
}

void SetEditText(Pane &p, const std::string &lfText) {
    p.filling = true;
    SetWindowTextA(p.edit, ToLines(lfText).c_str());
    SendMessageA(p.edit, EM_SETMODIFY, FALSE, 0);
    p.filling = false;
}

const char *TypeName(uint32_t type) {
    switch (type & 0xFFFF) {
    case ZS_DT_INTEGER:
        return "Integer";
    case ZS_DT_LONG:
        return "Long";
    case ZS_DT_SINGLE:
        return "Single";
    case ZS_DT_STRING:
        return "String";
    case ZS_DT_OBJECT & 0xFFFF:
        return "Object";
    default:
        return "Variant";
    }
}

const ZsClassDescriptor *ClassOf(Pane &p, void *object) {
    ObjectModule &om = ModuleFor(p, object);
    const ZsClass *cls = om.described ? ZsFindClassById(p.rt->interpreter->engine, &om.class_id) : nullptr;
    return cls ? cls->descriptor : nullptr;
}

// The procedure list: the class's events, then the module's own procedures
// that are not events.
void FillProcedures(Pane &p) {
    p.filling = true;
    SendMessageA(p.procedures, CB_RESETCONTENT, 0, 0);
    p.procedureList.clear();
    const ZsClassDescriptor *d = p.shown && p.options.option_a ? ClassOf(p, p.shown) : nullptr;
    if (d) {
        for (uint32_t i = 0; d->events && i < d->event_count; ++i)
            if (d->events[i].name)
                p.procedureList.push_back(d->events[i].name);
    }
    const std::string text = p.shown ? ModuleText(p, p.shown) : std::string();
    for (size_t i = 0; i <= text.size();) {
        size_t end = text.find('\n', i);
        std::string line = text.substr(i, end == std::string::npos ? std::string::npos : end - i);
        std::vector<std::string> w = Words(line, 3);
        size_t at = !w.empty() && (w[0] == "PRIVATE" || w[0] == "PUBLIC") ? 1 : 0;
        if (w.size() > at + 1 && (w[at] == "SUB" || w[at] == "FUNCTION")) {
            // The name as written.
            size_t pos = Upper(line).find(w[at + 1], Upper(line).find(w[at]) + w[at].size());
            std::string name = pos == std::string::npos ? w[at + 1] : line.substr(pos, w[at + 1].size());
            bool known = false;
            for (const std::string &n : p.procedureList)
                known = known || lstrcmpiA(n.c_str(), name.c_str()) == 0;
            if (!known)
                p.procedureList.push_back(name);
        }
        if (end == std::string::npos)
            break;
        i = end + 1;
    }
    for (const std::string &n : p.procedureList)
        SendMessageA(p.procedures, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(n.c_str()));
    p.filling = false;
}

void ShowObject(Pane &p, void *object) {
    // Leaving a changed module checks it when the options say so.
    if (p.options.option_b && p.shown && p.shown != object && SendMessageA(p.edit, EM_GETMODIFY, 0, 0))
        WriteEditorChanges(p.rt, p.key);
    KeepEdit(p);
    p.shown = object;
    SetCurrentObject(p.rt, p.key, object);
    SetEditText(p, object ? ModuleText(p, object) : std::string());
    p.filling = true;
    for (size_t i = 0; i < p.objectList.size(); ++i)
        if (p.objectList[i] == object)
            SendMessageA(p.objects, CB_SETCURSEL, i, 0);
    p.filling = false;
    FillProcedures(p);
}

// The document's objects through the host's browser requests (0-5): the top
// level, each with its children below it, indented.
void FillObjects(Pane &p) {
    p.filling = true;
    SendMessageA(p.objects, CB_RESETCONTENT, 0, 0);
    p.objectList.clear();
    struct Step {
        void *object;
        size_t depth;
    };
    std::vector<Step> pending;
    std::vector<void *> seen;
    auto siblings = [&](void *parent, size_t depth) {
        std::vector<Step> found;
        ZsrtObjectInfo info{};
        Ask(p.rt, p.key, ZSRT_REQ_FIRST_CHILD, reinterpret_cast<intptr_t>(parent), &info);
        for (void *o = info.object; o && seen.size() < kMaxObjects;) {
            if (std::find(seen.begin(), seen.end(), o) != seen.end())
                break;
            seen.push_back(o);
            found.push_back(Step{o, depth});
            std::memset(&info, 0, sizeof info);
            Ask(p.rt, p.key, ZSRT_REQ_NEXT, reinterpret_cast<intptr_t>(o), &info);
            o = info.object;
        }
        pending.insert(pending.end(), found.rbegin(), found.rend());
    };
    siblings(nullptr, 0);
    while (!pending.empty()) {
        Step s = pending.back();
        pending.pop_back();
        ZsrtObjectInfo info;
        std::string name = Describe(p.rt, p.key, s.object, &info) && info.name[0] ? info.name : "(Globals)";
        std::string item(s.depth * 2, ' ');
        item += name;
        p.objectList.push_back(s.object);
        SendMessageA(p.objects, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item.c_str()));
        if (s.depth + 1 < kMaxDepth)
            siblings(s.object, s.depth + 1);
    }
    p.filling = false;
}

void Layout(Pane &p) {
    RECT r{};
    GetClientRect(p.child, &r);
    const int width = r.right - r.left, height = r.bottom - r.top;
    MoveWindow(p.window, 0, 0, width, height, TRUE);
    const int half = width / 2;
    MoveWindow(p.objects, 0, 0, half - 2, kListHeight, TRUE);
    MoveWindow(p.procedures, half, 0, width - half, kListHeight, TRUE);
    MoveWindow(p.edit, 0, kRowHeight, width, std::max(height - kRowHeight, 0), TRUE);
}

void ApplyOptions(Pane &p) {
    int32_t width = p.options.size >= 2 && p.options.size <= 16 ? p.options.size : kDefaultTabWidth;
    // Tab stops are in dialog units: four to a character.
    int stop = width * 4;
    SendMessageA(p.edit, EM_SETTABSTOPS, 1, reinterpret_cast<LPARAM>(&stop));
}

// Selects the text and brings it into view.
void Select(Pane &p, size_t start, size_t end) {
    SendMessageA(p.edit, EM_SETSEL, start, end);
    SendMessageA(p.edit, EM_SCROLLCARET, 0, 0);
}

void PickProcedure(Pane &p, int index) {
    if (index < 0 || static_cast<size_t>(index) >= p.procedureList.size() || !p.shown)
        return;
    const std::string name = p.procedureList[static_cast<size_t>(index)];
    std::string text = FromLines(EditText(p.edit));
    int line = FindProcedureLine(text, name);
    if (line < 0) {
        // An event without a handler gets one at the end of the module.
        const ZsClassDescriptor *d = ClassOf(p, p.shown);
        const ZsEventEntry *event = nullptr;
        for (uint32_t i = 0; d && d->events && i < d->event_count; ++i)
            if (d->events[i].name && lstrcmpiA(d->events[i].name, name.c_str()) == 0)
                event = &d->events[i];
        if (!event)
            return;
        std::string sub = "Sub " + name + "(";
        const uint32_t count = event->counts & 0xFFFF;
        for (uint32_t i = 0; i < count; ++i) {
            if (i)
                sub += ", ";
            sub += event->arg_names && event->arg_names[i] ? event->arg_names[i] : "Arg" + std::to_string(i + 1);
            sub += " As ";
            sub += TypeName(event->types ? event->types[i] : ZS_DT_VARIANT);
        }
        sub += ")\n\nEnd Sub\n";
        if (!text.empty() && text.back() != '\n')
            text += '\n';
        if (!text.empty())
            text += '\n';
        line = static_cast<int>(std::count(text.begin(), text.end(), '\n'));
        text += sub;
        SetEditText(p, text);
        SendMessageA(p.edit, EM_SETMODIFY, TRUE, 0);
        KeepEdit(p);
        ZsrtHandlerRecord record{p.shown, event->id, 1};
        Ask(p.rt, p.key, ZSRT_REQ_HANDLER, 0, &record);
        ++line; // the empty line of the body
    }
    LRESULT at = SendMessageA(p.edit, EM_LINEINDEX, static_cast<WPARAM>(line), 0);
    if (at >= 0)
        Select(p, static_cast<size_t>(at), static_cast<size_t>(at));
    SetFocus(p.edit);
}

LRESULT CALLBACK PaneProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    Pane *p = FindByWindow(window);
    switch (message) {
    case WM_COMMAND:
        if (!p || p->filling)
            break;
        if (LOWORD(wParam) == ZSRT_PANE_OBJECTS && HIWORD(wParam) == CBN_SELCHANGE) {
            LRESULT i = SendMessageA(p->objects, CB_GETCURSEL, 0, 0);
            if (i >= 0 && static_cast<size_t>(i) < p->objectList.size())
                ShowObject(*p, p->objectList[static_cast<size_t>(i)]);
            return 0;
        }
        if (LOWORD(wParam) == ZSRT_PANE_PROCEDURES && HIWORD(wParam) == CBN_SELCHANGE) {
            PickProcedure(*p, static_cast<int>(SendMessageA(p->procedures, CB_GETCURSEL, 0, 0)));
            return 0;
        }
        break;
    case WM_SETFOCUS:
        if (p)
            SetFocus(p->edit);
        return 0;
    case WM_CONTEXTMENU:
        // A right click in the pane: the host's context menu of the IDE.
        if (p)
            Ask(p->rt, p->key, ZSRT_REQ_CONTEXT_MENU, 0, nullptr);
        return 0;
    case WM_NCDESTROY: {
        auto &panes = Panes();
        panes.erase(std::remove_if(panes.begin(), panes.end(),
                                   [&](const std::unique_ptr<Pane> &q) { return q->window == window; }),
                    panes.end());
        break;
    }
    default:
        break;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

// The class is the process's, the procedure this module's: a class left by
// an earlier load of the module is made again.
void RegisterPaneClass() {
    WNDCLASSA existing{};
    if (GetClassInfoA(HINSTANCE(), kPaneClass, &existing)) {
        if (existing.lpfnWndProc == &PaneProc)
            return;
        UnregisterClassA(kPaneClass, HINSTANCE());
    }
    WNDCLASSA wc{};
    wc.lpfnWndProc = &PaneProc;
    wc.hbrBackground = HBRUSH(GetStockObject(LTGRAY_BRUSH));
    wc.hCursor = LoadCursorA(HINSTANCE(), IDC_ARROW);
    wc.lpszClassName = kPaneClass;
    RegisterClassA(&wc);
}

// ---- Entries -------------------------------------------------------------------------

int32_t OpenEditor(ZsRuntime *rt, void *key, uint32_t) {
    if (!rt)
        return ZSI_ERR_BAD_ARGUMENT;
    if (Pane *open = Find(rt, key)) {
        HWND frame = GetParent(open->child);
        ShowWindow(frame, SW_SHOW);
        SetActiveWindow(frame);
        SetFocus(open->edit);
        return 0;
    }
    if (!DocumentOf(rt, key).loaded)
        LoadDocument(rt, key, false);
    HWND child{};
    Ask(rt, key, ZSRT_REQ_CREATE_FRAME, 0, &child);
    if (!child)
        return ZSRT_NOT_AVAILABLE;
    RegisterPaneClass();
    auto pane = std::make_unique<Pane>();
    Pane &p = *pane;
    p.rt = rt;
    p.key = key;
    p.child = child;
    p.options.size = kDefaultTabWidth;
    p.options.option_a = 1;
    p.options.colours[0] = 0x000000;
    p.options.colours[1] = 0x800000;
    p.options.colours[2] = 0x008000;
    p.options.colours[3] = 0x000080;
    p.options.colours[4] = 0xFFFFFF;
    p.window = CreateWindowExA(0, kPaneClass, "", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 0, 0, child, HMENU(),
                               HINSTANCE(), nullptr);
    if (!p.window)
        return ZSRT_NOT_AVAILABLE;
    Panes().push_back(std::move(pane));
    p.objects = CreateWindowExA(0, "COMBOBOX", "", WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_TABSTOP | CBS_DROPDOWNLIST,
                                0, 0, 0, 0, p.window, HMENU::FromValue(ZSRT_PANE_OBJECTS), HINSTANCE(), nullptr);
    p.procedures =
        CreateWindowExA(0, "COMBOBOX", "", WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_TABSTOP | CBS_DROPDOWNLIST, 0, 0, 0,
                        0, p.window, HMENU::FromValue(ZSRT_PANE_PROCEDURES), HINSTANCE(), nullptr);
    p.edit = CreateWindowExA(WS_EX_CLIENTEDGE, "EDIT", "",
                             WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_HSCROLL | WS_TABSTOP | ES_MULTILINE |
                                 ES_AUTOVSCROLL | ES_AUTOHSCROLL | ES_WANTRETURN | ES_NOHIDESEL,
                             0, 0, 0, 0, p.window, HMENU::FromValue(ZSRT_PANE_EDIT), HINSTANCE(), nullptr);
    SendMessageA(p.edit, EM_LIMITTEXT, ZS_LIMIT_SOURCE_BYTES, 0);
    SendMessageA(p.edit, WM_SETFONT, WPARAM(GetStockObject(ANSI_FIXED_FONT).Value()), 0);
    ApplyOptions(p);
    Layout(p);
    FillObjects(p);
    ShowObject(p, p.objectList.empty() ? nullptr : p.objectList.front());
    // The frame shows the editor's icon bar (this runtime has no debugger).
    uint32_t bar = ZSRT_BAR_EDITOR;
    Ask(rt, key, ZSRT_REQ_LOAD_BAR, intptr_t(GetParent(child).Value()), &bar);
    SetFocus(p.edit);
    return 0;
}

int32_t Resize(ZsRuntime *rt, void *key) {
    Pane *p = Find(rt, key);
    if (!p)
        return ZSRT_NOT_AVAILABLE;
    Layout(*p);
    return 0;
}

int32_t MinimumSize(ZsRuntime *rt, void *key, int32_t *width, int32_t *height) {
    if (!Find(rt, key) || !width || !height)
        return ZSRT_NOT_AVAILABLE;
    *width = kMinimumWidth;
    *height = kMinimumHeight;
    return 0;
}

int32_t Focus(ZsRuntime *rt, void *key) {
    Pane *p = Find(rt, key);
    if (!p)
        return ZSRT_NOT_AVAILABLE;
    SetFocus(p->edit);
    return 0;
}

int32_t PositionChanging(ZsRuntime *rt, void *key) { return Find(rt, key) ? 0 : ZSRT_NOT_AVAILABLE; }

int32_t Dirty(ZsRuntime *rt, void *key) {
    Pane *p = Find(rt, key);
    if (!p)
        return 0;
    return !p->edited.empty() || SendMessageA(p->edit, EM_GETMODIFY, 0, 0) ? ZSRT_EDIT_DIRTY : 0;
}

bool LineBeginsBlank(Pane &p) {
    DWORD start, end;
    Selection(p.edit, &start, &end);
    LRESULT line = SendMessageA(p.edit, EM_LINEFROMCHAR, start, 0);
    LRESULT at = SendMessageA(p.edit, EM_LINEINDEX, static_cast<WPARAM>(line), 0);
    std::string text = EditText(p.edit);
    return at >= 0 && static_cast<size_t>(at) < text.size() && (text[at] == '\t' || text[at] == ' ');
}

int32_t EditState(ZsRuntime *rt, void *key) {
    Pane *p = Find(rt, key);
    if (!p)
        return 0;
    uint32_t bits = ZSRT_EDIT_CAN_PASTE | ZSRT_EDIT_CAN_INDENT;
    DWORD start, end;
    Selection(p->edit, &start, &end);
    if (end > start)
        bits |= ZSRT_EDIT_CAN_COPY | ZSRT_EDIT_CAN_CUT | ZSRT_EDIT_CAN_CLEAR;
    if (GetWindowTextLengthA(p->edit) > 0)
        bits |= ZSRT_EDIT_CAN_SELECT_ALL | ZSRT_EDIT_CAN_FIND;
    if (!p->findText.empty())
        bits |= ZSRT_EDIT_CAN_FIND_NEXT;
    if (SendMessageA(p->edit, EM_CANUNDO, 0, 0))
        bits |= ZSRT_EDIT_CAN_UNDO;
    if (LineBeginsBlank(*p))
        bits |= ZSRT_EDIT_CAN_OUTDENT;
    return static_cast<int32_t>(bits);
}

// Finds text from the selection on; 0 and the match selected, or
// ZSRT_EDIT_NOT_FOUND.
int32_t Search(Pane &p, const char *what, uint32_t options, bool fromTop) {
    if (!what || !*what)
        return ZSRT_EDIT_NOT_FOUND;
    p.findText = what;
    p.findOptions = options;
    const bool matchCase = (options & ZSRT_FIND_MATCH_CASE) != 0;
    const std::string text = matchCase ? EditText(p.edit) : Upper(EditText(p.edit));
    const std::string needle = matchCase ? std::string(what) : Upper(what);
    const bool backwards = (options & ZSRT_FIND_BACKWARDS) != 0;
    DWORD start, end;
    Selection(p.edit, &start, &end);
    auto isWord = [&](size_t at) {
        if (!(options & ZSRT_FIND_WHOLE_WORD))
            return true;
        bool before = at == 0 || !IsNameChar(text[at - 1]);
        size_t after = at + needle.size();
        return before && (after >= text.size() || !IsNameChar(text[after]));
    };
    auto forward = [&](size_t from) -> size_t {
        for (size_t at = text.find(needle, from); at != std::string::npos; at = text.find(needle, at + 1))
            if (isWord(at))
                return at;
        return std::string::npos;
    };
    auto backward = [&](size_t before) -> size_t {
        if (before == 0 || text.size() < needle.size())
            return std::string::npos;
        for (size_t at = text.rfind(needle, before - 1);; at = text.rfind(needle, at - 1)) {
            if (at == std::string::npos)
                return at;
            if (at + needle.size() <= before && isWord(at))
                return at;
            if (at == 0)
                return std::string::npos;
        }
    };
    size_t found;
    if (backwards) {
        found = backward(fromTop ? text.size() : start);
        if (found == std::string::npos && (options & ZSRT_FIND_WRAP))
            found = backward(text.size());
    } else {
        found = forward(fromTop ? 0 : end);
        if (found == std::string::npos && (options & ZSRT_FIND_WRAP))
            found = forward(0);
    }
    if (found == std::string::npos)
        return ZSRT_EDIT_NOT_FOUND;
    Select(p, found, found + needle.size());
    return 0;
}

int32_t FindText(ZsRuntime *rt, void *key, const char *text, uint32_t options) {
    Pane *p = Find(rt, key);
    return p ? Search(*p, text, options, false) : ZSRT_NOT_AVAILABLE;
}

int32_t EditCommand(ZsRuntime *rt, void *key, uint16_t ordinal) {
    Pane *p = Find(rt, key);
    if (!p)
        return ZSRT_NOT_AVAILABLE;
    HWND e = p->edit;
    switch (ordinal) {
    case 600:
        SendMessageA(e, EM_UNDO, 0, 0);
        break;
    case 601:
    case 602: {
        DWORD start, end;
        Selection(e, &start, &end);
        LRESULT line = SendMessageA(e, EM_LINEFROMCHAR, start, 0);
        LRESULT at = SendMessageA(e, EM_LINEINDEX, static_cast<WPARAM>(line), 0);
        if (at < 0)
            break;
        if (ordinal == 601) {
            SendMessageA(e, EM_SETSEL, at, at);
            SendMessageA(e, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>("\t"));
        } else if (LineBeginsBlank(*p)) {
            SendMessageA(e, EM_SETSEL, at, at + 1);
            SendMessageA(e, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(""));
        }
        break;
    }
    case 604:
        SendMessageA(e, WM_CUT, 0, 0);
        break;
    case 605:
        SendMessageA(e, WM_COPY, 0, 0);
        break;
    case 606:
        SendMessageA(e, WM_PASTE, 0, 0);
        break;
    case 607:
        SendMessageA(e, WM_CLEAR, 0, 0);
        break;
    case 608:
        SendMessageA(e, EM_SETSEL, 0, -1);
        break;
    case 609:
        return Search(*p, p->findText.c_str(), p->findOptions & ~ZSRT_FIND_WRAP, false);
    case 610:
        return Search(*p, p->findText.c_str(), p->findOptions & ~ZSRT_FIND_WRAP, true);
    default:
        return ZSRT_NOT_AVAILABLE;
    }
    return 0;
}

template <uint16_t Ordinal> int32_t EditEntry(ZsRuntime *rt, void *key) { return EditCommand(rt, key, Ordinal); }

int32_t SelectionEnd(ZsRuntime *rt, void *key) {
    Pane *p = Find(rt, key);
    if (!p)
        return 0;
    DWORD start, end;
    Selection(p->edit, &start, &end);
    return end > start ? static_cast<int32_t>(end) + 1 : 0;
}

int32_t CopyOut(const std::string &text, char *buffer, int32_t size) {
    if (!buffer || size <= 0)
        return 0;
    size_t n = std::min(text.size(), static_cast<size_t>(size - 1));
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
    return static_cast<int32_t>(n);
}

int32_t SelectedText(ZsRuntime *rt, void *key, char *buffer, int32_t size) {
    Pane *p = Find(rt, key);
    if (!p)
        return CopyOut(std::string(), buffer, size);
    DWORD start, end;
    Selection(p->edit, &start, &end);
    std::string text = EditText(p->edit);
    end = std::min<DWORD>(end, static_cast<DWORD>(text.size()));
    return CopyOut(end > start ? text.substr(start, end - start) : std::string(), buffer, size);
}

int32_t WordAtCaret(ZsRuntime *rt, void *key, char *buffer, int32_t size) {
    Pane *p = Find(rt, key);
    if (!p)
        return CopyOut(std::string(), buffer, size);
    DWORD start, end;
    Selection(p->edit, &start, &end);
    std::string text = EditText(p->edit);
    size_t a = std::min<size_t>(start, text.size()), b = a;
    while (a > 0 && IsNameChar(text[a - 1]))
        --a;
    while (b < text.size() && IsNameChar(text[b]))
        ++b;
    return CopyOut(text.substr(a, b - a), buffer, size);
}

int32_t Insert(ZsRuntime *rt, void *key, const char *text) {
    return text && InsertIntoEditor(rt, key, text) ? 0 : ZSRT_NOT_AVAILABLE;
}

int32_t NewProcedure(ZsRuntime *rt, void *key, uint32_t kind, uint32_t, const char *name, uint32_t, uint32_t) {
    Pane *p = Find(rt, key);
    if (!p)
        return ZSRT_NOT_AVAILABLE;
    if (!ValidName(name) || (kind != ZSRT_NEW_SUB && kind != ZSRT_NEW_FUNCTION))
        return ZSRT_EDIT_BAD_NAME;
    // The host may have made another object current (the Globals object).
    void *current = DocumentOf(rt, key).current;
    if (current && current != p->shown)
        ShowObject(*p, current);
    std::string text = FromLines(EditText(p->edit));
    if (FindProcedureLine(text, name) >= 0)
        return ZSRT_EDIT_DUPLICATE;
    const char *word = kind == ZSRT_NEW_SUB ? "Sub" : "Function";
    if (!text.empty() && text.back() != '\n')
        text += '\n';
    if (!text.empty())
        text += '\n';
    int line = static_cast<int>(std::count(text.begin(), text.end(), '\n')) + 1;
    text += std::string(word) + " " + name + "()\n\nEnd " + word + "\n";
    SetEditText(*p, text);
    SendMessageA(p->edit, EM_SETMODIFY, TRUE, 0);
    KeepEdit(*p);
    FillProcedures(*p);
    LRESULT at = SendMessageA(p->edit, EM_LINEINDEX, static_cast<WPARAM>(line), 0);
    if (at >= 0)
        Select(*p, static_cast<size_t>(at), static_cast<size_t>(at));
    return 0;
}

int32_t GetOptions(ZsRuntime *rt, void *key, ZsrtEditorOptions *options) {
    Pane *p = Find(rt, key);
    if (!p || !options)
        return ZSRT_NOT_AVAILABLE;
    *options = p->options;
    return 0;
}

int32_t SetOptions(ZsRuntime *rt, void *key, ZsrtEditorOptions *options) {
    Pane *p = Find(rt, key);
    if (!p || !options)
        return ZSRT_NOT_AVAILABLE;
    p->options = *options;
    ApplyOptions(*p);
    InvalidateRect(p->edit, nullptr, TRUE);
    return 0;
}

int32_t ShowMessage(Pane &p, const std::string &text) {
    ZsrtMessageRecord message{text.c_str()};
    Ask(p.rt, p.key, ZSRT_REQ_MESSAGE, 0, &message);
    return 0;
}

int32_t Import(ZsRuntime *rt, void *key, uint32_t, const char *fileName, uint32_t) {
    Pane *p = Find(rt, key);
    if (!p || !p->shown)
        return ZSRT_NOT_AVAILABLE;
    if (!fileName)
        return ZSRT_EDIT_FILE_FAILED;
    ZsString *bytes = nullptr;
    int32_t status = ZsLoadFile(fileName, ZS_LIMIT_SOURCE_BYTES, &bytes);
    if (status == ZS_ERR_SOURCE_TOO_LARGE) {
        ShowMessage(*p, std::string(fileName) + " is larger than a script module may be (1 MB). Nothing was imported.");
        return ZSRT_EDIT_TOO_LARGE;
    }
    if (status != 0 || !bytes) {
        ShowMessage(*p, std::string(fileName) + " could not be read.");
        return ZSRT_EDIT_FILE_FAILED;
    }
    std::string text(ZsStringText(bytes), ZsStringLength(bytes));
    ZsStringRelease(bytes);
    // Text stops at a NUL, as a module's text does.
    text.resize(std::strlen(text.c_str()));
    SetEditText(*p, FromLines(text));
    SendMessageA(p->edit, EM_SETMODIFY, TRUE, 0);
    KeepEdit(*p);
    FillProcedures(*p);
    return 0;
}

bool WriteWhole(const char *fileName, const std::string &bytes) {
    HANDLE file = CreateFileA(fileName, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, HANDLE());
    if (file == INVALID_HANDLE_VALUE)
        return false;
    DWORD written = 0;
    bool ok = bytes.empty() || (WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
                                written == bytes.size());
    CloseHandle(file);
    return ok;
}

// Every module of the document, each after a comment line naming its object.
std::string AllModules(Pane &p) {
    KeepEdit(p);
    std::string out;
    for (void *object : p.objectList) {
        ZsrtObjectInfo info;
        std::string name = Describe(p.rt, p.key, object, &info) && info.name[0] ? info.name : "(Globals)";
        std::string text = ToLines(ModuleText(p, object));
        if (!out.empty())
            out += "\r\n";
        out += "' " + name + "\r\n" + text;
        if (!text.empty() && text.back() != '\n')
            out += "\r\n";
    }
    return out;
}

int32_t Export(ZsRuntime *rt, void *key, int32_t word, const char *fileName, ZsrtTextList *list) {
    Pane *p = Find(rt, key);
    if (!p)
        return ZSRT_NOT_AVAILABLE;
    if (fileName && *fileName) {
        std::string text = word == ZSRT_EXPORT_ALL ? AllModules(*p) : EditText(p->edit);
        return WriteWhole(fileName, text) ? 0 : ZSRT_EDIT_FILE_FAILED;
    }
    if (!list || !list->add)
        return ZSRT_EDIT_FILE_FAILED;
    std::string text;
    if (word == ZSRT_PRINT_ALL) {
        text = AllModules(*p);
    } else if (word == ZSRT_PRINT_SELECTION) {
        DWORD start, end;
        Selection(p->edit, &start, &end);
        std::string all = EditText(p->edit);
        end = std::min<DWORD>(end, static_cast<DWORD>(all.size()));
        text = end > start ? all.substr(start, end - start) : std::string();
    } else {
        text = EditText(p->edit);
    }
    // Parts of at most a few lines' size: a part may end inside a line.
    constexpr size_t kPart = 256;
    for (size_t at = 0; at < text.size(); at += kPart) {
        size_t n = std::min(kPart, text.size() - at);
        list->add(list->context, text.data() + at, static_cast<uint32_t>(n));
    }
    return 0;
}

int32_t ContextHelp(ZsRuntime *rt, void *key, char *helpFile, int32_t *context) {
    if (helpFile)
        helpFile[0] = '\0';
    if (context)
        *context = 0;
    return Find(rt, key) ? ZSRT_HELP_GENERAL : ZSRT_NOT_AVAILABLE;
}

int32_t ShowEditor(ZsRuntime *rt, void *key) { return Find(rt, key) ? OpenEditor(rt, key, 0) : ZSRT_NOT_AVAILABLE; }

int32_t SetState(ZsRuntime *rt, void *key, int32_t state) {
    if (Pane *p = Find(rt, key))
        p->state = state;
    return rt ? rt->state : ZSRT_IDLE;
}

} // namespace pane

using namespace pane;

void *EditorEntry(uint16_t ordinal, void *fallback) {
    switch (ordinal) {
    case 300:
        return reinterpret_cast<void *>(&OpenEditor);
    case 302:
        return reinterpret_cast<void *>(&Resize);
    case 303:
        return reinterpret_cast<void *>(&MinimumSize);
    case 305:
        return reinterpret_cast<void *>(&ContextHelp);
    case 306:
        return reinterpret_cast<void *>(&Import);
    case 307:
        return reinterpret_cast<void *>(&Export);
    case 311:
        return reinterpret_cast<void *>(&GetOptions);
    case 312:
        return reinterpret_cast<void *>(&SetOptions);
    case 319:
        return reinterpret_cast<void *>(&NewProcedure);
    case 321:
        return reinterpret_cast<void *>(&Dirty);
    case 328:
        return reinterpret_cast<void *>(&Focus);
    case 329:
        return reinterpret_cast<void *>(&EditState);
    case 334:
        return reinterpret_cast<void *>(&PositionChanging);
    case 600:
        return reinterpret_cast<void *>(&EditEntry<600>);
    case 601:
        return reinterpret_cast<void *>(&EditEntry<601>);
    case 602:
        return reinterpret_cast<void *>(&EditEntry<602>);
    case 603:
        return reinterpret_cast<void *>(&FindText);
    case 604:
        return reinterpret_cast<void *>(&EditEntry<604>);
    case 605:
        return reinterpret_cast<void *>(&EditEntry<605>);
    case 606:
        return reinterpret_cast<void *>(&EditEntry<606>);
    case 607:
        return reinterpret_cast<void *>(&EditEntry<607>);
    case 608:
        return reinterpret_cast<void *>(&EditEntry<608>);
    case 609:
        return reinterpret_cast<void *>(&EditEntry<609>);
    case 610:
        return reinterpret_cast<void *>(&EditEntry<610>);
    case 611:
        return reinterpret_cast<void *>(&SelectionEnd);
    case 612:
        return reinterpret_cast<void *>(&SelectedText);
    case 613:
        return reinterpret_cast<void *>(&Insert);
    case 615:
        return reinterpret_cast<void *>(&WordAtCaret);
    default:
        return fallback;
    }
}

void SetEditorOperations(VKEInterfaceEntry *slots) {
    slots[ZSRT_OP_SHOW_EDITOR] = ZsEntry(&ShowEditor);
    slots[ZSRT_OP_SET_STATE] = ZsEntry(&SetState);
}

bool EditorOpen(ZsRuntime *rt, void *key) { return Find(rt, key) != nullptr; }

bool InsertIntoEditor(ZsRuntime *rt, void *key, const char *text) {
    Pane *p = Find(rt, key);
    if (!p || !text)
        return false;
    SendMessageA(p->edit, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(ToLines(text).c_str()));
    SendMessageA(p->edit, EM_SETMODIFY, TRUE, 0);
    return true;
}

int32_t WriteEditorChanges(ZsRuntime *rt, void *key) {
    Pane *p = rt ? Find(rt, key) : nullptr;
    if (!p)
        return 0;
    KeepEdit(*p);
    std::vector<std::pair<void *, std::string>> edited = std::move(p->edited);
    p->edited.clear();
    int32_t first = 0;
    for (auto &e : edited) {
        ObjectModule &om = ModuleFor(*p, e.first);
        om.source = e.second;
        int32_t status = CompileObject(rt, key, e.first, om);
        WriteStream(rt, key, e.first, ZSRT_STREAM_SOURCE, om.source.data(), om.source.size());
        if (status == 0 && om.module) {
            std::vector<uint8_t> image = ZsoEncode(om.source, om.module);
            WriteStream(rt, key, e.first, ZSRT_STREAM_COMPILED, image.data(), image.size());
        }
        if (status && !first) {
            first = status;
            // The host's message names the object and the line.
            ZsrtObjectInfo info;
            std::string name = Describe(rt, key, e.first, &info) && info.name[0] ? info.name : "(Globals)";
            ShowMessage(*p, name + ", line " + std::to_string(om.error_line) + ": " + om.error_text);
            if (e.first == p->shown) {
                LRESULT at = SendMessageA(p->edit, EM_LINEINDEX, static_cast<WPARAM>(om.error_line - 1), 0);
                if (at >= 0)
                    Select(*p, static_cast<size_t>(at), static_cast<size_t>(at));
            }
        }
    }
    if (p->shown)
        FillProcedures(*p);
    return first;
}

void ForgetEditors(ZsRuntime *rt) {
    auto &panes = Panes();
    panes.erase(std::remove_if(panes.begin(), panes.end(), [&](const std::unique_ptr<Pane> &q) { return q->rt == rt; }),
                panes.end());
    // The module may be unloaded next: its class goes with its last pane.
    if (panes.empty())
        UnregisterClassA(kPaneClass, HINSTANCE());
}

} // namespace zvsrt31
