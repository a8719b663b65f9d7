// The display names of areas and panels.
#include <cstring>

#include "kestrane/objects/containers.h"
#include "kestrane/res/kestrane_ids.h"
#include "kestrane/shell/messages.h"
#include "kestrane/shell/resources.h"
#include "kestrane/viewsvc/docdata.h"
#include "zvsqry01/join.h"

namespace {

constexpr int kTrailingNameOffset = IDS_PANEL_TRAILING_NUMBERED - IDS_PANEL_NUMBERED;
constexpr int kByFieldOffset = IDS_PANEL_BY_FIELD - IDS_PANEL_NUMBERED;
constexpr int kFixedOffset = IDS_PANEL_FIXED - IDS_PANEL_NUMBERED;

void LoadName(int id, char *out) {
    out[0] = 0;
    LoadTextQuiet(id, out, kAreaNameMax + 1);
}

} // namespace

int GetPanelName(const ViewData *view, const AreaRef &ref, char *out) {
    if (!out)
        return 0;
    out[0] = 0;
    PanelEntry *panel = ref.container ? FindContainerPanel(ref.container, ref.code) : nullptr;
    if (!panel)
        return 0;
    const int base = (panel->flags & kPanelTrailing) ? IDS_PANEL_NUMBERED + kTrailingNameOffset : IDS_PANEL_NUMBERED;
    char pattern[kAreaNameMax + 1] = "";
    if (panel->flags & kPanelFixedBand) {
        LoadName(base + kFixedOffset, out);
    } else if (panel->flags & kPanelNumberedBreak) {
        LoadName(base, pattern);
        MsgArg arg[] = {MsgArg(panel->breakKey)};
        FormatMessageText(pattern, arg, 1, out, kAreaNameMax + 1);
    } else if (panel->flags & kPanelFieldBreak) {
        LoadName(base + kByFieldOffset, pattern);
        char field[kAreaNameMax + 1] = "";
        if (view && view->join)
            JoinFieldDisplayName(view->join, FieldID(panel->breakKey), field, sizeof field, 0);
        MsgArg arg[] = {MsgArg(field)};
        FormatMessageText(pattern, arg, 1, out, kAreaNameMax + 1);
    }
    return out[0] ? 1 : 0;
}

int GetAreaName(const ViewData *view, const AreaRef &ref, char *out) {
    if (!out)
        return 0;
    out[0] = 0;
    if (ref.code & kPanelCodeBit)
        return GetPanelName(view, ref, out);
    if (ref.code == kAreaContainerBody || ref.code == kAreaRowBlock)
        LoadName(ref.container && ref.container->parent ? IDS_AREA_CONTAINER : IDS_AREA_ROOT, out);
    else if (ref.code >= 1 && ref.code <= kAreaBody)
        LoadName(IDS_AREA_ROOT + ref.code, out);
    return out[0] ? 1 : 0;
}
