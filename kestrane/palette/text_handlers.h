// The character format and the display format of the text the palette
// shows: the values of field boxes (their font and their display format).
// The display-format properties read and drive the palette's hidden
// display-format dialog: a set changes one of its controls and then has
// the dialog apply or accept its format. Every other property goes to the
// shape handlers.
#pragma once

#include <cstdint>

#include "kestrane/palette/request.h"

// Property ids of the text and format pages.
enum : uint16_t {
    kPropFormatFlag = 10,
    kPropTextFlags = 51,
    kPropTextSpacing = 73,
    kPropTextRotation = 74,
    kPropFormatKind = 200,
    kPropFormatChoice = 201,
    kPropFormatText = 202,
    kPropFormatSample = 203,
    kPropFormatPrepare = 205,
    kPropWeekday = 210,
    kPropDatePartFirst = 211, // 211-213
    kPropDatePartLast = 213,
    kPropDateSeparatorFirst = 220, // 220-222
    kPropDateSeparatorLast = 222,
    kPropClock = 230,
    kPropSuffixFirst = 240,
    kPropSuffixSecond = 241,
    kPropTimeSeparator = 242,
    kPropDatePattern = 243,
    kPropLabelTextFirst = 250, // 250-260: the format panels' label texts
    kPropLabelTextLast = 260,
    kPropFormatPick = 297,
    kPropFormatDecimals = 299,
    kPropChoiceFlag0 = 300,
    kPropChoiceFlag4 = 301,
    kPropFormatZero = 305,
    kPropTextPlain = 1283,
    kPropTextBold = 1284,
    kPropTextItalic = 1285,
    kPropTextUnderline = 1286,
    kPropTextAlign = 1291,
    kPropTextColour = 1292,
    kPropTextStrikeOut = 1303,
};

// The most decimal places a number or currency picture takes.
constexpr int kPictureDecimalsMax = 8;

intptr_t GetTextObjectProperty(RequestContext *context);
intptr_t SetTextObjectProperty(RequestContext *context);

// Puts the text handlers into the text family's slot: text objects and
// the text edited in place.
void InstallTextHandlers();
