// Print containers: an entry laid out by a section type for a printed page
// is an object of class 15 whose element list names its fields and
// decorations. When it is made, each element becomes a print object
// (class 16) placed with the book's container layout in the printer's
// device units (objects sized by their content are measured on the
// printer DC first); BookPrintContainer then draws them on the page DC
// with the print tools. Whatever a procedure selects or creates is put
// back and deleted in reverse order on every path.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "alm32b/container.h"
#include "book/print/print_private.h"
#include "platform/base/lstr.h"
#include "platform/gdi/text.h"
#include "platform/kernel/memory.h"
#include "platform/res/resource.h"
#include "vyback32/vyback32.h"

namespace {

constexpr uint32_t kLaidOut = 0x20000000u;
constexpr uint32_t kPrintObjectFlags = 0x2010000u; // a print object, hidden on screen
constexpr UINT kCalcRect = 0x400, kNoPrefixTabs = 0x840, kNoClip = 0x100, kSingleLine = 0x20;
constexpr UINT kFirstLineFormat = 0x28; // single line at the bottom
constexpr COLORREF kTransparent = 0xFFFF00;
constexpr int32_t kTextFieldAsBool = 4;
constexpr size_t kNumberText = 80, kFixedTextSize = 512;

// The job's print definition of an object, locked while used.
class LockedPrint {
  public:
    explicit LockedPrint(const OBJECTDATA *d) : handle_(PrintObjectHandle(d)) {
        print_ = handle_ ? static_cast<PPRINTDEF>(GlobalLock(handle_)) : nullptr;
    }
    ~LockedPrint() {
        if (print_)
            GlobalUnlock(handle_);
    }
    LockedPrint(const LockedPrint &) = delete;
    LockedPrint &operator=(const LockedPrint &) = delete;
    PPRINTDEF get() const { return print_; }

  private:
    HGLOBAL handle_;
    PPRINTDEF print_ = nullptr;
};

bool Measuring(const OBJECTDATA *d) { return (d->flags & CONTAINER_MEASURE) != 0; }

bool SizedByContent(const CONTAINERCREATE *e) { return (e->size & (CSZ_WCONTENT | CSZ_HCONTENT)) != 0; }

uint32_t Kind(const CONTAINERCREATE *e) { return e->kind & 0xFFu; }

MEMREC *Record(const OBJECTDATA *d) { return reinterpret_cast<MEMREC *>(d->record); }

// The field's text (a copy; empty when the record has none).
std::string FieldText(const OBJECTDATA *d, const CONTAINERCREATE *e) {
    MEMREC *r = Record(d);
    const char *v = r ? static_cast<const char *>(RsGetField(r, static_cast<uint32_t>(e->field))) : nullptr;
    int32_t size = v ? RsGetFieldSize(r, static_cast<uint32_t>(e->field)) : 0;
    return v && size > 0 ? std::string(v, strnlen(v, static_cast<size_t>(size))) : std::string();
}

// The element's font for the current frame, selected while it lives.
class ElementFont {
  public:
    ElementFont(HDC dc, PPRINTDEF print, const CONTAINERCREATE *e) : dc_(dc), print_(print) {
        font_ = PrintCreateElementFont(static_cast<uint32_t>(e->font), print->dwObjectId, 0, print);
        old_ = font_ ? PrintSelectFont(dc, font_, print) : HGDIOBJ();
    }
    ~ElementFont() {
        if (old_)
            PrintSelectFont(dc_, old_, print_);
        if (font_)
            PrintDeleteFont(font_, print_);
    }
    ElementFont(const ElementFont &) = delete;
    ElementFont &operator=(const ElementFont &) = delete;
    bool ok() const { return old_ != HGDIOBJ(); }
    HFONT font() const { return font_; }

