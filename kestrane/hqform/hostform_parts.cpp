// The date and page-number parts of the host form import (see
// hostform_parts.h).
#include "kestrane/hqform/hostform_parts.h"

#include <string>

#include "kestrane/assist/partkit.h"
#include "kestrane/assist/placement.h"
#include "kestrane/hqform/hostform_formats.h"
#include "kestrane/objects/containers.h"
#include "kestrane/objects/text_block.h"
#include "kestrane/objects/text_markers.h"
#include "kestrane/objects/text_object.h"
#include "kestrane/objects/view_areas.h"
#include "kestrane/shell/resources.h"
#include "kestrane/styles/style_apply.h"
#include "kestrane/viewsvc/docdata.h"
#include "kestrane/viewsvc/zoom.h"

namespace {

// The page-number text of the assistants (one %s: the page marker).
constexpr int32_t kPageNumberText = 35999;
constexpr size_t kPageTextRoom = 256;
// The part sits this far above the strip's bottom (twice its margin).
constexpr int32_t kPartMargin = 160;

// The page-number text with marker in its placeholder ("%s", or the
// number's "%d"); the placeholder is replaced, never handed to a formatter.
std::string PageText(const std::string &marker) {
    char format[kPageTextRoom] = "";
    LoadResString(kPageNumberText, format, sizeof format);
    std::string text = format;
    size_t at = text.find("%s");
    if (at == std::string::npos)
        at = text.find("%d");
    if (at == std::string::npos)
        return text.empty() ? marker : text + " " + marker;
    return text.replace(at, 2, marker);
}

} // namespace

AQcfDatePartAssistant::AQcfDatePartAssistant(int32_t kind_, AAssistant *owner_, const RECT *gridRect_, int32_t value1_,
                                             int32_t value2_, int32_t value3_, int32_t setArea_)
    : APartAssistant(kind_, owner_, gridRect_, value1_, value2_, value3_), setArea(setArea_) {}

std::unique_ptr<APartAssistant> AQcfDatePartAssistant::Clone() const {
    return std::make_unique<AQcfDatePartAssistant>(*this);
}

int32_t AQcfDatePartAssistant::Generate(int32_t xUnit, int32_t yUnit) {
    return GenerateQcfMarkerPart(*this, xUnit, yUnit, false, setArea != 0);
}

std::unique_ptr<APartAssistant> AQcfPageNumberPartAssistant::Clone() const {
    return std::make_unique<AQcfPageNumberPartAssistant>(*this);
}

int32_t AQcfPageNumberPartAssistant::Generate(int32_t xUnit, int32_t yUnit) {
    return GenerateQcfMarkerPart(*this, xUnit, yUnit, true, setArea != 0);
}

int32_t GenerateQcfMarkerPart(const APartAssistant &part, int32_t xUnit, int32_t yUnit, bool page, bool setArea) {
    const AreaRef strip{uint16_t(kStripBottom), nullptr};
    SetAreaOriginFromRef(strip);
    if (ViewData *view = View())
        if (PanelContainer *c = StripContainer(view, uint16_t(kStripBottom)))
            ApplyStyleToContainer(StyleRefOf(part.value1), c, PartJoin());
    const RECT area = GetAreaRect(strip);
    RECT r = ScalePartRect(part.gridRect, xUnit, yUnit);
    ConstrainMoveOffset(&r, area.left - r.left, (area.bottom - 2 * kPartMargin) - r.bottom, nullptr);
    std::string shown, stored;
    uint16_t markers = kTextAnyMarkers;
    if (page) {
        shown = PageText(QcfPageMarker());
        stored = PageText("<<#>>");
    } else {
        shown = QcfDateMarker();
        stored = StoredMarkerText(DateMarkerId, 1, DateDisplayFormatNumber(PartJoin()));
        markers = kTextFieldMarkers | kTextAnyMarkers;
    }
    const uint16_t index = AddTextObject(strip, r, part.value1, shown, stored, markers);
    if (index && setArea)
        SetAreaRect(strip, r);
    return index;
}
