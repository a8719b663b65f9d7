// The palette component's stand-in: one palette, a tool window of rows
// (name and value) that the registered client describes through its
// callback, and the small controls the client asks for in its own windows.
#include "outside/zvuir21/zvuir21.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/gdi/gdi.h"
#include "platform/kernel/module.h"
#include "platform/user/controls/controls.h"
#include "platform/user/menu.h"
#include "platform/user/messages.h"
#include "platform/user/paint.h"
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
constexpr int kWindowWidth = kNameWidth + kValueWidth + 20;
constexpr uint16_t kPanelSetProperty = 0xAE00;
constexpr uint16_t kTabListProperty = 0xAE01;
constexpr uint16_t kNameProperty = 191;
constexpr uint16_t kFieldProperty = 2;
constexpr uint16_t kFillColourProperty = 1025;
constexpr uint16_t kTableListProperty = 1;
constexpr uint16_t kDescriptionProperty = 312;
constexpr uint16_t kAreaSortedProperty = 85;
constexpr uint16_t kAreaSortProperty = 86;
constexpr uint16_t kPenWidthProperty = 768;
constexpr uint32_t kPartStylePanelSet = 12;                           // a field part edited outside design
constexpr uint32_t kAreaPanelSetFirst = 50, kAreaPanelSetLast = 53;   // the areas' sets
constexpr uint32_t kViewPanelSetFirst = 100, kViewPanelSetLast = 107; // the views' sets, by kind
constexpr int32_t kStatusAnswered = 2;
constexpr int32_t kStatusMixed = 4;
constexpr intptr_t kNotChosen = -1000; // a choice row whose objects differ
constexpr const char *kSwatchClass = "ZvuiSwatchStandIn";
constexpr int kSwatchWidth = 16;
constexpr int kListDropHeight = 180;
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

// How a row shows its value and lets the user change it.
enum class Editor {
    Words,  // a read-only text the component words itself
    Text,   // a text the user may type over (reported when the edit is left)
    Number, // a number the user may type over (reported the same way)
    Colour, // a swatch and a list of named colours
    Choice, // a list of the component's own words for the values
    List,   // a list the client answers (a list request)
    Table,  // the table of the field shown, in words (from the table list)
};

// One entry of a list a row offers: its words and the value set when it
// is chosen.
struct Choice {
    intptr_t value;
    const char *text;
};

