// Printing the list types: a type with a print layout installs it (and its
// paper) in the user's layouts folder when the settings list none for it,
// counts its entries as the job's progress units, and prints them as the
// job's task of its type: an address entry a frame (its name and address
// lines) or, for the list report types, a line an entry; a calendar day a
// frame (the day, then each entry's time and text). It also draws the
// layout dialog's preview of its reports.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "alm32b/events.h"
#include "alm32b/print.h"
#include "alm32b/tables.h"
#include "book/alm32s/alslist.h"
#include "platform/gdi/gdi.h"
#include "platform/kernel/file.h"
#include "platform/res/resource.h"
#include "platform/user/messages.h"
#include "platform/user/paint.h"
#include "platform/user/window.h"

namespace {

constexpr char kPaperTypes[] = "Software\\Zorva\\Almerind\\97.1\\PaperTypes";
constexpr char kPaperName[] = "List";
constexpr char kPaperFile[] = "ALMLIST.PLT";
constexpr UINT kPaperResource = 402;
constexpr UINT kFormat = DT_LEFT | DT_TOP | DT_SINGLELINE | DT_NOPREFIX;
constexpr uint32_t kAddressType = 1024;
// The address reports' types (the layout's choice): cards, a list, a
// telephone list, names only.
constexpr int32_t kChoiceList = 2, kChoicePhones = 3, kChoiceNames = 4;

// The layout a type ships.
struct Shipped {
    uint32_t type;
    const char *layout;
    const char *file;
    UINT resource;
};
constexpr Shipped kShipped[] = {
    {1024, "Address List", "ADDRLIST.RPT", 400},
    {256, "Week", "CALWEEK.RPT", 401},
};

const AlsListType *PrintType(PSTATICEVENTDATA data) { return reinterpret_cast<const AlsListType *>(data->word4); }

const Shipped *ShippedOf(uint32_t type) {
    for (const Shipped &s : kShipped)
        if (s.type == type)
            return &s;
    return nullptr;
}

// Writes a resource of the library into the folder under a file name;
// false when it cannot be had or written.
bool WriteResource(LPCSTR folder, LPCSTR file, UINT id) {
    HRSRC found = FindResourceA(AlsModule(), MAKEINTRESOURCEA(id), RT_RCDATA);
    HGLOBAL loaded = found ? LoadResource(AlsModule(), found) : HGLOBAL();
    const void *bytes = loaded ? LockResource(loaded) : nullptr;
    DWORD size = found ? SizeofResource(AlsModule(), found) : 0;
    if (!bytes || !size)
        return false;
    std::string path = std::string(folder) + "\\" + file;
    HANDLE out = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, HANDLE());
    if (out == INVALID_HANDLE_VALUE)
        return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; // already there
    DWORD wrote = 0;
    bool ok = WriteFile(out, bytes, size, &wrote, nullptr) && wrote == size;
    CloseHandle(out);
    return ok;
}

bool HasSetting(LPCSTR key) {
    char names[64] = "";
    for (uint32_t store : {PL_STORE_USER, PL_STORE_MACHINE})
        if (BookGetProfileString(key, nullptr, "", names, sizeof names, store) != 0 && names[0])
            return true;
    return false;
}

// The settings section of a type's layouts.
std::string ReportsKey(LPCSTR typeName) {
    LPSTR pattern = GetReportTypeString();
    if (!pattern)
        return "";
    char key[512] = "";
    PlFormatText(key, sizeof key, pattern, typeName ? typeName : "");
    BookFreeString(pattern);
    return key;
}

// The type's shipped layout, when the settings name no layout of it.
void InstallLayout(HWND window, LPCSTR typeName, const Shipped &s) {
    std::string key = ReportsKey(typeName);
    char folder[MAX_PATH] = "";
    if (key.empty())
        return;
    if (HasSetting(key.c_str()) || !UserSetup_GetLayoutsPath(window, folder) || !folder[0])
        return;
    CreateDirectoryA(folder, nullptr);
    if (!WriteResource(folder, s.file, s.resource) || !WriteResource(folder, kPaperFile, kPaperResource))
        return;
    char paper[MAX_PATH] = "";
    BookGetProfileString(kPaperTypes, kPaperName, "", paper, sizeof paper, PL_STORE_USER);
    if (!paper[0])
        BookWriteProfileString(window, kPaperTypes, kPaperName, kPaperFile, PL_STORE_USER);
    std::string value = std::string(s.file) + "," + kPaperName + ",0";
    BookWriteProfileString(window, key.c_str(), s.layout, value.c_str(), PL_STORE_USER);
}

