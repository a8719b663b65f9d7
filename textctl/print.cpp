// TXM_PRINT: the stored lines drawn into a printer context at the control's
// logical mapping for zoom 100, into the control's own area or a page
// record's area (millimetres) clipped to its second rectangle; without
// formatting marks, in colour only when the record asks for it.
//
// A text longer than one page prints in slices: the answer is where the
// slice stopped (the bottom of the last line it reached, in millimetres
// from the area's top), and the host asks for the next page with the area
// moved up by that much over the next page's clip rectangle. Lines above
// the clip rectangle were printed on an earlier page and are left out;
// the first line that passes the area's or the clip's bottom ends the
// slice. Offsets are whole millimetres, so a line counts as above the clip
// only when its top lies more than a millimetre above it.
#include <algorithm>

#include "textctl/txprivate.h"

namespace tx {

namespace {

constexpr int64_t kTwipsPer254Mm = 14400; // 254 mm are ten inches
constexpr int64_t kMmPerTenInches = 254;
constexpr int64_t kVerticalPerTenInchesTwips = 720 * 20, kVerticalPerTenInches = 720 * 4;
constexpr int kPrintTarget = 4; // not the screen: no marks, black unless colour is asked
constexpr uint32_t kColourFlag = 0x02;
constexpr int kRecordValues = 8;

LONG MmToX(LONG mm) { return static_cast<LONG>(mm * kTwipsPer254Mm / kMmPerTenInches); }
LONG MmToY(LONG mm) {
    const int64_t perInch = TxState().twipsMode ? kVerticalPerTenInchesTwips : kVerticalPerTenInches;
    return static_cast<LONG>(mm * perInch / kMmPerTenInches);
}
LONG YToMm(LONG y) {
    const int64_t perInch = TxState().twipsMode ? kVerticalPerTenInchesTwips : kVerticalPerTenInches;
    return static_cast<LONG>(static_cast<int64_t>(y) * kMmPerTenInches / perInch);
}

} // namespace

LRESULT TxPrint(HWND window, TXControlData *cd, HDC dc, const LONG *page) {
    if (!dc)
        return 0;
    TxLibState &s = TxState();
    TxStores st;
    TxLineTable t;
    if (!TxReadStores(cd, &st) || !TxReadLineTable(cd, st, &t))
        return 0;
    const bool tempRef = !s.refContext;
    HDC ref = tempRef ? TxSetZoomMapping(TxMakeDeviceContext(3), kZoomDefault) : s.refContext;
    SaveDC(dc);
    TxSetZoomMapping(dc, kZoomDefault);
    RECT area{0, 0, cd->formatRect.right, cd->formatRect.bottom};
    RECT clip = area;
    if (page) {
        // Two rectangles in millimetres (area, clip), then a flag word.
        LONG v[kRecordValues];
        std::copy(page, page + kRecordValues, v);
        area = RECT{MmToX(v[0]), MmToY(v[1]), MmToX(v[2]), MmToY(v[3])};
        clip = RECT{MmToX(v[4]), MmToY(v[5]), MmToX(v[6]), MmToY(v[7])};
        if (v[1] == v[5]) {
            area.top++;
            clip.top++;
        }
        if (static_cast<uint32_t>(page[kRecordValues]) & kColourFlag)
            cd->stateFlags |= kStateColourPrint;
        POINT c[2] = {{clip.left, clip.top}, {clip.right, clip.bottom}};
        LPtoDP(dc, c, 2);
        IntersectClipRect(dc, c[0].x, c[0].y, c[1].x, c[1].y);
    }
    // The area's top left is the lines' origin.
    SetWindowOrgEx(dc, -area.left, -area.top, nullptr);
    SetBkMode(dc, TRANSPARENT);
    SetTextAlign(dc, TA_BASELINE);
    // Both limits relative to the area's top, where the lines start.
    const int32_t bottom = std::min(area.bottom, clip.bottom) - area.top;
    const int32_t above = clip.top - area.top - MmToY(1);
    int32_t reached = 0;
    for (const TxLine &line : t.lines) {
        if (line.top + line.height > bottom)
            break;
        if (line.top >= above) {
            std::vector<int32_t> adv;
            if (TxLineAdvances(cd, st, ref, line, &adv))
                break;
            TxDrawLineText(dc, dc, st, line, adv, cd, 0, kPrintTarget, 0);
            if (line.picture)
                TxPrintPicture(dc, cd, line.picture, line.top + line.height - TxPictureHeight(line.picture),
                               RECT{cd->formatRect.left, above, cd->formatRect.right, bottom});
        }
        reached = line.top + line.height;
    }
    cd->stateFlags &= static_cast<uint16_t>(~kStateColourPrint);
    RestoreDC(dc, -1);
    if (tempRef && ref)
        DeleteDC(ref);
    (void)window;
    return MAKELONG(static_cast<uint16_t>(YToMm(reached)), 1);
}

} // namespace tx
