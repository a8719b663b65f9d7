// The field-object options procedure: the part of an option page that edits
// which table and field a field object shows, its label (text, whether it
// is shown, where), five border flags, a style and one further option. The
// pages forward initialisation (272), commands (273, and their own 1058 as
// the same), message 15 and the owner-draw messages to FieldOptionsProc.
//
// The record, the modified mask and the label-follows-name flag are kept
// while the page is open: one such page at a time. The alignment picker
// marks the same mask.
#pragma once

#include <cstdint>

#include "kestrane/viewsvc/fonts.h"
#include "platform/base/types.h"
#include "zvsqry01/join.h"

// Controls the procedure works on (each only when the page has it).
enum : int {
    kFoFieldList = 102,
    kFoDefineField = 103,
    kFoLabelFirst = 106, // radios 106-109: label positions 0x00, 0x80, 0x40, 0xC0
    kFoLabelLast = 109,
    kFoBorderFirst = 110, // check boxes 110-114: border bits 0-4
    kFoBorderLast = 114,
    kFoLabelShown = 115,
    kFoLabelText = 116,
    kFoLabelCaption = 117,
    kFoPreview = 120,
    kFoOptionFirst = 121, // 121-131 except 124: disabled without a field
    kFoOptionKept = 124,
    kFoOptionLast = 131,
    kFoTableList = 132,
    kFoLabelExtra = 133,
    kFoOptionGroup = 150,
    kFoExtraOption = 165,
    kFoStyleList = 1047,
};
// The page's own command message, handled as WM_COMMAND.
constexpr UINT kFoPageCommand = 1058;
// The target option byte query.
constexpr UINT kFoFillTarget = 15;
// The Apply command: writes back like OK, keeps the page open.
constexpr int kFoApply = 8;

// Bits of the modified mask.
enum : uint16_t {
    kFoModLabelPlace = 0x01,
    kFoModBorders = 0x04,
    kFoModField = 0x08,
    kFoModLabelText = 0x10,
    kFoModAlignment = 0x200,
    kFoModExtra = 0x800,
    kFoModStyle = 0x4000,
    kFoModNewStyle = 0x4007, // a style also resets borders and label placement
};

// Bits of the record's words.
enum : uint16_t {
    kFoBorderMask = 0x1F,
    kFoLabelShow = 0x20,
    kFoLabelPlaceMask = 0xC0,
    kFoLabelMask = 0xE0,
    kFoExtraBit = 0x800,
};
constexpr uint32_t kFoNoField = 0xAAAA0000u;
constexpr size_t kFoLabelSize = 256;

// Built and owned by the calling page.
struct FieldOptionRecord {
    FieldID field = kFoNoField;
    uint8_t *target = nullptr; // the option byte message 15 fills
    uint16_t borders = 0;
    uint16_t label = 0;
    uint16_t extra = 0;
    uint16_t filter = 0; // FillJoinFieldList's filter for the field list
    FontSpec font1{};
    // The chosen style's look: fill and line colours, line width, shadow.
    uint32_t fillColour = 0, lineColour = 0;
    uint16_t lineWidth = 0;
    uint32_t shadowColour = 0;
    FontSpec font2{};
    int32_t style = -1; // index in the low half, array in the high half
    char labelText[kFoLabelSize] = {};
};

LRESULT FieldOptionsProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// Enables or disables the label radios, control 133 and, with a bound
// field, the label edit and its caption.
void FieldOptionsEnable(HWND dialog, BOOL enable);

// The modified mask of the open page (the picker marks it too).
uint16_t &FieldOptionsModified();
// Cleared by the page before it opens; set when the label edit loses the
// focus, to whether the label equals the bound field's name.
int32_t &FieldOptionsLabelFollowsName();

// The field-definition dialog, which lives above this layer: the field it
// ended at, or 0. Filled by the program's wiring.
struct FieldOptionsHooks {
    FieldID (*defineField)(FieldID field, TableID table, uint16_t flags);
};
FieldOptionsHooks &FieldOptionsHooksTable();