  private:
    HDC dc_;
    PPRINTDEF print_;
    HFONT font_;
    HGDIOBJ old_;
};

// The element's colours on the page DC while it lives.
class ElementColours {
  public:
    ElementColours(PPRINTDEF print, PCONTAINERCREATE e, POBJECTDATA d) : print_(print), e_(e) {
        PrintContainerSetupDC(print, e, saved_, d);
    }
    ~ElementColours() { PrintContainerResetDC(print_, e_, saved_); }
    ElementColours(const ElementColours &) = delete;
    ElementColours &operator=(const ElementColours &) = delete;

  private:
    PPRINTDEF print_;
    PCONTAINERCREATE e_;
    uint32_t saved_[3] = {};
};

int32_t LineSpacing(PPRINTDEF print, const CONTAINERCREATE *e) {
    HFONT font = PrintCreateElementFont(static_cast<uint32_t>(e->font), print->dwObjectId, 0, print);
    if (!font)
        return 0;
    int32_t spacing = PrintGetFontSpacing(font, print);
    PrintDeleteFont(font, print);
    return spacing;
}

// Draws (or, measuring, sizes the rectangle by) a text in the element's
// font and colours; the text tools measure on the printer DC.
bool DrawElementText(PPRINTDEF print, POBJECTDATA d, const std::string &text, UINT format) {
    PCONTAINERCREATE e = ContainerElement(d);
    bool measuring = Measuring(d);
    HDC dc = measuring ? print->hdcPrinter : print->hdcDraw;
    if (measuring)
        format |= kCalcRect;
    ElementColours colours(print, e, d);
    ElementFont font(dc, print, e);
    if (!font.ok())
        return false;
    return PrintDrawText(dc, text.c_str(), static_cast<int32_t>(text.size()), &d->rect, format | kNoPrefixTabs,
                         print) != 0;
}

// The quick measure of a single-line text: one line of the element's font.
bool QuickMeasure(PPRINTDEF print, POBJECTDATA d) {
    int32_t spacing = LineSpacing(print, ContainerElement(d));
    if (!spacing)
        return false;
    d->rect.bottom = d->rect.top + spacing;
    return true;
}

bool SingleLineMeasure(const OBJECTDATA *d, const CONTAINERCREATE *e) {
    return Measuring(d) && (e->textFlags & kSingleLine) && !(e->size & CSZ_WCONTENT);
}

int32_t PrintValueText(PPRINTDEF print, POBJECTDATA d, const std::string &text) {
    PCONTAINERCREATE e = ContainerElement(d);
    if (SingleLineMeasure(d, e))
        return QuickMeasure(print, d) ? 1 : 0;
    return DrawElementText(print, d, text, e->textFlags) ? 1 : 0;
}

std::string NumberText(const CONTAINERCREATE *e, uint32_t value) {
    char text[kNumberText] = "";
    const char *format = e->param2 > 0xFFFF ? reinterpret_cast<const char *>(e->param2) : "%lu";
    PlFormatText(text, sizeof text, format, static_cast<unsigned long>(value));
    return text;
}

// A field's unsigned value of width bytes; false when the record has none.
bool FieldNumber(const OBJECTDATA *d, const CONTAINERCREATE *e, size_t width, uint32_t *value) {
    MEMREC *r = Record(d);
    const auto *v = r ? static_cast<const uint8_t *>(RsGetField(r, static_cast<uint32_t>(e->field))) : nullptr;
    int32_t size = v ? RsGetFieldSize(r, static_cast<uint32_t>(e->field)) : 0;
    if (!v || size < static_cast<int32_t>(width))
        return false;
    uint32_t n = 0;
    std::memcpy(&n, v, width); // little-endian: the low bytes
    *value = n;
    return true;
}

int32_t NumberField(PPRINTDEF print, POBJECTDATA d, size_t width) {
    uint32_t value = 0;
    if (!FieldNumber(d, ContainerElement(d), width, &value))
        return 0;
    return PrintValueText(print, d, NumberText(ContainerElement(d), value));
}

// A stock bitmap of the book window, drawn (or measured) with PrintBlt.
int32_t StockBitmap(HWND window, PPRINTDEF print, POBJECTDATA d, uint32_t index) {
    auto bitmap = HBITMAP(BookGetStockObject(window, index));
    if (!bitmap)
        return PlReportError(kErrFailed);
    bool measuring = Measuring(d);
    int32_t size =
        PrintBlt(measuring ? print->hdcPrinter : print->hdcDraw, &d->rect, bitmap, kTransparent, print, measuring);
    if (size < 0)
        return 0;
    if (measuring) {
        d->rect.right = d->rect.left + LOWORD(size);
        d->rect.bottom = d->rect.top + HIWORD(size);
    }
    return 1;
}

bool TrueText(const std::string &text) { return !text.empty() && text[0] != '0' && text[0] != '4'; }

} // namespace

