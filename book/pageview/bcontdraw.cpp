// Drawing helpers of the container painters: an element's drawing
// attributes around a paint, its struck-out font, and the text drawing that
// every text painter shares (measuring included).
#include <cstring>

#include "alm32b/container.h"
#include "book/pageview/pageview_private.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/text.h"

using namespace pageview;

int32_t ContainerSetupDC(HDC dc, PCONTAINERCREATE e, PSAVEDDC saved) {
    if (!e || !saved)
        return 0;
    if (e->drawFlags & CD_TEXTCOLOUR)
        saved->textColour = SetTextColor(dc, e->textColour);
    if (e->drawFlags & CD_BACKCOLOUR)
        saved->backColour = SetBkColor(dc, e->backColour);
    if (e->drawFlags & CD_BACKMODE)
        saved->backMode = SetBkMode(dc, e->backMode);
    return 0;
}

int32_t ContainerResetDC(HDC dc, PCONTAINERCREATE e, PSAVEDDC saved) {
    if (!e || !saved)
        return 0;
    if (e->drawFlags & CD_TEXTCOLOUR)
        SetTextColor(dc, saved->textColour);
    if (e->drawFlags & CD_BACKCOLOUR)
        SetBkColor(dc, saved->backColour);
    if (e->drawFlags & CD_BACKMODE)
        SetBkMode(dc, saved->backMode);
    return 0;
}

namespace {
// A focusable object's focus frame lies in its outermost unit: the content
// is drawn inside it.
bool Framed(const OBJECTDATA *d) { return d && (d->flags & OBJ_FOCUSABLE) && !(d->flags & CONTAINER_MEASURE); }
} // namespace

int32_t ContainerSetupDCEx(HDC dc, PCONTAINERCREATE e, PSAVEDDC saved, POBJECTTREE, POBJECTDATA d) {
    ContainerSetupDC(dc, e, saved);
    if (Framed(d)) {
        d->rect.left += 1;
        d->rect.top += 1;
        d->rect.right -= 1;
        d->rect.bottom -= 1;
    }
    return 0;
}

int32_t ContainerResetDCEx(HDC dc, PCONTAINERCREATE e, PSAVEDDC saved, POBJECTTREE, POBJECTDATA d) {
    if (Framed(d)) {
        d->rect.left -= 1;
        d->rect.top -= 1;
        d->rect.right += 1;
        d->rect.bottom += 1;
    }
    ContainerResetDC(dc, e, saved);
    return 0;
}

HFONT Book_CreateStrikeoutFont(HWND window, int32_t font) {
    HGDIOBJ stock = font > 0 ? BookGetStockObject(window, static_cast<uint32_t>(font)) : HGDIOBJ();
    LOGFONTA lf{};
    HFONT made{};
    if (stock && GetObjectA(stock, sizeof lf, &lf) == static_cast<INT>(sizeof lf)) {
        lf.lfStrikeOut = 1;
        made = CreateFontIndirectA(&lf);
    }
    if (!made)
        PlReportError(kErrSystem);
    return made;
}

int32_t BookDrawText(HDC dc, LPCSTR text, int32_t length, RECT *rect, uint32_t flags, BOOL keepEmptyLine) {
    if (!rect)
        return 0;
    if (!text)
        text = "";
    size_t n = length < 0 ? std::strlen(text) : static_cast<size_t>(length);
    bool measuring = (flags & DT_CALCRECT) != 0;
    if (measuring && n == 0) {
        if (!keepEmptyLine)
            return 0;
        SIZE space{};
        GetTextExtentPoint32A(dc, " ", 1, &space);
        rect->bottom = rect->top + space.cy;
        return space.cy;
    }
    if (measuring && (text[0] == '\r' || text[0] == '\n')) {
        size_t i = 0;
        int32_t returns = 0;
        for (; i < n && (text[i] == '\r' || text[i] == '\n'); ++i)
            returns += text[i] == '\r';
        if (i == n) {
            TEXTMETRICA tm{};
            GetTextMetricsA(dc, &tm);
            int32_t line = tm.tmHeight + ((flags & DT_EXTERNALLEADING) ? tm.tmExternalLeading : 0);
            int32_t height = (1 + returns) * line;
            rect->bottom = rect->top + height;
            return height;
        }
    }
    if (measuring && !(flags & DT_SINGLELINE)) {
        // The height the text takes in the rectangle's width; the width
        // stays as it is.
        RECT r = *rect;
        int32_t height = DrawTextA(dc, text, static_cast<INT>(n), &r, flags);
        rect->bottom = rect->top + height;
        return height;
    }
    if (!measuring && rect->bottom == rect->top) {
        RECT r = *rect;
        return DrawTextA(dc, text, static_cast<INT>(n), &r, flags | DT_CALCRECT);
    }
    return DrawTextA(dc, text, static_cast<INT>(n), rect, flags);
}
