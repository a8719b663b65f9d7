// The print page "PRINTTOT": where the user's print commands enter the
// print engine. It offers the book's sections, the layouts of the chosen
// section's type (from the settings, with the favoured one first), their
// paper, the copies and sides, and the range of entries; OK announces every
// section the layout prints (event 6045) and hands the job to RepPrint.
// Each layout keeps its paper and option bits in the settings.
//
// Command 1018 shows the page in the tabbed set-up of the printer set-up
// runtime, beside the paper and fonts pages; command 1022 shows it as a
// dialog of its own. The layout, sections, options and style pages come
// later: their buttons on the page are disabled, and the set-up leaves
// them out.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <new>
#include <string>
#include <vector>

#include "alm32b/events.h"
#include "alm32b/general.h"
#include "alm32b/globals.h"
#include "alm32b/section.h"
#include "alm32b/sectlist.h"
#include "alm32b/turn.h"
#include "book/print/print_private.h"
#include "outside/zvcprr10/zvcprr10.h"
#include "platform/kernel/module.h"
#include "platform/base/lstr.h"
#include "platform/kernel/memory.h"
#include "platform/kernel/time.h"
#include "platform/res/resource.h"
#include "platform/user/commdlg.h"
#include "platform/user/controls/controls.h"
#include "platform/user/input.h"
#include "platform/user/messages.h"
#include "platform/user/paint.h"
#include "platform/user/window.h"

