// The paint procedures of a container's children. Each one either measures
// (object flag CONTAINER_MEASURE: it sets the object's right and/or bottom
// edge to what its content needs and draws nothing) or draws its content
// into the object's rectangle. Field values are stored bytes: every read
// is bounded by the size the record store gives.
#include <cinttypes>
#include <cstdarg>
#include <cstring>
#include <string>

#include "alm32b/container.h"
#include "alm32b/globals.h"
#include "alm32b/richtext.h"
#include "alm32b/tables.h"
#include "book/pageview/bcontpaint_private.h"
#include "book/pageview/pageview_private.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/text.h"
#include "platform/res/resource.h"
#include "vyback32/vyback32.h"
#include "vyiso32/vyiso32_picture.h"

using namespace pageview;

namespace {

constexpr uint32_t kTextFlags = kContainerTextFlags;
constexpr uint32_t kFieldText = 4; // a text field at this index is painted as true/false
constexpr size_t kNumberSize = 80;

std::string Format(LPCSTR format, ...) {
    char buffer[kNumberSize + 1] = {};
    va_list args;
    va_start(args, format);
    PlFormatTextN(buffer, sizeof buffer, format, args);
    va_end(args);
    return buffer;
}

// How a text painter limits the measured height.
enum class Limit { None, AtMost, AtMostOrExactly };

struct TextRules {
    bool shortcutOneLine;  // line count 1 takes the shortcut
    bool shortcutNegative; // a negative line count -n takes n lines without the text
    bool noShortcut;       // not even the single-line flag takes it
    bool strikeout;
    Limit limit;
    int32_t limitFrom; // the limit applies from this line count up
};

// The steps every text painter shares: the measuring shortcut, attributes
// and font, drawing or measuring, the line limit, and giving back.
BOOL PaintText(HWND window, HDC dc, POBJECTTREE node, POBJECTDATA d, const TextRules &rules,
               std::string (*text)(POBJECTDATA, PCONTAINERCREATE, bool *ok)) {
    PCONTAINERCREATE e = ContainerElement(d);
    if (!e)
        return PlReportError(kErrResource, "element");
    bool measuring = Measuring(d);
    int32_t n = e->param1;
    if (measuring && !(e->size & CSZ_WCONTENT) && !rules.noShortcut) {
        bool single = (e->textFlags & DT_SINGLELINE) != 0;
        bool shortcut = single || (rules.shortcutOneLine && n == 1) || (rules.shortcutNegative && n < 0);
        if (shortcut) {
            int32_t line = LineHeight(window, dc, e->font);
            if (line < 0)
                return PlReportError(kErrSystem);
            d->rect.bottom = d->rect.top + (n < 0 && rules.shortcutNegative ? -n : 1) * line;
            return TRUE;
        }
    }
    bool ok = true;
    std::string shown = text(d, e, &ok);
    if (!ok)
        return FALSE;

    SAVEDDC saved{};
    ContainerSetupDCEx(dc, e, &saved, node, d);
    HFONT struck{};
    HGDIOBJ font{};
    if (e->font > 0) {
        if (rules.strikeout && (e->drawFlags & CD_STRIKEOUT))
            font = struck = Book_CreateStrikeoutFont(window, e->font);
        else
            font = BookGetStockObject(window, static_cast<uint32_t>(e->font));
        if (!font) {
            ContainerResetDCEx(dc, e, &saved, node, d);
            return PlReportError(kErrSystem);
        }
    }
    HGDIOBJ old = font ? SelectObject(dc, font) : HGDIOBJ();
    uint32_t flags = e->textFlags | kTextFlags | (measuring ? DT_CALCRECT : 0u);
    BOOL keep = (d->flags & CONTAINER_EMPTYLINE) ? TRUE : FALSE;
    int32_t x = ContainerFlowX(d), y = ContainerFlowY(d);
    if (!measuring && (d->flags & CONTAINER_FLOWTEXT) && x && y) {
        // A flowing text's first line goes on where the previous object
        // ended; its following lines start at the left edge.
        RECT first = d->rect;
        first.left += x;
        first.top += y;
        BookDrawText(dc, shown.c_str(), -1, &first, flags, keep);
    } else {
        BookDrawText(dc, shown.c_str(), -1, &d->rect, flags, keep);
    }
    if (measuring && rules.limit != Limit::None && n >= rules.limitFrom) {
        int32_t line = LineHeight(window, dc, e->font);
        int32_t most = d->rect.top + n * line;
        bool exactly = rules.limit == Limit::AtMostOrExactly && (e->param2 & 1);
        if (line > 0 && (exactly || d->rect.bottom > most))
            d->rect.bottom = most;
    }
    if (old)
        SelectObject(dc, old);
    if (struck)
        DeleteObject(struck);
    ContainerResetDCEx(dc, e, &saved, node, d);
    return TRUE;
}

constexpr TextRules kStringRules{true, true, false, true, Limit::AtMostOrExactly, 1};
constexpr TextRules kListItemRules{true, false, false, true, Limit::AtMost, 2};
constexpr TextRules kListRules{false, false, true, true, Limit::AtMost, 2};
constexpr TextRules kSingleLineRules{false, false, false, true, Limit::None, 0};
constexpr TextRules kNumberRules{false, false, false, false, Limit::None, 0};
constexpr TextRules kStaticRules{true, true, false, false, Limit::AtMost, 2};

std::string StringText(POBJECTDATA d, PCONTAINERCREATE e, bool *) {
    std::string text = FieldText(d, e);
    if (e->textFlags & DT_SINGLELINE)
        text = text.substr(0, text.find_first_of("\r\n"));
    return text;
}

// The items of a stored list: each ended by a zero byte, the list by an
// empty item; nothing is read past the value.
template <class Visit> void ForEachItem(const char *bytes, size_t size, Visit visit) {
    size_t at = 0;
    while (at < size && bytes[at]) {
        size_t len = strnlen(bytes + at, size - at);
        visit(std::string(bytes + at, len));
        at += len + 1;
    }
}

std::string ListItemText(POBJECTDATA d, PCONTAINERCREATE e, bool *) {
    MEMREC *record = ShownRecord(d);
    if (!record || e->field < 0)
        return {};
    LPCSTR item = RsGetListItem(record, static_cast<uint32_t>(e->field), static_cast<uint32_t>(ContainerParameter(d)));
    return item ? item : "";
}

std::string ListText(POBJECTDATA d, PCONTAINERCREATE e, bool *) {
    const char *bytes = nullptr;
    size_t size = 0;
    std::string text;
    char separator = PlGetListSeparator();
    if (FieldBytes(d, e, &bytes, &size))
        ForEachItem(bytes, size, [&](const std::string &s) {
            if (!text.empty())
                text += separator;
            text += s;
        });
    return text;
}

std::string DateText(POBJECTDATA d, PCONTAINERCREATE e, bool *ok) {
    const char *bytes = nullptr;
    size_t size = 0;
    if (!FieldBytes(d, e, &bytes, &size))
        return std::string();
    if (size != sizeof(DATETIME)) {
        // Stored bytes of the wrong size are no date: nothing is drawn.
        *ok = false;
        PlReportError(kErrResource, "date field");
        return std::string();
    }
    DATETIME date{};
    std::memcpy(&date, bytes, sizeof date);
    LPSTR text = PlFormatDate(&date, nullptr, reinterpret_cast<LPCSTR>(e->param2), static_cast<uint32_t>(e->param1), 0);
    return text ? std::string(text) : std::string();
}

template <class T> std::string NumberText(POBJECTDATA d, PCONTAINERCREATE e, bool *ok) {
    const char *bytes = nullptr;
    size_t size = 0;
    if (!FieldBytes(d, e, &bytes, &size))
        return std::string();
    if (size < sizeof(T)) {
        *ok = false;
        PlReportError(kErrResource, "number field");
        return std::string();
    }
    T value{};
    std::memcpy(&value, bytes, sizeof value);
    LPCSTR format = e->param2 ? reinterpret_cast<LPCSTR>(e->param2) : "%lu";
    return Format(format, static_cast<unsigned long>(value));
}

std::string RecordNumberText(POBJECTDATA d, PCONTAINERCREATE e, bool *) {
    MEMREC *record = ShownRecord(d);
    const void *id = record ? RsGetField(record, BOOK_FIELD_ID) : nullptr;
    uint64_t number = 0;
    if (id && RsGetFieldSize(record, BOOK_FIELD_ID) == static_cast<int32_t>(sizeof number))
        std::memcpy(&number, id, sizeof number);
    LPCSTR format = e->param2 ? reinterpret_cast<LPCSTR>(e->param2) : "%lu";
    return Format(format, static_cast<unsigned long>(number));
}

std::string StaticText(POBJECTDATA, PCONTAINERCREATE e, bool *ok) {
    if (e->param2 == 0)
        return std::string();
    if (e->param2 >> 16)
        return reinterpret_cast<LPCSTR>(e->param2);
    char buffer[512] = {};
    if (LoadStringA(g.hResources, static_cast<UINT>(e->param2 & 0xFFFFu), buffer, sizeof buffer) <= 0) {
        *ok = false;
        PlReportError(41, static_cast<uint32_t>(e->param2 & 0xFFFFu));
    }
    return buffer;
}

// A stock picture drawn into the rectangle with a transparent colour.
bool DrawStock(HWND window, HDC dc, int32_t index, const RECT &r, COLORREF transparent) {
    HBITMAP bitmap = StockBitmap(window, static_cast<uint32_t>(index));
    return bitmap && PlDrawTransparentBitmap(dc, &r, bitmap, HBITMAP(), transparent);
}

// Sizes a measuring object from a stock picture.
bool MeasureStock(HWND window, int32_t index, OBJECTDATA *d) {
    int32_t w = 0, h = 0;
    if (!StockBitmap(window, static_cast<uint32_t>(index), &w, &h))
        return false;
    d->rect.right = d->rect.left + w;
    d->rect.bottom = d->rect.top + h;
    return true;
}

} // namespace