int32_t CALLBACK Book_OnFieldStringPrint(HWND, PPRINTDEF print, POBJECTDATA d) {
    PCONTAINERCREATE e = ContainerElement(d);
    std::string text = FieldText(d, e);
    bool measuring = Measuring(d);
    if (SingleLineMeasure(d, e) && (!text.empty() || e->param1 == 1))
        return QuickMeasure(print, d) ? 1 : 0;
    int32_t x = ContainerFlowX(d), y = ContainerFlowY(d);
    bool indented = (d->flags & CONTAINER_FLOWTEXT) && (x || y);
    int32_t top = d->rect.top;
    if (indented) {
        HDC dc = measuring ? print->hdcPrinter : print->hdcDraw;
        ElementColours colours(print, e, d);
        ElementFont font(dc, print, e);
        ElementFont measureFont(print->hdcPrinter, print, e);
        if (!font.ok() || !measureFont.ok())
            return 0;
        UINT format = e->textFlags | kNoPrefixTabs | (measuring ? kCalcRect : 0);
        if (!PrintDrawTextWithIndent(dc, text.c_str(), static_cast<int32_t>(text.size()), &d->rect, format,
                                     d->rect.left + x, d->rect.top + y, (d->flags & CONTAINER_EMPTYLINE) != 0, print))
            return 0;
    } else if (!DrawElementText(print, d, text, e->textFlags | kNoClip)) {
        return 0;
    }
    if (measuring && e->param1 >= 1) {
        int32_t line = LineSpacing(print, e);
        if (e->param1 == 1)
            d->rect.bottom = std::max(d->rect.bottom, top + line);
        else
            d->rect.bottom = std::min(d->rect.bottom, top + e->param1 * line);
    }
    return 1;
}

int32_t CALLBACK Book_OnFieldDateTimePrint(HWND, PPRINTDEF print, POBJECTDATA d) {
    PCONTAINERCREATE e = ContainerElement(d);
    MEMREC *r = Record(d);
    const void *v = r ? RsGetField(r, static_cast<uint32_t>(e->field)) : nullptr;
    if (!v || RsGetFieldSize(r, static_cast<uint32_t>(e->field)) < static_cast<int32_t>(sizeof(DATETIME)))
        return 0;
    DATETIME date;
    std::memcpy(&date, v, sizeof date);
    if (SingleLineMeasure(d, e)) {
        ElementFont font(print->hdcPrinter, print, e);
        TEXTMETRICA tm{};
        if (!font.ok() || !GetTextMetricsA(print->hdcPrinter, &tm))
            return PlReportError(kErrDevice);
        d->rect.bottom = d->rect.top + tm.tmHeight;
        d->rect.top += tm.tmExternalLeading;
        return 1;
    }
    if (!Measuring(d))
        Book_FillContainerRect(print, d, static_cast<uint32_t>(e->font), 0);
    char text[kNumberText] = "";
    const char *picture = e->param2 > 0xFFFF ? reinterpret_cast<const char *>(e->param2) : nullptr;
    if (PlIsDateValid(&date))
        PlFormatDate(&date, text, picture, static_cast<uint32_t>(e->param1), sizeof text);
    return DrawElementText(print, d, text, e->textFlags) ? 1 : 0;
}

int32_t CALLBACK Book_OnFieldBytePrint(HWND, PPRINTDEF print, POBJECTDATA d) { return NumberField(print, d, 1); }

