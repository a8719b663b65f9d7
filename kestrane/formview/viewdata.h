// The life of a view's record: made with its defaults (page geometry, page
// 1's object table, the root container, the strips' own containers),
// duplicated, named, found by name, captioned, deleted and freed.
//
// A view's record is a ViewData in a movable zero-filled global block; the
// join's view list holds its handle.
#pragma once

#include <cstdint>

#include "platform/base/types.h"

struct AJoin;
struct LabelLayout;

constexpr uint16_t kGridInches = 4108; // 0x100C: the first grid on an inch system
constexpr uint16_t kGridMetric = 10;
constexpr uint16_t kDefaultNameKind = 16;
constexpr int32_t kNameCounterEnd = 0x7FFFFFFE;

// How CreateViewData treats the new view.
enum class ViewListing {
    Listed,   // joins its join and gets its part script objects
    Unlisted, // neither (a view the caller keeps to itself)
};

// The design grid a view starts with: setting 352, else by the measuring
// system.
uint16_t InitialViewGrid();

// A new, unlocked view block, or a null handle without memory. setup: a
// label or page set-up, or null.
HGLOBAL CreateViewData(AJoin *join, uint16_t flags, const LabelLayout *setup,
                       ViewListing listing = ViewListing::Listed);
HGLOBAL CreateViewInWindow(HWND window, const char *name, uint16_t flags, int fieldCount, const void *fields);
// A copy of source (the current view when null); null without memory.
HGLOBAL DuplicateView(HGLOBAL source, int keepUnlisted, int freshLayout);
HGLOBAL DuplicateCurrentView(HGLOBAL source);
// 1 when the current view was deleted; 0 for the last view of its join.
int DeleteCurrentView();
// The menu command: asks first (text 32920 when a macro names the view,
// else 32916).
int ConfirmDeleteView();
// Non-zero only when the final free of the block failed.
int DestroyViewData(HGLOBAL view);

void SetViewName(HGLOBAL view, const char *name);
// 0-based position of the current join's view of that name (case
// sensitive); 0 also without a match.
int32_t FindViewIndexByName(const char *name);
// Trims name in place: 1 when it is not empty and no view has it.
int IsNewViewNameAvailable(char *name);
// The join's flag: captions name the file alone, without the view.
constexpr uint16_t kJoinFileNameOnly = 0x1000;
// The caption of a view window (one shared buffer).
const char *GetViewCaption(HGLOBAL view, const char *title, int withFileName);