BOOL CALLBACK Book_OnFieldStringPaint(HWND window, HDC dc, POBJECTTREE node, POBJECTDATA d) {
    PCONTAINERCREATE e = ContainerElement(d);
    if (e && Measuring(d) && !(e->textFlags & DT_SINGLELINE) && e->param1 >= 0) {
        d->rect.left += Container_ScaleUnit(window, nullptr, e, e->margins[0]);
        d->rect.right -= Container_ScaleUnit(window, nullptr, e, e->margins[2]);
    }
    return PaintText(window, dc, node, d, kStringRules, StringText);
}

// A rich-text field without its control: the field's plain text, as a
// text field of several lines shows it.
BOOL CALLBACK Book_OnFieldRichTextPlainPaint(HWND window, HDC dc, POBJECTTREE node, POBJECTDATA d) {
    auto plain = [](POBJECTDATA data, PCONTAINERCREATE e, bool *) {
        const char *bytes = nullptr;
        size_t size = 0;
        return FieldBytes(data, e, &bytes, &size) ? RTF_PlainText(bytes, size) : std::string();
    };
    return PaintText(window, dc, node, d, kStaticRules, plain);
}

BOOL CALLBACK Book_OnFieldStringListIndexPaint(HWND window, HDC dc, POBJECTTREE node, POBJECTDATA d) {
    return PaintText(window, dc, node, d, kListItemRules, ListItemText);
}

