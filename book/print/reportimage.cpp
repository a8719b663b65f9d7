// Report layout files as bytes: the reader of a whole file image into a
// REPORT and the writer of a REPORT's bytes, and the release of what a
// REPORT holds. Every record is checked against the image before it is
// read: a record shorter than its kind needs, one running past the end of
// the image or an image without an end record is a corrupt layout (error 1),
// never a read past the end.
//
// Layout of a file (little-endian): a 44-byte header (format word, header
// value, 34 kept bytes, task count n), n task identifiers, then records of
// a 4-byte head (type, length including the head) up to the end record.
#include <algorithm>
#include <cstring>

#include "book/print/print_private.h"
#include "platform/base/byteio.h"
#include "platform/kernel/memory.h"
#include "vyiso32/vyiso32.h"

namespace {

constexpr size_t kHead = 4;
constexpr uint16_t kFrameRecord = 24;  // head and the 20-byte body
constexpr uint16_t kOptionsRecord = 8; // head and the option word
constexpr uint16_t kStyleRecord = 164; // head and the 160-byte body
constexpr size_t kFaceSize = sizeof(FONTINFO::szFaceName);
constexpr size_t kTextSize = sizeof(ELEMENT::szText);
constexpr uint16_t kMaxOldPercent = 655; // 655 x 100 still fits 16 bits
constexpr uint16_t kPercentScale = 100;
constexpr size_t kMaxText = 0xFFFF - kHead;

// Option word bits.
constexpr uint32_t kOptLandscape = 1u << 0, kOptPictures = 1u << 1, kOptCalendars = 1u << 5, kOptSingleLine = 1u << 8;
constexpr int kChoiceFirstBit = 8; // choice c is bit 8 + c

// Style record body offsets.
constexpr size_t kStyleFace = 8, kStyleFont = 40, kStyleTextColour = 50, kStyleSubKey = 54, kStyleKind = 56,
                 kStylePattern = 58, kStyleText = 60;

uint32_t MapObjectId(uint32_t id) { return id == REPORT_OLD_OBJECT_ID ? REPORT_OBJECT_ID : id; }

BOOL Corrupt() { return PlReportError(kErrFailed); }

struct Parse {
    const uint8_t *image;
    size_t size;
    PREPORT report;
    PPRINTDEF print;
    FRAMEEVENTPROC event;
    void *context;
    bool old;
};

// The head of the record at `at`; false when the image has no room for one.
bool Head(const Parse &p, size_t at, uint16_t *type, uint16_t *length) {
    if (at > p.size || p.size - at < kHead)
        return false;
    *type = kst::LoadLE16(p.image + at);
    *length = kst::LoadLE16(p.image + at + 2);
    return true;
}

// A record other than the end record: its length covers its head and at
// least `minimum` bytes and it ends inside the image.
bool Fits(const Parse &p, size_t at, uint16_t length, uint16_t minimum) {
    return length >= kHead && length >= minimum && length <= p.size - at;
}

// A text field of the style record: up to its zero, at most size - 1 bytes
// so that the copy always ends with a zero.
void CopyField(const uint8_t *from, size_t fieldSize, char *to, size_t size) {
    size_t n = strnlen(reinterpret_cast<const char *>(from), std::min(fieldSize, size - 1));
    std::memcpy(to, from, n);
    to[n] = 0;
}

void GetOptions(uint32_t word, PREPORT report) {
    report->bLandscape = (word & kOptLandscape) ? 1 : 0;
    report->dwOption1 = (word & kOptPictures) ? 1 : 0;
    report->dwOption5 = (word & kOptCalendars) ? 1 : 0;
    report->dwOption8 = (word & kOptSingleLine) ? 1 : 0;
    report->nChoice = 1;
    for (int choice = 2; choice <= 4; ++choice)
        if (word & (1u << (kChoiceFirstBit + choice)))
            report->nChoice = choice;
}

// Appends one style; a block that cannot grow reports error 4 and the
// record is passed over.
void GetStyle(const uint8_t *body, PREPORT report) {
    size_t count = static_cast<size_t>(report->nStyles);
    size_t size = (count + 1) * sizeof(ELEMENT);
    HGLOBAL block = report->hStyles ? GlobalReAlloc(report->hStyles, size, GMEM_MOVEABLE | GMEM_ZEROINIT)
                                    : GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size);
    if (!block) {
        PlReportError(kErrGlobal, static_cast<uint32_t>(size));
        return;
    }
    report->hStyles = block;
    auto *styles = static_cast<ELEMENT *>(GlobalLock(block));
    if (!styles) {
        PlReportError(kErrGlobal, static_cast<uint32_t>(size));
        return;
    }
    ELEMENT &e = styles[count];
    e = ELEMENT{};
    e.dwObjectId = MapObjectId(kst::LoadLE32(body));
    e.crBackground = kst::LoadLE32(body + 4);
    CopyField(body + kStyleFace, kFaceSize, e.font.szFaceName, sizeof e.font.szFaceName);
    int32_t *values[] = {&e.font.bBold, &e.font.bStrikeOut, &e.font.bUnderline, &e.font.bItalic, &e.font.nPointSize};
    for (size_t i = 0; i < std::size(values); ++i)
        *values[i] = kst::LoadLE16(body + kStyleFont + 2 * i);
    e.font.crText = kst::LoadLE32(body + kStyleTextColour);
    e.dwSubKey = kst::LoadLE16(body + kStyleSubKey);
    e.wKind = kst::LoadLE16(body + kStyleKind);
    e.wPattern = kst::LoadLE16(body + kStylePattern);
    CopyField(body + kStyleText, kTextSize, e.szText, sizeof e.szText);
    GlobalUnlock(block);
    report->nStyles = static_cast<int32_t>(count + 1);
}