namespace {

enum Control : int {
    kPaperBox = 203,
    kPrinterName = 205,
    kPrinterPort = 206,
    kLayoutButton = 201,
    kSectionsButton = 204,
    kOptionsButton = 617,
    kPrinterSetup = 604,
    kSectionBox = 106,
    kLayoutBox = 602,
    kCopies = 612,
    kAllEntries = 613,
    kRange = 614,
    kSelected = 615,
    kCollate = 616,
    kSingleSided = 620,
    kDoubleSided = 621,
    kTextFrom = 606,
    kTextTo = 607,
    kDateFrom = 700,
    kDateTo = 701,
    kTabbedOk = 98,
    kHelpButton = 99,
    kConfirm = 207, // confirms like OK
    // The set-up frame's buttons that belong to other pages.
    kFrameAdd = 105,
    kFrameSetup = 122,
    kFrameRemove = 160,
};

constexpr uint32_t kHelpPrintPage = 670;
// The pages' titles: strings 1913 (print) to 1918 (paper), in page order.
constexpr UINT kStrPrintTitle = 1913;
constexpr size_t kPageTitles = 6;
// The longest help file name a help answer's string gives.
constexpr int kHelpFileNameSize = 511;
constexpr uint32_t kPrintPageStyle = 0x80008, kPaperPageStyle = 0x80028, kOptionsPageStyle = 0x800A8,
                   kFontsPageStyle = 0x80080000, kSetupPageFlags = 8416, kFontChoiceFlags = 0x102;
constexpr size_t kPrintSlot = 0, kOptionsSlot = 1, kLayoutSlot = 2, kSectionsSlot = 3, kStylesSlot = 4, kPaperSlot = 5,
                 kFontsSlot = 6;
constexpr char kFontsTitle[] = "Fonts";
// Layout names are at most 63 characters.
constexpr size_t kLayoutNameSize = 64;
constexpr UINT kMsgStyleLayout = 13012;
constexpr char kSetupLibrary[] = "zvcprr10.dll";
constexpr UINT kStrNoPrinter = 7007, kStrPort = 7009, kStrNoPort = 1919;
constexpr char kFavoured[] = "Favoured Reports";
constexpr uint32_t kLayoutSingleSided = 0x10000;
constexpr int32_t kMaxCopies = 99;
constexpr size_t kSettingSize = 369, kTextSize = 256, kKeyListFirst = 4096, kKeyListLast = 256;
constexpr WPARAM kAnyMode = 0xFFFF;
constexpr uint32_t kFurtherSections = 8; // a layout naming more prints the first eight
// The date controls' kinds, and the notification of a date picked.
constexpr WPARAM kDateFromKind = 25604, kDateToKind = 25860;
constexpr int kDatePicked = 300;
// A date control's text long enough to be taken for a range.
constexpr LRESULT kDateTyped = 3;
constexpr int32_t kDates = 1, kTexts = 2, kNoValues = 3; // range kinds

// Option bits stored with each layout.
constexpr uint32_t kBitDownFirst = 1, kBitTwoSided = 2, kBitGrey = 4, kBitCollate = 8, kBitOption605 = 16,
                   kBitAlternate = 32;

// The state of one open print page.
struct PrintDialog {
    PrintDialog *next = nullptr, *prev = nullptr;
    HWND page;
    HWND book; // the command's window
    PRINTINFO info{};
    LPCSTR sectionType = nullptr;
    int32_t rangeKind = kTexts;
    HWND rangeFrom, rangeTo;
    bool updating = false;
    char layout[264] = "";
    PPRINTERDATA printer = nullptr;
    PSECTIONINST mainSection = nullptr;
    bool selection = false;
    char textFrom[32] = "", textTo[32] = "";
    DATETIME dateFrom{}, dateTo{};
    // The further section types the layout prints, each with the unique
    // identifier of the book's section of that type (zero when none).
    uint32_t sectionCount = 0;
    uint32_t sectionTypes[kFurtherSections] = {};
    uint8_t sectionIds[kFurtherSections][8] = {};
    bool sectionFound[kFurtherSections] = {};
    bool prepared[kFurtherSections] = {};
    void *shared = nullptr;
    uint32_t sharedValue = 0;
    bool collateWanted = false; // collate as chosen while one-sided
    // The section, layout and paper last seen by the tabbed page.
    std::string seenSection, seenLayout, seenPaper;
};

PrintDialog *g_dialogs = nullptr;
HWND g_lastCommandWindow;
// The tabbed set-up runs (set only while it does); the print page open now
// (the other pages reach it through this variable); the page active last.
bool g_tabbed = false;
HWND g_printPage;
HWND g_lastActivePage;

PrintDialog *Find(HWND page) {
    for (PrintDialog *d = g_dialogs; d; d = d->next)
        if (d->page == page)
            return d;
    return nullptr;
}

void Link(PrintDialog *d) {
    d->next = g_dialogs;
    if (g_dialogs)
        g_dialogs->prev = d;
    g_dialogs = d;
}

void Unlink(PrintDialog *d) {
    if (d->prev)
        d->prev->next = d->next;
    else
        g_dialogs = d->next;
    if (d->next)
        d->next->prev = d->prev;
}

// The book window: the command's window (the tabbed page's parent is the
// set-up's frame).
HWND Book(HWND page) {
    PrintDialog *d = Find(page);
    return d && d->book ? d->book : GetParent(page);
}

std::string ItemText(HWND page, int id) {
    char text[kTextSize] = "";
    GetDlgItemTextA(page, id, text, sizeof text);
    return text;
}

std::string Selected(HWND page, int id) {
    HWND box = GetDlgItem(page, id);
    LRESULT at = SendMessageA(box, CB_GETCURSEL, 0, 0);
    if (at < 0)
        return "";
    char text[kTextSize] = "";
    if (SendMessageA(box, CB_GETLBTEXTLEN, static_cast<WPARAM>(at), 0) >= static_cast<LRESULT>(sizeof text))
        return "";
    SendMessageA(box, CB_GETLBTEXT, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(text));
    return text;
}

bool Checked(HWND page, int id) { return IsDlgButtonChecked(page, id) == BST_CHECKED; }

void Choose(HWND page, int first, int last, int id) { CheckRadioButton(page, first, last, id); }

// The settings section of a section type's layouts.
std::string ReportSection(LPCSTR type) {
    LPSTR pattern = GetReportTypeString();
    if (!pattern)
        return "";
    char section[512];
    PlFormatText(section, sizeof section, pattern, type ? type : "");
    BookFreeString(pattern);
    return section;
}

// The layout names of a store, added to the box unless already there;
// false when the store's list could not be read.
bool AddLayouts(HWND box, const std::string &section, uint32_t store) {
    std::vector<char> names;
    for (size_t size = kKeyListFirst; size >= kKeyListLast; size /= 2) {
        names.assign(size, 0);
        if (BookGetProfileString(section.c_str(), nullptr, "", names.data(), static_cast<uint32_t>(size), store) >= 0)
            break;
        names.clear();
    }
    for (const char *n = names.data(); !names.empty() && n < names.data() + names.size() && *n; n += std::strlen(n) + 1)
        if (SendMessageA(box, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(n)) < 0)
            SendMessageA(box, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(n));
    return !names.empty();
}

// A layout's setting: file, paper and option bits.
struct LayoutSetting {
    std::string file, paper;
    uint32_t bits = 0;
};

LayoutSetting ReadSetting(LPCSTR type, const std::string &layout) {
    std::string section = ReportSection(type);
    char value[kSettingSize] = "";
    BookGetProfileString(section.c_str(), layout.c_str(), "", value, sizeof value, PL_STORE_USER);
    if (!value[0])
        BookGetProfileString(section.c_str(), layout.c_str(), "", value, sizeof value, PL_STORE_MACHINE);
    LayoutSetting s;
    std::string v = value;
    size_t a = v.find(','), b = a == std::string::npos ? a : v.find(',', a + 1);
    s.file = v.substr(0, a);
    if (a != std::string::npos)
        s.paper = v.substr(a + 1, b == std::string::npos ? std::string::npos : b - a - 1);
    if (b != std::string::npos)
        s.bits = static_cast<uint32_t>(std::strtoul(v.c_str() + b + 1, nullptr, 10));
    return s;
}

void WriteSetting(HWND page, PrintDialog *d, uint32_t bits) {
    std::string layout = Selected(page, kLayoutBox);
    if (layout.empty())
        return;
    LayoutSetting old = ReadSetting(d->sectionType, layout);
    char value[338];
    std::snprintf(value, sizeof value, "%s,%s,%u", old.file.c_str(), Selected(page, kPaperBox).c_str(), bits);
    BookWriteProfileString(Book(page), ReportSection(d->sectionType).c_str(), layout.c_str(), value, PL_STORE_USER);
}

uint32_t OptionBits(const PRINTINFO &o) {
    return (o.bAcrossFirst ? 0 : kBitDownFirst) | (o.bTwoSided ? kBitTwoSided : 0) | (o.bColour ? 0 : kBitGrey) |
           (o.bCollate ? kBitCollate : 0) | (o.dwOption605 ? kBitOption605 : 0) |
           (o.bAlternatePages ? kBitAlternate : 0);
}

void SetOptionBits(PRINTINFO *o, uint32_t bits) {
    o->bAcrossFirst = !(bits & kBitDownFirst);
    o->bTwoSided = (bits & kBitTwoSided) != 0;
    o->bColour = !(bits & kBitGrey);
    o->bCollate = (bits & kBitCollate) != 0;
    o->dwOption605 = (bits & kBitOption605) != 0;
    o->bAlternatePages = (bits & kBitAlternate) != 0;
}

void Defaults(PRINTINFO *o) {
    *o = PRINTINFO{};
    o->bColour = 1;
    o->nCopies = 1;
    o->bAcrossFirst = 1;
    o->nOption102 = 1;
    o->nOption603 = 1;
}

int32_t Copies(HWND page) {
    BOOL ok = FALSE;
    UINT n = GetDlgItemInt(page, kCopies, &ok, FALSE);
    return ok ? static_cast<int32_t>(std::clamp<UINT>(n, 1, kMaxCopies)) : 1;
}

// Collate follows the sides: two-sided printing collates every copy set.
void CollateRule(HWND page, PrintDialog *d, bool copiesEdited) {
    int32_t copies = Copies(page);
    HWND collate = GetDlgItem(page, kCollate);
    if (Checked(page, kDoubleSided)) {
        EnableWindow(collate, FALSE);
        if (copiesEdited || copies > 1)
            CheckDlgButton(page, kCollate, copies > 1 ? BST_CHECKED : BST_UNCHECKED);
        return;
    }
    if (IsWindowEnabled(collate))
        d->collateWanted = Checked(page, kCollate);
    EnableWindow(collate, copies > 1);
    if (copies > 1)
        CheckDlgButton(page, kCollate, d->collateWanted ? BST_CHECKED : BST_UNCHECKED);
}

void ShowPrinter(HWND page, PrintDialog *d) {
    DISPATCHERINFO names{};
    names.pPrinterData = d->printer;
    RepGetDefaultPrinterStrings(&names);
    char format[kTextSize] = "", text[kTextSize] = "";
    if (!names.szDevice[0] && !names.szPort[0]) {
        LoadStringA(g.hResources, kStrNoPrinter, format, sizeof format);
        PlFormatText(text, sizeof text, format, "", "");
        SetDlgItemTextA(page, kPrinterName, text);
        SetDlgItemTextA(page, kPrinterPort, "");
        EnableWindow(GetDlgItem(page, IDOK), FALSE);
        return;
    }
    SetDlgItemTextA(page, kPrinterName, names.szDevice);
    char port[kTextSize] = "";
    if (names.szPort[0])
        lstrcpynA(port, names.szPort, sizeof port);
    else
        LoadStringA(g.hResources, kStrNoPort, port, sizeof port);
    LoadStringA(g.hResources, kStrPort, format, sizeof format);
    PlFormatText(text, sizeof text, format, port);
    SetDlgItemTextA(page, kPrinterPort, text);
}

// The section chosen: the box lists the book's dividers, each standing for
// the section it divides.
PSECTIONINST ChosenSection(HWND page) {
    HWND box = GetDlgItem(page, kSectionBox);
    LRESULT at = SendMessageA(box, CB_GETCURSEL, 0, 0);
    auto s = at < 0 ? nullptr : reinterpret_cast<PSECTIONINST>(SendMessageA(box, CB_GETITEMDATA, at, 0));
    if (s && s->fDivider && s->typeData)
        return static_cast<PDIVIDERDATA>(s->typeData)->divided;
    return s;
}

// The layout chosen, loaded without a print definition; false with the
// report empty.
bool LoadChosen(HWND page, PrintDialog *d, PREPORT report) {
    std::string layout = Selected(page, kLayoutBox);
    *report = REPORT{};
    return !layout.empty() && RepLoadReport(Book(page), report, d->sectionType, layout.c_str(), nullptr);
}

// The first task frame of a section type, depth first.
PFRAME FindTypeFrame(PFRAME frames, int32_t count, uint32_t type) {
    for (int32_t i = 0; frames && i < count; ++i) {
        if (frames[i].nStaticKind == 0 && frames[i].dwObjectId == type)
            return &frames[i];
        if (PFRAME f = FindTypeFrame(frames[i].pChildren, frames[i].nChildren, type))
            return f;
    }
    return nullptr;
}

// The book's first section of a type (event 5352); null when it has none.
PSECTIONINST FindSectionOfType(HWND book, uint32_t type) {
    EVENTPARMBLOCK block{};
    if (PumpRaiseObjectEvent(book, BE_FINDSECTIONOFTYPE, 0, static_cast<LPARAM>(type), nullptr, &block) ==
            PUMP_FAILED ||
        !block.result)
        return nullptr;
    return reinterpret_cast<PSECTIONINST>(block.lParam);
}

// Appends the section frames' types, depth first, that are neither the
// main section's nor listed yet.
void ListFurtherSections(HWND book, PrintDialog *d, PFRAME frames, int32_t count, uint32_t mainType) {
    for (int32_t i = 0; frames && i < count; ++i) {
        const FRAME &f = frames[i];
        bool listed = f.dwObjectId == mainType || std::find(d->sectionTypes, d->sectionTypes + d->sectionCount,
                                                            f.dwObjectId) != d->sectionTypes + d->sectionCount;
        if (f.nStaticKind == 0 && !listed && d->sectionCount < kFurtherSections) {
            uint32_t at = d->sectionCount++;
            d->sectionTypes[at] = f.dwObjectId;
            if (PSECTIONINST s = FindSectionOfType(book, f.dwObjectId)) {
                std::memcpy(d->sectionIds[at], s->uniqueId, sizeof d->sectionIds[at]);
                d->sectionFound[at] = true;
            }
        }
        ListFurtherSections(book, d, f.pChildren, f.nChildren, mainType);
    }
}

void RebuildSectionList(HWND page, PrintDialog *d, const REPORT &report) {
    d->sectionCount = 0;
    std::fill(std::begin(d->sectionTypes), std::end(d->sectionTypes), 0u);
    std::fill(std::begin(d->sectionFound), std::end(d->sectionFound), false);
    std::memset(d->sectionIds, 0, sizeof d->sectionIds);
    uint32_t mainType = d->mainSection ? d->mainSection->dwSectionType : 0;
    ListFurtherSections(Book(page), d, report.pFrames, report.nFrames, mainType);
}

// The section types of a layout's frames; whether the book has a section
// of each.
void SectionFrameTypes(HWND book, PFRAME frames, int32_t count, std::vector<uint32_t> *types, bool *all) {
    for (int32_t i = 0; frames && i < count; ++i) {
        const FRAME &f = frames[i];
        if (f.nStaticKind == 0) {
            if (std::find(types->begin(), types->end(), f.dwObjectId) == types->end())
                types->push_back(f.dwObjectId);
            if (!FindSectionOfType(book, f.dwObjectId))
                *all = false;
        }
        SectionFrameTypes(book, f.pChildren, f.nChildren, types, all);
    }
}

// Fills the layout box for the chosen section's type and selects the
// favoured layout; false when the type has no name or its layouts could
// not be listed.
bool FillLayouts(HWND page, PrintDialog *d) {
    PSECTIONINST section = ChosenSection(page);
    d->mainSection = section;
    d->sectionType = section && section->type ? section->type->name : nullptr;
    HWND box = GetDlgItem(page, kLayoutBox);
    SendMessageA(box, CB_RESETCONTENT, 0, 0);
    if (!d->sectionType)
        return false;
    std::string sectionKey = ReportSection(d->sectionType);
    if (!AddLayouts(box, sectionKey, PL_STORE_USER) || !AddLayouts(box, sectionKey, PL_STORE_MACHINE))
        return false;
    SendMessageA(box, CB_SETCURSEL, 0, 0);
    char favoured[kTextSize] = "";
    BookGetProfileString(kFavoured, d->sectionType, "", favoured, sizeof favoured, PL_STORE_USER);
    LRESULT at =
        favoured[0] ? SendMessageA(box, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(favoured))
                    : -1;
    if (at >= 0)
        SendMessageA(box, CB_SETCURSEL, static_cast<WPARAM>(at), 0);
    return true;
}

void ShowRangeControls(HWND page, PrintDialog *d) {
    bool dates = d->rangeKind == kDates;
    for (int id : {kDateFrom, kDateTo})
        ShowWindow(GetDlgItem(page, id), dates ? SW_SHOW : SW_HIDE);
    for (int id : {kTextFrom, kTextTo})
        ShowWindow(GetDlgItem(page, id), dates ? SW_HIDE : SW_SHOW);
    d->rangeFrom = GetDlgItem(page, dates ? kDateFrom : kTextFrom);
    d->rangeTo = GetDlgItem(page, dates ? kDateTo : kTextTo);
}

// The range controls as the radio buttons say.
void RefreshRange(HWND page, PrintDialog *d) {
    d->updating = true;
    bool range = Checked(page, kRange);
    if (d->rangeKind == kDates) {
        const struct {
            int id;
            const DATETIME *date;
        } dates[] = {{kDateFrom, &d->dateFrom}, {kDateTo, &d->dateTo}};
        for (const auto &c : dates) {
            HWND control = GetDlgItem(page, c.id);
            if (!range) {
                SendMessageA(control, PL_DM_SETTEXT, 0, reinterpret_cast<LPARAM>(""));
                continue;
            }
            HWND inner = HWND::FromValue(static_cast<uint32_t>(SendMessageA(control, PL_DM_GETINNER, 0, 0)));
            SendMessageA(inner, PL_DM_SETDATE, 0, reinterpret_cast<LPARAM>(c.date));
            SendMessageA(control, PL_DM_REFRESH, 0, 0);
        }
    } else if (d->rangeKind == kTexts) {
        SetDlgItemTextA(page, kTextFrom, range ? d->textFrom : "");
        SetDlgItemTextA(page, kTextTo, range ? d->textTo : "");
    }
    d->updating = false;
}

bool UpdateRange(HWND page, PrintDialog *d) {
    d->rangeKind = kTexts;
    d->mainSection = ChosenSection(page);
    REPORT report{};
    if (!LoadChosen(page, d, &report)) {
        RepUnloadReport(&report);
        return false;
    }
    RebuildSectionList(page, d, report);
    PFRAME frame =
        d->mainSection ? FindTypeFrame(report.pFrames, report.nFrames, d->mainSection->dwSectionType) : nullptr;
    uint32_t frameId = frame ? frame->dwFrameId : 0;
    bool frames = report.nFrames > 0;
    RepUnloadReport(&report);
    if (frameId == UINT32_MAX)
        return PlReportError(kErrFailed);
    if (!frames)
        return true;
    PRINTRANGE range{};
    range.pSection = d->mainSection;
    range.dwFrameId = frameId;
    PumpRaiseObjectEvent(Book(page), BE_PRINTRANGECONTROLS, 0, reinterpret_cast<LPARAM>(&range), nullptr, nullptr);
    d->rangeKind = range.nKind >= kDates && range.nKind <= kNoValues ? range.nKind : kTexts;
    std::memcpy(d->textFrom, range.szFrom, sizeof d->textFrom);
    std::memcpy(d->textTo, range.szTo, sizeof d->textTo);
    d->textFrom[sizeof d->textFrom - 1] = d->textTo[sizeof d->textTo - 1] = 0;
    d->dateFrom = range.dtFrom;
    d->dateTo = range.dtTo;
    if (!d->selection)
        Choose(page, kAllEntries, kSelected, range.bProposed ? kRange : kAllEntries);
    return true;
}

// The sides and collate after a layout's options were read; a layout
// that must print one-sided disables the two-sided choice. False when the
// paper box could not be filled.
bool ApplyLayout(HWND page, PrintDialog *d) {
    std::string layout = Selected(page, kLayoutBox);
    LayoutSetting s = ReadSetting(d->sectionType, layout);
    int32_t copies = d->info.nCopies;
    Defaults(&d->info);
    d->info.nCopies = copies;
    SetOptionBits(&d->info, s.bits);
    bool filled = Paper_FillPaperBox(GetDlgItem(page, kPaperBox), TRUE, s.paper.c_str()) != 0;
    REPORT report{};
    bool loaded = LoadChosen(page, d, &report);
    bool oneSided = loaded && (report.dwHeaderValue & kLayoutSingleSided);
    RepUnloadReport(&report);
    if (oneSided)
        d->info.bTwoSided = 0;
    Choose(page, kSingleSided, kDoubleSided, d->info.bTwoSided ? kDoubleSided : kSingleSided);
    EnableWindow(GetDlgItem(page, kDoubleSided), !oneSided);
    HWND collate = GetDlgItem(page, kCollate);
    if (IsWindowEnabled(collate))
        CheckDlgButton(page, kCollate, d->info.bTwoSided ? BST_CHECKED : BST_UNCHECKED);
    CollateRule(page, d, false);
    return filled;
}

// OK wants a section, a layout and a paper chosen, and a layout of several
// section types a section of each in the book.
void EnableOk(HWND page, PrintDialog *d) {
    bool ok = ChosenSection(page) && !Selected(page, kLayoutBox).empty() && !Selected(page, kPaperBox).empty();
    REPORT report{};
    if (ok && LoadChosen(page, d, &report)) {
        std::vector<uint32_t> types;
        bool all = true;
        SectionFrameTypes(Book(page), report.pFrames, report.nFrames, &types, &all);
        ok = types.size() < 2 || all;
    }
    RepUnloadReport(&report);
    EnableWindow(GetDlgItem(page, IDOK), ok);
    // The sections button offers a choice when the layout prints further
    // section types; layout and options want a layout chosen.
    if (!g_tabbed) {
        bool layout = !Selected(page, kLayoutBox).empty();
        EnableWindow(GetDlgItem(page, kSectionsButton), layout && d->sectionCount > 0);
        EnableWindow(GetDlgItem(page, kLayoutButton), layout);
        EnableWindow(GetDlgItem(page, kOptionsButton), layout);
    }
}

void LayoutChanged(HWND page, PrintDialog *d);

// The options button: the page's own fields read, then the options dialog
// (event 6046) over the options, the layout's paper and flags.
void ShowOptions(HWND page, PrintDialog *d) {
    d->info.bTwoSided = Checked(page, kDoubleSided);
    d->info.nCopies = Copies(page);
    d->info.bCollate = Checked(page, kCollate);
    d->info.bSelectedOnly = Checked(page, kSelected);
    d->info.bAllEntries = Checked(page, kAllEntries);
    std::string layout = Selected(page, kLayoutBox);
    PrintOptionsSlot slot;
    slot.info = &d->info;
    char path[MAX_PATH] = "";
    REPORT report{};
    bool ok = !layout.empty() &&
              RepGetReportFileAndPaperName(Book(page), d->sectionType, layout.c_str(), path, slot.paper) &&
              LoadChosen(page, d, &report);
    slot.layoutFlags = report.dwHeaderValue;
    RepUnloadReport(&report);
    // The paper chosen on the page is the one the sheet shows.
    std::string paper = Selected(page, kPaperBox);
    if (!paper.empty())
        lstrcpynA(slot.paper, paper.c_str(), static_cast<int>(sizeof slot.paper));
    if (!ok || PumpRaiseObjectEvent(Book(page), BE_PRINTOPTIONS, static_cast<WPARAM>(page.Value()),
                                    reinterpret_cast<LPARAM>(&slot), nullptr, nullptr) == PUMP_FAILED)
        PlReportError(kErrFailed);
}

// The layout button: the layout dialog over the chosen section and layout;
// the layout it answers is chosen again, with its paper and options.
void ShowLayout(HWND page, PrintDialog *d) {
    char layout[sizeof(PrintDialog::layout)] = "";
    lstrcpynA(layout, Selected(page, kLayoutBox).c_str(), sizeof layout);
    std::string before = layout;
    int32_t result = ShowLayoutDialogBoxFromPrintDialog(page, ChosenSection(page), layout, d->printer);
    if (result == 0) {
        PlReportError(kErrFailed);
        return;
    }
    HWND box = GetDlgItem(page, kLayoutBox);
    LRESULT at = SendMessageA(box, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(layout));
    if (at >= 0)
        SendMessageA(box, CB_SETCURSEL, static_cast<WPARAM>(at), 0);
    // The layout's paper (and, when the layout changed, its options) again.
    LayoutChanged(page, d);
}

// The sections button: the further types' sections chosen in the sections
// dialog; a confirmed choice replaces the page's.
void ChooseSections(HWND page, PrintDialog *d) {
    PrintSectionsChoice choice;
    choice.count = d->sectionCount;
    std::copy(std::begin(d->sectionTypes), std::end(d->sectionTypes), choice.types);
    std::memcpy(choice.ids, d->sectionIds, sizeof choice.ids);
    if (ShowPrintSectionsModal(page, Book(page), &choice) != 1)
        return;
    std::memcpy(d->sectionIds, choice.ids, sizeof d->sectionIds);
    for (uint32_t i = 0; i < d->sectionCount; ++i)
        d->sectionFound[i] = Book_GetSectionFromID(Book(page), d->sectionIds[i]) != nullptr;
    EnableOk(page, d);
}

// The layout page of the tabbed set-up follows the print page's choices.
void TellLayoutPage() {
    HWND layout = LayoutPageWindow();
    if (g_tabbed && layout && IsWindow(layout))
        SendMessageA(layout, kSetupPageActivate, reinterpret_cast<WPARAM>(&g_printPage), 0);
}

void LayoutChanged(HWND page, PrintDialog *d) {
    UpdateRange(page, d);
    ShowRangeControls(page, d);
    RefreshRange(page, d);
    ApplyLayout(page, d);
    EnableOk(page, d);
}

// Removes a control through the set-up runtime.
void RemoveControl(HWND page, int id) {
    HMODULE runtime = LoadLibraryA(kSetupLibrary);
    auto remove = runtime ? reinterpret_cast<DelResIdFn>(GetProcAddress(runtime, "DelResId")) : nullptr;
    if (remove)
        remove(page, id);
    else
        DestroyWindow(GetDlgItem(page, id));
    if (runtime)
        FreeLibrary(runtime);
}

void RememberSelections(HWND page, PrintDialog *d) {
    d->seenSection = Selected(page, kSectionBox);
    d->seenLayout = Selected(page, kLayoutBox);
    d->seenPaper = Selected(page, kPaperBox);
}

// Ends the page: the tabbed page is destroyed (the set-up's frame sees it
// gone), the page of its own ends its dialog.
void EndPage(HWND page, INT_PTR code) {
    if (g_tabbed) {
        if (g_lastActivePage == page)
            g_lastActivePage = HWND();
        DestroyWindow(page);
        return;
    }
    EndDialog(page, code);
}

// Another page became active (or this one): the frame's buttons of the
// other pages are disabled; changed selections show the range again.
void OnActivate(HWND page, PrintDialog *d) {
    for (int id : {kFrameAdd, kFrameRemove, kFrameSetup})
        EnableWindow(GetDlgItem(GetParent(page), id), FALSE);
    if (Selected(page, kSectionBox) != d->seenSection || Selected(page, kLayoutBox) != d->seenLayout ||
        Selected(page, kPaperBox) != d->seenPaper) {
        ShowRangeControls(page, d);
        RememberSelections(page, d);
    }
    g_lastActivePage = page;
}

// The date controls take their kinds (both must accept them) and the
// width of the text boxes they stand in for.
bool SetUpDateControls(HWND page) {
    HWND from = GetDlgItem(page, kDateFrom), to = GetDlgItem(page, kDateTo);
    if (!SendMessageA(from, PL_DM_SETKIND, kDateFromKind, 0) || !SendMessageA(to, PL_DM_SETKIND, kDateToKind, 0))
        return false;
    RECT text{};
    GetWindowRect(GetDlgItem(page, kTextFrom), &text);
    for (HWND control : {from, to})
        SendMessageA(control, PL_DM_SETWIDTH, static_cast<WPARAM>(text.right - text.left), 0);
    return true;
}

BOOL OnInit(HWND page, PrintDialog *d) {
    PlBeginWait();
    d->page = page;
    if (g_tabbed) {
        // The set-up's frame has the help button; the layout, sections,
        // options and printer set-up are pages (or come later) there.
        for (int id : {kOptionsButton, kLayoutButton, kSectionsButton, kPrinterSetup, kHelpButton})
            RemoveControl(page, id);
        g_lastActivePage = page;
        if (HWND tabbedOk = GetDlgItem(page, kTabbedOk))
            SendMessageA(tabbedOk, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
    } else {
        if (HWND tabbedOk = GetDlgItem(page, kTabbedOk))
            DestroyWindow(tabbedOk);
    }
    g_printPage = page;
    for (int id : {kDateFrom, kDateTo})
        ShowWindow(GetDlgItem(page, id), SW_HIDE);
    d->rangeFrom = GetDlgItem(page, kTextFrom);
    d->rangeTo = GetDlgItem(page, kTextTo);
    SECTIONLISTREQUEST request{};
    request.control = GetDlgItem(page, kSectionBox);
    request.selectCurrent = 1;
    bool ok = PumpRaiseObjectEvent(Book(page), BE_FILLSECTIONCOMBOBOX, 0, reinterpret_cast<LPARAM>(&request), nullptr,
                                   nullptr) != 0;
    if (ok && SendMessageA(request.control, CB_GETCURSEL, 0, 0) < 0)
        SendMessageA(request.control, CB_SETCURSEL, 0, 0);
    ok = ok && SetUpDateControls(page);
    Defaults(&d->info);
    // The layouts, the favoured one chosen, its options and paper; the
    // options in the controls; the range the section asks for. A layout
    // that cannot be listed or read ends the page.
    ok = ok && FillLayouts(page, d);
    if (ok) {
        SetDlgItemInt(page, kCopies, static_cast<UINT>(d->info.nCopies), FALSE);
        Choose(page, kAllEntries, kSelected, kAllEntries);
    }
    ok = ok && ApplyLayout(page, d) && UpdateRange(page, d);
    if (ok) {
        ShowRangeControls(page, d);
        RefreshRange(page, d);
        ShowPrinter(page, d);
        EnableOk(page, d);
        BOOKSPINRANGE copies{1, kMaxCopies, 1, 1};
        ok = SendDlgItemMessageA(page, kCopies, BOOK_SPIN_SETRANGE, 0, reinterpret_cast<LPARAM>(&copies)) != 0;
        if (d->selection)
            Choose(page, kAllEntries, kSelected, kSelected);
        if (g_tabbed)
            RememberSelections(page, d);
    }
    PlEndWait();
    if (!ok) {
        // A page that cannot open says why.
        PlShowPendingError(Book(page));
        EndPage(page, -1);
    }
    return TRUE;
}

// The range values handed to the job: two dates or two texts.
bool ReadRange(HWND page, PrintDialog *d) {
    bool range = Checked(page, kRange);
    if (d->rangeKind == kDates && (range || Checked(page, kAllEntries) || Checked(page, kSelected))) {
        auto *from = static_cast<DATETIME *>(PrintAlloc(sizeof(DATETIME)));
        auto *to = from ? static_cast<DATETIME *>(PrintAlloc(sizeof(DATETIME))) : nullptr;
        if (!to) {
            PrintFree(from);
            return false;
        }
        if (range) {
            SendMessageA(GetDlgItem(page, kDateFrom), PL_DM_GETINNER, 0, reinterpret_cast<LPARAM>(from));
            SendMessageA(GetDlgItem(page, kDateTo), PL_DM_GETINNER, 0, reinterpret_cast<LPARAM>(to));
            if (PlCompareDates(to, from) < 0)
                std::swap(*from, *to);
        } else {
            PlGetEarliestDate(from);
            PlGetLatestDate(to);
        }
        d->info.pRangeFrom = from;
        d->info.pRangeTo = to;
    } else if (d->rangeKind == kTexts && range) {
        std::string a = ItemText(page, kTextFrom), b = ItemText(page, kTextTo);
        auto *from = static_cast<char *>(PrintAlloc(a.size() + 1));
        auto *to = from ? static_cast<char *>(PrintAlloc(b.size() + 1)) : nullptr;
        if (!to) {
            PrintFree(from);
            return false;
        }
        std::memcpy(from, a.c_str(), a.size() + 1);
        std::memcpy(to, b.c_str(), b.size() + 1);
        d->info.pRangeFrom = from;
        d->info.pRangeTo = to;
    }
    return true;
}

void FreeRange(PrintDialog *d) {
    PrintFree(d->info.pRangeFrom);
    PrintFree(d->info.pRangeTo);
    d->info.pRangeFrom = d->info.pRangeTo = nullptr;
}

// Announces a section frame (event 6045); false when the announcement
// failed.
bool AnnounceFrame(HWND page, PRINTQUERY *q, const FRAME &f, PSECTIONINST section) {
    q->dwSectionType = f.dwObjectId;
    q->dwFrameId = f.dwFrameId;
    q->pSection = section;
    return PumpRaiseObjectEvent(Book(page), BE_PRINTQUERY, 0, reinterpret_cast<LPARAM>(q), nullptr, nullptr) !=
           PUMP_FAILED;
}

// The main section: at each level the first frame of its type is announced
// and ends the level; the other frames' children are walked in turn.
bool AnnounceMain(HWND page, PrintDialog *d, PRINTQUERY *q, PFRAME frames, int32_t count) {
    for (int32_t i = 0; frames && i < count; ++i) {
        const FRAME &f = frames[i];
        if (f.nStaticKind == 0 && f.dwObjectId == d->mainSection->dwSectionType)
            return AnnounceFrame(page, q, f, d->mainSection);
        if (!AnnounceMain(page, d, q, f.pChildren, f.nChildren))
            return false;
    }
    return true;
}

// The further sections, depth first, each type once with the book's
// section found for it; types without a section are skipped.
bool AnnounceFurther(HWND page, PrintDialog *d, PRINTQUERY *q, PFRAME frames, int32_t count) {
    for (int32_t i = 0; frames && i < count; ++i) {
        const FRAME &f = frames[i];
        uint32_t at = static_cast<uint32_t>(
            std::find(d->sectionTypes, d->sectionTypes + d->sectionCount, f.dwObjectId) - d->sectionTypes);
        if (f.nStaticKind == 0 && at < d->sectionCount && !d->prepared[at] && d->sectionFound[at]) {
            PSECTIONINST section = Book_GetSectionFromID(Book(page), d->sectionIds[at]);
            if (section) {
                d->prepared[at] = true;
                if (!AnnounceFrame(page, q, f, section))
                    return false;
            }
        }
        if (!AnnounceFurther(page, d, q, f.pChildren, f.nChildren))
            return false;
    }
    return true;
}

// Announces the sections the layout prints: the main section first, then
// one of each further type; the handlers' two answers are kept.
bool PrepareSections(HWND page, PrintDialog *d) {
    REPORT report{};
    if (!d->mainSection || !LoadChosen(page, d, &report)) {
        RepUnloadReport(&report);
        return false;
    }
    PRINTQUERY q{};
    q.pRangeFrom = d->info.pRangeFrom;
    q.pRangeTo = d->info.pRangeTo;
    q.bSelectedOnly = d->info.bSelectedOnly;
    q.bAllEntries = d->info.bAllEntries;
    q.pSharedData = d->shared;
    q.dwSharedData = d->sharedValue;
    std::fill(std::begin(d->prepared), std::end(d->prepared), false);
    bool ok = AnnounceMain(page, d, &q, report.pFrames, report.nFrames) &&
              AnnounceFurther(page, d, &q, report.pFrames, report.nFrames);
    RepUnloadReport(&report);
    d->shared = q.pSharedData;
    d->sharedValue = q.dwSharedData;
    return ok;
}

// Reads the page, the range and writes the layout's settings; with
// prepare, announces the sections too (Apply stops before that).
bool Confirm(HWND page, PrintDialog *d, bool prepare) {
    d->info.bTwoSided = Checked(page, kDoubleSided);
    d->info.nCopies = Copies(page);
    d->info.bCollate = Checked(page, kCollate);
    d->info.bSelectedOnly = Checked(page, kSelected);
    d->info.bAllEntries = Checked(page, kAllEntries);
    d->mainSection = ChosenSection(page);
    std::string layout = Selected(page, kLayoutBox);
    if (!d->mainSection || !d->sectionType || layout.empty())
        return false;
    lstrcpynA(d->layout, layout.c_str(), sizeof d->layout);
    FreeRange(d);
    if (!ReadRange(page, d))
        return false;
    BookWriteProfileString(Book(page), kFavoured, d->sectionType, d->layout, PL_STORE_USER);
    WriteSetting(page, d, OptionBits(d->info));
    return !prepare || PrepareSections(page, d);
}

// A date control's notes: a text that is no date is reported; a date
// picked or typed (three characters at least) chooses the range.
void OnDateNote(HWND page, PrintDialog *d, HWND control, int code) {
    if (code == PL_DN_INVALID) {
        PlShowPendingError(page);
    } else if (code == kDatePicked) {
        Choose(page, kAllEntries, kSelected, kRange);
        RefreshRange(page, d);
    } else if (code == EN_CHANGE && !d->updating && !Checked(page, kRange) &&
               SendMessageA(control, PL_DM_GETLENGTH, 0, 0) >= kDateTyped) {
        Choose(page, kAllEntries, kSelected, kRange);
        SendMessageA(control, PL_DM_REFRESH, 0, 0);
    }
}

INT_PTR CALLBACK PageHandle(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        // The tabbed page gets the address of the print record's pointer.
        auto *d = g_tabbed ? (lParam ? *reinterpret_cast<PrintDialog **>(lParam) : nullptr)
                           : reinterpret_cast<PrintDialog *>(lParam);
        return d ? OnInit(page, d) : FALSE;
    }
    // The section box draws its sections as the book's lists do.
    switch (message) {
    case WM_MEASUREITEM:
    case PUMP_MSG_MEASUREITEM2:
        Book_OnMeasureItem(page, reinterpret_cast<MEASUREITEMSTRUCT *>(lParam));
        return TRUE;
    case WM_DRAWITEM:
        Book_OnDrawItem(page, reinterpret_cast<DRAWITEMSTRUCT *>(lParam));
        return TRUE;
    case WM_ENTERIDLE:
        SendMessageA(GetParent(page), message, wParam, lParam);
        return FALSE;
    default:
        break;
    }
    PrintDialog *d = Find(page);
    if (d && message == kSetupPageActivate && reinterpret_cast<HWND *>(wParam) == &g_printPage) {
        OnActivate(page, d);
        return TRUE;
    }
    if (!d || (message != WM_COMMAND && message != PUMP_MSG_COMMAND2))
        return FALSE;
    int id = LOWORD(wParam), code = HIWORD(wParam);
    switch (id) {
    case IDOK:
    case kConfirm:
        if (Confirm(page, d, true))
            EndPage(page, id);
        return TRUE;
    case IDCANCEL:
        EndPage(page, IDCANCEL);
        return TRUE;
    case kSetupApply:
        if (g_tabbed)
            Confirm(page, d, false);
        return TRUE;
    case kSectionBox:
        if (code == CBN_SELCHANGE) {
            FillLayouts(page, d);
            LayoutChanged(page, d);
            TellLayoutPage();
            g_lastActivePage = page;
        }
        return TRUE;
    case kLayoutBox:
        if (code == CBN_SELCHANGE) {
            LayoutChanged(page, d);
            TellLayoutPage();
            g_lastActivePage = page;
        }
        return TRUE;
    case kPaperBox:
        if (code == CBN_SELCHANGE) {
            WriteSetting(page, d, 0);
            EnableOk(page, d);
            TellLayoutPage();
            g_lastActivePage = page;
        }
        return TRUE;
    case kSectionsButton:
        ChooseSections(page, d);
        return TRUE;
    case kOptionsButton:
        ShowOptions(page, d);
        return TRUE;
    case kLayoutButton:
        ShowLayout(page, d);
        return TRUE;
    case kPrinterSetup:
        if (PumpRaiseObjectEvent(Book(page), BE_PRINTERSETUP, static_cast<WPARAM>(page.Value()), 0, nullptr, nullptr) ==
            PUMP_FAILED)
            PlReportError(kErrFailed);
        ShowPrinter(page, d);
        return TRUE;
    case kCopies:
        if (code == EN_CHANGE)
            CollateRule(page, d, true);
        return TRUE;
    case kSingleSided:
    case kDoubleSided:
        CollateRule(page, d, false);
        return TRUE;
    case kAllEntries:
    case kRange:
    case kSelected:
        RefreshRange(page, d);
        return TRUE;
    case kTextFrom:
    case kTextTo:
        if (code == EN_CHANGE && !d->updating && !Checked(page, kRange))
            Choose(page, kAllEntries, kSelected, kRange);
        return TRUE;
    case kDateFrom:
    case kDateTo:
        OnDateNote(page, d, GetDlgItem(page, id), code);
        return TRUE;
    default:
        return FALSE;
    }
}

// Whether the command came with an object, or with two selected entries.
bool HasSelection(PEVENTPARMBLOCK block) {
    if (block->lParam)
        return true;
    PSELECTENTRY cursor = nullptr;
    PSELECTDATA first = PumpQueryObjectSelectFirstEx(block->hwnd, nullptr, &cursor);
    PSELECTDATA next = first ? PumpQueryObjectSelectNextEx(block->hwnd, nullptr, &cursor) : nullptr;
    return first && next && first->objects && next->objects;
}

// The paper page's Term as the runtime calls it; a page already ended is
// left alone.
int32_t PaperPageTerm(void *block) {
    auto *page = static_cast<PPAPERPAGE>(block);
    return page->pInstance ? ShowPaperDialogBoxTerm(page) : 0;
}

// What a set-up holds while it runs: the fonts page's printer DC and the
// layout loaded for the style page; released on every path.
struct SetupHoldings {
    HDC fontsDC;
    REPORT report{};
    HMODULE runtime;
    ~SetupHoldings() {
        RepUnloadReport(&report);
        if (fontsDC)
            DeleteDC(fontsDC);
        if (runtime)
            FreeLibrary(runtime);
    }
};

// The first layout the machine's settings list for a type (the one the
// style page shows); empty when they list none.
std::string FirstMachineLayout(LPCSTR type) {
    std::vector<char> names(kKeyListFirst, 0);
    if (BookGetProfileString(ReportSection(type).c_str(), nullptr, "", names.data(),
                             static_cast<uint32_t>(names.size()), PL_STORE_MACHINE) < 0)
        return "";
    names.back() = 0;
    return std::string(names.data()).substr(0, kLayoutNameSize - 1);
}

struct PageWords {
    const char *templateName;
    const char *title;
    HWND owner;
    const void *proc;
    uint32_t style;
    const void *param;
    const void *term, *termArg;
};
void PutPage(SetupRecord *r, size_t slot, const PageWords &w);

// Builds and runs the tabbed set-up: the print, options, layout, sections,
// styles, paper and fonts pages. 1 confirmed, 2 cancelled, -1 when it
// cannot be built.
INT_PTR SetupFolianto(HMODULE resources, PEVENTPARMBLOCK block, PSTATICEVENTDATA context, PrintDialog **record) {
    PrintDialog *d = *record;
    HWND window = block->hwnd;
    SetupHoldings held;
    held.fontsDC = CreateDefaultPrinterDC();
    if (!d->printer->hDevNames && !Print_GetDefaultPrinter(window, d->printer))
        return -1;
    held.runtime = LoadLibraryA(kSetupLibrary);
    auto run = held.runtime ? reinterpret_cast<SetupDlgFn>(GetProcAddress(held.runtime, "cSetupDlg")) : nullptr;
    if (!run)
        return PlReportError(kErrFailed), -1;
    char titles[kPageTitles][kTextSize] = {};
    for (size_t i = 0; i < kPageTitles; ++i)
        if (!LoadStringA(resources, kStrPrintTitle + static_cast<UINT>(i), titles[i], static_cast<int>(kTextSize)))
            return PlReportError(kErrString, static_cast<uint32_t>(kStrPrintTitle + i)), -1;
    // The layouts the set-up's pages start from are those of a named type.
    PSECTIONINST named = FindNamedSection(Book_GetCurrentSection(window));
    if (!named)
        return -1;
    std::string styleLayout = FirstMachineLayout(named->type->name);
    char layoutName[kLayoutNameSize] = "";
    lstrcpynA(layoutName, styleLayout.c_str(), sizeof layoutName);
    if (!styleLayout.empty() && !RepLoadReport(window, &held.report, named->type->name, styleLayout.c_str(), nullptr)) {
        PlMessageBox(window, resources, g.pszAppName, kMsgStyleLayout, MB_OK | MB_ICONEXCLAMATION, styleLayout.c_str());
        return -1;
    }
    // The options page finds its slot through the command's block.
    PrintOptionsSlot slot;
    slot.info = &d->info;
    struct RestoreParam {
        PEVENTPARMBLOCK block;
        LPARAM saved;
        ~RestoreParam() { block->lParam = saved; }
    } restore{block, block->lParam};
    block->lParam = reinterpret_cast<LPARAM>(&slot);
    SetupStages stages;
    // A page that cannot make its state is left out.
    POptionsBlock options{block, context, nullptr};
    bool optionsStarted = ShowPOptionsDialogBoxInit(&options) != 0;
    if (optionsStarted)
        stages.Reached(ShowPOptionsDialogBoxTerm, &options);
    LayoutPageBlock layout{block, context, &held.report, nullptr};
    bool layoutStarted = ShowLayoutDialogBoxInit(&layout) != 0;
    if (layoutStarted)
        stages.Reached(ShowLayoutDialogBoxTerm, &layout);
    PrintSectionsPage sections;
    bool sectionsStarted = ShowPrintSectionsDialogBoxInit(&sections) != 0;
    if (sectionsStarted)
        stages.Reached(ShowPrintSectionsDialogBoxTerm, &sections);
    StylePageBlock styles{&held.report, d->printer, layoutName, nullptr};
    bool stylesStarted = ShowStyleDialogBoxInit(&styles) != 0;
    if (stylesStarted)
        stages.Reached(ShowStyleDialogBoxTerm, &styles);
    PAPERPAGE paper{nullptr, window, nullptr, slot.paper};
    bool paperStarted = ShowPaperDialogBoxInit(&paper) != 0;
    if (paperStarted)
        stages.Reached(PaperPageTerm, &paper);
    SetupRecord setup;
    BuildSetupRecord(window, resources, record, titles[0], paperStarted ? &paper : nullptr, titles[kPaperSlot],
                     held.fontsDC, &setup);
    auto proc = [](auto f) { return reinterpret_cast<const void *>(f); };
    if (optionsStarted)
        PutPage(&setup, kOptionsSlot,
                {"POPTIONS", titles[kOptionsSlot], window, proc(&POptionsDlgProc), kOptionsPageStyle, &options.state,
                 proc(&ShowPOptionsDialogBoxTerm), &options});
    if (layoutStarted)
        PutPage(&setup, kLayoutSlot,
                {"LAYOUT", titles[kLayoutSlot], window, proc(&LayoutDlgProc), kPaperPageStyle, &layout.state,
                 proc(&ShowLayoutDialogBoxTerm), &layout});
    if (sectionsStarted)
        PutPage(&setup, kSectionsSlot,
                {"PRINTSECTIONS", titles[kSectionsSlot], window, proc(&PrintSectionsDlgProc), kOptionsPageStyle,
                 sections.state, proc(&ShowPrintSectionsDialogBoxTerm), &sections});
    if (stylesStarted)
        PutPage(&setup, kStylesSlot,
                {"STYLES", titles[kStylesSlot], window, proc(&StyleDlgProc), kPaperPageStyle, &styles.state,
                 proc(&ShowStyleDialogBoxTerm), &styles});
    INT_PTR result = run(setup.bytes.data(), static_cast<DWORD>(setup.bytes.size()), setup.refs.data(),
                         static_cast<DWORD>(setup.refs.size()));
    // A set-up that failed may not have ended the pages it was given.
    if (result == -1)
        stages.Unwind();
    return result;
}

int32_t StartPrint(PEVENTPARMBLOCK block, PSTATICEVENTDATA data, bool tabbed) {
    HWND window = block->hwnd;
    g_lastCommandWindow = window;
    int32_t mode = PumpRaiseObjectEvent(window, BE_CANCELMODE, kAnyMode, 0, nullptr, nullptr);
    if (mode == PUMP_FAILED || mode == PUMP_HANDLED)
        return mode;
    auto *d = new (std::nothrow) PrintDialog();
    if (!d)
        return PlReportError(kErrLocal, static_cast<uint32_t>(sizeof(PrintDialog)));
    Link(d);
    d->book = window;
    d->printer = data ? reinterpret_cast<PPRINTERDATA>(data->word3) : nullptr;
    d->selection = HasSelection(block);
    int32_t result = 0;
    INT_PTR ended = -1;
    // The page's range dates are the portability layer's date controls,
    // its copies the book's spin field.
    if (!PlRegisterDateControl() || !BookRegisterSpinField()) {
        PlReportError(kErrFailed);
    } else if (d->printer && tabbed) {
        g_tabbed = true;
        ended = SetupFolianto(g.hResources, block, data, &d);
        g_tabbed = false;
        if (ended != -1 && !d->sectionType)
            ended = IDCANCEL;
    } else if (d->printer && (d->printer->hDevNames || Print_GetDefaultPrinter(window, d->printer))) {
        ended = DialogBoxParamA(g.hResources, "PRINTTOT", window, PrintDlgProc, reinterpret_cast<LPARAM>(d));
    }
    {
        if (ended == IDCANCEL) {
            result = 2;
        } else if (ended != -1) {
            void *shared = d->shared;
            d->shared = nullptr;
            result = RepPrint(window, d->sectionType, d->layout, &d->info, d->printer, d->mainSection, shared,
                              d->sharedValue);
            if (!result)
                PlShowPendingError(window);
            FreeRange(d);
            PumpRaiseObjectEvent(window, BE_ENDPRINTDIALOG, 0, 0, nullptr, nullptr);
        }
    }
    FreeRange(d);
    PrintFree(d->shared);
    // Its page is gone: F1 no longer asks it.
    if (d->page && g_lastActivePage == d->page)
        g_lastActivePage = HWND();
    Unlink(d);
    delete d;
    return result;
}

} // namespace

