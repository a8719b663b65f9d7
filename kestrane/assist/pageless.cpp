// The parts without a step page (see pageless.h).
#include "kestrane/assist/pageless.h"

#include "kestrane/assist/shapeparts.h"
#include "kestrane/assist/textparts.h"

namespace {

// Style values: the title's, the page number's, the date's and the time's
// own style; the top and bottom strips'; the shapes'.
constexpr int kTitleStyle = 1, kPageStyle = 3, kDateStyle = 4, kTimeStyle = 5, kTopStripStyle = 7,
              kBottomStripStyle = 6, kLineShapeStyle = 22, kCircleStyle = 23, kRectStyle = 24, kRoundRectStyle = 25;

} // namespace

std::unique_ptr<APartAssistant> MakePagelessPart(const AssistRecord &record, AAssistant *controller,
                                                 const std::function<int32_t(int)> &styleValue) {
    const int32_t kind = record.kind;
    const RECT *zone = &record.zone;
    switch (kind) {
    case kPartTitle:
        return std::make_unique<ATitlePartAssistant>(kind, controller, zone, controller ? controller->name : "",
                                                     record.value, styleValue(kTitleStyle), styleValue(kTopStripStyle),
                                                     styleValue(kBottomStripStyle));
    case kPartPageNumber:
    case kPartDate:
    case kPartTime: {
        const int own = kind == kPartPageNumber ? kPageStyle : kind == kPartDate ? kDateStyle : kTimeStyle;
        return std::make_unique<AMarkerPartAssistant>(kind, controller, zone, record.value, styleValue(own),
                                                      styleValue(kTopStripStyle), styleValue(kBottomStripStyle));
    }
    case kPartLine:
        return std::make_unique<AObjectPartAssistant>(kind, controller, zone, styleValue(kLineShapeStyle));
    case kPartCircle:
        return std::make_unique<AObjectPartAssistant>(kind, controller, zone, styleValue(kCircleStyle));
    case kPartRect:
        return std::make_unique<AObjectPartAssistant>(kind, controller, zone, styleValue(kRectStyle), record.value);
    case kPartRoundRect:
        return std::make_unique<AObjectPartAssistant>(kind, controller, zone, styleValue(kRoundRectStyle));
    default:
        return nullptr;
    }
}