struct Row {
    uint16_t property; // 0: the row that names the selection (from the describe record)
    const char *name;
    Editor editor;
    HWND label, value;
    HWND swatch{};                   // colour rows: the sample of the colour
    const Choice *choices = nullptr; // choice rows: the component's words for the values
    size_t choiceCount = 0;
    bool available = true;
    intptr_t current = 0; // choice rows: the value shown
    std::string shown{};  // the text the row was read with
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
    uintptr_t palette = 0; // the client's colour palette (its entries are the colour indices)
    HWND window;
    HWND fieldPanel;   // the panel whose field list the client fills
    HWND picturePanel; // the picture field's page: the client puts its alignment button there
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

// A list as the client answers it: a header of nine words, then per item
// its text, its value and four words more. The current value stands in
// the header's second word. The first request carries no buffer and is
// told the size needed (status 6; 7 when a buffer is too small).
struct ListItem {
    std::string text;
    intptr_t value;
};
constexpr int32_t kStatusNeedsBuffer = 6, kStatusBufferTooSmall = 7;
constexpr size_t kListHeaderSize = 36, kListItemTail = 20;

// A list entry's words as shown: the client may hand over texts of its
// dialogs, whose "&" marks a mnemonic ("&&" an ampersand).
std::string ShownWords(const char *text, size_t length) {
    std::string words;
    for (size_t i = 0; i < length; ++i) {
        if (text[i] == '&' && i + 1 < length)
            ++i;
        else if (text[i] == '&')
            continue;
        words += text[i];
    }
    return words;
}

bool AskList(uint16_t property, std::vector<ListItem> *items, intptr_t *current) {
    items->clear();
    Request first(property, 0, kStatusList, true);
    Call(kCbGet, reinterpret_cast<intptr_t>(static_cast<RequestObject *>(&first)));
    if (first.ReadStatus() == kStatusAnswered && first.ReadValue() == 0)
        return true; // an empty list
    if (first.ReadStatus() != kStatusNeedsBuffer && first.ReadStatus() != kStatusBufferTooSmall)
        return false;
    const size_t size = first.ReadSize();
    if (size < kListHeaderSize)
        return false;
    std::vector<uint8_t> block(size + 1, 0);
    Request r(property, reinterpret_cast<intptr_t>(block.data()), kStatusList, true);
    r.WriteSize(uint16_t(size));
    Call(kCbGet, reinterpret_cast<intptr_t>(static_cast<RequestObject *>(&r)));
    if (r.ReadStatus() != kStatusAnswered)
        return false;
    auto word = [&](size_t at) {
        int32_t v = 0;
        std::memcpy(&v, block.data() + at, 4);
        return v;
    };
    if (current)
        *current = word(4);
    const int32_t count = word(8);
    size_t at = kListHeaderSize;
    for (int32_t i = 0; i < count && at < size; ++i) {
        const size_t length = strnlen(reinterpret_cast<const char *>(block.data() + at), size - at);
        if (at + length + 1 + kListItemTail > size)
            break;
        items->push_back(
            {ShownWords(reinterpret_cast<const char *>(block.data() + at), length), intptr_t(word(at + length + 1))});
        at += length + 1 + kListItemTail;
    }
    return true;
}

// The rows of a panel set. Every set names what is selected, offers its
// tabs (the selection's own and the view's) and its name; the field-box
// sets add the table of the field (and the field panel below), the views'
// sets the description, the areas' sets their sort, a field part being
// edited its pen; objects add their colours, lines, place and size, and
// text-bearing objects their font, alignment and display format.
struct RowSpec {
    uint16_t property;
    const char *name;
    Editor editor = Editor::Words;
    const Choice *choices = nullptr;
    size_t choiceCount = 0;
};
template <size_t N> constexpr RowSpec ChoiceRow(uint16_t property, const char *name, const Choice (&choices)[N]) {
    return RowSpec{property, name, Editor::Choice, choices, N};
}

// The client's line widths by index: 1/320 point each, 76 to 3840.
constexpr Choice kLineWidths[] = {{0, "Hairline"}, {1, "1/2 point"}, {2, "1 point"},  {3, "2 points"},
                                  {4, "3 points"}, {5, "6 points"},  {6, "12 points"}};
constexpr Choice kLineStyles[] = {{0, "Solid"},  {3, "Dashed"}, {4, "Dotted"}, {5, "Dash dot"}, {6, "Dash dot dot"},
                                  {7, "Double"}, {1, "Raised"}, {2, "Sunken"}, {8, "No line"}};
constexpr Choice kAlignments[] = {{0, "Left"}, {1, "Centre"}, {2, "Right"}, {3, "Justified"}};
constexpr Choice kYesNo[] = {{0, "No"}, {1, "Yes"}};

constexpr RowSpec kCommonRows[] = {
    {0, "Object"}, {kTabListProperty, "Show", Editor::List}, {kNameProperty, "Name", Editor::Text}};
constexpr RowSpec kFieldRows[] = {{kFieldProperty, "Table", Editor::Table}};
constexpr RowSpec kViewRows[] = {{kDescriptionProperty, "Description", Editor::Text}};
// The areas' sets: whether the area's container sorts its rows, and its
// sort (a set of either runs the client's choice of the key).
constexpr RowSpec kAreaRows[] = {{kAreaSortedProperty, "Sorted", Editor::Number},
                                 {kAreaSortProperty, "Sort", Editor::Number}};
// A field part being edited: the width of the pen it is drawn with (an
// index into the client's line widths).
constexpr RowSpec kPartStyleRows[] = {{kPenWidthProperty, "Pen width", Editor::Number}};
constexpr RowSpec kTextRows[] = {
    {1292, "Text colour", Editor::Colour},     {1280, "Font", Editor::List},      {1281, "Size", Editor::Number},
    ChoiceRow(1284, "Bold", kYesNo),           ChoiceRow(1285, "Italic", kYesNo), ChoiceRow(1286, "Underline", kYesNo),
    ChoiceRow(1291, "Alignment", kAlignments), {200, "Format", Editor::List}};
constexpr RowSpec kShapeRows[] = {{kFillColourProperty, "Fill colour", Editor::Colour},
                                  {770, "Line colour", Editor::Colour},
                                  {1537, "Shadow", Editor::Colour},
                                  ChoiceRow(768, "Line width", kLineWidths),
                                  ChoiceRow(50, "Line style", kLineStyles),
                                  {19968, "Left", Editor::Text},
                                  {19969, "Top", Editor::Text},
                                  {19970, "Width", Editor::Text},
                                  {19971, "Height", Editor::Text}};

bool IsFieldBoxSet(uint32_t code) { return code == 20 || code == 21 || code == 34; }
bool IsTextSet(uint32_t code) { return IsFieldBoxSet(code) || code == 11 || code == 15 || code == 39; }
bool IsObjectSet(uint32_t code) {
    return IsTextSet(code) || (code >= 22 && code <= 40 && code != 25 && code != 26) || (code >= 70 && code <= 72);
}

// What a panel set shows, in words.
const char *PanelSetWords(uint32_t code) {
    struct Named {
        uint32_t code;
        const char *words;
    };
    static constexpr Named kNames[] = {{10, "Nothing selected"},
                                       {11, "Text"},
                                       {12, "Field being drawn"},
                                       {15, "Text being edited"},
                                       {20, "Field box"},
                                       {21, "Calculated field box"},
                                       {22, "Picture field"},
                                       {23, "Check box"},
                                       {24, "Check boxes"},
                                       {27, "Radio button"},
                                       {28, "Radio buttons"},
                                       {32, "Shape"},
                                       {33, "Several objects"},
                                       {34, "Field boxes"},
                                       {35, "Picture fields"},
                                       {37, "Buttons"},
                                       {38, "Objects"},
                                       {39, "Texts"},
                                       {40, "Button"},
                                       {70, "Picture"},
                                       {71, "Control"},
                                       {72, "Line"}};
    for (const Named &n : kNames)
        if (n.code == code)
            return n.words;
    if (code >= kAreaPanelSetFirst && code <= kAreaPanelSetLast)
        return "Area";
    if (code >= kViewPanelSetFirst && code <= kViewPanelSetLast)
        return "View";
    if (code >= 60 && code <= 64)
        return "Table";
    return "Selection";
}

// The names of the window colours (the first 16 of the client's table), by
// their red, green and blue.
struct NamedColour {
    uint8_t r, g, b;
    const char *name;
};
constexpr NamedColour kColourNames[] = {
    {0, 0, 0, "Black"},      {128, 0, 0, "Maroon"},    {0, 128, 0, "Green"},  {128, 128, 0, "Olive"},
    {0, 0, 128, "Navy"},     {128, 0, 128, "Purple"},  {0, 128, 128, "Teal"}, {192, 192, 192, "Silver"},
    {128, 128, 128, "Grey"}, {255, 0, 0, "Red"},       {0, 255, 0, "Lime"},   {255, 255, 0, "Yellow"},
    {0, 0, 255, "Blue"},     {255, 0, 255, "Fuchsia"}, {0, 255, 255, "Aqua"}, {255, 255, 255, "White"}};
constexpr int kNamedColours = 16;
constexpr intptr_t kNoColour = -2;

// The colour of an index of the client's palette; false without one.
bool ColourOf(intptr_t index, PALETTEENTRY *entry) {
    const Component &c = State();
    if (!c.palette || index < 0)
        return false;
    return GetPaletteEntries(HPALETTE::FromValue(uint32_t(c.palette)), UINT(index), 1, entry) == 1;
}

std::string ColourWords(intptr_t index) {
    if (index == kNoColour)
        return "None";
    PALETTEENTRY e{};
    if (!ColourOf(index, &e)) {
        char text[32];
        std::snprintf(text, sizeof text, "Colour %ld", long(index));
        return text;
    }
    for (const NamedColour &n : kColourNames)
        if (n.r == e.peRed && n.g == e.peGreen && n.b == e.peBlue)
            return n.name;
    char text[32];
    std::snprintf(text, sizeof text, "#%02X%02X%02X", e.peRed, e.peGreen, e.peBlue);
    return text;
}

LRESULT CALLBACK PaletteProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK ControlProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// A colour's sample: the window's user data holds the colour index (or
// kNoColour, drawn crossed out).
LRESULT CALLBACK SwatchProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message != WM_PAINT)
        return DefWindowProcA(window, message, wParam, lParam);
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(window, &ps);
    RECT rc;
    GetClientRect(window, &rc);
    const intptr_t index = intptr_t(int32_t(GetWindowLongA(window, GWL_USERDATA)));
    PALETTEENTRY e{};
    const bool coloured = ColourOf(index, &e);
    HBRUSH brush = CreateSolidBrush(coloured ? RGB(e.peRed, e.peGreen, e.peBlue) : RGB(255, 255, 255));
    FillRect(dc, &rc, brush);
    DeleteObject(brush);
    if (!coloured) {
        MoveToEx(dc, rc.left, rc.top, nullptr);
        LineTo(dc, rc.right, rc.bottom);
    }
    EndPaint(window, &ps);
    return 0;
}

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
    WNDCLASSA sc{};
    sc.lpfnWndProc = SwatchProc;
    sc.lpszClassName = kSwatchClass;
    RegisterClassA(&sc);
    return true;
}

