// The get and set handlers of the palette for design objects in general:
// rectangles, ellipses, lines, charts, groups and every mixed selection no
// more specific handler claims. A get is answered from the selection
// summary the panel-set request builds in the shared state; a set changes
// every selected object and brings the summary up to date.
#pragma once

#include <cstdint>

#include "kestrane/palette/request.h"

// Property ids of the shape pages.
enum : uint16_t {
    kPropLineStyle = 50,
    kPropExtBit31 = 94,
    kPropFlag13 = 101,
    kPropFlag14 = 102,
    kPropFrameCommand = 110,
    kPropFrameLeft = 130, // 130-133: the four frame sides
    kPropStyleRef = 141,
    kPropFlag12 = 161,
    kPropExtBit30 = 162,
    kPropName = 191,
    kPropNewStyle = 314,
    kPropLineWidth = 768,
    kPropLineColour = 770,
    kPropFillColour = 1025,
    kPropShadowColour = 1537,
    kPropAlwaysMixed = 1538,
    kPropFlag15 = 18436,
    kPropLeft = 19968,
    kPropTop = 19969,
    kPropWidth = 19970,
    kPropHeight = 19971,
    kPropForgetSelection = 44545,
};

// The index of the first entry of the line-width table (document units,
// 320 to the point) at least as large as width; 0 when none is.
int32_t LineWidthIndex(int32_t width);

intptr_t GetShapeProperty(RequestContext *context);
intptr_t SetShapeProperty(RequestContext *context);

// Puts the shape handlers into their slot of the handler table.
void InstallShapeHandlers();
