// The toolbar's own commands: icons without a menu item (bar placement, new
// entries of a section type, page turning, quick dialogs on the focused
// entry), icons that start other programs, and the edit icons turned into
// the book's edit commands.
#include <cstring>
#include <string>

#include "alm32b/book.h"
#include "alm32b/clipboard.h"
#include "alm32b/commands.h"
#include "alm32b/customize.h"
#include "alm32b/entries.h"
#include "alm32b/events.h"
#include "alm32b/file.h"
#include "alm32b/general.h"
#include "alm32b/glyphbar.h"
#include "alm32b/globals.h"
#include "alm32b/reminder.h"
#include "alm32b/section.h"
#include "alm32b/tables.h"
#include "alm32b/turn.h"
#include "book/shell/shell_private.h"
#include "platform/res/resource.h"
#include "platform/user/input.h"
#include "platform/base/lstr.h"
#include "platform/kernel/module.h"
#include "platform/user/messages.h"
#include "platform/user/window.h"
#include "vyback32/vyback32.h"
#include "vyiso32/vyiso32.h"
#include "vyiso32/vyiso32_picture.h"

namespace glyphcmd {

enum : UINT { kMsgBarPlace = 4139, kMsgMoveBar = 4102, kMsgCommandLine = 4131 };
constexpr UINT kCmdFoldPage = 3002, kCmdEditFirst = 2001, kCmdInitMenu = 278;
constexpr uint32_t kAccessChange = 3, kFieldCostCodes = 11, kCostCodesBit = 0x4, kFieldAlarm = 6, kFieldRepeat = 9;
constexpr uint32_t kTurnBack = 24578, kTurnForward = 24579;
constexpr uint32_t kStrSiblingTitle = 30000;
constexpr UINT kShowNormal = 1, kShowCommandLine = 5;
constexpr uint32_t kSectionStringRepeat = 4;
constexpr char kSibling[] = "ALM4RB32.EXE";

// New entries by icon: the section type of each command 11020-11026.
constexpr uint32_t kNewEntryTypes[] = {256, 768, 1024, 1792, 1296, 512, 1536};

// The maker's other programs started by the launch icons: the profile name
// and the executable of each.
struct Launch {
    UINT command;
    const char *key;
    const char *program;
};
constexpr Launch kLaunches[] = {
    {11011, "Kestrane", "kestrane.exe"},    {11012, "Zorva Write", "zvwrite.exe"},
    {11013, "Zorva Sheet", "zvsheet.exe"},  {11014, "Zorva Present", "zvshow.exe"},
    {11015, "Zorva Draw", "zvdraw.exe"},    {11016, "Zorva Mail", "zvmail.exe"},
    {11017, "Zorva Fax", "zvfax.exe"},      {11018, "Zorva Scan", "zvscan.exe"},
    {11019, "Zorva Dial", "zvdial.exe"},    {11028, "Zorva Notes", "zvnotes.exe"},
    {11060, "Zorva Project", "zvproj.exe"}, {11061, "Zorva Chart", "zvchart.exe"},
    {11062, "Zorva Web", "zvweb.exe"},
};

// The window the edit icons acted on last.
HWND ghTmpWnd;

PBOOKINST Inst(HWND window) { return BookGetInstance(window); }

PSECTIONINST OpenSection(PBOOKINST inst) { return inst->pRightSection ? inst->pRightSection : inst->pLeftSection; }

MEMREC *FocusedRecord(HWND window) {
    PPUMPFOCUS focus = PumpGetFocusObject(window);
    return focus ? focus->record : nullptr;
}

bool MayChange(MEMREC *record) {
    return record && RsIsRecordStored(record) && RsGetRecordAccess(record) >= kAccessChange;
}

// Bit 2 of field 11 of the section's record; false when it cannot be read.
bool AllowsCostCodes(HWND window, MEMREC *record) {
    PSECTIONINST section = Book_GetSectionFromRecord(window, record);
    if (!section || !section->record || RsGetFieldSize(section->record, kFieldCostCodes) < 1)
        return false;
    const auto *field = static_cast<const uint8_t *>(RsGetField(section->record, kFieldCostCodes));
    return field && (field[0] & kCostCodesBit);
}

int32_t MoveBar(HWND window, int32_t place) {
    PBOOKINST inst = Inst(window);
    const WPARAM bar = WPARAM(inst->nGlyphBar);
    if (SendMessageA(inst->hwndGlyphManager, kMsgBarPlace, bar, 0) == place)
        return PUMP_CONTINUE;
    if (!SendMessageA(inst->hwndGlyphManager, kMsgMoveBar, bar, place))
        return PUMP_FAILED;
    inst->glyphPlace = static_cast<uint8_t>(place);
    return PUMP_CONTINUE;
}

int32_t FloatOrDock(HWND window) {
    PBOOKINST inst = Inst(window);
    const WPARAM bar = WPARAM(inst->nGlyphBar);
    const auto place = static_cast<int32_t>(SendMessageA(inst->hwndGlyphManager, kMsgBarPlace, bar, 0));
    if (place >= GLYPH_PLACE_LEFT && place <= GLYPH_PLACE_BOTTOM)
        inst->glyphLastDocked = static_cast<uint8_t>(place);
    const int32_t next = place == GLYPH_PLACE_FLOATING ? inst->glyphLastDocked : GLYPH_PLACE_FLOATING;
    if (!SendMessageA(inst->hwndGlyphManager, kMsgMoveBar, bar, next))
        return PUMP_FAILED;
    inst->glyphPlace = static_cast<uint8_t>(next);
    return PUMP_CONTINUE;
}

int32_t NewEntry(HWND window, uint32_t type) {
    PBOOKINST inst = Inst(window);
    PSECTIONINST section = nullptr;
    for (PSECTIONINST s : {inst->pRightSection, inst->pLeftSection})
        if (!section && s && s->dwSectionType == type)
            section = s;
    for (PSECTIONINST s = inst->pFirstSection; !section && s; s = s->next)
        if (s->dwSectionType == type)
            section = s;
    if (!section)
        return PUMP_CONTINUE;
    const int32_t cancelled = PumpRaiseObjectEvent(window, BE_CANCELMODE, BE_CANCELMODE_ALL, 0, nullptr, nullptr);
    if (cancelled != PUMP_CONTINUE)
        return cancelled;
    ENTRYREQUEST request{section, nullptr, {}, nullptr, nullptr};
    const int32_t shown =
        PumpRaiseObjectEvent(window, BE_SHOWINSERTDIALOG, 0, reinterpret_cast<LPARAM>(&request), nullptr, nullptr);
    return shown == PUMP_FAILED ? PUMP_FAILED : PUMP_CONTINUE;
}

int32_t TurnPage(HWND window, uint32_t kind) {
    PBOOKINST inst = Inst(window);
    PSECTIONINST section = nullptr;
    if (inst->pRightSection && !inst->pRightSection->fDivider)
        section = inst->pRightSection;
    else if (inst->pLeftSection && !inst->pLeftSection->fDivider)
        section = inst->pLeftSection;
    if (!section)
        return PUMP_CONTINUE;
    return Book_TurnTo(window, kind, section, 0, 1) ? PUMP_CONTINUE : PUMP_FAILED;
}

int32_t AddSection(HWND window, PSTATICEVENTDATA data) {
    PBOOKINST inst = Inst(window);
    PSECTIONINST section = OpenSection(inst);
    PSECTIONINST divider = section ? BookGetDividerFromSection(window, section) : nullptr;
    data->word5 = reinterpret_cast<uintptr_t>(divider);
    SECTIONREQUEST request{window, 0};
    SECTIONSELECTION selection{0, divider};
    return ShowAddSectionDialogBox(&request, &selection) ? PUMP_CONTINUE : PUMP_FAILED;
}

bool FoldFlag(HWND window) { return Inst(window)->nFoldState != 0; }

int32_t RaiseFold(HWND window) {
    return PumpRaiseObjectEvent(window, WM_COMMAND, kCmdFoldPage, 0, nullptr, nullptr) == PUMP_FAILED ? PUMP_FAILED
                                                                                                      : PUMP_CONTINUE;
}

std::string ProgramFile(HWND window) {
    char path[MAX_PATH] = "";
    GetModuleFileNameA(HMODULE::FromValue(GetWindowLongPtrA(window, GWLP_HINSTANCE)), path, sizeof path);
    if (!path[0])
        GetModuleFileNameA(HMODULE(), path, sizeof path);
    return path;
}

std::string SiblingPath(HWND window) {
    std::string path = ProgramFile(window);
    const size_t slash = path.find_last_of("\\/");
    path = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    return path + kSibling;
}

} // namespace glyphcmd