int32_t CALLBACK Book_OnFieldWordPrint(HWND, PPRINTDEF print, POBJECTDATA d) { return NumberField(print, d, 2); }

int32_t CALLBACK Book_OnFieldDWordPrint(HWND, PPRINTDEF print, POBJECTDATA d) { return NumberField(print, d, 4); }

int32_t CALLBACK Book_OnFieldBoolPrint(HWND window, PPRINTDEF print, POBJECTDATA d) {
    PCONTAINERCREATE e = ContainerElement(d);
    bool on;
    if (e->field == kTextFieldAsBool) {
        on = TrueText(FieldText(d, e));
    } else {
        uint32_t value = 0;
        on = FieldNumber(d, e, 4, &value) && value != 0;
    }
    return on ? StockBitmap(window, print, d, static_cast<uint32_t>(e->font)) : 1;
}

int32_t CALLBACK Book_OnStaticBitmapPrint(HWND window, PPRINTDEF print, POBJECTDATA d) {
    PCONTAINERCREATE e = ContainerElement(d);
    if (!e->font)
        return PlReportError(kErrFailed);
    bool on;
    if (e->field == kTextFieldAsBool) {
        std::string text = FieldText(d, e);
        on = !text.empty() && text[0] != '0';
    } else if (e->valueType == 0) {
        on = true;
    } else {
        uint32_t value = 0;
        on = FieldNumber(d, e, 1, &value) && value != 0;
    }
    if (!on)
        return 1;
    ElementColours colours(print, e, d);
    return StockBitmap(window, print, d, static_cast<uint32_t>(e->font));
}

int32_t CALLBACK Book_OnStaticRectPrint(HWND, PPRINTDEF print, POBJECTDATA d) {
    PCONTAINERCREATE e = ContainerElement(d);
    if (Measuring(d)) {
        d->rect.right = std::max(d->rect.right, d->rect.left + PrintGetLineWidth(print));
        d->rect.bottom = std::max(d->rect.bottom, d->rect.top + PrintGetLineHeight(print));
        return 1;
    }
    return Book_FillContainerRect(print, d, static_cast<uint32_t>(e->font), e->param1 ? 1 : 0);
}

int32_t CALLBACK Book_OnStaticLinePrint(HWND, PPRINTDEF print, POBJECTDATA d) {
    PCONTAINERCREATE e = ContainerElement(d);
    if (Measuring(d)) {
        d->rect.bottom = std::max(d->rect.bottom, d->rect.top + PrintGetLineHeight(print));
        return 1;
    }
    uint32_t object = e->param1 ? 0 : print->dwObjectId;
    HBRUSH brush = PrintCreateElementBrush(static_cast<uint32_t>(e->font), object, 0, print);
    if (!brush)
        return 0;
    int32_t ok =
        PrintDrawStyledHLine(print->hdcDraw, d->rect.left, d->rect.right, d->rect.bottom, brush, print, e->param1);
    PrintDeleteBrush(brush, print);
    return ok;
}

int32_t CALLBACK Book_OnStaticContinuationMarkPrint(HWND, PPRINTDEF print, POBJECTDATA d) {
    int32_t w = PrintGetLineWidth(print), h = PrintGetLineHeight(print);
    RECT &r = d->rect;
    if (Measuring(d)) {
        r.right = r.left + 12 * w;
        r.bottom = r.top + 7 * w;
        return 1;
    }
    HBRUSH brush = CreateSolidBrush(RGB(0, 0, 0));
    if (!brush)
        return PlReportError(kErrDevice);
    HGDIOBJ old = PrintSelectBrush(print->hdcDraw, brush, print);
    POINT corners[3] = {
        {r.left + w, r.top + h}, {r.right - w, r.top + h}, {r.left + (r.right - r.left) / 2 - w, r.bottom - h}};
    Polygon(print->hdcDraw, corners, 3);
    if (old)
        PrintSelectBrush(print->hdcDraw, old, print);
    DeleteObject(brush);
    return 1;
}

