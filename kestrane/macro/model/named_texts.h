// A document's named texts: texts a Keys step refers to by name between
// "[[" and "]]". The join keeps the list (kSlotNamedTexts); each entry is
// stored as a record of tag 21 (writer order 900, after the macros): three
// counted strings, name, extra text, text. No dialog edits them: they come
// from documents that hold them.
#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "kestrane/macro/model/macro_model.h"

struct DocStream;

struct NamedTextEntry {
    NamedTextEntry() = default;
    NamedTextEntry(const char *name, const char *extra, const char *text);
    virtual ~NamedTextEntry() = default;
    AMacroString extra; // stored and copied; not used by the expansion
    AMacroString name;
    AMacroString text;
};

struct NamedTextList {
    virtual ~NamedTextList() = default;
    std::vector<std::unique_ptr<NamedTextEntry>> entries;
};

// The join's list (null when it has none) and the one made on demand.
NamedTextList *JoinNamedTexts(AJoin *join);
NamedTextList *JoinNamedTextsMade(AJoin *join);

// An expansion longer than this fails (status 4), and so does one that
// resolves more references than this: a chain of texts that each double the
// one before would otherwise grow (or take) without bound. The Keys step's
// own limit.
constexpr size_t kNamedTextExpansionLimit = 30000;

// Statuses of ExpandNamedTexts and the messages shown without a status.
enum : int32_t {
    kNamedTextNotFound = 2, // message 60005
    kNamedTextCycle = 3,    // message 60006
    kNamedTextTooLong = 4,  // message 60007: the result would pass the limit
};

// text with every "[[name]]" replaced by the named text of join, expanded in
// turn. Null on error: with status null the user is told, else *status gets
// the code. inUse holds the names being expanded (empty at the top call).
std::unique_ptr<AMacroString> ExpandNamedTexts(AJoin *join, const std::string &text, std::set<std::string> *inUse,
                                               int32_t *status);

int32_t WriteNamedTextEntry(DocStream *ds, const NamedTextEntry &entry);
int32_t WriteNamedTexts(DocStream *ds, AJoin *join);
// Reads one tag-21 body into a new entry of the join's list.
int32_t ReadNamedText(DocStream *ds, AJoin *join);

void RegisterNamedTextRecords();
void UnregisterNamedTextRecords();