using namespace glyphcmd;

int32_t CALLBACK Glyphbar_MenulessIcons(PEVENTPARMBLOCK block, PSTATICEVENTDATA data) {
    HWND window = block->hwnd;
    PBOOKINST inst = Inst(window);
    if (!inst)
        return PUMP_FAILED;
    const auto command = static_cast<uint32_t>(data->word4);
    switch (command) {
    case 11000:
        return FloatOrDock(window);
    case 11001:
        return MoveBar(window, GLYPH_PLACE_LEFT);
    case 11002:
        return MoveBar(window, GLYPH_PLACE_RIGHT);
    case 11003:
        return MoveBar(window, GLYPH_PLACE_TOP);
    case 11004:
        return MoveBar(window, GLYPH_PLACE_BOTTOM);
    case 11005:
        return AddSection(window, data);
    case 11040:
    case 11041:
        return TurnPage(window, command == 11040 ? kTurnBack : kTurnForward);
    case 11044:
    case 11050:
        // The cost-code and categorize dialogs are not part of the book yet.
        return PUMP_CONTINUE;
    case 11070: {
        MEMREC *record = FocusedRecord(window);
        if (MayChange(record) && AllowsCostCodes(window, record)) {
            Glyphbar_OnRMMAlarm(block, data);
            return PUMP_HANDLED;
        }
        return PUMP_CONTINUE;
    }
    case 11071:
        return FoldFlag(window) ? RaiseFold(window) : PUMP_CONTINUE;
    case 11072:
        return FoldFlag(window) ? PUMP_CONTINUE : RaiseFold(window);
    case 11073:
        // The section-types library takes no record from an icon.
        return PUMP_CONTINUE;
    case 11074: {
        MEMREC *record = FocusedRecord(window);
        if (!MayChange(record))
            return PUMP_CONTINUE;
        uint32_t repeat = 0;
        const void *field = RsGetField(record, kFieldRepeat);
        if (field && RsGetFieldSize(record, kFieldRepeat) >= 4)
            std::memcpy(&repeat, field, 4);
        if (repeat)
            return PUMP_CONTINUE;
        Glyphbar_OnRMMRepeat(block, data);
        return PUMP_HANDLED;
    }
    case 11075:
        PlShowDialogHelp(GetActiveWindow());
        return PUMP_CONTINUE;
    default:
        if (command >= 11020 && command <= 11026)
            return NewEntry(window, kNewEntryTypes[command - 11020]);
        return PUMP_CONTINUE;
    }
}