BOOL CALLBACK Book_OnFieldStringListPaint(HWND window, HDC dc, POBJECTTREE node, POBJECTDATA d) {
    return PaintText(window, dc, node, d, kListRules, ListText);
}

BOOL CALLBACK Book_OnFieldDateTimePaint(HWND window, HDC dc, POBJECTTREE node, POBJECTDATA d) {
    return PaintText(window, dc, node, d, kSingleLineRules, DateText);
}

BOOL CALLBACK Book_OnFieldBytePaint(HWND window, HDC dc, POBJECTTREE node, POBJECTDATA d) {
    return PaintText(window, dc, node, d, kNumberRules, NumberText<uint8_t>);
}

BOOL CALLBACK Book_OnFieldWordPaint(HWND window, HDC dc, POBJECTTREE node, POBJECTDATA d) {
    return PaintText(window, dc, node, d, kNumberRules, NumberText<uint16_t>);
}

BOOL CALLBACK Book_OnFieldDWordPaint(HWND window, HDC dc, POBJECTTREE node, POBJECTDATA d) {
    return PaintText(window, dc, node, d, kNumberRules, NumberText<uint32_t>);
}

BOOL CALLBACK Book_OnStaticRecordNumberPaint(HWND window, HDC dc, POBJECTTREE node, POBJECTDATA d) {
    return PaintText(window, dc, node, d, kNumberRules, RecordNumberText);
}

