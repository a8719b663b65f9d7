// The relational options of a link between two tables (template 32716):
// two independent options (bits 0 and 1) for each direction of the link.
#pragma once

#include <cstdint>

#include "platform/base/types.h"

constexpr uint16_t kRelationalOptionsDialog = 32716;
// Check boxes: 102 and 104 edit bits 1 and 0 of the first direction's word,
// 114 and 116 those of the second; 103, 105, 115 and 117 are captions whose
// texts are format templates for the two table names.
enum : int {
    kRelFirstBit1 = 102,
    kRelFirstCaptionA = 103,
    kRelFirstBit0 = 104,
    kRelFirstCaptionB = 105,
    kRelSecondBit1 = 114,
    kRelSecondCaptionA = 115,
    kRelSecondBit0 = 116,
    kRelSecondCaptionB = 117,
    kRelHelpButton = 3,
};

// Runs the dialog over the two option words: 1 after OK (the words
// written back, other bits kept), 0 after Cancel (the words untouched).
int32_t RunRelationalOptionsDialog(const char *first, const char *second, uint16_t *firstOptions,
                                   uint16_t *secondOptions);
INT_PTR CALLBACK RelationalOptionsDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// The join dialog's link-options slot: true when the user pressed OK.
bool RunLinkOptionsForJoinDialog(HWND parent, const char *first, const char *second, uint16_t *firstOptions,
                                 uint16_t *secondOptions);
