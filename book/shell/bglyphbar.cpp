// The book's icon toolbar: the binding to the icon-bar manager of
// "zvicno72.dll". The manager owns the bars, their icons and files; the
// book starts it, answers its notifications, turns icon clicks into
// commands, keeps the page area clear of docked bars, hides and shows the
// bars and stores their settings.
#include <array>
#include <cstdio>
#include <string>
#include <cstring>

#include "alm32b/book.h"
#include "alm32b/events.h"
#include "alm32b/glyphbar.h"
#include "alm32b/globals.h"
#include "alm32b/pageview.h"
#include "alm32b/rpalette.h"
#include "alm32b/shell.h"
#include "book/shell/shell_private.h"
#include "book/tables/usersetup_private.h"
#include "platform/res/resource.h"
#include "platform/user/input.h"
#include "platform/base/lstr.h"
#include "platform/gdi/gdi.h"
#include "platform/kernel/file.h"
#include "platform/kernel/memory.h"
#include "platform/kernel/module.h"
#include "platform/user/dialog.h"
#include "platform/user/menu.h"
#include "platform/user/messages.h"
#include "platform/user/paint.h"
#include "platform/user/sysmetrics.h"
#include "platform/user/window.h"
#include "vyiso32/vyiso32.h"

namespace glyphbar {

// Messages to the manager window.
enum : UINT {
    kMsgCallbacks = 4097,
    kMsgShowBar = 4098,
    kMsgUseBar = 4099,
    kMsgHideBar = 4100,
    kMsgMoveBar = 4102,
    kMsgLoadIcons = 4103,
    kMsgLayout = 4104,
    kMsgSetFolder = 4105,
    kMsgConfigure = 4108,
    kMsgCommandUsed = 4110,
    kMsgKeepFolder = 4111,
    kMsgConfigName = 4118,
    kMsgFloatRect = 4129,
    kMsgButtonTable = 4135,
    kMsgBarState = 4137,
    kMsgBarRect = 4138,
    kMsgBarPlace = 4139,
    kMsgShouldSave = 4149,
    kMsgSavedFloatRect = 4158,
    kMsgMainBarsStart = 4162,
    kMsgCreated = 4164,
    kMsgOptionOn = 4174,
    kMsgOptionOff = 4175,
    kMsgOptionState = 4179,
    kMsgOwner = 4186,
    kMsgContext = 4187,
    kMsgAnnounce = 4195,
    kMsgMakeBars = 4208,
};

constexpr int32_t kFolderKind = 14;
constexpr UINT kMsgEditMenu = 1161; // the edit menu's commands from a page's own window
constexpr LRESULT kStateShowing = 0x20, kStateLeftAlone = 0x200, kStateShowingMask = 0x20 | 0x2000 | 0x20000;
constexpr uint32_t kErrNoLibrary = 38, kErrGeneral = 1, kErrNoMenu = 5;
constexpr uint32_t kStrContextAlways = 50562, kStrContextNotes = 50563, kStrIconsFolder = 27105;
constexpr uint32_t kIconsFolderIndex = 5;
constexpr UINT kHelpTopic = 950, kHelpKindDialog = 21, kHelpKindConfig = 0;
constexpr UINT kClientWindowId = 0x8008;
constexpr int32_t kHelpStackStart = 5;
constexpr char kLibrary[] = "zvicno72.dll";
constexpr char kManagerClass[] = "MgrZVS72_C";
constexpr char kProgramPathValue[] = "Program Path";
constexpr char kProgramPathIni[] = "Zorva.ini";
constexpr char kProgramPathKey[] = "Software\\Zorva\\Almerind\\97.1";
constexpr char kButtonTable[] = "\\macro.tbl";
constexpr char kDefaultRect[] = "100,100,400,400";
constexpr uint32_t kSettingsStore = PL_STORE_USER;

// A context name as the manager reads it: 30 characters with the zero.
struct ContextName {
    char name[30];
    uint16_t number;
};

// The manager's callback record: six memory entries and the notification.
struct Callbacks {
    HGLOBAL (*allocate)(SIZE_T size);
    HGLOBAL (*reallocate)(HGLOBAL block, SIZE_T size);
    void *(*lock)(HGLOBAL block);
    BOOL (*unlock)(HGLOBAL block);
    SIZE_T (*size)(HGLOBAL block);
    BOOL (*free)(HGLOBAL block);
    int32_t (*notify)(HWND, HWND, int32_t, uint16_t, intptr_t, void *);
};

// The seven kinds of the manager's dialogs: opening codes, closing codes.
constexpr uint16_t kDialogOpen[] = {31, 33, 37, 39, 43, 47, 50};
constexpr uint16_t kDialogClose[] = {32, 34, 38, 40, 44, 48, 51};

struct State {
    int32_t bars[GLYPH_MAX_BARS] = {};
    bool wasShowing[GLYPH_MAX_BARS] = {};
    CAlmStack *helpStack = nullptr;
    PPUMPHANDLER help[7] = {};
    bool showInProgress = false, allHidden = false, namesLoaded = false;
    int32_t context = 0, previous = 0;
    ContextName names[2] = {{"Always", 0}, {"Notepad page edit", 1}};
    // The shell's flags: new bars hide at once; notification 4 lays the
    // pages out again.
    bool hideNewBars = false, relayout = true;
};

State &S() {
    static State s;
    return s;
}

// The help stack lives while the module does.
struct HelpStackOwner {
    HelpStackOwner() { S().helpStack = new CAlmStack(kHelpStackStart); }
    ~HelpStackOwner() {
        delete S().helpStack;
        S().helpStack = nullptr;
    }
} g_helpStackOwner;

LRESULT Send(PBOOKINST inst, UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
    return inst && inst->hwndGlyphManager && IsWindow(inst->hwndGlyphManager)
               ? SendMessageA(inst->hwndGlyphManager, message, wParam, lParam)
               : 0;
}

bool IsShowing(PBOOKINST inst, int32_t bar) { return (Send(inst, kMsgBarState, WPARAM(bar)) & kStateShowingMask) != 0; }

void ClearBarList() {
    std::memset(S().bars, 0, sizeof S().bars);
    std::memset(S().wasShowing, 0, sizeof S().wasShowing);
}

// The slot of a bar, recorded in the first free slot; -1 when all are taken.
int32_t AddIconBarToList(int32_t bar) {
    for (int32_t i = 0; i < GLYPH_MAX_BARS; ++i)
        if (S().bars[i] == bar)
            return i;
    for (int32_t i = 0; i < GLYPH_MAX_BARS; ++i)
        if (!S().bars[i]) {
            S().bars[i] = bar;
            return i;
        }
    return -1;
}

std::string ProgramFolder() {
    char dir[MAX_PATH] = "";
    BookGetDirectory(dir, sizeof dir);
    return dir;
}

std::string LoadText(uint32_t id, const char *fallback) {
    char text[256] = "";
    if (LoadStringA(g.hResources, id, text, sizeof text) > 0)
        return text;
    return fallback;
}

// The icons folder: the user set-up's sixth folder (its Paths value, else
// "Icons" in the user's data folder).
void IconsFolder(PBOOKINST inst) {
    char folder[BOOK_FOLDER_SIZE] = "";
    if (!UserSetup_ReadPathSetting(kIconsFolderIndex, folder) || !folder[0])
        lstrcpynA(folder, (ProgramFolder() + LoadText(kStrIconsFolder, "/Icons")).c_str(), sizeof folder);
    lstrcpynA(inst->szGlyphFolder, folder, sizeof inst->szGlyphFolder);
}

// The bar files go into the icons folder when it holds none: from the
// program folder's "ALMBARS".
void InstallBarFiles(const char *folder) {
    const std::string target = folder;
    if (GetFileAttributesA((target + kButtonTable).c_str()) != INVALID_FILE_ATTRIBUTES)
        return;
    const std::string source = ProgramFolder() + "\\ALMBARS";
    if (GetFileAttributesA((source + kButtonTable).c_str()) == INVALID_FILE_ATTRIBUTES)
        return;
    CreateDirectoryA(folder, nullptr);
    for (const char *name : {"\\macro.tbl", "\\macro.smi"})
        CopyFileA((source + name).c_str(), (target + name).c_str(), TRUE);
}

// ---- memory callbacks --------------------------------------------------------------

constexpr UINT kMemFlags = 66; // moveable, zero-filled
HGLOBAL MemoryAlloc(SIZE_T size) { return GlobalAlloc(kMemFlags, size); }
HGLOBAL MemoryReAlloc(HGLOBAL block, SIZE_T size) { return GlobalReAlloc(block, size, kMemFlags); }
void *MemoryLock(HGLOBAL block) { return GlobalLock(block); }
BOOL MemoryUnlock(HGLOBAL block) {
    GlobalUnlock(block);
    return TRUE;
}
SIZE_T MemorySize(HGLOBAL block) { return GlobalSize(block); }
BOOL MemoryFree(HGLOBAL block) {
    GlobalFree(block);
    return TRUE;
}

int32_t Notify(HWND window, HWND manager, int32_t bar, uint16_t code, intptr_t argument, void *result) {
    return Glyphbar_MessageProc(window, manager, bar, code, argument, result);
}

const Callbacks kCallbacks = {MemoryAlloc, MemoryReAlloc, MemoryLock, MemoryUnlock, MemorySize, MemoryFree, Notify};

// ---- settings ------------------------------------------------------------------------

int32_t ReadInt(const char *value, int32_t fallback) {
    return BookGetProfileInt(g.pszSettingsKey, value, fallback, kSettingsStore);
}
void WriteInt(HWND window, const char *value, int32_t number) {
    BookWriteProfileInt(window, g.pszSettingsKey, value, number, kSettingsStore);
}

// "GlyphbarRect" is kept as top, left, bottom, right; four numbers or the
// default.
RECT ReadRect() {
    char text[64] = "";
    BookGetProfileString(g.pszSettingsKey, "GlyphbarRect", kDefaultRect, text, sizeof text, kSettingsStore);
    int top = 0, left = 0, bottom = 0, right = 0;
    char end = 0;
    if (std::sscanf(text, "%d,%d,%d,%d%c", &top, &left, &bottom, &right, &end) != 4)
        return RECT{100, 100, 400, 400};
    return RECT{left, top, right, bottom};
}

void WriteRect(HWND window, const RECT &r) {
    char text[64];
    std::snprintf(text, sizeof text, "%d,%d,%d,%d", int(r.top), int(r.left), int(r.bottom), int(r.right));
    BookWriteProfileString(window, g.pszSettingsKey, "GlyphbarRect", text, kSettingsStore);
}

void LoadContextNames() {
    if (S().namesLoaded)
        return;
    const uint32_t ids[2] = {kStrContextAlways, kStrContextNotes};
    for (int i = 0; i < 2; ++i) {
        char text[32] = "";
        if (LoadStringA(g.hResources, ids[i], text, sizeof text) > 0)
            lstrcpynA(S().names[i].name, text, sizeof S().names[i].name);
    }
    S().namesLoaded = true;
}

// ---- help registrations ---------------------------------------------------------------

PPUMPHANDLER RegisterHelp(HWND window, UINT kind) {
    STATICEVENTDATA ctx{};
    ctx.word4 = kind;
    ctx.word5 = kHelpTopic;
    return PumpAddEventEvent(window, g.helpMessage, PUMP_POS_FRONT, &ctx, Book_HelpHandler, nullptr);
}

void DialogOpened(HWND window, int kind, uint16_t code) {
    if (!S().help[kind])
        S().help[kind] = RegisterHelp(window, kHelpKindDialog);
    S().helpStack->Push(code);
}

void DialogClosed(HWND window, int kind, uint16_t code) {
    if (S().help[kind]) {
        PumpRemoveEventEvent(window, g.helpMessage, S().help[kind]);
        S().help[kind] = nullptr;
    }
    S().helpStack->Pop();
    if (code == 38) {
        PBOOKINST inst = BookGetInstance(window);
        HMENU menu = GetMenu(window);
        const bool checked = menu && (GetMenuState(menu, BOOK_CMD_BUBBLEHELP, MF_BYCOMMAND) & MF_CHECKED);
        const bool managerOn = Send(inst, kMsgOptionState) != 0;
        if (checked != managerOn &&
            PumpRaiseObjectEvent(window, WM_COMMAND, BOOK_CMD_BUBBLEHELP, 0, nullptr, nullptr) == PUMP_FAILED)
            PlShowPendingError(window);
    }
}

// ---- notifications -------------------------------------------------------------------

void IconUsed(HWND window, PBOOKINST inst, int32_t bar) {
    const LRESULT command = Send(inst, kMsgCommandUsed);
    WPARAM id = command ? WPARAM(command) : WPARAM(BOOK_CMD_CUSTOMAPP);
    LPARAM second = command >= 11000 && command <= 11004 ? LPARAM(bar) : 0;
    if (PumpRaiseObjectEvent(window, WM_COMMAND, id, second, nullptr, nullptr) == PUMP_FAILED)
        PlShowPendingError(window);
}

// The page area the docked bars leave of rect.
void Narrow(PBOOKINST inst, RECT *rect);

// Whether the pages already keep clear of the bars as they are now.
bool PagesClear(HWND window, PBOOKINST inst) {
    POBJECTTREE root = PumpGetRootObject(window);
    POBJECTDATA data = root ? PumpObjectAttributes(root) : nullptr;
    if (!data)
        return true;
    RECT want{};
    GetClientRect(window, &want);
    Narrow(inst, &want);
    return EqualRect(&want, &data->rect) != FALSE;
}

// A layout that changed nothing for the pages (a bar repainted with another
// context, say, in the middle of a page turn) lays nothing out again.
void BarMoved(HWND window, PBOOKINST inst, int32_t bar) {
    const auto place = static_cast<uint8_t>(Send(inst, kMsgBarPlace, WPARAM(bar)));
    if (S().relayout && !inst->fGlyphInitialising &&
        (place != GLYPH_PLACE_FLOATING || inst->glyphPlace != GLYPH_PLACE_FLOATING) && !PagesClear(window, inst)) {
        inst->fGlyphInitialising = 1;
        InvalidateRect(window, nullptr, TRUE);
        PumpRaiseObjectEvent(window, WM_SIZE, 0, 0, nullptr, nullptr);
        inst->fGlyphInitialising = 0;
    }
    if (place)
        inst->glyphPlace = place;
}

int32_t SetIconSize(PBOOKINST inst, intptr_t size) {
    char code[8] = "";
    if (!PlGetLanguageCode(code, sizeof code) || !code[0])
        return 0;
    if (size != 2 && size != 3)
        return 1;
    const std::string path = ProgramFolder() + (size == 3 ? "\\falmi8" : "\\falmiv") + code + ".dll";
    if (Send(inst, kMsgLoadIcons, 1, reinterpret_cast<LPARAM>(path.c_str())))
        inst->glyphSize = static_cast<uint8_t>(size);
    return 1;
}

void SaveSettings(HWND window, PBOOKINST inst, int32_t bar) {
    if (Send(inst, kMsgShouldSave, WPARAM(bar))) {
        if (auto name = reinterpret_cast<const char *>(Send(inst, kMsgConfigName)))
            BookWriteProfileString(window, g.pszSettingsKey, "GlyphbarConfig", name, kSettingsStore);
    }
    WriteInt(window, "GlyphbarPlace", inst->glyphPlace);
    WriteInt(window, "GlyphbarShowing", (Send(inst, kMsgBarState, WPARAM(bar)) & kStateShowing) ? 1 : 0);
    RECT r{};
    if (Send(inst, kMsgSavedFloatRect, WPARAM(bar), reinterpret_cast<LPARAM>(&r)))
        WriteRect(window, r);
    WriteInt(window, "GlyphbarSize", inst->glyphSize);
}

void BarBecameCurrent(HWND window, PBOOKINST inst, int32_t bar) {
    const bool showing = (Send(inst, kMsgBarState, WPARAM(bar)) & kStateShowing) != 0;
    WriteInt(window, "GlyphbarShowing", showing ? 1 : 0);
    inst->fToolbarVisible = showing ? 1 : 0;
    const int32_t slot = AddIconBarToList(bar);
    if (slot >= 0 && S().hideNewBars && !S().showInProgress) {
        S().wasShowing[slot] = true;
        PostMessageA(inst->hwndGlyphManager, kMsgHideBar, WPARAM(bar), 0);
    }
}

int DialogKind(const uint16_t (&codes)[7], uint16_t code) {
    for (int i = 0; i < 7; ++i)
        if (codes[i] == code)
            return i;
    return -1;
}

} // namespace glyphbar

