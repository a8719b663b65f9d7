// The pages of a view: up to five object tables, one of them current
// (ViewData::objectTable, which every object operation works on). Pages are
// switched, their objects entered and left as a whole (message 32), sent
// messages in chain order, written to the document stream, drawn in the
// painter's order and edited in place one at a time.
#pragma once

#include <cstdint>

#include "kestrane/objects/object.h"
#include "platform/base/types.h"

struct DocStream;
struct DocumentData;
struct ObjectTableDescriptor;
struct ViewData;

constexpr uint16_t kViewObjectsEntered = 0x0008; // ViewData::viewFlags
constexpr uint16_t kPageRecordTag = 4;
constexpr uint16_t kPageRecordKind = 4;
constexpr uint16_t kPageRecordVersion = 66;
constexpr uint32_t kPageRecordHead = 6;   // kind, object count, version
constexpr uint32_t kObjectRecordHead = 8; // kind, tab position, container, area
constexpr uint32_t kEnterFlag = 0x08;     // message 32: entering
constexpr uint32_t kLeaveFlag = 0x10;     // message 32: leaving
constexpr uint16_t kPageChangeEvent = 30500;

// A new table of n records (0: 200) in *slot. 1, or 0 with no memory.
int InitObjectTable(ObjectTableDescriptor **slot, uint16_t n);
// Makes page n current (0: none), making its table on first use; a page
// still unread in the document is read then. The reader's result, else 0.
int SelectViewPage(ViewData *view, uint16_t n);
void GoToViewPage(DocumentData *document, ViewData *view, uint16_t n);
// Destroys every object of the table (front to back) and frees it. 1.
int DestroyViewObjects(ObjectTableDescriptor *table);

// Message 32 to every object of every page (entering 0x08, leaving 0x10);
// each is done once until the other runs (view flag 0x08).
void EnterAllPageObjects(int reselect, uint32_t flags);
void LeaveAllPageObjects(int reselect, uint32_t flags);
// The tab position (0: not in the tab order) and container word (the
// position of its container in the view's tree with the area word's high
// bits) a stored object header carries for an object of the current page.
void StoredObjectHeaderWords(uint16_t index, uint16_t *tab, uint16_t *containerWord);
void BroadcastObjectsEnter(int reselect);
void BroadcastObjectsLeave(int reselect);
void EnterCurrentPageObjects();
void LeaveCurrentPageObjects();

// Calls visit for every object of every page of every view of the current
// join, each view made current meanwhile (its objects told they leave
// first); the current view and document come back after. 1.
using ViewObjectVisitor = void (*)(DesignObject *object, void *context);
int ForEachViewObject(ViewObjectVisitor visit, void *context);
// The message to every object of every page of every view. 1.
int SendToAllViewObjects(uint16_t message, uint32_t flags, uintptr_t data);

// The count-th object from the front of the current page gets the message.
struct NthObjectRequest {
    uint16_t count;
    uint16_t message;
    uint32_t flags;
    uintptr_t data;
    ObjectResult result;
};
int SendToNthObject(NthObjectRequest *request);

// Writes page n of the current view as one record of tag 4. 1 when all of
// it was written; 0 when a write failed or an object refused.
int SaveViewPage(DocStream *ds, uint16_t n);

// The process-wide record-data origin: the area origin that objects shown
// with record data (flags 0x7000) are measured against while design mode
// shows record data.
POINT &RecordDataOrigin();
// The object's absolute rectangle measured against the record-data origin;
// the area origin is put back as it was (set or not) afterwards.
RECT RecordDataObjectRect(DesignObject *object);

void SendObjectDrawMessage(uint16_t index, uint16_t message, uint32_t flags, uintptr_t data);

int BeginObjectEdit(uint16_t index);
uint16_t EndActiveObjectEdit();