BOOL CALLBACK Book_OnStaticTextPaint(HWND window, HDC dc, POBJECTTREE node, POBJECTDATA d) {
    return PaintText(window, dc, node, d, kStaticRules, StaticText);
}

BOOL CALLBACK Book_OnFieldBoolPaint(HWND window, HDC dc, POBJECTTREE, POBJECTDATA d) {
    PCONTAINERCREATE e = ContainerElement(d);
    if (!e)
        return PlReportError(kErrResource, "element");
    if (Measuring(d))
        return e->font <= 0 || MeasureStock(window, e->font, d) ? TRUE : PlReportError(kErrResource, "picture");
    if (e->font <= 0)
        return TRUE;
    bool shown;
    if (e->field == static_cast<int32_t>(kFieldText)) {
        std::string text = FieldText(d, e);
        shown = !text.empty() && text[0] != '0' && text[0] != '4';
    } else {
        const char *bytes = nullptr;
        size_t size = 0;
        uint32_t value = 0;
        if (FieldBytes(d, e, &bytes, &size))
            std::memcpy(&value, bytes, size < sizeof value ? size : sizeof value);
        shown = value != 0;
    }
    return !shown || DrawStock(window, dc, e->font, d->rect, kCyan) ? TRUE : PlReportError(kErrResource, "picture");
}

BOOL CALLBACK Book_OnStaticBitmapPaint(HWND window, HDC dc, POBJECTTREE, POBJECTDATA d) {
    PCONTAINERCREATE e = ContainerElement(d);
    if (!e)
        return PlReportError(kErrResource, "element");
    int32_t w = 0, h = 0;
    HBITMAP bitmap = e->font > 0 ? StockBitmap(window, static_cast<uint32_t>(e->font), &w, &h) : HBITMAP();
    if (!bitmap)
        return PlReportError(kErrResource, "picture");
    if (Measuring(d)) {
        if (e->size & CSZ_WCONTENT)
            d->rect.right = d->rect.left + w;
        if (e->size & CSZ_HCONTENT)
            d->rect.bottom = d->rect.top + h;
        return TRUE;
    }
    if (e->field == static_cast<int32_t>(kFieldText) || (e->field >= 0 && e->valueType)) {
        std::string text = FieldText(d, e);
        if (text.empty() || (e->field == static_cast<int32_t>(kFieldText) && text[0] == '0'))
            return TRUE;
    }
    const RECT &r = d->rect;
    int32_t x = (e->textFlags & DT_RIGHT)    ? r.right - w
                : (e->textFlags & DT_CENTER) ? r.left + (Width(r) - w) / 2
                                             : r.left;
    int32_t y = (e->textFlags & DT_BOTTOM)    ? r.bottom - h
                : (e->textFlags & DT_VCENTER) ? r.top + (Height(r) - h) / 2
                                              : r.top;
    RECT placed{x, y, x + w, y + h};
    if (e->param2)
        return PlDrawTransparentBitmap(dc, &placed, bitmap, HBITMAP(), static_cast<COLORREF>(e->param2));
    HDC memory = BookGetCompatibleDC(window);
    if (!memory)
        return PlReportError(kErrNoDC);
    HGDIOBJ old = SelectObject(memory, bitmap);
    BOOL ok = BitBlt(dc, x, y, w, h, memory, 0, 0, SRCCOPY);
    SelectObject(memory, old);
    return ok;
}

constexpr uint32_t kLinkIndicatorId = 0x80000180u;

BOOL CALLBACK Book_OnStaticLinkPaint(HWND window, HDC dc, POBJECTTREE, POBJECTDATA d) {
    PCONTAINERCREATE e = ContainerElement(d);
    if (!e)
        return PlReportError(kErrResource, "element");
    if (e->font <= 0)
        return PlReportError(kErrResource, "picture");
    if (Measuring(d))
        return MeasureStock(window, e->font, d) ? TRUE : PlReportError(kErrResource, "picture");
    // The link indicator shows while its record has links between entries
    // (the store keeps no conflict links: the conflict marker never shows).
    auto *record = reinterpret_cast<MEMREC *>(d->record);
    bool shown = d->id == kLinkIndicatorId && record && RsHasLinks(record, RS_LINK_ENTRY);
    return !shown || DrawStock(window, dc, e->font, d->rect, kCyan) ? TRUE : PlReportError(kErrResource, "picture");
}