int32_t CALLBACK ShowPrintDialogBox(PEVENTPARMBLOCK block, PSTATICEVENTDATA data) {
    return StartPrint(block, data, true);
}

int32_t CALLBACK ShowQuickPrintDialogBox(PEVENTPARMBLOCK block, PSTATICEVENTDATA data) {
    return StartPrint(block, data, false);
}

bool PrintSetupRunning() { return g_tabbed; }

HWND PrintPageWindow() { return g_printPage && IsWindow(g_printPage) ? g_printPage : HWND(); }

void MarkLastActivePage(HWND page) { g_lastActivePage = page; }

bool ReadPrintPageChoice(HWND printPage, PrintPageChoice *out) {
    if (!printPage || !IsWindow(printPage))
        return false;
    out->section = Selected(printPage, kSectionBox);
    out->layout = Selected(printPage, kLayoutBox);
    out->paper = Selected(printPage, kPaperBox);
    out->sectionInst = ChosenSection(printPage);
    return true;
}

bool PrintPageSections(PrintSectionsChoice *out, HWND *book) {
    PrintDialog *d = g_printPage ? Find(g_printPage) : nullptr;
    if (!d)
        return false;
    out->count = d->sectionCount;
    std::copy(std::begin(d->sectionTypes), std::end(d->sectionTypes), out->types);
    std::memcpy(out->ids, d->sectionIds, sizeof out->ids);
    *book = Book(g_printPage);
    return true;
}

