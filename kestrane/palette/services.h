// Small services of the palette that several parts share: the answer
// buffer check, the container of an area reference, the tab order restored
// from the palette's snapshot, the panel set and the pages the main frame's
// palette commands open, the key filter, and thin component calls.
#pragma once

#include <cstdint>

#include "kestrane/objects/object.h"
#include "kestrane/palette/request.h"
#include "platform/user/messages.h"

struct ViewData;
struct SelectionSnapshot;

// 1 when the request's buffer takes size bytes; else 0 with the size needed
// in the request and status 6 (no buffer) or 7 (too small).
int EnsureAnswerBuffer(uint32_t size, RequestContext *context);
PanelContainer *GetAreaContainer(ViewData *view, const AreaRef *area);
SelectionSnapshot *RestoreTabOrderSnapshot();
int32_t GetPanelSetCode();
uint32_t GetCommonPageId();
uint32_t GetObjectPageId();
// Non-zero when the palette window took the message (the application
// calls it before dispatching).
LRESULT FilterPaletteKeyMessage(MSG *message);
intptr_t SetPaletteBarOption(int on);
intptr_t RefreshPaletteComponent();

// The main frame's palette commands: the object page and the common page,
// and showing or hiding the palette.
constexpr uint32_t kObjectPageCommand = 4346;
constexpr uint32_t kCommonPageCommand = 5547;
void OpenPalettePage(uint32_t command);
bool PalettePageEnabled(uint32_t command);
void TogglePropertiesPalette();
bool PaletteShown();