BOOL CALLBACK Book_OnStaticRectPaint(HWND window, HDC dc, POBJECTTREE, POBJECTDATA d) {
    PCONTAINERCREATE e = ContainerElement(d);
    if (!e)
        return PlReportError(kErrResource, "element");
    if (Measuring(d)) {
        d->rect.bottom = d->rect.top + 1;
        return TRUE;
    }
    HGDIOBJ brush =
        e->font > 0 ? BookGetStockObject(window, static_cast<uint32_t>(e->font)) : GetStockObject(BLACK_BRUSH);
    if (!brush)
        return PlReportError(kErrResource, "brush");
    return FillRect(dc, &d->rect, HBRUSH(brush)) != 0;
}

BOOL CALLBACK Book_OnStaticRecordSeparatorPaint(HWND window, HDC dc, POBJECTTREE, POBJECTDATA d) {
    PCONTAINERCREATE e = ContainerElement(d);
    if (!e)
        return PlReportError(kErrResource, "element");
    if (Measuring(d)) {
        if (!(e->size & CSZ_WCONTENT)) {
            int32_t line = LineHeight(window, dc, e->font);
            if (line < 0)
                return PlReportError(kErrSystem);
            d->rect.bottom = d->rect.top + line / 2;
        }
        return TRUE;
    }
    const RECT &r = d->rect;
    RECT line{r.left + Width(r) / 4, r.top + Height(r) / 2, r.left + Width(r) / 4 + Width(r) / 2,
              r.top + Height(r) / 2 + 1};
    return FillRect(dc, &line, HBRUSH(GetStockObject(BLACK_BRUSH))) != 0;
}

PUMPPAINTPROC Container_GetPaintProc(PCONTAINERCREATE e) {
    if (!e)
        return nullptr;
    switch (e->kind & 0xFFu) {
    case CK_FIELD:
        break;
    case CK_STOCKPICTURE:
        return Book_OnStaticBitmapPaint;
    case CK_RECT:
        return Book_OnStaticRectPaint;
    case CK_RECORDNUMBER:
        return Book_OnStaticRecordNumberPaint;
    case CK_SEPARATOR:
        return Book_OnStaticRecordSeparatorPaint;
    case CK_TEXT:
        return Book_OnStaticTextPaint;
    case CK_CUSTOM:
        return e->paint;
    case CK_LINK:
    case CK_CONFLICT:
        return Book_OnStaticLinkPaint;
    case CK_FOLD:
        return Book_OnStaticFoldWidgetPaint;
    case CK_DOTTEDLINE:
        return Book_OnStaticLinePaint;
    case CK_LABELTEXT:
        return Book_LabelledTextPaintProc;
    case CK_LABELDATE:
        return Book_LabelledDatePaintProc;
    case CK_RICHTEXT:
        return BookClassRTF_OnPaint;
    default:
        return nullptr;
    }
    if (e->paint)
        return e->paint;
    uint32_t type = e->valueType & 0xFFu;
    if (type == CV_TEXT && e->field == static_cast<int32_t>(kFieldText))
        return Book_OnFieldBoolPaint;
    switch (type) {
    case CV_BYTE:
        return Book_OnFieldBytePaint;
    case CV_WORD:
        return Book_OnFieldWordPaint;
    case CV_DWORD:
        return Book_OnFieldDWordPaint;
    case CV_BOOL:
        return Book_OnFieldBoolPaint;
    case CV_TEXT:
        if ((e->valueType & CV_LISTITEM) == CV_LISTITEM)
            return Book_OnFieldStringListIndexPaint;
        return (e->valueType & CV_LIST) ? Book_OnFieldStringListPaint : Book_OnFieldStringPaint;
    case CV_DATE:
        return Book_OnFieldDateTimePaint;
    case CV_PICTURE:
        return Book_OnFieldBitmapPaint;
    default:
        return nullptr;
    }
}