using namespace glyphbar;

// ---- CAlmStack and CColorPalette --------------------------------------------------------

CAlmStack::CAlmStack(int32_t capacity) {
    if (capacity > 0) {
        block_ = LocalAlloc(LMEM_MOVEABLE | LMEM_ZEROINIT, SIZE_T(capacity) * sizeof(uintptr_t));
        if (block_)
            capacity_ = capacity;
    }
}

CAlmStack::~CAlmStack() {
    if (block_)
        LocalFree(block_);
}

void CAlmStack::Push(uintptr_t word) {
    if (top_ + 1 >= capacity_) {
        const SIZE_T bytes = SIZE_T(capacity_ + 5) * sizeof(uintptr_t);
        HLOCAL grown = block_ ? LocalReAlloc(block_, bytes, LMEM_MOVEABLE | LMEM_ZEROINIT)
                              : LocalAlloc(LMEM_MOVEABLE | LMEM_ZEROINIT, bytes);
        if (!grown)
            return;
        block_ = grown;
        capacity_ += 5;
    }
    auto *data = static_cast<uintptr_t *>(LocalLock(block_));
    if (!data)
        return;
    data[++top_] = word;
    LocalUnlock(block_);
}

uintptr_t CAlmStack::Peek() const {
    if (top_ < 0 || !block_)
        return 0;
    auto *data = static_cast<uintptr_t *>(LocalLock(block_));
    const uintptr_t word = data ? data[top_] : 0;
    LocalUnlock(block_);
    return word;
}

