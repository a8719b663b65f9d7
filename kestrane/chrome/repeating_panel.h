// The repeating panel dialog (templates 32763 and 32762, one per kind of
// view): the table, up to 512 fields, the number of lines, the sort key,
// the alternate colour and option 315 of a repeating panel about to be
// added to a design view. The answers come back as one movable block.
#pragma once

#include <cstdint>

#include "platform/base/types.h"
#include "zvsqry01/join.h"

struct KeyExpression;

// The returned block: the 146-byte definition record, then the chosen
// field ids, 4 bytes each (little-endian), in the order of the list.
constexpr uint32_t kRepeatingPanelRecordSize = 146;
constexpr int32_t kRepeatingPanelMostFields = 512;
enum : uint32_t {
    kRepeatingColourAt = 0,    // 4: RGB of the alternate colour, 0xFFFFFF when none
    kRepeatingMainTableAt = 4, // 2
    kRepeatingKindAt = 6,      // 2: kRepeatingFirstKind or kRepeatingSecondKind
    kRepeatingOptionsAt = 8,   // 2: kRepeatingOption315Off, kRepeatingColourOn
    kRepeatingTableAt = 10,    // 2
    kRepeatingLinesAt = 14,    // 2
    kRepeatingCountAt = 56,    // 2: the number of field ids after the record
    kRepeatingSortedAt = 142,  // 4: 1 when a sort key comes with the block
};
enum : uint16_t {
    kRepeatingFirstKind = 0x10,
    kRepeatingSecondKind = 0x20,
    kRepeatingOption315Off = 0x400,
    kRepeatingColourOn = 0x1000,
};
constexpr uint32_t kRepeatingNoColour = 0xFFFFFF;

// What the dialog needs of the view it adds to.
struct RepeatingPanelView {
    uint16_t kindBits = 0;                // the view's flags masked with 0x30
    TableID mainTable = 0;                // 0: the view has none
    uint32_t colour = kRepeatingNoColour; // the RGB the view keeps with its main table
};

// The answer of a run: the block (null unless confirmed) and the sort key
// (null when unsorted), both the caller's to free.
struct RepeatingPanelDefinition {
    HGLOBAL block{};
    KeyExpression *sortKey = nullptr;
};

// Runs the dialog over the message parent starting on table: 1 confirmed
// (definition filled), 0 cancelled (or no memory), -3 when the view's kind
// takes no repeating panel (message 33258, no dialog).
int RunRepeatingPanelDialog(const RepeatingPanelView &view, TableID table, RepeatingPanelDefinition *definition);

// The colour control the dialog puts in place of its placeholder 311; the
// properties palette provides it. An empty slot leaves the placeholder
// hidden and the colour as the view gave it.
struct PanelColourControlHooks {
    // A control over rect (the owner's client coordinates) showing the
    // palette entry nearest to rgb, notifying with notifyId: its slot, or
    // -1 when none could be made.
    int32_t (*create)(HWND owner, uint16_t notifyId, const RECT &rect, uint32_t rgb); // filled in program/program.cpp
    HWND (*window)(int32_t slot);                                                     // filled in program/program.cpp
    // The RGB of the entry the control shows.
    uint32_t (*rgb)(int32_t slot); // filled in program/program.cpp
    void (*release)(int32_t slot); // filled in program/program.cpp
};
PanelColourControlHooks &PanelColourControls();