int32_t CALLBACK Book_OnStaticRecordNumberPrint(HWND, PPRINTDEF print, POBJECTDATA d) {
    MEMREC *r = Record(d);
    if (!r)
        return 0;
    return PrintValueText(print, d, NumberText(ContainerElement(d), static_cast<uint32_t>(RsGetRecordNumber(r))));
}

int32_t CALLBACK Book_OnStaticTextPrint(HWND, PPRINTDEF print, POBJECTDATA d) {
    PCONTAINERCREATE e = ContainerElement(d);
    std::string text;
    if (e->param2 > 0xFFFF) {
        text = reinterpret_cast<const char *>(e->param2);
    } else if (e->param2) {
        char loaded[kFixedTextSize];
        if (LoadStringA(g.hResources, static_cast<UINT>(e->param2), loaded, sizeof loaded) <= 0)
            return PlReportError(kErrString, static_cast<uint32_t>(e->param2));
        text = loaded;
    }
    bool measuring = Measuring(d);
    if (measuring && ((e->textFlags & kSingleLine) || e->param1 == 1) && !(e->size & CSZ_WCONTENT))
        return QuickMeasure(print, d) ? 1 : 0;
    Book_FillContainerRect(print, d, static_cast<uint32_t>(e->font), 0);
    int32_t top = d->rect.top;
    // The page DC in both passes: the text tool measures on the printer.
    ElementColours colours(print, e, d);
    ElementFont font(print->hdcDraw, print, e);
    UINT format = e->textFlags | kNoPrefixTabs | (measuring ? kCalcRect : 0);
    if (!PrintDrawText(print->hdcDraw, text.c_str(), static_cast<int32_t>(text.size()), &d->rect, format, print))
        return 0;
    if (measuring && e->param1 > 1)
        d->rect.bottom = std::min(d->rect.bottom, top + e->param1 * LineSpacing(print, e));
    return 1;
}

int32_t Book_FillContainerRect(PPRINTDEF print, POBJECTDATA d, uint32_t element, uint32_t generic) {
    HBRUSH brush = PrintCreateElementBrush(element, generic ? 0 : print->dwObjectId, 0, print);
    if (!brush)
        return 0;
    int32_t ok = PrintFillRect(print->hdcDraw, &d->rect, brush, print);
    PrintDeleteBrush(brush, print);
    return ok;
}

int32_t PrintContainerSetupDC(PPRINTDEF print, PCONTAINERCREATE e, uint32_t *saved, POBJECTDATA) {
    if (!print || !e || !saved)
        return 0;
    auto element = static_cast<uint32_t>(e->font);
    COLORREF text = PrintGetElementTextColor(element, print->dwObjectId, 0, print);
    COLORREF back = PrintGetElementBkColor(element, print->dwObjectId, 0, print);
    saved[1] = PrintSetTextColor(print->hdcDraw, text, print);
    saved[2] = PrintSetBkColor(print->hdcDraw, back, print);
    return 1;
}

int32_t PrintContainerResetDC(PPRINTDEF print, PCONTAINERCREATE, uint32_t *saved) {
    if (!print || !saved)
        return 0;
    PrintSetBkColor(print->hdcDraw, saved[2], print);
    PrintSetTextColor(print->hdcDraw, saved[1], print);
    return 1;
}

