// The link manager: the links of a chart data sheet to data that live
// elsewhere, grouped by the server (topic) they come from. DDE links talk
// to a DDE server of the topic (link_dde.h); file links read a range of a
// data file through the data-file handle; OLE links cannot be made here.
#pragma once

#include <cstdint>

#include "chart/data/data_file.h"
#include "zvcher22/chart_component.h"

constexpr uint16_t CHT_LINK_SIGNATURE = 25207;
constexpr uint16_t CHT_ERR_INVALID_LINK = 1101;
constexpr uint16_t CHT_ERR_LINK_RANGE = 1108;
constexpr uint16_t CHT_ERR_LINK_CONNECT = 1109;
constexpr uint16_t CHT_ERR_LINK_RECORD = 1111;
constexpr uint16_t CHT_ERR_OLE_UNAVAILABLE = 1113;
constexpr uint16_t CHT_ERR_LINK_FILE_MISSING = 1119;
constexpr uint32_t CHT_LINK_TEXT_MAX = 254;
constexpr uint32_t CHT_LINK_RECORD_SIZE = 524;
constexpr uint16_t CHT_LINK_FORMAT_CHART = 2;

// Link flags word.
constexpr uint16_t CHT_LINK_ACTIVE = 1 << 0;
constexpr uint16_t CHT_LINK_AUTOMATIC = 1 << 1;
constexpr uint16_t CHT_LINK_CONNECTED = 1 << 2;
constexpr uint16_t CHT_LINK_WAITING = 1 << 3;
constexpr uint16_t CHT_LINK_OLE = 1 << 4;
constexpr uint16_t CHT_LINK_EXAMINE = 1 << 5;
constexpr uint16_t CHT_LINK_OPEN_SERVER = 1 << 6;
constexpr uint16_t CHT_LINK_ATTEMPTED = 1 << 7;
constexpr uint16_t CHT_LINK_QUEUED = 1 << 8;
constexpr uint16_t CHT_LINK_ADVISING = 1 << 9;
constexpr uint16_t CHT_LINK_RANGE_REPORTED = 1 << 10;
constexpr uint16_t CHT_LINK_PROBE = 1 << 15;
// Server flags word: a failure of this server was reported.
constexpr uint16_t CHT_SERVER_REPORTED = 1 << 9;

// Stream records of the links' section.
constexpr uint16_t CHT_REC_LINK = 10990;
constexpr uint16_t CHT_REC_LINKS_END = 10991;
constexpr uint16_t CHT_REC_LINKS_HEADER = 10992;

struct ChtLink;
struct ChtLinkList;
struct ChtOleLinkStore;

// The chart's client context of a link: kind byte 3, then the link's
// number, the link id (byte 5) and the chart instance (byte 9).
constexpr uint32_t CHT_LINK_CONTEXT_BYTES = 17;

struct ChtLinkServer {
    ChtLinkServer *next;
    ChtLinkList *list;
    char *application;
    char *topic;
    ChtLink *links;
    uint16_t flags;
    uintptr_t conversation;
};

struct ChtLink {
    ChtLink *next;
    ChtLinkServer *server;
    uint16_t signature;
    uint16_t flags;
    uint16_t client_word;
    uint16_t state;
    char *item;
    uint16_t format;
    ChtRequestFn callback;
    uint8_t *context;
    uint32_t stamp;
    uint16_t stop;
    uint16_t retry;
    uint32_t id;
    uint16_t reading; // read in the current file pass
};

struct ChtLinkList {
    ChtLinkList *next;
    ChtLinkList *previous;
    ChtInstance *instance;
    ChtLinkServer *servers;
    uint16_t auto_connect;
    uint16_t refreshing;
    uint16_t one;
    uint16_t modified;
    // Given at creation: with a context the list owns a link store for
    // the elements of its OLE link objects (made with the list, freed with
    // it).
    void *ole_context;
    ChtOleLinkStore *ole_store;
};

// The newest list of the process's chain (the others follow by next).
ChtLinkList *chLinkListFirst();