void ClearRows() {
    Component &c = State();
    c.clearing = true;
    for (Row &r : c.rows)
        for (HWND w : {r.label, r.value, r.swatch})
            if (w && IsWindow(w))
                DestroyWindow(w);
    c.rows.clear();
    c.clearing = false;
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
        Tell(kFieldProperty, intptr_t(c.fieldPanel.Value()));
    }
    SetWindowPos(c.fieldPanel, HWND(), 4, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    ShowWindow(c.fieldPanel, SW_SHOWNOACTIVATE);
}

// A picture field's set shows a page below its rows: the client gets its
// window once (a set of the picture-alignment property) and shows the
// selection's alignment there when the property is read.
constexpr uint32_t kPicturePanelSet = 22;
constexpr uint16_t kPictureAlignProperty = 36;
constexpr int kPicturePanelSize = 102;
void ShowPicturePanel(bool shown, int top) {
    Component &c = State();
    if (!c.window)
        return;
    if (!shown) {
        if (c.picturePanel && IsWindow(c.picturePanel))
            ShowWindow(c.picturePanel, SW_HIDE);
        return;
    }
    if (!c.picturePanel || !IsWindow(c.picturePanel)) {
        c.picturePanel = CreateWindowExA(0, kPanelClass, "", WS_CHILD | WS_VISIBLE, 4, top, kPicturePanelSize,
                                         kPicturePanelSize, c.window, HMENU(), HINSTANCE(), nullptr);
        if (!c.picturePanel)
            return;
        Tell(kPictureAlignProperty, intptr_t(c.picturePanel.Value()));
    }
    SetWindowPos(c.picturePanel, HWND(), 4, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    ShowWindow(c.picturePanel, SW_SHOWNOACTIVATE);
    intptr_t unused = 0;
    Ask(kPictureAlignProperty, &unused, false);
}

HWND MakeCombo(int y, int x, int width) {
    const Component &c = State();
    return CreateWindowExA(0, "COMBOBOX", "", WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_TABSTOP | CBS_DROPDOWNLIST, x, y,
                           width, kListDropHeight, c.window, HMENU(), HINSTANCE(), nullptr);
}

void AddItem(HWND combo, const std::string &text, intptr_t value, bool chosen) {
    const LRESULT at = SendMessageA(combo, CB_ADDSTRING, 0, LPARAM(reinterpret_cast<intptr_t>(text.c_str())));
    if (at < 0)
        return;
    SendMessageA(combo, CB_SETITEMDATA, WPARAM(at), LPARAM(value));
    if (chosen)
        SendMessageA(combo, CB_SETCURSEL, WPARAM(at), 0);
}

// Reads one row's value from the client and makes its editor; y is its top.
void MakeRow(Row &row, uint32_t panelSet, int y) {
    Component &c = State();
    const int x = 8 + kNameWidth;
    if (c.window)
        row.label = CreateWindowExA(0, "STATIC", row.name, WS_CHILD | WS_VISIBLE, 4, y, kNameWidth, kRowHeight - 2,
                                    c.window, HMENU(), HINSTANCE(), nullptr);
    intptr_t value = 0;
    int32_t status = kStatusAnswered;
    switch (row.editor) {
    case Editor::Words:
        row.shown = PanelSetWords(panelSet);
        break;
    case Editor::Text: {
        std::string answer;
        row.available = AskText(row.property, &answer);
        row.shown = row.available ? answer : "";
        break;
    }
    case Editor::Number: {
        char text[32] = "n/a";
        status = Ask(row.property, &value, false);
        row.available = status == kStatusAnswered;
        if (row.available)
            std::snprintf(text, sizeof text, "%ld", long(value));
        row.shown = text;
        break;
    }
    case Editor::Table: {
        // The field's table: the entry of the table list whose value holds
        // the field's table in its high half.
        std::vector<ListItem> tables;
        AskList(kTableListProperty, &tables, nullptr);
        row.available = Ask(row.property, &value, false) == kStatusAnswered;
        for (const ListItem &t : tables)
            if (row.available && (t.value & intptr_t(0xFFFF0000)) == (value & intptr_t(0xFFFF0000)))
                row.shown = t.text;
        break;
    }
    case Editor::Colour:
    case Editor::Choice:
        status = Ask(row.property, &value, false);
        row.available = status == kStatusAnswered || status == kStatusMixed;
        row.current = status == kStatusAnswered ? value : kNotChosen;
        break;
    case Editor::List:
        break;
    }
    if (row.editor == Editor::Words || row.editor == Editor::Text || row.editor == Editor::Number ||
        row.editor == Editor::Table) {
        if (c.window) {
            const uint32_t style = WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP |
                                   (row.editor == Editor::Words || row.editor == Editor::Table ? ES_READONLY : 0);
            row.value = CreateWindowExA(0, "EDIT", row.shown.c_str(), style, x, y, kValueWidth, kRowHeight - 2,
                                        c.window, HMENU(), HINSTANCE(), nullptr);
        }
        return;
    }
    std::vector<ListItem> items;
    if (row.editor == Editor::List) {
        row.available = AskList(row.property, &items, &row.current) && !items.empty();
    } else if (row.editor == Editor::Choice) {
        for (size_t i = 0; i < row.choiceCount; ++i)
            items.push_back({row.choices[i].text, row.choices[i].value});
    } else {
        items.push_back({"None", kNoColour});
        for (int i = 0; i < kNamedColours; ++i)
            items.push_back({ColourWords(i), i});
        if (row.current != kNotChosen && row.current != kNoColour && (row.current < 0 || row.current >= kNamedColours))
            items.push_back({ColourWords(row.current), row.current});
    }
    for (const ListItem &item : items)
        if (row.available && item.value == row.current)
            row.shown = item.text;
    if (!c.window)
        return;
    int left = x, width = kValueWidth;
    if (row.editor == Editor::Colour) {
        row.swatch = CreateWindowExA(0, kSwatchClass, "", WS_CHILD | WS_VISIBLE | WS_BORDER, x, y + 1, kSwatchWidth,
                                     kRowHeight - 4, c.window, HMENU(), HINSTANCE(), nullptr);
        if (row.swatch)
            SetWindowLongA(row.swatch, GWL_USERDATA, LONG(row.available ? row.current : kNotChosen));
        left += kSwatchWidth + 4;
        width -= kSwatchWidth + 4;
    }
    row.value = MakeCombo(y, left, width);
    if (!row.value)
        return;
    for (const ListItem &item : items)
        AddItem(row.value, item.text, item.value, row.available && item.value == row.current);
    if (!row.available)
        EnableWindow(row.value, FALSE);
}

// Describes the selection again and rebuilds the rows; the window takes
// the height of its rows.
void ReadRows() {
    Component &c = State();
    std::memset(c.describe, 0, sizeof c.describe);
    Call(kCbDescribe, reinterpret_cast<intptr_t>(c.describe));
    const uint32_t panelSet = c.describe[kDescribePanelSet];
    // The row whose editor has the keyboard keeps it once the rows are made
    // again: a choice made with the keys leaves the user where they were.
    const HWND focused = GetFocus();
    size_t focusedRow = c.rows.size();
    for (size_t i = 0; i < c.rows.size(); ++i)
        if (focused && c.rows[i].value == focused)
            focusedRow = i;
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
    // The rows above the field panel; the objects' own rows go below it.
    const size_t top = specs.size();
    if (IsTextSet(panelSet))
        specs.insert(specs.end(), std::begin(kTextRows), std::end(kTextRows));
    if (IsObjectSet(panelSet))
        specs.insert(specs.end(), std::begin(kShapeRows), std::end(kShapeRows));
    if (fields) {
        // Before the field's row is read, the table list fills the panel's
        // field list.
        ShowFieldPanel(true, 4 + int(top) * kRowHeight);
        std::vector<ListItem> tables;
        AskList(kTableListProperty, &tables, nullptr);
    } else {
        ShowFieldPanel(false, 0);
    }
    int y = 4;
    for (size_t i = 0; i < specs.size(); ++i) {
        if (i == top && fields)
            y += kPanelHeight + 4;
        const RowSpec &s = specs[i];
        Row row{s.property, s.name, s.editor, HWND(), HWND()};
        row.choices = s.choices;
        row.choiceCount = s.choiceCount;
        MakeRow(row, panelSet, y);
        c.rows.push_back(row);
        y += kRowHeight;
    }
    if (panelSet == kPicturePanelSet) {
        ShowPicturePanel(true, y + 4);
        y += kPicturePanelSize + 8;
    } else {
        ShowPicturePanel(false, 0);
    }
    if (focusedRow < c.rows.size() && c.rows[focusedRow].value && IsWindowEnabled(c.rows[focusedRow].value))
        SetFocus(c.rows[focusedRow].value);
    if (c.window) {
        RECT frame{0, 0, 0, y + 4};
        AdjustWindowRectEx(&frame, WS_POPUP | WS_CAPTION | WS_SYSMENU, FALSE, WS_EX_TOPMOST);
        SetWindowPos(c.window, HWND(), 0, 0, kWindowWidth, frame.bottom - frame.top,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

Row *RowOfWindow(HWND control) {
    for (Row &row : State().rows)
        if (row.value == control)
            return &row;
    return nullptr;
}

// A choice made in a row's list is reported with its value, and the rows
// are read again afterwards (the client answers the report now).
void ChoiceMade(HWND window, Row &row) {
    const LRESULT at = SendMessageA(row.value, CB_GETCURSEL, 0, 0);
    if (at < 0 || !row.available)
        return;
    const intptr_t value = intptr_t(SendMessageA(row.value, CB_GETITEMDATA, WPARAM(at), 0));
    if (value == row.current)
        return;
    row.current = value;
    Tell(row.property, value);
    PostMessageA(window, kDeferredRefreshMessage, 0, 0);
}

// A text or number row left with another text reports it (a number as its
// value), and the rows are read again afterwards.
void TypedTextLeft(HWND window, Row &row) {
    char typed[256] = {};
    GetWindowTextA(row.value, typed, sizeof typed);
    if (row.shown == typed)
        return;
    row.shown = typed;
    if (!row.available && row.editor == Editor::Text) {
        PostMessageA(window, kDeferredRefreshMessage, 0, 0);
        return;
    }
    if (row.editor == Editor::Number)
        Tell(row.property, intptr_t(std::strtol(typed, nullptr, 10)));
    else
        Tell(row.property, reinterpret_cast<intptr_t>(typed));
    PostMessageA(window, kDeferredRefreshMessage, 0, 0);
}

LRESULT CALLBACK PaletteProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case kDeferredRefreshMessage:
        ReadRows();
        return 0;
    case WM_COMMAND: {
        if (State().clearing)
            return 0;
        Row *row = RowOfWindow(HWND::FromValue(uint32_t(lParam)));
        if (!row)
            return 0;
        const UINT code = HIWORD(wParam);
        if (code == EN_KILLFOCUS && (row->editor == Editor::Text || row->editor == Editor::Number))
            TypedTextLeft(window, *row);
        // A list left open reports its choice when it closes; a closed one
        // (arrows, a typed letter) at once.
        else if (code == CBN_SELENDOK || (code == CBN_SELCHANGE && !SendMessageA(row->value, CB_GETDROPPEDSTATE, 0, 0)))
            ChoiceMade(window, *row);
        return 0;
    }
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
            State().picturePanel = HWND();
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
    InvalidateRect(window, nullptr, TRUE);
}

// The value a control shows (its window text); none when it has no text.
bool ShownControlValue(HWND window, intptr_t *value) {
    char text[32] = "";
    if (GetWindowTextA(window, text, sizeof text) <= 0)
        return false;
    *value = intptr_t(std::strtol(text, nullptr, 10));
    return true;
}

constexpr int kDropWidth = 12; // a colour control's drop button, at its right
constexpr int kSteps = 4;      // a step control's positions, side by side

// A colour control: a sample of its colour, framed, with its name where
// there is room, and a drop button that lists the named colours.
void PaintColourControl(HWND window, HDC dc, const RECT &rc) {
    intptr_t value = kNoColour;
    const bool shown = ShownControlValue(window, &value);
    RECT sample{rc.left, rc.top, rc.right - kDropWidth, rc.bottom};
    PALETTEENTRY e{};
    const bool coloured = shown && ColourOf(value, &e);
    HBRUSH fill = CreateSolidBrush(coloured ? RGB(e.peRed, e.peGreen, e.peBlue) : RGB(255, 255, 255));
    FillRect(dc, &sample, fill);
    DeleteObject(fill);
    HBRUSH frame = CreateSolidBrush(RGB(0, 0, 0));
    FrameRect(dc, &sample, frame);
    if (!coloured) {
        MoveToEx(dc, sample.left, sample.top, nullptr);
        LineTo(dc, sample.right, sample.bottom);
    }
    RECT drop{rc.right - kDropWidth, rc.top, rc.right, rc.bottom};
    FillRect(dc, &drop, GetSysColorBrush(COLOR_BTNFACE));
    FrameRect(dc, &drop, frame);
    DeleteObject(frame);
    const int mx = (drop.left + drop.right) / 2, my = (drop.top + drop.bottom) / 2;
    const POINT arrow[3] = {{mx - 3, my - 1}, {mx + 3, my - 1}, {mx, my + 2}};
    HBRUSH ink = CreateSolidBrush(RGB(0, 0, 0));
    HGDIOBJ oldBrush = SelectObject(dc, ink);
    Polygon(dc, arrow, 3);
    SelectObject(dc, oldBrush);
    DeleteObject(ink);
}

// A step control: its four positions as buttons side by side, the one
// held pressed; each shows three lines set as text is aligned at that step
// (left, centred, right, justified).
void PaintStepControl(HWND window, HDC dc, const RECT &rc) {
    intptr_t value = -1;
    ShownControlValue(window, &value);
    const int width = (rc.right - rc.left) / kSteps;
    HBRUSH frame = CreateSolidBrush(RGB(0, 0, 0));
    HBRUSH pressed = CreateSolidBrush(RGB(255, 255, 255));
    for (int i = 0; i < kSteps; ++i) {
        RECT cell{rc.left + i * width, rc.top, i == kSteps - 1 ? rc.right : rc.left + (i + 1) * width, rc.bottom};
        FillRect(dc, &cell, i == value ? pressed : GetSysColorBrush(COLOR_BTNFACE));
        FrameRect(dc, &cell, frame);
        if (i == value) {
            RECT inner{cell.left + 1, cell.top + 1, cell.right - 1, cell.bottom - 1};
            FrameRect(dc, &inner, frame);
        }
        const int span = (cell.right - cell.left) - 8;
        for (int line = 0; line < 3; ++line) {
            const int length = (i == 3 || line == 1) ? span : span * 2 / 3;
            int left = cell.left + 4;
            if (i == 1)
                left += (span - length) / 2;
            else if (i == 2)
                left += span - length;
            const int y = cell.top + 4 + line * 3;
            RECT stroke{left, y, left + length, y + 1};
            FillRect(dc, &stroke, frame);
        }
    }
    DeleteObject(pressed);
    DeleteObject(frame);
}

// The named colours in a pop-up list at the control's foot; the one chosen
// is reported, none when the list is left.
void ChooseNamedColour(HWND window, uint16_t property) {
    HMENU menu = CreatePopupMenu();
    if (!menu)
        return;
    intptr_t current = kNoColour;
    ShownControlValue(window, &current);
    for (int i = 0; i < kNamedColours; ++i)
        AppendMenuA(menu, MF_STRING | (i == current ? MF_CHECKED : 0), UINT(i + 1), ColourWords(i).c_str());
    RECT r{};
    GetWindowRect(window, &r);
    const int chosen = int(TrackPopupMenu(menu, TPM_LEFTALIGN | TPM_TOPALIGN | TPM_RETURNCMD | TPM_NONOTIFY, r.left,
                                          r.bottom, 0, window, nullptr));
    DestroyMenu(menu);
    if (chosen > 0) {
        Tell(property, intptr_t(chosen - 1));
        ShowControlValue(window);
    }
}

// A click on a step control takes the position under it. A click on a
// colour control's drop button lists the named colours; elsewhere on the
// sample (and a letter typed, which the client turns into a click) it
// moves the colour one index on (up to 239, then 0).
LRESULT CALLBACK ControlProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_PAINT) {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(window, &ps);
        RECT rc;
        GetClientRect(window, &rc);
        if (ControlProperty(uint32_t(GetDlgCtrlID(window))) >= kStepProperty)
            PaintStepControl(window, dc, rc);
        else
            PaintColourControl(window, dc, rc);
        EndPaint(window, &ps);
        return 0;
    }
    if (message == WM_ERASEBKGND)
        return 1;
    if (message == WM_LBUTTONUP) {
        const uint16_t property = ControlProperty(uint32_t(GetDlgCtrlID(window)));
        RECT rc;
        GetClientRect(window, &rc);
        const int x = int16_t(LOWORD(lParam));
        if (property >= kStepProperty) {
            const int width = std::max<int>(1, (rc.right - rc.left) / kSteps);
            Tell(property, std::clamp(x / width, 0, kSteps - 1));
            ShowControlValue(window);
            return 0;
        }
        if (x >= rc.right - kDropWidth) {
            ChooseNamedColour(window, property);
            return 0;
        }
        intptr_t value = 0;
        Ask(property, &value, false);
        Tell(property, value >= 239 || value < 0 ? 0 : value + 1);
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
                                   120, kWindowWidth, 8 * kRowHeight + kPanelHeight, HWND::FromValue(c.client.owner),
                                   HMENU(), HINSTANCE(), nullptr);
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
    c.picturePanel = HWND();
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
        if (set->palette)
            c.palette = set->palette;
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
        UnregisterClassA(kSwatchClass, HINSTANCE());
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
        // Lists show the words of their value; edits what they hold.
        const bool list = r.editor == Editor::Colour || r.editor == Editor::Choice || r.editor == Editor::List;
        if (list)
            std::snprintf(value, size_t(valueSize), "%s", r.shown.c_str());
        else if (r.value)
            GetWindowTextA(r.value, value, valueSize);
    }
    return 1;
}

int32_t ZvuiDriverPick(const char *name, const char *item) {
    Component &c = State();
    for (Row &r : c.rows) {
        if (!name || std::strcmp(r.name, name) != 0 || !r.value || !IsWindowEnabled(r.value))
            continue;
        const LRESULT at =
            SendMessageA(r.value, CB_FINDSTRINGEXACT, WPARAM(-1), LPARAM(reinterpret_cast<intptr_t>(item)));
        if (at < 0)
            return 0;
        SendMessageA(r.value, CB_SETCURSEL, WPARAM(at), 0);
        SendMessageA(c.window, WM_COMMAND, MAKEWPARAM(0, CBN_SELCHANGE), LPARAM(r.value.Value()));
        return 1;
    }
    return 0;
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
                    {55, "ZvuiDriverClientOption", (void *)&ZvuiDriverClientOption},
                    {56, "ZvuiDriverPick", (void *)&ZvuiDriverPick});