// Reads the frame record at `at` into a new entry of *list and the records
// that follow it up to its end-of-children record, whose position goes to
// *end. The grown list is stored at once, so that what was read is the
// report's on every path.
bool ParseFrame(Parse &p, size_t at, PFRAME *list, int32_t *count, int depth, size_t *end) {
    if (depth > kMaxFrameDepth)
        return Corrupt();
    auto *grown = static_cast<PFRAME>(PrintGrow(*list, static_cast<size_t>(*count), sizeof(FRAME)));
    if (!grown)
        return false;
    *list = grown;
    PFRAME f = &grown[(*count)++];
    kst::ByteReader r(p.image + at + kHead, kFrameRecord - kHead);
    r.U32(&f->dwFrameId);
    r.U32(&f->dwObjectId);
    r.I16(&f->nStaticKind);
    r.U16(&f->wBorder);
    uint16_t *place[] = {&f->wLeft, &f->wTop, &f->wWidth, &f->wHeight};
    for (uint16_t *v : place) {
        r.U16(v);
        if (p.old)
            *v = static_cast<uint16_t>(std::min(*v, kMaxOldPercent) * kPercentScale);
    }
    f->dwObjectId = MapObjectId(f->dwObjectId);
    if (!p.event(p.context, f, p.report, p.print))
        return false;
    RepUpdateFrameList(p.report, f->pChildren, f->nChildren);

    uint16_t type = 0, length = 0;
    Head(p, at, &type, &length);
    for (size_t pos = at + length;; pos += length) {
        if (!Head(p, pos, &type, &length) || !Fits(p, pos, length, kHead))
            return Corrupt();
        switch (type) {
        case REPORT_REC_TEXT: {
            size_t n = length - kHead;
            auto *text = static_cast<char *>(PrintAlloc(n + 1));
            if (!text)
                return false;
            std::memcpy(text, p.image + pos + kHead, n);
            PrintFree(f->pText);
            f->pText = text;
            f->cbText = static_cast<int32_t>(n);
            break;
        }
        case REPORT_REC_FRAME: {
            if (length < kFrameRecord)
                return Corrupt();
            size_t childEnd = 0;
            if (!ParseFrame(p, pos, &f->pChildren, &f->nChildren, depth + 1, &childEnd))
                return false;
            pos = childEnd;
            Head(p, pos, &type, &length);
            break;
        }
        case REPORT_REC_CHILDREN_END:
            *end = pos;
            return true;
        default:
            break;
        }
    }
}