// Link texts: heap copies of topic and item (the application is always
// derived later: *application is none). 0; 1112 (queued with the text)
// for a text of 255 characters or more or one without "!".
int32_t chLinkParse(const char *text, char **application, char **topic, char **item);
// Kinds 1 and 5 the full text, 2, 6 and 7 the application, 3 the topic, 4
// the item. 0; 1 with the needed size when it does not fit; 1112 for an
// unknown kind.
int32_t chLinkQueryParts(const char *application, const char *topic, const char *item, int32_t kind, char *buffer,
                         uint32_t *size);

// A new empty list, first in the process's chain; with an OLE context it
// owns a new link store (none when that cannot be made). Also re-reads the
// link-error setting ("DisableLinkErrors" under the chart's key of the
// current user: "y" or "Y" first turns the display of link errors off)
// unless it was read less than a second before or is overridden.
ChtLinkList *chLinkListCreate(ChtInstance *instance, void *ole_context);
// While on, link errors are dropped and the setting is not re-read; off
// puts the setting back as it was.
void chLinkErrorsSuppress(int32_t on);
bool chLinkErrorsDisabled();
void chLinkListFree(ChtLinkList *list);
int32_t chLinkListHasLinks(const ChtLinkList *list);
// Connects and updates one active link per server.
void chLinkListRefresh(ChtLinkList *list, int32_t display);
void chLinkListDisconnect(ChtLinkList *list);

ChtLink *chLinkAdd(ChtLinkList *list, uint32_t id, const char *text, uint16_t format, uint16_t flags,
                   ChtRequestFn callback);
ChtLink *chLinkFind(ChtLinkList *list, uint32_t id);
void chLinkRemove(ChtLinkList *list, uint32_t id);

ChtLink *EnumLinks(ChtLinkList *list, ChtLink *previous);
ChtLink *LMEnumServers(ChtLinkList *list, ChtLink *link);
int32_t LMTerminateLink(ChtLink *link);
int32_t LMSetLinkActive(ChtLink *link, int32_t on);
int32_t LMSetLinkAutomatic(ChtLink *link, int32_t on);
int32_t LMQueueLinkUpdate(ChtLink *link);
int32_t LMQueryStatus(ChtLink *link);
int32_t LMSetInitialTimeDate(ChtLink *link, uint32_t stamp);
uint32_t LMQueryTimeDate(ChtLink *link);
int32_t LMQueryString(ChtLink *link, int32_t kind, char *buffer, uint32_t size);
bool chLinkIsValid(const ChtLink *link);
uint32_t chLinkRecordSize();

// Connects a link and brings its data in. 0; else the error (shown when
// display is 1, else dropped).
int32_t chLinkConnect(ChtLink *link, int32_t force, int32_t display);
// The file path: reads the ranges of the server's links from its file.
int32_t chLinkUpdateFromFile(ChtLink *link, int32_t force, int32_t display);

// Text conversion between the stored form and the form in memory, into
// at most size bytes with the terminator; 0 on success.
typedef int32_t (*ChtLinkConvertFn)(char *destination, uint32_t size, const char *source);
// The stored record of a link (524 bytes). 0; 1111 when size is too small
// or the text does not fit; 1112 when the conversion fails.
int32_t GetLinkRecord(ChtLink *link, uint8_t *record, uint32_t size, ChtLinkConvertFn convert);
// The links' section: header, one record per link, end. 0; 1 when a
// record cannot be made or written.
int32_t chLinkListSave(ChtStream *stream, ChtLinkList *list, ChtLinkConvertFn convert);
// Adds the stored links with callback (the chart's forwarding callback)
// and refreshes them. 0; 1 for a header of another version, a link record
// of another length or without its text's terminator (1111 queued), a
// record body that does not arrive or a missing end.
int32_t chLinkListLoad(ChtStream *stream, ChtLinkList *list, ChtLinkConvertFn convert, ChtRequestFn callback);

