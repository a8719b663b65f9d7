// The title, page-number, date and time parts: one text object each. The
// title is centred in its space (the body or a strip) and may push the
// parts below it down the grid; the other three sit in a strip, which they
// grow to fit, and hold a marker (the page number, the current date or
// time, formatted as the user's settings say).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "kestrane/assist/assistant.h"

struct DriverIntlSettings;

// Part kinds.
enum : int32_t { kPartTitle = 2, kPartPageNumber = 4, kPartDate = 5, kPartTime = 6 };

class ATitlePartAssistant : public APartAssistant {
  public:
    // area: 1-4 a strip, 16 the body.
    ATitlePartAssistant(int32_t kind, AAssistant *owner, const RECT *gridRect, const std::string &title, int32_t area,
                        int32_t value1, int32_t value2, int32_t value3);
    std::unique_ptr<APartAssistant> Clone() const override;
    // The text object's number.
    int32_t Generate(int32_t xUnit, int32_t yUnit) override;

    std::string title;
    int32_t area;
};

// The page-number, date and time parts: the area code is their value.
class AMarkerPartAssistant : public APartAssistant {
  public:
    AMarkerPartAssistant(int32_t kind, AAssistant *owner, const RECT *gridRect, int32_t area, int32_t value1,
                         int32_t value2, int32_t value3);
    std::unique_ptr<APartAssistant> Clone() const override;
    // The text object's number (a date inside a letter: 0).
    int32_t Generate(int32_t xUnit, int32_t yUnit) override;

    int32_t area;
};
using APageNoPartAssistant = AMarkerPartAssistant;
using ADatePartAssistant = AMarkerPartAssistant;
using ATimePartAssistant = AMarkerPartAssistant;

// The rectangle of a title of size (w, h) placed at rect in bounds:
// centred when bounds is wider (never moved left), moved below the top of
// bounds by 640 when it starts above it, then kept inside bounds (on the
// axes where bounds has extent) and its top-left corner put on the grid.
RECT PlaceTitleRect(const RECT &rect, const RECT &bounds, POINT grid);
// Moves the parts after the owner's first title part down by d grid cells;
// a part pushed below the grid's bottom G is shortened to half the space
// left (the last part ends at G).
void MoveLaterParts(AAssistant *owner, int32_t d);
// The three texts of the time format: " " + morning designator, " " +
// afternoon designator (empty with the 24-hour clock) and the separator.
void TimeFormatTexts(const DriverIntlSettings &intl, std::string *am, std::string *pm, std::string *separator);
// The date picture of the language's default date format with its single
// quotes made double quotes.
std::string DatePictureOf(const char *pattern);
// The display format of the time or date markers: the number of the
// format entered into the current join (0 when none).
uint16_t TimeMarkerFormat();
uint16_t DateMarkerFormat();