// The alarm dialog of the focused entry.
int32_t CALLBACK Glyphbar_OnRMMAlarm(PEVENTPARMBLOCK block, PSTATICEVENTDATA) {
    HWND window = block->hwnd;
    const int32_t cancelled = PumpRaiseObjectEvent(window, BE_CANCELMODE, BE_CANCELMODE_ALL, 0, nullptr, nullptr);
    if (cancelled != PUMP_CONTINUE)
        return cancelled;
    MEMREC *record = FocusedRecord(window);
    if (!record)
        return PUMP_CONTINUE;
    const auto *when = static_cast<const uint8_t *>(RsGetField(record, kFieldAlarm));
    if (!when || RsGetFieldSize(record, kFieldAlarm) < 8)
        return PUMP_FAILED;
    // A date whose first word and six following bytes are all 1, or all 2,
    // is no date at all.
    for (uint8_t mark : {uint8_t(1), uint8_t(2)}) {
        bool all = when[0] == mark && when[1] == 0;
        for (int i = 2; i < 8 && all; ++i)
            all = when[i] == mark;
        if (all)
            return PUMP_CONTINUE;
    }
    if (!Book_LockRecord2(window, record, nullptr))
        return PUMP_FAILED;
    MEMREC *alarm = nullptr;
    const int32_t shown =
        Reminder_ShowReminderDialogBox(window, record, &alarm, reinterpret_cast<const DATETIME *>(when), 8, 0, 10);
    bool ok = shown == 2;
    if (shown == 1 && Reminder_CommitReminder(window, record, &alarm, FALSE, 0)) {
        if (alarm)
            RsReleaseRecord(alarm, 0);
        ok = RsWriteRecord(record) != 0;
        if (ok)
            Book_AddSectionToDeferredRebuildList(window, Book_GetSectionFromRecord(window, record));
        if (ok)
            return PUMP_CONTINUE;
    }
    RsUnlockRecord(record);
    return ok ? PUMP_CONTINUE : PUMP_FAILED;
}

