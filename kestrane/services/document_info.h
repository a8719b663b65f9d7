// Document information: the four free texts of a document, the time stamps of
// its creation and last save, its save count and its routing record.
//
// A document's compound file keeps them in three places that stay consistent:
//   - the stream "INFO": nine values, each followed by two line feeds
//     (Author, SecondText, Subject, Categories, the creation date and time,
//     the last-revision date and time, EditCount);
//   - the stream "ROUTEINFO": the routing record (routing_record.h),
//     written only when the document has a further recipient;
//   - a tag-18 record of the main stream whose 32-bit body is the INFO
//     length + 1.
// Documents of format versions before 0x80000124 kept routing values as
// texts after EditCount (the legacy layout); they still read.
//
// Line breaks inside a text value: a line feed would be taken for a
// separator, so the writer stores it as the two bytes ESC 'n' (and an ESC as
// ESC 'e'); the reader turns them back. Documents written before never hold
// ESC in their texts (the editors put blanks for line breaks), so they read
// as they did.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "zvsqry01/join.h"
#include "zvtmr11/routing_record.h"

struct IStorage;
struct DocStream;

// Statuses of the document-information readers and writer.
enum : int32_t {
    kDocInfoOk = 0,
    kDocInfoDamaged = -1,     // INFO missing or unreadable, a separator missing
    kDocInfoNoMemory = 1,     // an allocation failed; also an empty legacy routing list text
    kDocInfoCannotWrite = -2, // "INFO" could not be created or written
};

// Format versions the reader tells apart.
enum : uint32_t {
    kDocInfoVersionRouteStream = 0x80000124,  // routing in "ROUTEINFO", no legacy values
    kDocInfoVersionSecondText = 0x80000119,   // SecondText stored (older: string 9)
    kDocInfoVersionListText = 0x8000004C,     // legacy L1 and L2
    kDocInfoVersionMailOptions = 0x80000041,  // legacy L3
    kDocInfoVersionOriginator = 0x80000040,   // legacy L4 and L5
    kDocInfoVersionCurrentIndex = 0x80000038, // legacy L6
};

constexpr size_t kExchangeBlockWords = 81;
// Bound of the INFO text read from a closed document.
constexpr size_t kInfoStreamReadMax = 4096;
// Buffer of one date, time or number text.
constexpr size_t kInfoValueBuffer = 343;

// One per join, made with it and freed with it.
struct DocumentInfo {
    std::string Author;
    std::string SecondText;
    std::string Subject;
    std::string Categories;
    uint32_t Created = 0;      // minutes: date value × 1440 + minute of the day
    uint32_t LastRevision = 0; // set at every save
    int32_t EditCount = 0;     // incremented at every save
    uint32_t ExchangeBlock[kExchangeBlockWords] = {};
    RoutingRecord Routing;
    int32_t RoutingPosition = 0;
    std::string RoutingText;
    uint32_t SavedMailOptions = 0;
    std::string texts[2];
    uint32_t words[5] = {};
};

// A new record: Author the program's user name, both stamps now, the rest
// empty. Null when memory runs out.
DocumentInfo *CreateDocumentInfo();
// Null does nothing.
void FreeDocumentInfo(DocumentInfo *info);
// The join's record (null when it has none).
DocumentInfo *JoinDocumentInfo(AJoin *join);

// The current local date and time as a stamp.
uint32_t CurrentTimeStamp();
// Stamp from a date value and a time value in hundredths (seconds dropped).
uint32_t MakeTimeStamp(uint32_t date, uint32_t time);
// Fills parts[0..6] (second, minute, hour, day, month 1-12, year - 1900, day
// of the week 1-7) from stamp; the caller clears the parts first. A null
// parts address does nothing.
void StampToBrokenDown(uint32_t stamp, int32_t *parts);

// The INFO text of a record as saved now: LastRevision becomes now and
// EditCount goes up by one first.
std::string BuildDocumentInfoText(DocumentInfo *info);
// Reads an INFO text written by a document of format version into info
// (routing values of the legacy layout included). 0 or a status.
int32_t ParseDocumentInfoText(const char *text, size_t length, uint32_t version, DocumentInfo *info);

// Writes the tag-18 record into main, "INFO" and, when the routing record
// has a further recipient, "ROUTEINFO" into storage. 0 at once for a null
// join or one without a record; -2 when INFO cannot be written; the record
// writer's status unchanged.
int32_t SaveDocumentInfo(IStorage *storage, DocStream *main, AJoin *join);
// Reads "INFO" (at most length bytes) and, from format version 0x80000124,
// "ROUTEINFO" of storage into info. 0 or a status.
int32_t ReadDocumentInfoStreams(IStorage *storage, uint32_t length, uint32_t version, DocumentInfo *info);
// Called with main on the body of a tag-18 record of a document of format
// version: fills the join's record (made when missing). 0 or a status.
int32_t LoadDocumentInfo(IStorage *storage, DocStream *main, AJoin *join, uint32_t version);
// The INFO text of the closed document at path (at most 4,096 bytes), each
// separator's first line feed turned into a carriage return, back in the
// program's code page; empty with false when the file, the stream or memory
// is missing.
bool ReadDocumentInfoStream(const char *path, std::string *text);

// Makes and frees every join's record and takes part in saving and loading
// documents. Each call sets the join's hooks again; the reader and the
// writer are registered once.
void InstallDocumentInfo();