uintptr_t CAlmStack::Pop() {
    const uintptr_t word = Peek();
    if (top_ >= 0)
        --top_;
    return word;
}

// The palette's colours: three light tints first, then six steps of each of
// thirty-nine hues from light to dark, black last.
namespace {
constexpr std::array<std::array<uint8_t, 3>, 240> MakeTriples() {
    std::array<std::array<uint8_t, 3>, 240> t{};
    t[0] = {255, 255, 255};
    t[1] = {255, 239, 206};
    t[2] = {255, 255, 194};
    for (int i = 3; i < 239; ++i) {
        const int hue = (i - 3) / 6, step = (i - 3) % 6, shade = 255 - step * 40;
        const int r = (hue * 37) % 256, gr = (hue * 91 + 64) % 256, b = (hue * 53 + 128) % 256;
        t[size_t(i)] = {uint8_t(r * shade / 255), uint8_t(gr * shade / 255), uint8_t(b * shade / 255)};
    }
    t[239] = {0, 0, 0};
    return t;
}
} // namespace

const std::array<std::array<uint8_t, 3>, 240> CColorPalette::cTriples = MakeTriples();

const uint16_t CColorPalette::cQuickColors[16] = {0,   95,  129, 50,  68,  70,  152, 124,
                                                  239, 159, 174, 131, 132, 118, 186, 172};