bool PrintsType(PPRINTDEF print, uint32_t type) {
    PDISPATCHERINFO d = print ? print->pDispatcher : nullptr;
    PREPORT r = d ? d->pReport : nullptr;
    for (uint16_t i = 0; r && r->pdwTaskIds && i < r->nTasks; ++i)
        if (r->pdwTaskIds[i] == type)
            return true;
    return false;
}

// The section the job prints for the type: the chosen one, or the book's
// first of the type.
PSECTIONINST SectionToPrint(HWND window, PPRINTDEF print, uint32_t type) {
    PSECTIONINST chosen = print->pDispatcher ? print->pDispatcher->dwSections : nullptr;
    if (chosen && chosen->dwSectionType == type)
        return chosen;
    EVENTPARMBLOCK block{};
    if (PumpRaiseObjectEvent(window, BE_FINDSECTIONOFTYPE, 0, static_cast<LPARAM>(type), nullptr, &block) ==
            PUMP_FAILED ||
        !block.result)
        return nullptr;
    return reinterpret_cast<PSECTIONINST>(block.lParam);
}

std::string Lower(std::string text) {
    for (char &c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Whether an entry's description lies in the range of texts the print page
// gave (from, and to as far as it goes); no range takes every entry.
bool InTextRange(const AlsListType *type, PPRINTDEF print, MEMREC *entry) {
    if (print->bAllEntries || print->bSelectedOnly || !print->pRangeFrom || !print->pRangeTo)
        return true;
    char text[256] = "";
    type->describe(entry, text, sizeof text);
    std::string name = Lower(text), from = Lower(static_cast<const char *>(print->pRangeFrom)),
                to = Lower(static_cast<const char *>(print->pRangeTo));
    return name >= from && (to.empty() || name.compare(0, to.size(), to) <= 0);
}

// The entries the job takes: all, the selected ones, or those in the range.
std::vector<MEMREC *> EntriesToPrint(HWND window, PPRINTDEF print, PSECTIONINST s, const AlsListType *type) {
    std::vector<MEMREC *> out;
    const std::vector<MEMREC *> *all = AlsSectionEntries(s);
    for (size_t i = 0; all && i < all->size(); ++i)
        if ((!print->bSelectedOnly || PumpIsRecordSelected(window, (*all)[i])) && InTextRange(type, print, (*all)[i]))
            out.push_back((*all)[i]);
    return out;
}

// Draws lines from the frame's top in the type's element font, as many as
// fit (drawn: how many did); false when drawing failed.
bool DrawLines(PPRINTDEF print, uint32_t type, const std::vector<std::string> &lines, size_t *drawn = nullptr) {
    HFONT font = PrintCreateElementFont(0, type, 0, print);
    if (!font)
        return false;
    HGDIOBJ old = PrintSelectFont(print->hdcDraw, font, print);
    int32_t spacing = std::max(PrintGetFontSpacing(font, print), 1);
    RECT r = print->rcFrame;
    bool ok = old != HGDIOBJ();
    size_t n = 0;
    for (const std::string &line : lines) {
        if (!ok || r.top + spacing > print->rcFrame.bottom)
            break;
        r.bottom = r.top + spacing;
        ok = PrintDrawText(print->hdcDraw, line.c_str(), -1, &r, kFormat, print) != 0;
        r.top += spacing;
        ++n;
    }
    if (old)
        PrintSelectFont(print->hdcDraw, old, print);
    PrintDeleteFont(font, print);
    if (drawn)
        *drawn = n;
    return ok;
}

// One frame done; the next asked for unless it was the last. False when
// the job stops.
bool NextFrame(HWND window, PPRINTDEF print, bool last) {
    PumpRaiseObjectEvent(window, BE_PRINTTASKDONE, 0, reinterpret_cast<LPARAM>(print), nullptr, nullptr);
    return last || PumpRaiseObjectEvent(window, BE_PRINTNEWPAGE, 0, reinterpret_cast<LPARAM>(print), nullptr,
                                        nullptr) != PUMP_FAILED;
}

// The days a dated section prints: the whole weeks from the first date of
// the range to its last; for all (or the selected) entries the weeks from
// the section's first entry to its last; this week without either. A year
// of weeks at most.
std::vector<DATETIME> DaysToPrint(PPRINTDEF print, PSECTIONINST s) {
    constexpr int64_t kMaxDays = 53 * 7;
    DATETIME first{}, last{};
    const auto *from = static_cast<const DATETIME *>(print->pRangeFrom);
    const auto *to = static_cast<const DATETIME *>(print->pRangeTo);
    if (print->bAllEntries || print->bSelectedOnly) {
        if (!AlsEntryDays(s, &first, &last)) {
            PlGetNow(&first);
            last = first;
        }
    } else if (from && PlIsDateValid(from)) {
        first = *from;
        last = to && PlIsDateValid(to) ? *to : first;
    } else {
        PlGetNow(&first);
        last = first;
    }
    int64_t day = AlsDayNumber(first), end = AlsDayNumber(last);
    if (end < day)
        std::swap(day, end);
    DATETIME start = AlsDayOfNumber(day);
    day -= (PlGetWeekday(&start) + 6) % 7; // back to Monday
    end = std::min(end, day + kMaxDays - 1);
    std::vector<DATETIME> days;
    for (; day <= end || days.size() % 7; ++day)
        days.push_back(AlsDayOfNumber(day));
    return days;
}

// One line of an address entry in a list report: the whole address, its
// name and telephones, or its name alone.
std::string AddressListLine(const AlsListType *type, MEMREC *entry, int32_t choice) {
    char name[256] = "";
    type->describe(entry, name, sizeof name);
    std::string line = name;
    if (choice == kChoiceNames)
        return line;
    std::vector<std::string> lines;
    AlsAddressLines(entry, &lines);
    for (const std::string &part : lines)
        if (choice == kChoiceList ||
            (choice == kChoicePhones && (part.rfind("Tel. ", 0) == 0 || part.rfind("Mobile ", 0) == 0)))
            line += ", " + part;
    return line;
}

// The list reports: a line an entry, as many to a frame as fit.
bool PrintAddressList(HWND window, PPRINTDEF print, const AlsListType *type, const std::vector<MEMREC *> &entries) {
    std::vector<std::string> lines;
    for (MEMREC *entry : entries)
        lines.push_back(AddressListLine(type, entry, print->nLayoutChoice));
    size_t at = 0;
    while (at < lines.size()) {
        size_t drawn = 0;
        std::vector<std::string> rest(lines.begin() + static_cast<std::ptrdiff_t>(at), lines.end());
        if (!DrawLines(print, type->number, rest, &drawn))
            return false;
        // A frame too small for one line still takes one, so the job ends.
        at += std::max<size_t>(drawn, 1);
        if (!NextFrame(window, print, at >= lines.size()))
            return false;
    }
    return true;
}

int32_t CALLBACK OnPrintTask(PEVENTPARMBLOCK block, PSTATICEVENTDATA data) {
    const AlsListType *type = PrintType(data);
    auto print = reinterpret_cast<PPRINTDEF>(block->lParam);
    if (!print || print->dwObjectId != type->number)
        return PUMP_CONTINUE;
    HWND window = block->hwnd;
    PSECTIONINST s = SectionToPrint(window, print, type->number);
    if (!s)
        return PUMP_HANDLED; // nothing of the type to print
    if (AlsIsDatedSection(s)) {
        std::vector<DATETIME> days = DaysToPrint(print, s);
        for (size_t i = 0; i < days.size(); ++i) {
            // The layout's month calendars show the week's month.
            if (i % 7 == 0)
                print->dtRangeFrom = days[i];
            std::vector<std::string> lines;
            AlsDayLines(window, s, days[i], &lines);
            if (!DrawLines(print, type->number, lines) || !NextFrame(window, print, i + 1 == days.size()))
                return PUMP_FAILED;
        }
        return PUMP_HANDLED;
    }
    std::vector<MEMREC *> entries = EntriesToPrint(window, print, s, type);
    if (type->number == kAddressType && print->nLayoutChoice >= kChoiceList)
        return PrintAddressList(window, print, type, entries) ? PUMP_HANDLED : PUMP_FAILED;
    for (size_t i = 0; i < entries.size(); ++i) {
        char name[256] = "";
        type->describe(entries[i], name, sizeof name);
        std::vector<std::string> lines{name};
        if (type->number == kAddressType)
            AlsAddressLines(entries[i], &lines);
        if (!DrawLines(print, type->number, lines) || !NextFrame(window, print, i + 1 == entries.size()))
            return PUMP_FAILED;
    }
    return PUMP_HANDLED;
}

// The job's progress units: the entries (or days) the type prints.
int32_t CALLBACK OnPrintRequest(PEVENTPARMBLOCK block, PSTATICEVENTDATA data) {
    const AlsListType *type = PrintType(data);
    auto *request = reinterpret_cast<PPRINTREQUEST>(block->lParam);
    PPRINTDEF print = request ? request->pPrintDef : nullptr;
    if (!request || !PrintsType(print, type->number))
        return PUMP_CONTINUE;
    PSECTIONINST s = SectionToPrint(block->hwnd, print, type->number);
    if (s)
        request->nUnits += AlsIsDatedSection(s)
                               ? static_cast<uint32_t>(DaysToPrint(print, s).size())
                               : static_cast<uint32_t>(EntriesToPrint(block->hwnd, print, s, type).size());
    return PUMP_CONTINUE;
}

// The message that installs a type's shipped layout (wParam the type),
// posted when a book opens: the user's folders are read after the open.
UINT InstallMessage() {
    static const UINT message = RegisterWindowMessageA("AlsInstallPrintLayouts");
    return message;
}

int32_t CALLBACK OnFileOpened(PEVENTPARMBLOCK block, PSTATICEVENTDATA data) {
    if (ShippedOf(PrintType(data)->number))
        PostMessageA(block->hwnd, InstallMessage(), PrintType(data)->number, 0);
    return PUMP_CONTINUE;
}

// Installs the type's shipped layout when the settings name none.
int32_t CALLBACK OnInstall(PEVENTPARMBLOCK block, PSTATICEVENTDATA data) {
    auto *descriptor = reinterpret_cast<PSECTIONTYPE>(data->word5);
    const Shipped *s = ShippedOf(PrintType(data)->number);
    if (s && descriptor && block->wParam == s->type)
        InstallLayout(block->hwnd, descriptor->name, *s);
    return PUMP_CONTINUE;
}

// The print page asks for the range a section prints: a dated section's
// days are dates, the others' entries are chosen by their names (texts).
int32_t CALLBACK OnPrintRange(PEVENTPARMBLOCK block, PSTATICEVENTDATA data) {
    auto *range = reinterpret_cast<PPRINTRANGE>(block->lParam);
    if (!range || !range->pSection || range->pSection->dwSectionType != PrintType(data)->number)
        return PUMP_CONTINUE;
    range->nKind = AlsIsDatedSection(range->pSection) ? 1 : 2;
    return PUMP_HANDLED;
}

// The layout dialog's preview of a report of the type: a page with a
// line a row, turned for landscape.
int32_t CALLBACK OnLayoutPreview(PEVENTPARMBLOCK block, PSTATICEVENTDATA data) {
    auto *preview = reinterpret_cast<PLAYOUTPREVIEW>(block->lParam);
    if (!preview || preview->dwSectionType != PrintType(data)->number || preview->hBitmap)
        return PUMP_CONTINUE;
    constexpr int kShort = 48, kLong = 64, kMargin = 4, kRow = 6;
    int width = preview->bLandscape ? kLong : kShort, height = preview->bLandscape ? kShort : kLong;
    HDC screen = GetDC(HWND());
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
    ReleaseDC(HWND(), screen);
    if (!dc || !bitmap) {
        if (dc)
            DeleteDC(dc);
        if (bitmap)
            DeleteObject(bitmap);
        return PUMP_FAILED;
    }
    HGDIOBJ old = SelectObject(dc, bitmap);
    RECT page{0, 0, width, height};
    FillRect(dc, &page, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    FrameRect(dc, &page, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    for (int y = kMargin + kRow; y < height - kMargin; y += kRow) {
        RECT line{kMargin, y, width - kMargin, y + 1};
        FillRect(dc, &line, static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH)));
    }
    SelectObject(dc, old);
    DeleteDC(dc);
    preview->hBitmap = bitmap;
    return PUMP_HANDLED;
}

} // namespace

bool AlsPrintStart(HWND window, PSTATICEVENTDATA context) {
    return PumpAddTransientEventEvent(window, BE_FILEOPENED, PUMP_POS_END, context, OnFileOpened, nullptr,
                                      BE_PURGEDLL) &&
           PumpAddTransientEventEvent(window, InstallMessage(), PUMP_POS_END, context, OnInstall, nullptr,
                                      BE_PURGEDLL) &&
           PumpAddTransientEventEvent(window, BE_PRINTSTARTTASK, PUMP_POS_END, context, OnPrintTask, nullptr,
                                      BE_PURGEDLL) &&
           PumpAddTransientEventEvent(window, BE_PRINTREQUEST, PUMP_POS_END, context, OnPrintRequest, nullptr,
                                      BE_PURGEDLL) &&
           PumpAddTransientEventEvent(window, BE_PRINTRANGECONTROLS, PUMP_POS_END, context, OnPrintRange, nullptr,
                                      BE_PURGEDLL) &&
           PumpAddTransientEventEvent(window, BE_PRINTSECTIONQUERY, PUMP_POS_END, context, OnLayoutPreview, nullptr,
                                      BE_PURGEDLL);
}
