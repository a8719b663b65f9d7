// Styles and design objects: a style read from an object, a style applied
// to an object, and the open members of a style completed from another.
//
// Everything goes through the object's procedure: members are read with
// the get flag (0x4000) and written with the set flag (0x2000), the value
// travelling through the data word (read: the address of a 32-bit value;
// write: the value). A member the object does not answer is left open.
#pragma once

#include <cstdint>
#include <string>

#include "kestrane/styles/style_sheet.h"

struct DesignObject;
struct AJoin;

// Colour selectors of message 78 (in the flags).
enum : uint32_t {
    kColourSelectFill = 1,
    kColourSelectLine = 2,
    kColourSelectText = 4,
    kColourSelectShadow = 8,
    kColourSelectText2 = 0x404,
};
constexpr uint32_t kSecondFontFlag = 0x0400;
constexpr uint32_t kFontRequestMask = 0xE07F;
constexpr uint32_t kOption1On = 2048;    // message 72's answer for on
constexpr uint32_t kObjectOption1On = 2; // message 96's answer for on

// The style an object shows (the second object style empty).
AStyleSheet StyleFromObject(DesignObject *object);
// The style the object shows, named name, added to the document's styles
// of join: 0, the message id of the name check (a name in use, a name with
// a colon), or -1 when the styles cannot be had.
int32_t CreateNamedStyleFromObject(AJoin *join, DesignObject *object, const std::string &name);
// Applies next over old to the object: a member changes only when both
// styles define it and the object still shows old's value.
void ApplyStyleSheetToObject(const AStyleSheet &next, DesignObject *object, const AStyleSheet &old);
// Fills what style leaves open from other: the positions when undefined,
// options 2-4 when mixed, each font the object does not answer, the second
// object style.
void CompleteStyleFrom(AStyleSheet *style, const AStyleSheet &other, DesignObject *object);
// The object services' applyStyle: style ref of the current view's join
// (or the given AStyleSheet) applied to the object; the old style is the
// object's current one (a local variant's plain style), else the object
// itself. A style given with kFastFormatStyleRef is the format painter's
// (AFastFormatTempStyle): the old style is then made from the object, and
// a target bound to a field of the source's type takes its field format.
void ApplyStyleRefToObject(DesignObject *object, int32_t ref, void *styleObject);
// Fills ObjectServices().applyStyle.
void InstallStyleObjectServices();
