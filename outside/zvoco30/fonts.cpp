// IFont: a face and point size realised through the platform's fonts, the
// installed face list and the sizes a face offers.
#include <algorithm>
#include <cstring>

#include "outside/zvoco30/zvoco30.h"
#include "platform/base/lstr.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/text.h"
#include "platform/user/messages.h"
#include "platform/user/window.h"

namespace {

constexpr int32_t kMaxPoints = 1638; // the largest size a 16-bit height in twentieths holds
constexpr int32_t kPointsPerInch = 72;
constexpr int32_t kNormalWeight = 400, kBoldWeight = 700;
// Sizes a scalable face offers.
constexpr int32_t kScalableSizes[] = {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72};

HDC Space(HDC ps) { return ps ? ps : IDesktop::drawingHandle(); }

void CheckPoints(int32_t points) {
    if (points < 1 || points > kMaxPoints)
        throw IInvalidRequest("font size out of range");
}

INT CALLBACK CollectFace(const LOGFONTA *lf, const TEXTMETRICA *, DWORD, LPARAM data) {
    auto *faces = reinterpret_cast<std::vector<std::string> *>(data);
    std::string face = lf->lfFaceName;
    if (std::find(faces->begin(), faces->end(), face) == faces->end())
        faces->push_back(face);
    return 1;
}

} // namespace

IFont::IFont(const char *face, int32_t points, HDC ps) : face_(face ? face : ""), points_(points), ps_(ps) {
    CheckPoints(points);
    Realise();
}

IFont::~IFont() {
    if (font_)
        DeleteObject(font_);
}

// Makes the platform font anew and reads back what the platform chose.
void IFont::Realise() {
    if (font_)
        DeleteObject(font_);
    HDC dc = Space(ps_);
    LOGFONTA lf{};
    lf.lfHeight = -MulDiv(points_, dc ? GetDeviceCaps(dc, LOGPIXELSY) : 96, kPointsPerInch);
    lf.lfWeight = bold_ ? kBoldWeight : kNormalWeight;
    lf.lfItalic = italic_;
    lf.lfUnderline = underscore_;
    lf.lfStrikeOut = strikeout_;
    lstrcpynA(lf.lfFaceName, face_.c_str(), LF_FACESIZE);
    font_ = CreateFontIndirectA(&lf);
    weight_class_ = lf.lfWeight / 100;
    match_ = 0;
    if (!dc || !font_)
        return;
    HGDIOBJ old = SelectObject(dc, font_);
    TEXTMETRICA tm{};
    if (GetTextMetricsA(dc, &tm))
        weight_class_ = std::clamp<int32_t>((tm.tmWeight + 50) / 100, 1, 9);
    char chosen[LF_FACESIZE] = {};
    GetTextFaceA(dc, LF_FACESIZE, chosen);
    SelectObject(dc, old);
    std::vector<std::string> faces = faceNames(ps_);
    for (size_t i = 0; i < faces.size(); ++i)
        if (lstrcmpiA(faces[i].c_str(), face_.c_str()) == 0 && lstrcmpiA(chosen, face_.c_str()) == 0)
            match_ = static_cast<int32_t>(i + 1);
}

void IFont::setPointSize(int32_t points) {
    CheckPoints(points);
    points_ = points;
    Realise();
}
void IFont::SetFlag(bool &flag, bool on) {
    flag = on;
    Realise();
}
void IFont::setBold(bool on) { SetFlag(bold_, on); }
void IFont::setItalic(bool on) { SetFlag(italic_, on); }
void IFont::setUnderscore(bool on) { SetFlag(underscore_, on); }
void IFont::setStrikeout(bool on) { SetFlag(strikeout_, on); }

HFONT IFont::handle() {
    if (!font_)
        Realise();
    return font_;
}

void IFont::applyTo(HWND window) {
    if (!window || !IsWindow(window))
        throw IInvalidRequest("no such window");
    SendMessageA(window, WM_SETFONT, WPARAM(handle().Value()), 1);
}

std::vector<std::string> IFont::faceNames(HDC ps) {
    std::vector<std::string> faces;
    EnumFontFamiliesA(Space(ps), nullptr, &CollectFace, reinterpret_cast<LPARAM>(&faces));
    return faces;
}

std::vector<int32_t> IFont::pointSizes(const char *, HDC) {
    return std::vector<int32_t>(std::begin(kScalableSizes), std::end(kScalableSizes));
}
