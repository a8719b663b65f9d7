// Entries of the DBXBASE driver's vector, by concern (see dbxbase.h for what
// each promises).
#pragma once

#include "zvsqry01/driver_vector.h"
#include "table.h"

namespace dbx {

constexpr int32_t kDbxRoomTooSmall = -5014; // the batch buffer cannot hold one record

// records.cpp
int32_t ReadFirst(TableHandle *table, DrvArg index, int32_t *count, uint32_t room, void *buffer);
int32_t ReadLast(TableHandle *table, DrvArg index, int32_t *count, uint32_t room, void *buffer);
int32_t ReadNext(TableHandle *table, DrvArg index, const void *key, const void *lastRecordId, int32_t *count,
                 uint32_t room, void *buffer);
int32_t ReadPrev(TableHandle *table, DrvArg index, const void *key, const void *lastRecordId, int32_t *count,
                 uint32_t room, void *buffer);
int32_t ReadRecord(TableHandle *table, int32_t *count, const void *recordIds, uint32_t room, void *buffer,
                   int32_t flag);
int32_t InsertRecord(TableHandle *table, void *buffer, int32_t flag);
// A batch of inserts declared by the host (see dbxbase.h); calls nest.
int32_t BeginInsert(TableHandle *table);
int32_t EndInsert(TableHandle *table);
int32_t ModifyRecord(TableHandle *table, void *buffer, int32_t flag);
int32_t DeleteRecord(TableHandle *table, int32_t count, const void *recordIds);
int32_t UnlockRecord(TableHandle *table);
int32_t RecordCount(TableHandle *table, int32_t *count, int32_t mayCount);
int32_t CompactTable(TableHandle *table);

// Reads the stored bytes of records (numbers in any order, each within the
// file's record count) into out, recordLength bytes each in the order given.
// Records lying near one another are read in one call: runs of wanted
// records with gaps of up to kRunGapBytes between them.
int32_t ReadStoredRecords(TableState &s, const uint32_t *numbers, size_t n, uint8_t *out);

// direct.cpp: the direct read (see dbxbase.h)
int32_t DirectInit(TableHandle *table, DrvArg);
int32_t DirectClose(TableHandle *table, DrvArg);
int32_t DirectInc(TableHandle *table, DrvArg recordOut, DrvArg recordIdOut, DrvArg);
int32_t DirectConvFld(TableHandle *table, DrvArg record, DrvArg field, DrvArg valueOut, DrvArg room, DrvArg blankOut,
                      DrvArg lengthOut, DrvArg);

// memos.cpp
int32_t ReadMemo(TableHandle *table, const void *recordId, int32_t field, uint32_t *reference, uint32_t *room,
                 void *block, uint32_t *length, uint32_t *info);
int32_t WriteMemo(TableHandle *table, const void *recordId, int32_t field, uint32_t *reference, const void *data,
                  uint32_t length);

// alter.cpp
int32_t AlterTable(TableHandle **table, int32_t count, FieldDescriptor *descriptions);

// sequences.cpp
constexpr int32_t kDbxNoSequence = -5016; // the field or identifier has no sequence
int32_t WriteSequence(TableHandle *table, DrvArg idOut, DrvArg field, DrvArg next, DrvArg upper, DrvArg lower,
                      DrvArg increment, DrvArg flag);
int32_t ReadSequence(TableHandle *table, DrvArg id, DrvArg next, DrvArg upper, DrvArg lower, DrvArg increment,
                     DrvArg flag, DrvArg unused);
int32_t GetSequence(TableHandle *table, DrvArg id, DrvArg value);
int32_t DeleteSequence(TableHandle *table, DrvArg id);
int32_t FieldSequence(TableHandle *table, DrvArg field, DrvArg idOut);

// passwords.cpp
int32_t SetPassword(TableHandle *table, DrvArg kind, DrvArg stored, DrvArg);
int32_t GetPassword(TableHandle *table, DrvArg kind, DrvArg stored);
int32_t DBLogin(int32_t kind, const char *user, const char *password, const char *source, const char *connectionName,
                void **login, DriverInfo *info, HMODULE libraryInstance);
int32_t DBLogout(void *login);
// Checks the passwords a table has against the one logged in for its path.
int32_t CheckOpenPassword(const std::string &dbfPath);
// Removes a table's password record (the table then has no passwords).
int32_t DropPasswords(const std::string &dbfPath);

} // namespace dbx