uint32_t OptionWord(const REPORT &r) {
    uint32_t word = (r.bLandscape ? kOptLandscape : 0) | (r.dwOption1 ? kOptPictures : 0) |
                    (r.dwOption5 ? kOptCalendars : 0) | (r.dwOption8 ? kOptSingleLine : 0);
    if (r.nChoice >= 1 && r.nChoice <= 4)
        word |= 1u << (kChoiceFirstBit + r.nChoice);
    return word;
}

void WriteField(kst::ByteWriter &w, const char *text, size_t fieldSize) {
    size_t n = strnlen(text, fieldSize);
    w.Bytes(text, n);
    w.Zeros(fieldSize - n);
}

void WriteStyle(kst::ByteWriter &w, const ELEMENT &e) {
    w.U16(REPORT_REC_STYLE);
    w.U16(kStyleRecord);
    w.U32(e.dwObjectId);
    w.U32(e.crBackground);
    WriteField(w, e.font.szFaceName, kFaceSize);
    for (int32_t v : {e.font.bBold, e.font.bStrikeOut, e.font.bUnderline, e.font.bItalic, e.font.nPointSize})
        w.U16(static_cast<uint16_t>(v));
    w.U32(e.font.crText);
    w.U16(static_cast<uint16_t>(e.dwSubKey));
    w.U16(e.wKind);
    w.U16(e.wPattern);
    WriteField(w, e.szText, kTextSize);
}

bool WriteFrames(kst::ByteWriter &w, const FRAME *frames, int32_t count) {
    for (int32_t i = 0; i < count && frames; ++i) {
        const FRAME &f = frames[i];
        if (f.dwFlags & FRAME_DYNAMIC)
            continue;
        w.U16(REPORT_REC_FRAME);
        w.U16(kFrameRecord);
        w.U32(f.dwFrameId);
        w.U32(f.dwObjectId);
        w.I16(f.nStaticKind);
        w.U16(f.wBorder);
        for (uint16_t v : {f.wLeft, f.wTop, f.wWidth, f.wHeight})
            w.U16(v);
        if (f.cbText > 0 && f.pText) {
            // A record's length is 16 bits.
            if (static_cast<size_t>(f.cbText) > kMaxText)
                return false;
            w.U16(REPORT_REC_TEXT);
            w.U16(static_cast<uint16_t>(kHead + static_cast<size_t>(f.cbText)));
            w.Bytes(f.pText, static_cast<size_t>(f.cbText));
        }
        if (!WriteFrames(w, f.pChildren, f.nChildren))
            return false;
        w.U16(REPORT_REC_CHILDREN_END);
        w.U16(kHead);
    }
    return true;
}

} // namespace

