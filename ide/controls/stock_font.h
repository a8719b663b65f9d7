// StdFont: the font object of a control's Font property, with its stored
// record.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "outside/zvoco30/zvoco30.h"
#include "platform/som/som.h"

namespace zorva {

// Limits and defaults of a font.
constexpr double kFontMinSize = 2.0;
constexpr double kFontMaxSize = 128.0;
constexpr double kFontDefaultSize = 8.25;
constexpr int32_t kFontNormalWeight = 400;
constexpr int32_t kFontBoldWeight = 700;
constexpr int32_t kFontMaxWeight = 1000;
constexpr uint32_t kFontSizeScale = 10000; // stored size = points × this

class StdFontObject : public SOMObject {
  public:
    StdFontObject();
    bool bold = false;
    int32_t charset = 0;
    bool italic = false;
    double size = kFontDefaultSize;
    bool strikethrough = false;
    bool underline = false;
    int32_t weight = 0;
    std::string requested_name;
    std::string face_name;
    SOMObject *component = nullptr;
    std::array<uint8_t, 16> class_id{0x23, 0x08, 0x8F, 0xFB, 0x64, 0x01, 0x1B, 0x10,
                                     0xED, 0x08, 0x00, 0x2B, 0x2E, 0xC7, 0x13, 0x00};
    std::array<uint8_t, 3> carried{};
    bool set = false;
    int32_t face_index = 0;

    std::unique_ptr<IFont> font; // the realised font, made on first use

    void SetName(const char *name);
    // False when the realised font refused the size (the old size kept).
    bool SetSize(double points);
    void SetBold(bool b);
    // The realised font: made on first use in the component's window's
    // presentation space (the screen's without one); Weight and Charset
    // then come from what the platform chose.
    IFont &RealisedFont();
    // The component's window takes the realised font (none without one).
    void UpdateFont();
    // The size rounded to whole points.
    int32_t WholePoints() const { return static_cast<int32_t>(size + 0.5); }
};

inline StdFontObject *AsFont(SOMObject *o) { return o ? dynamic_cast<StdFontObject *>(o) : nullptr; }

SOMObject *NewStdFontObject();
// A new font bound to a control.
SOMObject *NewStockFont(SOMObject *component);
void AddStockFontMethods(SOMClass *cls);

// The record of a font on a stream: a status (1 success, 4 short read).
int32_t SaveFont(StdFontObject *font, SOMObject *stream, Environment *ev);
int32_t LoadFont(StdFontObject *font, SOMObject *stream, Environment *ev);

// The sizes offered for a face, ascending.
std::vector<int32_t> FontSizeList(const std::string &face);

} // namespace zorva
