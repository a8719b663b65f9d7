// The join's own part of a document file (join_records.cpp, table_streams.cpp):
// the records it writes first into "DOCUMENT", its "TABLE_%d" streams and
// the privilege set's stream. Used by the save and load orchestrator.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "kestrane/dbcore/docfile/docfile.h"

namespace docfile {

// Whether a tag belongs to the join's own records.
bool IsJoinRecordTag(uint16_t tag);
// Writes the join's own records into ctx->main.
int32_t WriteJoinRecords(DocSaveContext *ctx);

// Reading: the join's records are applied as they come; the calculated
// fields are compiled and the path table built by FinishJoinRecords, which
// the reader calls before the first record of another subsystem (or at the
// end of the stream).
struct JoinLoadState {
    bool finished = false;
    bool sawHeader = false;
    struct Calc {
        FieldID id;
        TableID table; // the formula's default table
        std::string text;
        uint16_t flags;
    };
    std::vector<Calc> calcs;
};
int32_t ReadJoinRecord(DocLoadContext *ctx, JoinLoadState *state, uint16_t tag, uint32_t bodyLength);
int32_t FinishJoinRecords(DocLoadContext *ctx, JoinLoadState *state);

// "TABLE_%d" streams, one per real table (d = its TableID).
int32_t WriteTableStreams(ADocumentFile *doc, IStorage *root);
int32_t ReadTableStreams(ADocumentFile *doc, IStorage *root);

// The privilege set: storage "USERS", stream "PRIVILEGES" (removed when the
// join has no set).
int32_t WritePrivilegeStream(ADocumentFile *doc, IStorage *root);
int32_t ReadPrivilegeStream(ADocumentFile *doc, IStorage *root);

// Registers the reader and writer of the shared-object records (tags 8, 13).
void RegisterSharedObjectRecords();
// Releases the join's shared objects (the document file owns the join's
// shared-object slot; a join freed without its document releases them
// through the slot's release, which the first array sets when none is set).
void FreeSharedObjects(AJoin *join);
// Registers what the document file itself reads and writes beside the
// join's records (once).
void EnsureBuiltinRecords();

// Stream helpers over a storage.
std::u16string StreamName(const char *ansi);
// Writes bytes as the whole stream name (created or replaced).
int32_t WriteStreamBytes(IStorage *root, const char *name, const uint8_t *data, size_t size);
// Reads a whole stream (at most maxSize bytes). kDocOk, or kDocFileNotFound
// when there is no such stream, kDocReadFailure / kDocFormatError.
int32_t ReadStreamBytes(IStorage *root, const char *name, uint64_t maxSize, std::vector<uint8_t> *out);
// A reader over a whole stream; null (with *status) when missing or unreadable.
DocStream *OpenStreamReader(IStorage *root, const char *name, uint64_t maxSize, int32_t *status);

// How large a stream this program reads whole.
constexpr uint64_t kMaxStreamSize = 256u << 20;

} // namespace docfile