// The repeat dialog of the focused entry.
int32_t CALLBACK Glyphbar_OnRMMRepeat(PEVENTPARMBLOCK block, PSTATICEVENTDATA) {
    HWND window = block->hwnd;
    const int32_t cancelled = PumpRaiseObjectEvent(window, BE_CANCELMODE, BE_CANCELMODE_ALL, 0, nullptr, nullptr);
    if (cancelled != PUMP_CONTINUE)
        return cancelled;
    MEMREC *record = FocusedRecord(window);
    if (!record)
        return PUMP_CONTINUE;
    PSECTIONINST section = Book_GetSectionFromRecord(window, record);
    const void *when = RsGetField(record, kFieldAlarm);
    if (!section || !when)
        return PUMP_FAILED;
    if (!Book_LockRecord2(window, record, nullptr))
        return PUMP_FAILED;
    LPSTR name = BookGetSectionString(window, section, kSectionStringRepeat);
    MEMREC *repeat = nullptr;
    const int32_t shown =
        ShowRepeatsDialogBox(window, record, &repeat, static_cast<const DATETIME *>(when), name ? name : "");
    if (name)
        BookFreeString(name);
    if (shown == 1) {
        uintptr_t words[5] = {reinterpret_cast<uintptr_t>(record), reinterpret_cast<uintptr_t>(repeat), 0, 0, 0};
        if (PumpRaiseObjectEvent(window, BE_RECORDADD, 0, reinterpret_cast<LPARAM>(words), nullptr, nullptr) !=
            PUMP_FAILED) {
            Book_AddSectionToDeferredRebuildList(window, section);
            return PUMP_CONTINUE;
        }
    }
    RsUnlockRecord(record);
    return shown == 0 ? PUMP_FAILED : PUMP_CONTINUE;
}

int32_t CALLBACK Glyphbar_LaunchApp(PEVENTPARMBLOCK block, PSTATICEVENTDATA data) {
    HWND window = block->hwnd;
    const auto command = static_cast<UINT>(data->word4);
    if (command == 1021) {
        char title[128] = "";
        LoadStringA(g.hResources, kStrSiblingTitle, title, sizeof title);
        if (HWND open = title[0] ? FindWindowA("DIALOG", title) : HWND()) {
            BringWindowToTop(open);
            return PUMP_CONTINUE;
        }
        char code[8] = "EN";
        PlGetLanguageCode(code, sizeof code);
        const std::string arguments = std::string(" /L") + code;
        return PlStartProgram(window, SiblingPath(window).c_str(), kShowNormal, arguments.c_str()) ? PUMP_CONTINUE
                                                                                                   : PUMP_FAILED;
    }
    if (command == 11010)
        return PlStartProgram(window, ProgramFile(window).c_str(), kShowNormal, nullptr) ? PUMP_CONTINUE : PUMP_FAILED;
    for (const Launch &launch : kLaunches)
        if (launch.command == command)
            return PlStartApplication(window, launch.key, launch.program, kShowNormal) ? PUMP_CONTINUE : PUMP_FAILED;
    return PUMP_CONTINUE;
}

