// Keys (text ids) of the program's settings that seed a new document's
// default style, and that SaveDefaultStyleSettings writes back.
#pragma once

#include <cstdint>

enum : int32_t {
    kSetFill1 = 335,
    kSetLine1 = 336,
    kSetText1 = 337,
    kSetShadow1 = 338,
    kSetWidth1 = 339,
    kSetFace1 = 340, // a face name
    kSetFontFlags1 = 341,
    kSetSize1 = 342,
    kSetFace2 = 343, // a face name
    kSetFontFlags2 = 344,
    kSetSize2 = 345,
    kSetSides1 = 346,
    kSetLabelFlags = 347,
    kSetOptionFlags = 349,
    kSetOption1 = 351,
    kSetLineStyle1 = 9750,
    kSetLineStyle2 = 9751,
    kSetFill2 = 9752,
    kSetLine2 = 9753,
    kSetShadow2 = 9754,
    kSetWidth2 = 9755,
    kSetSides2 = 9756,
    kSetText2 = 9757,
    kSetObjectOption1 = 9758,
    kSetObjectOption2 = 9759,
};
