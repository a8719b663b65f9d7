// Server connections of the data-access library ZVSQRY01: every login to a
// database server is one ConnectionRecord on one process-wide list, shared
// by the tables of the same source and login, counted by its users, and
// logged out when nobody uses it and more than three connections are on the
// list.
//
// The list runs through next: records in use first (the latest first), then
// idle records, the most recently released first. A record is reused only
// when kind, source and user match ignoring case and the password matches
// exactly. Passwords stay in the record (a later login needs them) and are
// never written to a log or shown.
#pragma once

#include <cstdint>

#include "platform/base/api.h"

// The record, field by field in the order the host knows it; pointers are
// native members.
struct ConnectionRecord {
    uint32_t kind;    // driver kind code
    char source[261]; // location or connection string
    char user[33];
    uint8_t *idBlock; // the driver's connection-ID block (owned), or null
    uint32_t idSize;
    int32_t value; // given by the maker, passed on
    char password[32];
    int32_t driver; // the first driver of the kind, found at login
    void *login;    // the driver's login handle; null = not logged in
    uint16_t useCount;
    uint16_t deferred; // 1: made without logging in
    uint16_t spare;
    char name[561]; // connection name, unique on the list
    ConnectionRecord *next;
};

enum : int32_t {
    kConnNoDriver = -500,        // no driver of the record's kind
    kConnBadRecord = -501,       // null record, or already logged in
    kConnLoginCancelled = -7002, // the driver's login prompt was cancelled
    kConnTooLong = -2008,        // a source, user or password longer than its field
    kConnKeep = 3,               // connections kept logged in when nobody uses them
};

// 0 and *out the (new or shared) record, or an error and *out null.
KST_API int32_t MakeConnection(uint32_t kind, const char *source, const uint8_t *idBlock, const char *user,
                               int32_t value, const char *password, int32_t defer, ConnectionRecord **out);
KST_API int32_t UseConnection(ConnectionRecord *record);
KST_API int32_t UnuseConnection(ConnectionRecord *record);
KST_API int32_t Disconnect(ConnectionRecord *record);
KST_API int32_t CloseExtraConnections(int32_t n);
KST_API int32_t RemoveConnect(ConnectionRecord *record);
// Frees a record taken off the list (logging it out first when it still is
// logged in); its password is cleared.
KST_API void FreeConnectionRecord(ConnectionRecord *record);
KST_API ConnectionRecord *GetConnectionList(void);
KST_API ConnectionRecord *FindConnectionDrive(const char *name);
// Makes a connection with the host's user name and password (given to
// XInit); a password the server refuses is tried once more as empty. 0, 2
// when the driver's login was cancelled, or an error.
KST_API int32_t DoConnectDlg(ConnectionRecord **record, int32_t driver);
// Applies a driver's connection defaults from the settings, at most once per
// run of the library for kind 2 and once for kinds 1 and 7 together: the
// driver's login entry is called with the default user or login text and
// without a password. The login's result, a settings result, or the kind
// for drivers without defaults (callers may ignore it).
KST_API int32_t ConnectDefaults(int32_t driver);
// Logs out and frees every connection (XExit).
KST_API void FreeConnections(void);