void PrintPageTakeSections(const PrintSectionsChoice &in) {
    PrintDialog *d = g_printPage ? Find(g_printPage) : nullptr;
    if (!d || in.count != d->sectionCount || !std::equal(in.types, in.types + in.count, d->sectionTypes))
        return;
    std::memcpy(d->sectionIds, in.ids, sizeof d->sectionIds);
    for (uint32_t i = 0; i < d->sectionCount; ++i)
        d->sectionFound[i] = Book_GetSectionFromID(Book(g_printPage), d->sectionIds[i]) != nullptr;
    EnableOk(g_printPage, d);
}

int32_t PrintHelpForLastPage() {
    HWND page = g_lastActivePage;
    if (!page || !IsWindow(page))
        return 0;
    // The pause lets the key's release settle before help opens.
    constexpr DWORD kHelpDelayMs = 500;
    Sleep(kHelpDelayMs);
    return PrintHelp(page);
}

namespace {

void PutLittle(std::vector<uint8_t> *bytes, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        (*bytes)[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

void PutWord(SetupRecord *r, size_t at, uint32_t v) { PutLittle(&r->bytes, at, v); }

// An address as the record keeps it: its 1-based place in the list.
uint32_t RefOf(SetupRecord *r, const void *p) {
    if (!p)
        return 0;
    r->refs.push_back(const_cast<void *>(p));
    return static_cast<uint32_t>(r->refs.size());
}

void PutPage(SetupRecord *r, size_t slot, const PageWords &w) {
    size_t at = kSetupHeaderSize + slot * kSetupPageSize;
    PutWord(r, at + kSetupTemplate, RefOf(r, w.templateName));
    PutWord(r, at + kSetupTitle, RefOf(r, w.title));
    PutWord(r, at + kSetupOwner, w.owner.Value());
    PutWord(r, at + kSetupProc, RefOf(r, w.proc));
    PutWord(r, at + kSetupStyle, w.style);
    PutWord(r, at + kSetupParam, RefOf(r, w.param));
    PutWord(r, at + kSetupTerm, RefOf(r, w.term));
    PutWord(r, at + kSetupTermArg, RefOf(r, w.termArg));
    PutWord(r, at + kSetupFlags, kSetupPageFlags);
    PutWord(r, at + kSetupPageVar, RefOf(r, &g_printPage));
}

} // namespace

void BuildSetupRecord(HWND owner, HMODULE resources, void *printRecord, const char *printTitle, PPAPERPAGE paper,
                      const char *paperTitle, HDC fontsDC, SetupRecord *out) {
    out->bytes.assign(kSetupRecordSize, 0);
    out->refs.clear();
    out->fontChoice.assign(kFontChoiceSize, 0);
    out->fontBuffer.assign(kFontBufferSize, 0);
    PutWord(out, 0, kSetupMagic);
    PutWord(out, 4, owner.Value());
    PutWord(out, 8, 20);
    PutWord(out, 12, 2000);
    PutWord(out, 16, RefOf(out, reinterpret_cast<const void *>(&AlmFoliantoDlgProc)));
    PutWord(out, 20, resources.Value());
    PutWord(out, 24, 6);
    PutPage(out, kPrintSlot,
            {"PRINTTOT", printTitle, owner, reinterpret_cast<const void *>(&PrintDlgProc), kPrintPageStyle, printRecord,
             nullptr, nullptr});
    if (paper)
        PutPage(out, kPaperSlot,
                {"PAPER", paperTitle, owner, reinterpret_cast<const void *>(&PaperDlgProc), kPaperPageStyle,
                 paper->pInstance, reinterpret_cast<const void *>(&PaperPageTerm), paper});
    // The fonts page: the runtime's own, over the font-choice record.
    PutLittle(&out->fontChoice, 0, kFontChoiceSize);
    PutLittle(&out->fontChoice, 4, owner.Value());
    PutLittle(&out->fontChoice, 8, fontsDC.Value());
    PutLittle(&out->fontChoice, 12, RefOf(out, out->fontBuffer.data()));
    PutLittle(&out->fontChoice, 20, kFontChoiceFlags);
    PutPage(out, kFontsSlot,
            {nullptr, kFontsTitle, owner, nullptr, kFontsPageStyle, out->fontChoice.data(), nullptr, nullptr});
}

PSECTIONINST FindNamedSection(PSECTIONINST current) {
    auto named = [](PSECTIONINST s) { return s->type && s->type->name && s->type->name[0]; };
    for (PSECTIONINST s = current; s; s = s->next)
        if (named(s))
            return s;
    for (PSECTIONINST s = current ? current->previous : nullptr; s; s = s->previous)
        if (named(s))
            return s;
    return nullptr;
}

INT_PTR CALLBACK PrintDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    return PrintDialogFrame(dialog, message, wParam, lParam, kHelpPrintPage, PageHandle);
}

int32_t Print_UpdateRangeControls(HWND page) {
    PrintDialog *d = Find(page);
    if (!d || !UpdateRange(page, d))
        return 0;
    ShowRangeControls(page, d);
    RefreshRange(page, d);
    return 1;
}

int32_t Print_GetDefaultPrinter(HWND window, PPRINTERDATA printer) {
    if (!printer)
        return PlReportError(kErrFailed);
    PRINTDLGA pd{};
    pd.lStructSize = PRINTDLG_SIZE_32;
    pd.hwndOwner = window;
    pd.Flags = PD_RETURNDEFAULT;
    if (!PrintDlgA(&pd))
        return 0;
    if (pd.hDevMode)
        printer->hDevMode = pd.hDevMode;
    if (pd.hDevNames)
        printer->hDevNames = pd.hDevNames;
    return 1;
}

int32_t PrintHelp(HWND window) {
    // The dialog answers the book's help query with its topic; the window
    // of the last print command and its parents are asked while none has.
    BookHelpRequest answer{};
    LRESULT topic = 0;
    if (g.helpMessage && IsWindow(window))
        topic = SendMessageA(window, g.helpMessage, 0, reinterpret_cast<LPARAM>(&answer));
    for (HWND w = g_lastCommandWindow; g.helpMessage && !topic && w && IsWindow(w); w = GetParent(w))
        topic = SendMessageA(w, g.helpMessage, 0, reinterpret_cast<LPARAM>(&answer));
    // The help file the answer names must exist in its module.
    if (answer.module && answer.number) {
        char file[kHelpFileNameSize + 1] = "";
        if (!LoadStringA(answer.module, answer.number, file, sizeof file))
            return PlReportError(kErrString, answer.number);
    }
    BOOL shown = answer.flag ? PlShowContextHelp(window)
                 : topic     ? PlShowHelpTopic(window, PL_HELP_CONTEXT, static_cast<uint32_t>(topic))
                             : PlShowHelpTopic(window, PL_HELP_CONTENTS, 0);
    return shown ? 1 : PlReportError(kErrThread);
}