// The user's own program: the command line the manager keeps for the icon.
// It is started as a program with its arguments, never through a shell.
int32_t CALLBACK Glyphbar_CustomLaunchApp(PEVENTPARMBLOCK block, PSTATICEVENTDATA) {
    HWND window = block->hwnd;
    PBOOKINST inst = Inst(window);
    const char *line = inst && inst->hwndGlyphManager
                           ? reinterpret_cast<const char *>(SendMessageA(inst->hwndGlyphManager, kMsgCommandLine, 0, 0))
                           : nullptr;
    if (!line || !*line)
        return PUMP_CONTINUE;
    return PlStartProgram(window, line, kShowCommandLine, nullptr) ? PUMP_CONTINUE : PUMP_FAILED;
}

int32_t CALLBACK Glyphbar_OnTranslateEditMenuEvent(PEVENTPARMBLOCK block, PSTATICEVENTDATA) {
    HWND window = block->hwnd;
    PBOOKINST inst = Inst(window);
    if (!inst)
        return PUMP_CONTINUE;
    const UINT command = LOWORD(static_cast<DWORD>(block->wParam));
    if (command >= 11030 && command <= 11034) {
        block->wParam = (block->wParam & ~WPARAM(0xFFFF)) | WPARAM(kCmdEditFirst + (command - 11030));
    } else if (command == 11045 || command == 11046) {
        block->lParam = LPARAM(ghTmpWnd.Value());
        HWND edit = ghTmpWnd;
        ghTmpWnd = HWND();
        if (command == 11045)
            Clipbrd_OnTimeEditControlPaste(edit);
        else
            Clipbrd_OnDateEditControlPaste(edit);
    } else if (command == 2006 || command == 2007 || command == 2017 || command == 4003 ||
               (command >= 8000 && command <= 8003) || (command >= 8008 && command <= 8010)) {
    } else {
        // The page's focus window is kept for the time and date icons; the
        // command's second word stays, since it chooses between the menu
        // commands (0) and the control notifications.
        ghTmpWnd = inst->hwndFocusEdit;
        return PUMP_CONTINUE;
    }
    if (inst->hwndFocusEdit == window)
        inst->hwndFocusEdit = ghTmpWnd;
    return PumpRaiseObjectEvent(window, kCmdInitMenu, WPARAM(GetMenu(window).Value()), 0, nullptr, nullptr) ==
                   PUMP_FAILED
               ? PUMP_FAILED
               : PUMP_CONTINUE;
}

BOOL Glyphbar_RegisterMenulessIcons(HWND window) {
    auto add = [&](UINT command, bool control) {
        STATICEVENTDATA ctx{};
        ctx.word4 = command;
        return control ? PumpAddEventTransientControlNotifyEvent(window, command, PUMP_POS_END, &ctx,
                                                                 Glyphbar_MenulessIcons, nullptr, BE_FILECLOSED)
                       : PumpAddEventTransientCommandEvent(window, command, PUMP_POS_END, &ctx, Glyphbar_MenulessIcons,
                                                           nullptr, BE_FILECLOSED);
    };
    for (UINT c = 11000; c <= 11004; ++c)
        if (!add(c, true))
            return FALSE;
    for (UINT c : {11005u, 11040u, 11041u, 11044u, 11050u})
        if (!add(c, false))
            return FALSE;
    for (UINT c = 11020; c <= 11026; ++c)
        if (!add(c, false))
            return FALSE;
    for (UINT c = 11070; c <= 11075; ++c)
        if (!add(c, false))
            return FALSE;
    return TRUE;
}

BOOL Glyphbar_RegisterLaunchers(HWND window) {
    auto add = [&](UINT command, PUMPEVENTPROC handler) {
        STATICEVENTDATA ctx{};
        ctx.word4 = command;
        return PumpAddCommandEvent(window, command, PUMP_POS_END, &ctx, handler, nullptr) != nullptr;
    };
    for (UINT c : {1021u, 11028u, 11060u, 11061u, 11062u})
        if (!add(c, Glyphbar_LaunchApp))
            return FALSE;
    for (UINT c = 11010; c <= 11019; ++c)
        if (!add(c, Glyphbar_LaunchApp))
            return FALSE;
    return add(BOOK_CMD_CUSTOMAPP, Glyphbar_CustomLaunchApp) ? TRUE : FALSE;
}