// More of the list: copies, re-binding, bulk switches and counts.
ChtLinkList *chLinkListCopy(ChtLinkList *source, ChtInstance *instance, void *ole_context);
void chLinkListSetInstance(ChtLinkList *list, ChtInstance *instance);
// Bit 0 of every link that was (or was not) connection-attempted.
void chLinkListSetAllActive(ChtLinkList *list, int32_t on);
void chLinkListSetUnconnectedActive(ChtLinkList *list, int32_t on);
// Links of a format (0: all).
int32_t chLinkListCountFormat(ChtLinkList *list, uint16_t format);
ChtLink *chLinkListNextWithContext(ChtLinkList *list, ChtLink *link, uint8_t **context);
int32_t chLinkListAnyHidden(ChtLinkList *list);

// A copy with the same id, text, format, callback and active and automatic
// bits (a manual link's copy stays manual); LMCopyLink copies only the
// active bit, so its copies are manual.
ChtLink *ChLMCopyLink(ChtLinkList *list, ChtLink *link);
ChtLink *LMCopyLink(ChtLinkList *list, ChtLink *link);
// 7 when the text does not fit, 2 when it does; a missing link gives an
// empty text (7 and *size 1 for a size of 0).
int32_t chLinkGetText(ChtLinkList *list, uint32_t id, int32_t kind, char *buffer, uint32_t *size);
void chLinkSetClientWord(ChtLinkList *list, uint32_t id, uint16_t value);
uint16_t chLinkGetClientWord(ChtLinkList *list, uint32_t id);
int32_t LMQueryStringLength(ChtLink *link, int32_t kind);
int32_t LMQueryFormat(ChtLink *link);
ChtRequestFn LMQueryCallback(ChtLink *link);
uint8_t *LMQueryClientContext(ChtLink *link);
// Sets the flags word; bit 9 also marks the server's failure reported.
int32_t LMSetStatus(ChtLink *link, uint16_t status);
uint16_t chLinkRetryWord(const ChtLink *link);
void chLinkSetRetryWord(ChtLink *link, uint16_t value);

// Edited links. LMEditLink: a missing callback and format 0 come from the
// old link; a non-empty new text adds a new link (automatic when asked);
// with an old link the new one is queued for an update and the old one
// terminated. The new link, else the old one.
ChtLink *LMEditLink(ChtLinkList *list, uint32_t id, const char *text, uint16_t format, int32_t automatic,
                    ChtRequestFn callback, ChtLink *old_link);
// As LMEditLink without an old link; with flags bit 7 on an auto-connecting
// list, a link whose first connection fails is terminated and none returned.
ChtLink *chLinkAddEdited(ChtLinkList *list, uint32_t id, const char *text, uint16_t format, uint16_t flags,
                         ChtRequestFn callback);

// The item of a link text as a cell range; on failure queued errors are
// dropped and the error returned.
int32_t chLinkTextRange(const char *text, CellRange *range);

// Readies a link to connect (no OLE link object can be made here): an
// active link not yet attempted loses its connected and OLE bits; a file
// link is marked for the file path (0); any other link has its retry word
// cleared and 1109 queued once per server (1109). 1101 for an invalid link.
int32_t LMInitializeLink(ChtLink *link);
// Whether the link's server runs: 0 without a link store; else 1 when
// a DDE server answers for its topic (no OLE link objects run here).
int32_t ServerOnLine(ChtLink *link);
// Connects the link with its server started and a forced update; a queued
// error is dropped. 0.
int32_t LMOpenServer(ChtLink *link);
// LMOpenServer under the wait cursor with the mouse captured by the active
// window. 0.
int32_t LMActivateInPlaceServer(ChtLink *link);

// chLinkAdd for a UCS-2 text (converted through 256 bytes); none for an
// empty text.
ChtLink *chLinkAddUnicode(ChtLinkList *list, uint32_t id, const uint16_t *text, uint16_t format, uint16_t flags,
                          ChtRequestFn callback);
// For a non-zero flag and a non-empty UCS-2 link text: 1 when its topic
// opens as a data file and its item resolves as a range there; queued
// errors are dropped. Else 0.
int32_t chLinkTextIsReadable(int32_t flag, const uint16_t *text);
