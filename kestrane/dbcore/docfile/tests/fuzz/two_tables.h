// What the document fuzz targets read into: a document whose join holds two
// tables, People and Orders, set up without drivers (the bytes under test
// never reach a table file).
#pragma once

#include <cstring>

#include "kestrane/dbcore/docfile/docfile.h"

namespace fuzzdoc {

inline FieldDescriptor Field(const char *name, uint32_t type, int32_t width) {
    FieldDescriptor d{};
    std::strncpy(d.name, name, 32);
    d.type = type;
    d.width = width;
    d.decimals = -1;
    return d;
}

inline void AddTable(AJoin *join, TableID id, const char *path, const FieldDescriptor *fields, int32_t count) {
    ATableDescriptor *t = JoinGetTable(join, id);
    if (!t)
        return;
    std::strcpy(t->path, path);
    JoinMakeTableName(join, id);
    JoinSetTableFields(t, fields, count);
    JoinAllocRecordBuffers(t);
}

// A new document with People (1) and Orders; null when none can be made.
inline ADocumentFile *NewTwoTableDocument() {
    ADocumentFile *doc = NewDocumentFile();
    if (!doc)
        return nullptr;
    const FieldDescriptor people[] = {Field("Id", kFieldNumber, 0), Field("Name", kFieldText, 30),
                                      Field("Born", kFieldDate, 0)};
    const FieldDescriptor orders[] = {Field("Id", kFieldNumber, 0), Field("PersonId", kFieldNumber, 0),
                                      Field("Total", kFieldNumber, 0)};
    AddTable(doc->join, 1, "/fuzz/People.dbf", people, 3);
    AddTable(doc->join, GrowJoinTableArray(doc->join), "/fuzz/Orders.dbf", orders, 3);
    return doc;
}

} // namespace fuzzdoc