int32_t PrintDrawTextWithIndent(HDC dc, LPCSTR text, int32_t length, RECT *rect, UINT format, int32_t x, int32_t y,
                                BOOL measureEmpty, PPRINTDEF print) {
    HDC printer = print ? print->hdcPrinter : dc;
    size_t n = text ? (length < 0 ? std::strlen(text) : strnlen(text, static_cast<size_t>(length))) : 0;
    if (n == 0 && (format & kCalcRect)) {
        if (measureEmpty) {
            SIZE space{};
            if (!GetTextExtentPoint32A(printer, " ", 1, &space))
                return PlReportError(kErrDevice);
            rect->bottom = rect->top + space.cy;
        }
        return 0;
    }
    // The font now selected: the stock one goes in and comes back out.
    HGDIOBJ current = SelectObject(printer, GetStockObject(SYSTEM_FONT));
    if (!current)
        return PlReportError(kErrDevice);
    SelectObject(printer, current);
    int32_t spacing = PrintGetFontSpacing(HFONT(current), print);
    RECT first{x, rect->top, rect->right, std::max(y, rect->top + spacing)};
    // As many words as the first line's width takes.
    size_t end = 0, at = 0;
    bool whole = true;
    while (at < n) {
        size_t word = at;
        while (word < n && !std::strchr(" \t\r\n", text[word]))
            ++word;
        SIZE extent{};
        if (!GetTextExtentPoint32A(printer, text, static_cast<int>(word), &extent))
            return PlReportError(kErrDevice);
        if (extent.cx > first.right - first.left && end > 0) {
            whole = false;
            break;
        }
        end = word;
        if (word < n && (text[word] == '\r' || text[word] == '\n')) {
            whole = false;
            break;
        }
        at = word;
        while (at < n && (text[at] == ' ' || text[at] == '\t'))
            ++at;
        end = at == n ? n : end;
    }
    if (whole)
        end = n;
    UINT firstFormat = (format & ~static_cast<UINT>(DT_WORDBREAK)) | kFirstLineFormat;
    if (!PrintDrawText(dc, text, static_cast<int32_t>(end), &first, firstFormat, print))
        return 0;
    // The rest starts after the blanks or the line break.
    size_t rest = end;
    while (rest < n && (text[rest] == ' ' || text[rest] == '\t'))
        ++rest;
    if (rest < n && text[rest] == '\r')
        ++rest;
    if (rest < n && text[rest] == '\n')
        ++rest;
    int32_t result = spacing;
    RECT below = *rect;
    below.top = first.bottom;
    if (rest < n) {
        if (!PrintDrawText(dc, text + rest, static_cast<int32_t>(n - rest), &below, format, print))
            return 0;
        result += spacing;
    }
    if (format & kCalcRect)
        rect->bottom = std::max(first.bottom, rest < n ? below.bottom : first.bottom);
    return result;
}

PRINTOBJPROC Book_GetPrintProc(PCONTAINERCREATE e) {
    if (e->paintData)
        return reinterpret_cast<PRINTOBJPROC>(e->paintData);
    switch (Kind(e)) {
    case CK_STOCKPICTURE:
        return Book_OnStaticBitmapPrint;
    case CK_RECT:
        return Book_OnStaticRectPrint;
    case CK_RECORDNUMBER:
        return Book_OnStaticRecordNumberPrint;
    case CK_TEXT:
        return Book_OnStaticTextPrint;
    case CK_CONTINUATIONMARK:
        return Book_OnStaticContinuationMarkPrint;
    case CK_DOTTEDLINE:
        return Book_OnStaticLinePrint;
    case CK_FIELD:
        break;
    default:
        return nullptr;
    }
    switch (e->valueType & 0xFFu) {
    case CV_BYTE:
        return Book_OnFieldBytePrint;
    case CV_WORD:
        return Book_OnFieldWordPrint;
    case CV_DWORD:
        return Book_OnFieldDWordPrint;
    case CV_BOOL:
        return Book_OnFieldBoolPrint;
    case CV_TEXT:
        return e->field == kTextFieldAsBool ? Book_OnFieldBoolPrint : Book_OnFieldStringPrint;
    case CV_DATE:
        return Book_OnFieldDateTimePrint;
    default:
        return nullptr;
    }
}