BOOL ReadLayoutImage(const uint8_t *image, size_t size, PREPORT report, PPRINTDEF print, FRAMEEVENTPROC frameEvent,
                     void *context) {
    if (!image || !report || size < REPORT_MIN_FILE)
        return Corrupt();
    report->dwMagic = kst::LoadLE32(image);
    report->dwHeaderValue = kst::LoadLE32(image + 4);
    std::memcpy(report->abKept, image + 8, REPORT_HEADER_KEPT);
    report->nTasks = kst::LoadLE16(image + 42);
    if (report->dwMagic != REPORT_MAGIC && report->dwMagic != REPORT_MAGIC_OLD)
        return Corrupt();
    size_t tasks = report->nTasks;
    // The task identifiers and at least an end record must be in the image.
    if (REPORT_HEADER_SIZE + 4 * tasks + kHead > size)
        return Corrupt();
    if (tasks) {
        report->pdwTaskIds = static_cast<uint32_t *>(PrintAlloc(4 * tasks));
        if (!report->pdwTaskIds)
            return FALSE;
        for (size_t i = 0; i < tasks; ++i)
            report->pdwTaskIds[i] = MapObjectId(kst::LoadLE32(image + REPORT_HEADER_SIZE + 4 * i));
    }
    Parse p{image, size, report, print, frameEvent, context, report->dwMagic == REPORT_MAGIC_OLD};
    uint16_t type = 0, length = 0;
    for (size_t pos = REPORT_HEADER_SIZE + 4 * tasks;; pos += length) {
        bool ok = Head(p, pos, &type, &length);
        if (ok && type == REPORT_REC_END)
            return TRUE;
        ok = ok && Fits(p, pos, length, kHead);
        if (ok && type == REPORT_REC_OPTIONS)
            ok = length >= kOptionsRecord;
        if (ok && type == REPORT_REC_STYLE)
            ok = length >= kStyleRecord;
        if (ok && type == REPORT_REC_FRAME)
            ok = length >= kFrameRecord;
        if (!ok)
            Corrupt();
        else if (type == REPORT_REC_OPTIONS)
            GetOptions(kst::LoadLE32(image + pos + kHead), report);
        else if (type == REPORT_REC_STYLE)
            GetStyle(image + pos + kHead, report);
        else if (type == REPORT_REC_FRAME) {
            size_t end = 0;
            ok = ParseFrame(p, pos, &report->pFrames, &report->nFrames, 1, &end);
            pos = end;
            Head(p, pos, &type, &length);
        }
        if (!ok) {
            PrintFree(report->pdwTaskIds);
            report->pdwTaskIds = nullptr;
            report->nTasks = 0;
            return FALSE;
        }
    }
}

bool WriteLayoutImage(const REPORT &report, std::vector<uint8_t> *out) {
    out->clear();
    kst::ByteWriter w(out);
    w.U32(REPORT_MAGIC);
    w.U32(report.dwHeaderValue);
    w.Bytes(report.abKept, REPORT_HEADER_KEPT);
    w.U16(report.pdwTaskIds ? report.nTasks : 0);
    for (uint16_t i = 0; report.pdwTaskIds && i < report.nTasks; ++i)
        w.U32(report.pdwTaskIds[i]);
    w.U16(REPORT_REC_OPTIONS);
    w.U16(kOptionsRecord);
    w.U32(OptionWord(report));
    if (report.hStyles && report.nStyles > 0) {
        size_t count = std::min(static_cast<size_t>(report.nStyles), GlobalSize(report.hStyles) / sizeof(ELEMENT));
        if (auto *styles = static_cast<const ELEMENT *>(GlobalLock(report.hStyles))) {
            for (size_t i = 0; i < count; ++i)
                WriteStyle(w, styles[i]);
            GlobalUnlock(report.hStyles);
        }
    }
    if (!WriteFrames(w, report.pFrames, report.nFrames))
        return false;
    w.U16(REPORT_REC_END);
    w.U16(kHead);
    return true;
}

int32_t RepUpdateFrameList(PREPORT, PFRAME frames, int32_t count) {
    for (int32_t i = 0; i < count && frames; ++i)
        frames[i].dwFlags |= FRAME_DYNAMIC;
    return 1;
}

int32_t RepUnloadReport(PREPORT report) {
    if (!report)
        return 0;
    PrintFree(report->pdwTaskIds);
    report->pdwTaskIds = nullptr;
    report->nTasks = 0;
    PrintFree(report->pdwAddedKeys);
    report->pdwAddedKeys = nullptr;
    report->nAddedTasks = 0;
    PrintFreeFrames(report->pFrames, report->nFrames);
    report->pFrames = nullptr;
    report->nFrames = 0;
    if (report->hStyles && GlobalFree(report->hStyles))
        PlReportError(kErrFree);
    report->hStyles = HGLOBAL();
    report->nStyles = 0;
    return 0;
}

void PrintFreeFrames(PFRAME frames, int32_t count) {
    for (int32_t i = 0; i < count && frames; ++i) {
        PrintFreeFrames(frames[i].pChildren, frames[i].nChildren);
        PrintFree(frames[i].pText);
    }
    PrintFree(frames);
}
