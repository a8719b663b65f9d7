// The print layout's parts (see printparts.h).
#include "kestrane/assist/printparts.h"

#include <string>

#include "kestrane/assist/partkit.h"
#include "kestrane/assist/textparts.h"
#include "kestrane/grid/view/view_window.h"
#include "kestrane/objects/view_areas.h"

namespace {

// Room around a title's text in its box (document units).
constexpr int32_t kTitleTextMargin = 320;

void TitlePart(const AreaRef &area, const char *title) {
    if (!title || !*title)
        return;
    int32_t width = 0;
    const int32_t height = StyleTextExtent(0, title, &width);
    const RECT b = GetAreaRect(area);
    const RECT zone{b.left, b.top, b.left + width + 2 * kTitleTextMargin, b.top + height + kTitleTextMargin};
    ATitlePartAssistant part(kPartTitle, nullptr, &zone, title, area.code, 0, 0, 0);
    part.Generate(1, 1);
}

void HalfPart(const AreaRef &area, int32_t kind, bool rightHalf) {
    const RECT b = GetAreaRect(area);
    const int32_t middle = b.left + (b.right - b.left) / 2;
    const RECT zone{rightHalf ? middle : b.left, b.top, rightHalf ? b.right : middle, b.bottom};
    AMarkerPartAssistant part(kind, nullptr, &zone, area.code, 0, 0, 0);
    part.Generate(1, 1);
}

} // namespace

void InstallPrintLayoutParts() {
    GridViewHooks &h = GridViewServices();
    h.ATitlePartAssistant = TitlePart;
    h.ADatePartAssistant = [](const AreaRef &area) { HalfPart(area, kPartDate, false); };
    h.APageNoPartAssistant = [](const AreaRef &area) { HalfPart(area, kPartPageNumber, true); };
}