int32_t CALLBACK Book_OnPrintContainerCreate(PEVENTPARMBLOCK block, POBJECTTREE node, POBJECTDATA container) {
    if (!block || !node || !container)
        return PUMP_FAILED;
    HWND window = block->hwnd;
    container->flags |= kLaidOut;
    LockedPrint locked(container);
    PPRINTDEF print = locked.get();
    if (!print)
        return PlReportError(kErrFailed);
    SIZEINFO size{};
    size.container = size.flow = size.line = container->rect;
    size.bounds = RECT{container->rect.left, container->rect.top, container->rect.left, container->rect.top};
    for (PCONTAINERCREATE e = ContainerElement(container); e && e->field != -1; ++e) {
        if (e->callback) {
            int32_t go = e->callback(window, e, container);
            if (go == -1)
                return PUMP_FAILED;
            if (go == 0)
                continue;
        }
        OBJECTDATA d = e->object;
        d.rect = container->rect;
        d.record = container->record;
        d.owner10 = container->owner10;
        d.owner11 = container->owner11;
        d.owner18 = container->owner18;
        if (PrintObjectHandle(container))
            d.owner13 = container->owner13;
        if (!ContainerElement(&d))
            ContainerSetElement(&d, e);
        if (!d.dwClass)
            d.dwClass = BOOK_CLASS_PRINTOBJECT;
        d.flags |= kPrintObjectFlags;
        bool measure = SizedByContent(e) && d.dwClass != BOOK_CLASS_PRINTCONTAINER;
        if (measure)
            d.flags |= CONTAINER_MEASURE;
        PRINTOBJPROC proc = Book_GetPrintProc(e);
        e->paintData = reinterpret_cast<uintptr_t>(proc);
        if (!SetObjectPosition(window, print, e, &size, &d, FALSE))
            return PUMP_FAILED;
        POBJECTTREE child = PumpAppendChildObject(window, node, &d, nullptr, nullptr);
        POBJECTDATA cd = child ? PumpObjectAttributes(child) : nullptr;
        if (!cd)
            return PUMP_FAILED;
        if (measure && proc && !proc(window, print, cd))
            return PUMP_FAILED;
        if (cd->dwClass == BOOK_CLASS_PRINTCONTAINER &&
            (e->margins[0] || e->margins[1] || e->margins[2] || e->margins[3]))
            PlReportError(kErrFailed);
        if (!ContainerMarginAdjust(window, print, &cd->rect, e, TRUE, FALSE))
            return PUMP_FAILED;
        cd->flags &= ~CONTAINER_MEASURE;
        if (!SetObjectPosition(window, print, e, &size, cd, TRUE))
            return PUMP_FAILED;
        if (cd->dwClass != BOOK_CLASS_PRINTCONTAINER &&
            !ContainerMarginAdjust(window, print, &cd->rect, e, FALSE, FALSE))
            return PUMP_FAILED;
    }
    container->rect = size.bounds;
    return PUMP_CONTINUE;
}

int32_t CALLBACK Book_OnPrintContainerDestroy(PEVENTPARMBLOCK, POBJECTTREE, POBJECTDATA) { return PUMP_CONTINUE; }

namespace {

struct PrintWalk {
    int32_t result = 1;
};

BOOL CALLBACK PrintOne(HWND window, POBJECTTREE node, void *user);

BOOL WalkChildren(HWND window, POBJECTTREE node, PrintWalk *walk) {
    PumpEnumerateObjectChildren(window, node, PrintOne, walk);
    return walk->result != 0;
}

BOOL CALLBACK PrintOne(HWND window, POBJECTTREE node, void *user) {
    auto *walk = static_cast<PrintWalk *>(user);
    if (!BookObjectPrintCallback(window, node)) {
        walk->result = 0;
        return FALSE;
    }
    return WalkChildren(window, node, walk);
}

} // namespace

int32_t BookObjectPrintCallback(HWND window, POBJECTTREE node) {
    POBJECTDATA d = node ? PumpObjectAttributes(node) : nullptr;
    if (!d)
        return 0;
    LockedPrint locked(d);
    if (!locked.get())
        return PlReportError(kErrFailed);
    PCONTAINERCREATE e = ContainerElement(d);
    auto proc = e ? reinterpret_cast<PRINTOBJPROC>(e->paintData) : nullptr;
    if (!proc || d->dwClass == BOOK_CLASS_PRINTCONTAINER)
        return 1;
    return proc(window, locked.get(), d);
}

int32_t BookPrintContainer(HWND window, POBJECTTREE container) {
    if (!container)
        return PlReportError(kErrFailed);
    PrintWalk walk;
    WalkChildren(window, container, &walk);
    return walk.result;
}
