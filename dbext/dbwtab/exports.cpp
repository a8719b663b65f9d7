// The driver's entries exported by their entry names as well, for a loader
// that looks them up one by one instead of taking the vector (GetFuncVec).
// IsLocal is reached only through the vector.
#include "zvsqry01/dbplugin.h"
#include "worktable.h"

KST_DRIVER_EXPORT int32_t InitDB(void) { return wtab::TheVector().InitDB(); }
KST_DRIVER_EXPORT int32_t ExitDB(HMODULE resourceLibrary) { return wtab::TheVector().ExitDB(resourceLibrary); }
KST_DRIVER_EXPORT int32_t OpenTable(void *connection, const char *path, TableHandle **table, OpenOptions *options,
                                    HMODULE libraryInstance) {
    return wtab::TheVector().OpenTable(connection, path, table, options, libraryInstance);
}
KST_DRIVER_EXPORT int32_t CreateTable(void *connection, const char *path, int32_t fieldCount,
                                      const FieldDescriptor *fields, TableHandle **table, OpenOptions *options,
                                      HMODULE libraryInstance) {
    return wtab::TheVector().CreateTable(connection, path, fieldCount, fields, table, options, libraryInstance);
}
KST_DRIVER_EXPORT int32_t CloseTable(TableHandle *table) { return wtab::TheVector().CloseTable(table); }
KST_DRIVER_EXPORT int32_t DeleteTable(TableHandle *table) { return wtab::TheVector().DeleteTable(table); }
KST_DRIVER_EXPORT int32_t AlterTable(TableHandle **table, int32_t count, FieldDescriptor *descriptions) {
    return wtab::TheVector().AlterTable(table, count, descriptions);
}
KST_DRIVER_EXPORT int32_t ReadRecord(TableHandle *table, int32_t *count, const void *recordIds, uint32_t room,
                                     void *buffer, int32_t flag) {
    return wtab::TheVector().ReadRecord(table, count, recordIds, room, buffer, flag);
}
KST_DRIVER_EXPORT int32_t ReadFirst(TableHandle *table, DrvArg index, int32_t *count, uint32_t room, void *buffer) {
    return wtab::TheVector().ReadFirst(table, index, count, room, buffer);
}
KST_DRIVER_EXPORT int32_t ReadLast(TableHandle *table, DrvArg index, int32_t *count, uint32_t room, void *buffer) {
    return wtab::TheVector().ReadLast(table, index, count, room, buffer);
}
KST_DRIVER_EXPORT int32_t ReadNext(TableHandle *table, DrvArg index, const void *key, const void *lastRecordId,
                                   int32_t *count, uint32_t room, void *buffer) {
    return wtab::TheVector().ReadNext(table, index, key, lastRecordId, count, room, buffer);
}
KST_DRIVER_EXPORT int32_t ReadPrev(TableHandle *table, DrvArg index, const void *key, const void *lastRecordId,
                                   int32_t *count, uint32_t room, void *buffer) {
    return wtab::TheVector().ReadPrev(table, index, key, lastRecordId, count, room, buffer);
}
KST_DRIVER_EXPORT int32_t Search(TableHandle *table, void *search, const void *key, int32_t mode, int32_t *count,
                                 uint32_t room, void *buffer) {
    return wtab::TheVector().Search(table, search, key, mode, count, room, buffer);
}
KST_DRIVER_EXPORT int32_t SearchNext(TableHandle *table, void *search, const void *key, const void *lastKey,
                                     const void *lastRecordId, int32_t mode, int32_t *count, uint32_t room,
                                     void *buffer) {
    return wtab::TheVector().SearchNext(table, search, key, lastKey, lastRecordId, mode, count, room, buffer);
}
KST_DRIVER_EXPORT int32_t DeleteRecord(TableHandle *table, int32_t count, const void *recordIds) {
    return wtab::TheVector().DeleteRecord(table, count, recordIds);
}
KST_DRIVER_EXPORT int32_t ModifyRecord(TableHandle *table, void *buffer, int32_t flag) {
    return wtab::TheVector().ModifyRecord(table, buffer, flag);
}
KST_DRIVER_EXPORT int32_t InsertRecord(TableHandle *table, void *buffer, int32_t flag) {
    return wtab::TheVector().InsertRecord(table, buffer, flag);
}
KST_DRIVER_EXPORT int32_t Index(TableHandle *table, void *key, void *indexOut, int32_t option1, int32_t option2) {
    return wtab::TheVector().Index(table, key, indexOut, option1, option2);
}
KST_DRIVER_EXPORT int32_t ReadMemo(TableHandle *table, const void *recordId, int32_t field, uint32_t *reference,
                                   uint32_t *room, void *block, uint32_t *length, uint32_t *info) {
    return wtab::TheVector().ReadMemo(table, recordId, field, reference, room, block, length, info);
}
KST_DRIVER_EXPORT int32_t WriteMemo(TableHandle *table, const void *recordId, int32_t field, uint32_t *reference,
                                    const void *data, uint32_t length) {
    return wtab::TheVector().WriteMemo(table, recordId, field, reference, data, length);
}
KST_DRIVER_EXPORT int32_t UnlockRecord(TableHandle *table) { return wtab::TheVector().UnlockRecord(table); }
KST_DRIVER_EXPORT int32_t ChkFldName(int32_t kind, DrvArg a, int32_t convert, char *name, DrvArg d, DrvArg e) {
    return wtab::TheVector().ChkFldName(kind, a, convert, name, d, e);
}
KST_DRIVER_EXPORT int32_t RecordCount(TableHandle *table, int32_t *count, int32_t mayCount) {
    return wtab::TheVector().RecordCount(table, count, mayCount);
}
KST_DRIVER_EXPORT int32_t GetIndexes(TableHandle *table, DrvArg a0) { return wtab::TheVector().GetIndexes(table, a0); }
KST_DRIVER_EXPORT int32_t SearchIdx(TableHandle *table, DrvArg index, const void *key, int32_t mode, int32_t *count,
                                    void *buffer) {
    return wtab::TheVector().SearchIdx(table, index, key, mode, count, buffer);
}
KST_DRIVER_EXPORT int32_t SearchNextIdx(TableHandle *table, DrvArg index, const void *key, const void *lastKey,
                                        const void *lastRecordId, int32_t mode, int32_t *count, void *buffer) {
    return wtab::TheVector().SearchNextIdx(table, index, key, lastKey, lastRecordId, mode, count, buffer);
}
KST_DRIVER_EXPORT int32_t DeleteIndex(TableHandle *table, void *index) {
    return wtab::TheVector().DeleteIndex(table, index);
}
KST_DRIVER_EXPORT int32_t IsKeyField(TableHandle *table, int32_t field) {
    return wtab::TheVector().IsKeyField(table, field);
}
KST_DRIVER_EXPORT int32_t IsSameTable(TableHandle *table, TableHandle *other) {
    return wtab::TheVector().IsSameTable(table, other);
}
KST_DRIVER_EXPORT int32_t CmpFldNm(int32_t kind, DrvArg b, const char *name1, const char *name2) {
    return wtab::TheVector().CmpFldNm(kind, b, name1, name2);
}
KST_DRIVER_EXPORT int32_t List(TableHandle *table, void *index, const void *limit, int32_t *count, void *items) {
    return wtab::TheVector().List(table, index, limit, count, items);
}
KST_DRIVER_EXPORT int32_t ListNext(TableHandle *table, void *index, const void *limit, const void *last, int32_t *count,
                                   void *items) {
    return wtab::TheVector().ListNext(table, index, limit, last, count, items);
}
KST_DRIVER_EXPORT int32_t SearchCount(TableHandle *table, void *search, int32_t *count, int32_t mayCount) {
    return wtab::TheVector().SearchCount(table, search, count, mayCount);
}
KST_DRIVER_EXPORT int32_t ExtCreate(TableHandle *table, DrvArg a0, DrvArg a1, DrvArg a2, DrvArg a3) {
    return wtab::TheVector().ExtCreate(table, a0, a1, a2, a3);
}
KST_DRIVER_EXPORT int32_t ExtAddExpr(TableHandle *table, DrvArg a0, DrvArg a1) {
    return wtab::TheVector().ExtAddExpr(table, a0, a1);
}
KST_DRIVER_EXPORT int32_t ExtAddJoin(TableHandle *table, DrvArg a0, DrvArg a1, DrvArg a2, DrvArg a3, DrvArg a4) {
    return wtab::TheVector().ExtAddJoin(table, a0, a1, a2, a3, a4);
}
KST_DRIVER_EXPORT int32_t ExtJoinTrue(TableHandle *table, DrvArg a0) {
    return wtab::TheVector().ExtJoinTrue(table, a0);
}
KST_DRIVER_EXPORT int32_t ExtCombine(TableHandle *table, DrvArg a0, DrvArg a1) {
    return wtab::TheVector().ExtCombine(table, a0, a1);
}
KST_DRIVER_EXPORT int32_t Flush(TableHandle *table, int32_t mode) { return wtab::TheVector().Flush(table, mode); }
KST_DRIVER_EXPORT int32_t Hold(TableHandle *table, int32_t mode) { return wtab::TheVector().Hold(table, mode); }
KST_DRIVER_EXPORT int32_t RelativeRead(TableHandle *table, DrvArg a1, DrvArg a2, DrvArg a3, DrvArg a4, int32_t *count,
                                       DrvArg a6, DrvArg a7) {
    return wtab::TheVector().RelativeRead(table, a1, a2, a3, a4, count, a6, a7);
}
KST_DRIVER_EXPORT int32_t GetCaseSensitivity(TableHandle *table, int32_t *flag) {
    return wtab::TheVector().GetCaseSensitivity(table, flag);
}
KST_DRIVER_EXPORT int32_t GetTableProperty(TableHandle *table, int32_t property, int32_t *value) {
    return wtab::TheVector().GetTableProperty(table, property, value);
}
KST_DRIVER_EXPORT int32_t ExtAddGroupBy(TableHandle *table, DrvArg a0, DrvArg a1, DrvArg a2, DrvArg a3) {
    return wtab::TheVector().ExtAddGroupBy(table, a0, a1, a2, a3);
}
KST_DRIVER_EXPORT int32_t ExtAddSummary(TableHandle *table, DrvArg a0, DrvArg a1, DrvArg a2, DrvArg a3) {
    return wtab::TheVector().ExtAddSummary(table, a0, a1, a2, a3);
}
KST_DRIVER_EXPORT int32_t GetPKProperty(int32_t kind, DrvArg login, int32_t property, int32_t *value) {
    return wtab::TheVector().GetPKProperty(kind, login, property, value);
}
KST_DRIVER_EXPORT int32_t ReadDirect(TableHandle *table, int32_t *count, const void *recordIds, uint32_t room,
                                     void *buffer, int32_t flag) {
    return wtab::TheVector().ReadDirect(table, count, recordIds, room, buffer, flag);
}
KST_DRIVER_EXPORT int32_t GetFieldProperty(TableHandle *table, DrvArg a0, DrvArg a1, DrvArg a2) {
    return wtab::TheVector().GetFieldProperty(table, a0, a1, a2);
}
KST_DRIVER_EXPORT int32_t GetRecordProperty(TableHandle *table, DrvArg a0, DrvArg a1, DrvArg a2) {
    return wtab::TheVector().GetRecordProperty(table, a0, a1, a2);
}
