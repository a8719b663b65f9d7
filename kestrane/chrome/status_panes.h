// The status panes' answers (what a pane shows, what a click does) and the
// calls that keep the position and count panes current.
#pragma once

#include <cstdint>

#include "platform/base/types.h"

// Fills the status bar's pane answers.
void InstallStatusPanes();
// The selected object's rectangle in document units (null: none): the
// position and size panes show it.
void UpdateObjectPositionPanes(const RECT *rect);
// The found count and record count panes are asked again; with recount
// the table's records and the found set are counted anew first.
void UpdateRecordCountPanes(bool recount);
// Bit 0x01: the position pane shows the place (left, top) instead of the
// size.
void SetStatusModeBit(uint16_t bit, bool on);
uint16_t GetStatusBarMode();
