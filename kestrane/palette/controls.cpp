// The values of the palette-drawn controls and their owners' notices.
#include "kestrane/palette/controls.h"

#include "kestrane/palette/bridge.h"
#include "kestrane/palette/state.h"
#include "platform/user/messages.h"
#include "platform/user/user.h"

namespace {

// The slot when it is in range, the palette exists, the state exists and
// the slot is live; else null.
PaletteControlSlot *LiveSlot(bool colour, int32_t slot) {
    const int32_t count = colour ? kColourSlotCount : kStepSlotCount;
    if (slot < 0 || slot >= count || Bridge().paletteId == -1)
        return nullptr;
    PaletteState *s = PaletteStateBlock();
    if (!s)
        return nullptr;
    PaletteControlSlot *p = colour ? &s->colourSlots[slot] : &s->stepSlots[slot];
    return p->handle ? p : nullptr;
}

int32_t Notify(PaletteControlSlot *p, LPARAM parameter) {
    if (!p || !IsWindow(p->owner))
        return 0;
    return PostMessageA(p->owner, WM_COMMAND, WPARAM(p->notifyId), parameter) ? 1 : 0;
}

} // namespace

int32_t GetPaletteColorByIndex(int32_t slot) {
    PaletteControlSlot *p = LiveSlot(true, slot);
    return p ? p->value : 0;
}

int32_t StorePaletteColorValue(int32_t slot, int32_t value) {
    PaletteControlSlot *p = LiveSlot(true, slot);
    if (!p)
        return 0;
    p->value = value;
    return value;
}

int32_t NotifyPaletteColorOwner(int32_t slot, LPARAM parameter) { return Notify(LiveSlot(true, slot), parameter); }

int32_t GetPaletteStepValue(int32_t slot) {
    PaletteControlSlot *p = LiveSlot(false, slot);
    return p ? p->value : 0;
}

int32_t SetPaletteStepValue(int32_t slot, int32_t value) {
    PaletteControlSlot *p = LiveSlot(false, slot);
    if (!p)
        return 0;
    p->value = value;
    PaletteCommand(zvuir21::kUpdateControl, p->handle);
    return value;
}

int32_t NotifyPaletteStepOwner(int32_t slot, LPARAM parameter) { return Notify(LiveSlot(false, slot), parameter); }

HPALETTE GetPaletteColorPalette() {
    PaletteState *s = PaletteStateBlock();
    return s ? s->colourPalette : HPALETTE();
}
