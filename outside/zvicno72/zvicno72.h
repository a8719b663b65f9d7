// ZVICNO72, the icon-bar manager (optional module 0 of the program), as a
// stand-in. Loading it registers the window class "MgrZVS72_C"; a window of
// that class keeps bars of buttons read from a button-table file and an
// icon-set file, docks them along its client window's sides or floats them,
// and is driven with the messages below. It calls the program back through
// the callback record given with kIbmSetCallbacks.
#pragma once

#include <cstdint>

#include "platform/base/api.h"
#include "platform/base/types.h"
#include "platform/kernel/memory.h"

namespace zvicno72 {

constexpr const char *kManagerClass = "MgrZVS72_C";

// The messages (mp1 = wParam, mp2 = lParam).
enum : UINT {
    kIbmSetCallbacks = 0x1001,     // 0, callback record
    kIbmUseBar = 0x1002,           // bar id: puts the bar into use (shows it)
    kIbmShowBar = 0x1003,          // bar id
    kIbmHideBar = 0x1004,          // bar id
    kIbmSetDocking = 0x1006,       // bar id, position 1-5
    kIbmLoadIcons = 0x1007,        // icon-library kind, library path
    kIbmLayout = 0x1008,           // lays the docked bars out
    kIbmSetFolder = 0x1009,        // 22, folder of the bar files
    kIbmLoadIconSet = 0x100A,      // 0, icon-set file name
    kIbmShowDefinition = 0x100B,   // bar id: shows the current definition
    kIbmCustomize = 0x100C,        // main bar id: 1 = accepted
    kIbmButtonFlags = 0x100D,      // flags of the current button
    kIbmCurrentCommand = 0x100E,   // command id of the current button
    kIbmKeepFolder = 0x100F,       // 0, icons folder: where names of one part ("\\x.tbl") are read
    kIbmSelectButton = 0x1010,     // command id: makes that button current
    kIbmSetCommand = 0x1012,       // new command id of the current button
    kIbmFirstDefinition = 0x1014,  //
    kIbmNextDefinition = 0x1015,   // 0 at the end
    kIbmDefinitionName = 0x1016,   // the current definition's name
    kIbmFindDefinition = 0x1017,   // 0, name
    kIbmGroupButton = 0x1018,      // the current button belongs to a tool group
    kIbmFirstButton = 0x1019,      // restarts the button enumeration
    kIbmNextButton = 0x101A,       // 0 at the end
    kIbmCreateBar = 0x101E,        // 0, client window: the new bar id
    kIbmSetFloatRect = 0x1021,     // bar id, rectangle
    kIbmNumberText = 0x1023,       // the current button's number text
    kIbmLoadButtonTable = 0x1027,  // 0, button-table file path
    kIbmBarState = 0x1029,         // bar id: kBarVisible and the others
    kIbmBarRect = 0x102A,          // bar id, rectangle (out)
    kIbmBarDocking = 0x102B,       // bar id: 1 left, 2 top, 3 right, 4 bottom, 5 floating
    kIbmEnableBar = 0x102C,        // bar id
    kIbmDisableBar = 0x102D,       // bar id
    kIbmRemoveBar = 0x102E,        // bar id
    kIbmDrawingBarMade = 0x1031,   // bar id
    kIbmScriptBarMade = 0x1033,    // bar id
    kIbmDefinitionOfBar = 0x1035,  // bar id: its definition becomes current
    kIbmSavedFloatRect = 0x103E,   // bar id, rectangle (out)
    kIbmButtonSize = 0x1040,       // 0, SIZE (out)
    kIbmMainBarsStart = 0x1042,    //
    kIbmCreated = 0x1044,          //
    kIbmPressButton = 0x1046,      // presses the current button
    kIbmReleaseButton = 0x1047,    // releases it
    kIbmInitialise = 0x104C,       // 1
    kIbmButtonStyle = 0x104D,      // 0, 1
    kIbmDisplayOn = 0x104E,        // bar id or 0
    kIbmDisplayOff = 0x104F,       // bar id or 0
    kIbmButtonCount = 0x1050,      // bar id
    kIbmDisplayOption = 0x1053,    //
    kIbmEnabledState = 0x1055,     // bar id: 1 when enabled
    kIbmDisableButton = 0x1056,    // the current button
    kIbmEnableButton = 0x1057,     // the current button
    kIbmSetClientWindow = 0x105A,  // 0, client window
    kIbmSetContext = 0x105B,       // context number
    kIbmContextOption = 0x1060,    // context bar id, value
    kIbmSetLanguage = 0x1063,      // 0, language code text
    kIbmHideMainBars = 0x1065,     //
    kIbmNoneVisible = 0x1066,      //
    kIbmDrawingBarHidden = 0x1068, //
    kIbmMakeBookBars = 0x1070,     // makes and shows the bar of the icon-set file beside the button table
};

// Bit of kIbmBarState.
constexpr LRESULT kBarVisible = 0x20;
// Docking positions.
enum : int32_t { kDockLeft = 1, kDockTop = 2, kDockRight = 3, kDockBottom = 4, kDockFloating = 5 };
// Bit of kIbmButtonFlags: the button carries a number text.
constexpr LRESULT kButtonHasNumber = 1;

// The notification codes the manager sends.
enum : uint16_t {
    kNotifyPressed = 2,
    kNotifyPointerOn = 3,
    kNotifyLayoutDone = 4,
    kNotifyLayoutArea = 5, // pointer: RECT to fill (the owner's client area)
    kNotifyPointerOff = 6,
    kNotifyReleased = 7,
    kNotifyDoubleClick = 8,
    kNotifyReloadIcons = 10, // value: icon type
    kNotifyFocusBack = 12,
    kNotifyWindowGone = 15,
    kNotifyFloatPlace = 16,   // value: address of the RECT to fill
    kNotifyDocking = 17,      // answer: the docking position to start with
    kNotifyIconType = 18,     // answer: the icon type to start with
    kNotifyVisibility = 20,   // value: bar id
    kNotifyContextCount = 26, // value: address of a 32-bit count
    kNotifyContextNames = 27, // pointer: record whose first field receives the table's address
};

// A context-name record of the table the program gives with code 27.
struct ContextName {
    char name[30];
    uint16_t number;
};

// Entry 7 of the callback record: (owner window, bar window, bar id, code,
// value, pointer) -> answer. The value is a number, a window or an address
// as the code says.
typedef int32_t (*NotifyFn)(HWND owner, HWND barWindow, int32_t barId, uint16_t code, intptr_t value, void *pointer);

// The callback record: entries in this order, native width.
struct Callbacks {
    HGLOBAL (*allocate)(SIZE_T size);
    HGLOBAL (*reallocate)(HGLOBAL block, SIZE_T size);
    void *(*lock)(HGLOBAL block);
    BOOL (*unlock)(HGLOBAL block);
    SIZE_T (*size)(HGLOBAL block);
    BOOL (*free)(HGLOBAL block);
    NotifyFn notify;
};

// Limits of the bar files' reader.
constexpr int kMaxLineLength = 256;
constexpr int kMaxButtons = 400;
constexpr int kMaxDefinitions = 64;
constexpr int kMaxDefinitionButtons = 64;
constexpr int kMaxNameLength = 30;

// A button of a button table, as read from its line.
struct ButtonLine {
    uint16_t command;
    int32_t icon;
    int32_t group;
    uint32_t flags;
};
// Flags of a button line.
enum : uint32_t { kLineNumberText = 1 };

// Readers of the two bar files (also reached by the fuzz target): a button
// table and an icon-set file. Bounded lines and counts; malformed lines and
// command ids outside 1-65535 are skipped. Returns the number kept.
KST_API int32_t ReadButtonTable(const char *text, size_t size, ButtonLine *out, int32_t capacity);
struct DefinitionLine {
    char name[kMaxNameLength + 1];
    uint16_t commands[kMaxDefinitionButtons]; // 0: a gap
    int32_t count;
};
KST_API int32_t ReadIconSet(const char *text, size_t size, DefinitionLine *out, int32_t capacity);

} // namespace zvicno72

// The environment variable ZVICNO72_TEST_FILE names a file that receives
// IconBarTestDescribe's text of the main-bars window after every change,
// then that of each other manager window after a line "manager".
//
// Test entries (by name).
extern "C" {
// Every bar of a manager window and its buttons, one line each:
//   bar <id> "<definition>" visible <0|1> dock <n> rect <l> <t> <r> <b> enabled <0|1>
//   button <bar id> <command> enabled <0|1> pressed <0|1>
//   context <n>
// Returns the text's length (0 for an unknown window).
KST_API int32_t IconBarTestDescribe(HWND manager, char *out, int32_t size);
// Acts on the button of a command in a bar as the user does: one click (1)
// or a double click (2). 0 when the bar has no such button.
KST_API int32_t IconBarTestPress(HWND manager, int32_t barId, int32_t command, int32_t clicks);
}
