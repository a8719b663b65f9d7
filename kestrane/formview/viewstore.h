// View and page storage: a view is stored in the document's record stream
// as one view record (tag 3), then one page record (tag 4) per form page,
// then the records of its container tree (tag 5). The document file's
// writer and reader registries call in here (RegisterViewRecords).
//
// Reading bounds every length by its record: a name or text longer than its
// field is cut, a device-mode block shorter than the fields the printer code
// uses is refused, more than 9 column lines or a page count outside 1-5 is
// a format error. A page object of a kind this program does not read stops
// that page: the document keeps what was read, counts an unread part (the
// join's document part), tells the user once and refuses to be saved.
#pragma once

#include <cstdint>

#include "platform/base/types.h"

struct AJoin;
struct DocStream;
struct ViewData;

// Current format rules of the view record.
constexpr uint32_t kViewRecordFixedSize = 218; // fields 1 and 3-19
constexpr uint32_t kAreaStyleFixedSize = 28;   // draw colours, frame sides, style reference
constexpr uint32_t kMenuNameMax = 255;
constexpr uint32_t kTableViewNameMax = 80;
// The view's description, appended to the view record: a 16-bit length and
// its bytes (a record without it reads as none).
constexpr uint32_t kViewDescriptionMax = 0xFFFD; // with its end, a 16-bit size
constexpr uint16_t kDefaultPaperSizeCode = 256;

// Writes the view's records (the view made current for the time). 0 or the
// first stream status; a page that cannot be written whole fails it.
int32_t SaveView(HGLOBAL view, DocStream *ds);
// Reads a view whose record header was just read (bodyLength bytes
// follow), its pages and its containers, and appends it to the current
// join (AppState().currentJoin). The view handle, or null with *status
// set (the view and what was read of it freed).
HGLOBAL LoadView(DocStream *ds, uint32_t bodyLength, uint32_t version, int32_t *status);
// Reads page n of the view from where LoadView left it in the document
// (a page read when first selected). 1 when it was read whole; 0 otherwise
// (the objects read so far stay, the document counts an unread part).
int LoadViewPage(ViewData *view, uint16_t page, int deferred);

// Every view of the join in list order (the document writer's step).
int32_t SaveJoinViews(AJoin *join, DocStream *ds);
// Destroys every view of a join that no window holds (a document freed
// without windows, a load that failed).
void DestroyJoinViews(AJoin *join);

// The tag 3 reader and the views' writer of the document file, and the
// form view's page reader hook. Idempotent.
void RegisterViewRecords();
void UnregisterViewRecords();

// Messages about documents with unread parts: what could not be read (once
// per document; 1 when shown now), and why a save is refused.
constexpr int32_t kUnreadPartsText = 33060;
constexpr int32_t kUnsavableText = 33061;
int ReportUnreadDocumentParts(AJoin *join);
void ReportUnsavableDocument(AJoin *join);