HPALETTE CColorPalette::CreateColorPalette() {
    constexpr int kEntries = 256;
    HLOCAL block = LocalAlloc(LMEM_MOVEABLE | LMEM_ZEROINIT, sizeof(LOGPALETTE) + kEntries * sizeof(PALETTEENTRY));
    if (!block)
        return HPALETTE();
    auto *palette = static_cast<LOGPALETTE *>(LocalLock(block));
    HPALETTE made;
    if (palette) {
        palette->palVersion = 0x300;
        palette->palNumEntries = kEntries;
        for (int i = 0; i < kEntries; ++i) {
            const auto &c = cTriples[size_t(i < 240 ? i : i - 240)];
            palette->palPalEntry[i] = PALETTEENTRY{c[0], c[1], c[2], 0};
        }
        made = RP_CreatePalette(palette);
        LocalUnlock(block);
    }
    LocalFree(block);
    return made;
}

// ---- start and stop ----------------------------------------------------------------------

namespace {

bool Initialise(HWND window, PBOOKINST inst) {
    // Step 2: the library, from the program path of the settings or by name.
    char path[MAX_PATH] = "";
    const std::string folder = ProgramFolder();
    PlReadSetting(kProgramPathKey, kProgramPathValue, folder.c_str(), path, sizeof path - 16, kProgramPathIni,
                  PL_STORE_INI);
    std::string library = path;
    if (!library.empty() && library.back() != '\\' && library.back() != '/')
        library += '\\';
    library += kLibrary;
    inst->hGlyphLibrary = LoadLibraryA(library.c_str());
    if (!inst->hGlyphLibrary)
        inst->hGlyphLibrary = LoadLibraryA(kLibrary);
    if (!inst->hGlyphLibrary)
        return PlReportError(kErrNoLibrary, kLibrary) != 0;
    // Step 3: the manager window, at the bottom of the z-order.
    HWND manager = CreateWindowExA(0, kManagerClass, "", WS_CHILD, 0, 0, 0, 0, window, HMENU(), g.hInstance, nullptr);
    if (!manager)
        return PlReportError(kErrGeneral, kManagerClass) != 0;
    SetWindowPos(manager, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    inst->hwndGlyphManager = manager;
    char code[8] = "";
    if (!PlGetLanguageCode(code, sizeof code))
        return false;
    char announce[64];
    lstrcpynA(announce, code, sizeof announce);
    Send(inst, kMsgAnnounce, 0, reinterpret_cast<LPARAM>(announce));
    ClearBarList();
    if (!Send(inst, kMsgCallbacks, 0, reinterpret_cast<LPARAM>(&kCallbacks)))
        return PlReportError(kErrGeneral, "callbacks") != 0;
    IconsFolder(inst);
    InstallBarFiles(inst->szGlyphFolder);
    Send(inst, kMsgKeepFolder, 0, reinterpret_cast<LPARAM>(inst->szGlyphFolder));
    Send(inst, kMsgButtonTable, 0, reinterpret_cast<LPARAM>(kButtonTable));
    if (!Send(inst, kMsgSetFolder, kFolderKind, reinterpret_cast<LPARAM>(inst->szGlyphFolder)))
        return PlReportError(kErrGeneral, inst->szGlyphFolder) != 0;
    inst->fToolbarVisible = ReadInt("GlyphbarShowing", 1) ? 1 : 0;
    HWND client = GetDlgItem(window, int(kClientWindowId));
    if (!Send(inst, kMsgCreated) || !Send(inst, kMsgOwner, 0, LPARAM((client ? client : window).Value())) ||
        !Send(inst, kMsgMainBarsStart) || !Send(inst, kMsgMakeBars))
        return false;
    LoadContextNames();
    S().context = S().previous = 0;
    if (!S().allHidden)
        Send(inst, kMsgContext, 0);
    HMENU menu = GetMenu(window);
    bool checked = false;
    if (!menu)
        PlReportError(kErrNoMenu, "menu");
    else
        checked = (GetMenuState(menu, BOOK_CMD_BUBBLEHELP, MF_BYCOMMAND) & MF_CHECKED) != 0;
    Send(inst, checked ? kMsgOptionOn : kMsgOptionOff);
    return true;
}

} // namespace

BOOL GlyphbarStart(HWND window) {
    PBOOKINST inst = BookGetInstance(window);
    if (!inst)
        return FALSE;
    inst->glyphLastDocked = GLYPH_PLACE_TOP;
    inst->fGlyphInitialising = 1;
    const bool ok = Initialise(window, inst);
    inst->fGlyphInitialising = 0;
    if (!ok) {
        GlyphbarStop(window);
        return FALSE;
    }
    inst->fGlyphReady = 1;
    if (!PumpPrepareForStateChange(window))
        return FALSE;
    const bool registered =
        PumpAddEventEvent(window, WM_COMMAND, PUMP_POS_FRONT, nullptr, Glyphbar_OnTranslateEditMenuEvent, nullptr) &&
        PumpAddEventEvent(window, kMsgEditMenu, PUMP_POS_FRONT, nullptr, Glyphbar_OnTranslateEditMenuEvent, nullptr) &&
        PumpAddEventEvent(window, PE_WINDOWSIZED, PUMP_POS_FRONT, nullptr, Glyphbar_OnSize, nullptr) &&
        PumpAddCommandEvent(window, BOOK_CMD_TOOLBAR, PUMP_POS_END, nullptr, Glyphbar_OnConfiguration, nullptr) &&
        PumpAddCommandEvent(window, BOOK_CMD_HIDETOOLBAR, PUMP_POS_END, nullptr, Glyphbar_OnHide, nullptr) &&
        PumpAddCommandEvent(window, BOOK_CMD_SHOWTOOLBAR, PUMP_POS_END, nullptr, Glyphbar_OnShow, nullptr) &&
        PumpAddEventEvent(window, BE_OPENSECTION, PUMP_POS_END, nullptr, Glyphbar_SwitchContext, nullptr);
    PumpFinishedStateChange(window, registered);
    return registered ? TRUE : FALSE;
}

BOOL GlyphbarStop(HWND window) {
    PBOOKINST inst = BookGetInstance(window);
    ClearBarList();
    if (!inst)
        return TRUE;
    inst->fGlyphReady = 0;
    if (inst->hwndGlyphManager && IsWindow(inst->hwndGlyphManager))
        DestroyWindow(inst->hwndGlyphManager);
    inst->hwndGlyphManager = HWND();
    if (inst->hGlyphLibrary)
        FreeLibrary(inst->hGlyphLibrary);
    inst->hGlyphLibrary = HMODULE();
    return TRUE;
}

// ---- the manager's notifications ------------------------------------------------------------

int32_t Glyphbar_MessageProc(HWND window, HWND manager, int32_t bar, uint16_t code, intptr_t argument, void *result) {
    PBOOKINST inst = BookGetInstance(window);
    if (!inst)
        return 0;
    inst->hwndGlyphManager = manager;
    inst->nGlyphBar = bar;
    switch (code) {
    case 1:
    case 3:
    case 7:
    case 28:
    case 29:
    case 30:
    case 35:
        return 1;
    case 2:
    case 8:
        IconUsed(window, inst, bar);
        return 1;
    case 4:
        BarMoved(window, inst, bar);
        return 1;
    case 5:
        if (result)
            GetClientRect(window, static_cast<RECT *>(result));
        return 1;
    case 9:
        return inst->glyphSize;
    case 10:
        return SetIconSize(inst, argument);
    case 12:
        SetFocus(window);
        if (!IsShowing(inst, bar) && Send(inst, kMsgBarPlace, WPARAM(bar)) == GLYPH_PLACE_FLOATING) {
            inst->fToolbarVisible = 1;
            Send(inst, kMsgUseBar, WPARAM(bar));
        }
        return 1;
    case 15:
        SaveSettings(window, inst, bar);
        return 0;
    case 16: {
        auto *rect = reinterpret_cast<RECT *>(argument);
        if (rect) {
            *rect = ReadRect();
            // A floating bar stays on the screen.
            const int32_t w = GetSystemMetrics(SM_CXSCREEN), h = GetSystemMetrics(SM_CYSCREEN);
            if (w > 0 && h > 0 && (rect->left < 0 || rect->top < 0 || rect->left >= w || rect->top >= h))
                *rect = RECT{100, 100, 400, 400};
            if (bar)
                Send(inst, kMsgFloatRect, WPARAM(bar), reinterpret_cast<LPARAM>(rect));
        }
        return 1;
    }
    case 17: {
        const int32_t place = ReadInt("GlyphbarPlace", GLYPH_PLACE_TOP);
        inst->glyphPlace = static_cast<uint8_t>(place);
        inst->glyphLastDocked = GLYPH_PLACE_TOP;
        return place;
    }
    case 18: {
        const int32_t size = ReadInt("GlyphbarSize", 2);
        inst->glyphSize = static_cast<uint8_t>(size);
        return size;
    }
    case 19:
        return static_cast<int32_t>(argument);
    case 20:
        BarBecameCurrent(window, inst, bar);
        return 1;
    case 21:
        return 2;
    case 26:
        if (argument)
            *reinterpret_cast<int32_t *>(argument) = 2;
        return 1;
    case 27:
        LoadContextNames();
        if (result)
            *static_cast<const ContextName **>(result) = &S().names[0];
        return 1;
    case 36:
        S().allHidden = true;
        inst->fToolbarVisible = 0;
        return 1;
    case 41: {
        const auto top = static_cast<uint16_t>(S().helpStack->Peek());
        if (DialogKind(kDialogOpen, top) >= 0)
            PlShowHelpTopic(window, 1, kHelpTopic);
        return 1;
    }
    case 45:
        if (result)
            *static_cast<HPALETTE *>(result) = CColorPalette::CreateColorPalette();
        return 0;
    case 46:
        if (result)
            *static_cast<const uint16_t **>(result) = CColorPalette::cQuickColors;
        if (argument)
            *reinterpret_cast<int32_t *>(argument) = 16;
        return 0;
    default:
        break;
    }
    if (int kind = DialogKind(kDialogOpen, code); kind >= 0) {
        DialogOpened(window, kind, code);
        return 1;
    }
    if (int kind = DialogKind(kDialogClose, code); kind >= 0) {
        DialogClosed(window, kind, code);
        return 1;
    }
    return 0;
}

// ---- page area, hiding, showing, configuration, context -----------------------------------

void glyphbar::Narrow(PBOOKINST inst, RECT *rect) {
    for (int32_t i = 0; i < GLYPH_MAX_BARS; ++i) {
        const int32_t bar = S().bars[i];
        if (!bar || !IsShowing(inst, bar) || (Send(inst, kMsgBarState, WPARAM(bar)) & kStateLeftAlone))
            continue;
        RECT r{};
        if (!Send(inst, kMsgBarRect, WPARAM(bar), reinterpret_cast<LPARAM>(&r)))
            continue;
        switch (Send(inst, kMsgBarPlace, WPARAM(bar))) {
        case GLYPH_PLACE_LEFT:
            if (r.right > rect->left)
                rect->left = r.right;
            break;
        case GLYPH_PLACE_TOP:
            if (r.bottom > rect->top)
                rect->top = r.bottom;
            break;
        case GLYPH_PLACE_RIGHT:
            if (r.left < rect->right)
                rect->right = r.left;
            break;
        case GLYPH_PLACE_BOTTOM:
            if (r.top < rect->bottom)
                rect->bottom = r.top;
            break;
        default:
            break;
        }
    }
}

void Glyphbar_SetPos(HWND window, RECT *rect) {
    PBOOKINST inst = BookGetInstance(window);
    if (!inst || !inst->fGlyphReady || !rect)
        return;
    Narrow(inst, rect);
    if (POBJECTTREE root = PumpGetRootObject(window))
        if (POBJECTDATA data = PumpObjectAttributes(root))
            data->rect = *rect;
    InvalidateRect(window, rect, FALSE);
}

int32_t CALLBACK Glyphbar_OnSize(PEVENTPARMBLOCK block, PSTATICEVENTDATA) {
    HWND window = block->hwnd;
    POBJECTTREE root = PumpGetRootObject(window);
    POBJECTDATA data = root ? PumpObjectAttributes(root) : nullptr;
    if (!data) {
        PlReportError(kErrGeneral, "root object");
        return PUMP_FAILED;
    }
    PBOOKINST inst = BookGetInstance(window);
    if (!inst || !inst->fGlyphReady)
        return PUMP_CONTINUE;
    Send(inst, kMsgLayout);
    RECT rect = data->rect;
    Glyphbar_SetPos(window, &rect);
    return PUMP_CONTINUE;
}

int32_t CALLBACK Glyphbar_OnHide(PEVENTPARMBLOCK block, PSTATICEVENTDATA) {
    PBOOKINST inst = BookGetInstance(block->hwnd);
    if (!inst)
        return PUMP_FAILED;
    inst->fToolbarVisible = 0;
    std::memset(S().wasShowing, 0, sizeof S().wasShowing);
    bool hidden = false;
    for (int32_t i = 0; i < GLYPH_MAX_BARS; ++i) {
        const int32_t bar = S().bars[i];
        if (!bar || !IsShowing(inst, bar))
            continue;
        S().wasShowing[i] = true;
        if (Send(inst, kMsgBarState, WPARAM(bar)) & kStateLeftAlone)
            continue;
        if (!Send(inst, kMsgHideBar, WPARAM(bar)))
            return PUMP_FAILED;
        hidden = true;
    }
    return hidden ? PUMP_CONTINUE : PUMP_HANDLED;
}

int32_t CALLBACK Glyphbar_OnShow(PEVENTPARMBLOCK block, PSTATICEVENTDATA) {
    PBOOKINST inst = BookGetInstance(block->hwnd);
    if (!inst)
        return PUMP_FAILED;
    S().showInProgress = true;
    const bool wasShowing = inst->fToolbarVisible != 0;
    inst->fToolbarVisible = 1;
    int32_t answer = PUMP_HANDLED;
    for (int32_t i = 0; i < GLYPH_MAX_BARS && answer != PUMP_FAILED; ++i) {
        const int32_t bar = S().bars[i];
        if (!bar || (Send(inst, kMsgBarState, WPARAM(bar)) & kStateLeftAlone))
            continue;
        if (wasShowing && !S().allHidden && !S().wasShowing[i])
            continue;
        if (!Send(inst, kMsgUseBar, WPARAM(bar)) || !Send(inst, kMsgShowBar, WPARAM(bar)))
            answer = PUMP_FAILED;
        else
            answer = PUMP_CONTINUE;
    }
    S().showInProgress = false;
    if (answer != PUMP_FAILED)
        S().allHidden = false;
    return answer;
}

int32_t CALLBACK Glyphbar_OnConfiguration(PEVENTPARMBLOCK block, PSTATICEVENTDATA) {
    HWND window = block->hwnd;
    PBOOKINST inst = BookGetInstance(window);
    PPUMPHANDLER help = RegisterHelp(window, kHelpKindConfig);
    if (!inst || !help)
        return PUMP_FAILED;
    if (Send(inst, kMsgConfigure) == 1) {
        S().allHidden = false;
        inst->fToolbarVisible = 1;
        Send(inst, kMsgContext, WPARAM(S().context));
        Send(inst, kMsgLayout);
    }
    PumpRemoveEventEvent(window, g.helpMessage, help);
    return PUMP_CONTINUE;
}

int32_t CALLBACK Glyphbar_SwitchContext(PEVENTPARMBLOCK block, PSTATICEVENTDATA) {
    auto *section = reinterpret_cast<PSECTIONINST>(block->lParam);
    PBOOKINST inst = BookGetInstance(block->hwnd);
    if (!section || !inst)
        return PUMP_CONTINUE;
    int32_t context;
    switch (section->dwSectionType) {
    case 256:
    case 258:
    case 512:
    case 768:
    case 1024:
    case 1536:
    case 1792:
        context = 0;
        break;
    case 1280:
    case 1282:
    case 1283:
    case 1296:
        context = 1;
        break;
    default:
        return PUMP_CONTINUE;
    }
    LoadContextNames();
    if (context != S().previous) {
        S().context = S().previous = context;
        if (!S().allHidden)
            Send(inst, kMsgContext, WPARAM(context));
    }
    return PUMP_CONTINUE;
}

int32_t GlyphbarTestBars(int32_t *out, int32_t capacity) {
    int32_t n = 0;
    for (int32_t i = 0; i < GLYPH_MAX_BARS; ++i)
        if (S().bars[i]) {
            if (out && n < capacity)
                out[n] = S().bars[i];
            ++n;
        }
    return n;
}

CAlmStack *GlyphbarHelpStack() { return S().helpStack; }
int32_t GlyphbarCurrentContext() { return S().context; }
