// The clipboard tool's face: a picture of what the clipboard holds over the
// button, and the help text that names it. Entries of one type show that
// type's picture of one entry or of several; other contents show the book's
// pictures of theirs, in the order of the formats' preference.
#include <string>

#include "alm32b/clipboard.h"
#include "alm32b/foundation.h"
#include "alm32b/globals.h"
#include "alm32b/pageview.h"
#include "alm32b/section.h"
#include "book/shell/clipblock.h"
#include "book/shell/shell_private.h"
#include "platform/gdi/gdi.h"
#include "platform/kernel/memory.h"
#include "platform/user/clipboard.h"
#include "vyiso32/vyiso32.h"
#include "vyiso32/vyiso32_picture.h"

namespace {

constexpr uint32_t kTextEmpty = 20;
constexpr uint32_t kOneEntry = 1, kSeveralEntries = 2, kMixedEntries = 3;

// A picture of a module and its help text.
struct Face {
    HINSTANCE module = g.hResources;
    UINT bitmap = 0;
    uint32_t text = kTextEmpty;
};

// The other contents, in the order they are looked for.
struct FormatFace {
    int format; // a standard format, or -1 - the book's format index
    UINT bitmap;
    uint32_t text;
};
constexpr FormatFace kFormatFaces[] = {
    {CF_BITMAP, 515, 190},
    {CF_DIB, 515, 190},
    {CF_METAFILEPICT, 516, 191},
    {-1 - BOOK_CF_VCARD, 506, 177},
    {-1 - BOOK_CF_VCALENDAR, 500, 171},
    {CF_TEXT, 517, 192},
};
constexpr UINT kMixedBitmap = 507;
constexpr uint32_t kMixedText = 180;

UINT FormatOf(int format) { return format >= 0 ? static_cast<UINT>(format) : g.clipboardFormats[-1 - format]; }

// The face of the book's private block: the type of its entries (the
// header's table type) with one entry or several; false when the block is
// not sound or no section type matches.
bool EntriesFace(HWND window, Face *face) {
    if (!OpenClipboard(window))
        return false;
    HANDLE data = GetClipboardData(g.clipboardFormats[BOOK_CF_PRIVATE]);
    HGLOBAL memory = HGLOBAL::FromValue(data.Value());
    const auto *bytes = data ? static_cast<const uint8_t *>(GlobalLock(memory)) : nullptr;
    clipblock::Parsed parsed;
    bool sound = bytes && clipblock::Parse(bytes, GlobalSize(memory), &parsed);
    if (bytes)
        GlobalUnlock(memory);
    CloseClipboard();
    if (!sound)
        return false;
    if (parsed.kind == kMixedEntries) {
        *face = Face{g.hResources, kMixedBitmap, kMixedText};
        return true;
    }
    PBOOKINST inst = BookGetInstance(window);
    if (!inst || (parsed.kind != kOneEntry && parsed.kind != kSeveralEntries))
        return false;
    for (PSECTIONTYPE t = inst->pSectionTypes; t; t = t->next)
        if (t->dwSectionType == parsed.tableType) {
            size_t i = parsed.kind == kOneEntry ? 0 : 1;
            *face = Face{t->hResources, t->clipboardBitmaps[i], t->clipboardHelp[i]};
            return true;
        }
    return false;
}

Face ChooseFace(HWND window) {
    Face face;
    if (CountClipboardFormats() <= 0)
        return face;
    if (IsClipboardFormatAvailable(g.clipboardFormats[BOOK_CF_PRIVATE])) {
        EntriesFace(window, &face);
        return face;
    }
    for (const FormatFace &f : kFormatFaces)
        if (IsClipboardFormatAvailable(FormatOf(f.format)))
            return Face{g.hResources, f.bitmap, f.text};
    return face;
}

} // namespace

uintptr_t CALLBACK Clipboard_PaintHandler(HWND window, HDC dc, POBJECTTREE node, POBJECTDATA data, uint32_t what) {
    uintptr_t painted = PumpFMButtonFastPaint(window, dc, node, data, what);
    if (!painted || !data)
        return painted;
    Face face = ChooseFace(window);
    BookSetClipboardHelp(data, face.text == kTextEmpty ? g.hResources : face.module, face.text);
    if (!face.bitmap)
        return painted;
    HBITMAP picture = PlLoadBitmap(face.module, face.bitmap);
    if (!picture) {
        PlClearError();
        return painted;
    }
    PlDrawTransparentBitmap(dc, &data->rect, picture, HBITMAP(), ShellTopLeftColour(window, picture));
    DeleteObject(picture);
    return painted;
}
