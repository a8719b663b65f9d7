// A document's named texts (see named_texts.h).
#include "kestrane/macro/model/named_texts.h"

#include <new>

#include "kestrane/dbcore/docfile/docfile.h"
#include "kestrane/dbcore/join_document.h"
#include "kestrane/dbcore/join_host.h"
#include "kestrane/shell/messages.h"
#include "platform/user/user.h"

namespace {

constexpr uint32_t kNamedTextKept = 200; // 199 characters and the NUL

void FreeNamedTexts(AJoin *, void *list) { delete static_cast<NamedTextList *>(list); }

// Fails the expansion: the message or the status.
std::unique_ptr<AMacroString> Failed(int32_t code, const std::string &name, int32_t *status) {
    if (status)
        *status = code;
    else if (code == kNamedTextTooLong)
        ShowMessageById(60007, MB_ICONEXCLAMATION, int32_t(kNamedTextExpansionLimit));
    else
        ShowMessageById(code == kNamedTextNotFound ? 60005 : 60006, MB_ICONEXCLAMATION, name.c_str());
    return nullptr;
}

int32_t WriteTag21(DocSaveContext *ctx, void *) { return WriteNamedTexts(ctx->main, ctx->doc->join); }
int32_t ReadTag21(DocLoadContext *ctx, uint16_t, uint32_t, void *) { return ReadNamedText(ctx->main, ctx->doc->join); }

} // namespace

NamedTextEntry::NamedTextEntry(const char *n, const char *e, const char *t)
    : extra(e ? e : ""), name(n ? n : ""), text(t ? t : "") {}

NamedTextList *JoinNamedTexts(AJoin *join) {
    JoinDocumentPart *doc = JoinDocument(join);
    return doc ? static_cast<NamedTextList *>(doc->slots[kSlotNamedTexts]) : nullptr;
}

NamedTextList *JoinNamedTextsMade(AJoin *join) {
    JoinDocumentPart *doc = JoinDocument(join);
    if (!doc)
        return nullptr;
    if (!doc->slots[kSlotNamedTexts])
        doc->slots[kSlotNamedTexts] = new (std::nothrow) NamedTextList();
    return static_cast<NamedTextList *>(doc->slots[kSlotNamedTexts]);
}

namespace {

// budget counts the references still allowed: texts that expand to nothing
// many times over would otherwise take without bound too.
std::unique_ptr<AMacroString> Expand(AJoin *join, const std::string &text, std::set<std::string> *inUse,
                                     int32_t *status, size_t *budget) {
    auto result = std::make_unique<AMacroString>();
    if (text.find("[[") == std::string::npos || text.find("]]") == std::string::npos) {
        result->text = text;
        return result;
    }
    const NamedTextList *list = JoinNamedTexts(join);
    size_t at = 0;
    for (;;) {
        const size_t open = text.find("[[", at);
        const size_t close = open == std::string::npos ? std::string::npos : text.find("]]", open + 2);
        if (close == std::string::npos)
            break;
        result->text.append(text, at, open - at);
        const std::string name = text.substr(open + 2, close - open - 2);
        const NamedTextEntry *entry = nullptr;
        for (size_t i = 0; list && !entry && i < list->entries.size(); ++i)
            if (list->entries[i]->name.text == name)
                entry = list->entries[i].get();
        if (!entry)
            return Failed(kNamedTextNotFound, name, status);
        if (*budget == 0)
            return Failed(kNamedTextTooLong, name, status);
        --*budget;
        if (inUse->count(name)) {
            inUse->clear();
            return Failed(kNamedTextCycle, name, status);
        }
        inUse->insert(name);
        std::unique_ptr<AMacroString> nested = Expand(join, entry->text.text, inUse, status, budget);
        inUse->erase(name);
        if (!nested)
            return nullptr;
        if (result->text.size() + nested->text.size() > kNamedTextExpansionLimit)
            return Failed(kNamedTextTooLong, name, status);
        result->text += nested->text;
        at = close + 2;
    }
    result->text.append(text, at, std::string::npos);
    if (result->text.size() > kNamedTextExpansionLimit)
        return Failed(kNamedTextTooLong, std::string(), status);
    return result;
}

} // namespace

std::unique_ptr<AMacroString> ExpandNamedTexts(AJoin *join, const std::string &text, std::set<std::string> *inUse,
                                               int32_t *status) {
    size_t budget = kNamedTextExpansionLimit;
    return Expand(join, text, inUse, status, &budget);
}

int32_t WriteNamedTextEntry(DocStream *ds, const NamedTextEntry &e) {
    int32_t rc = StreamBeginRecord(ds,
                                   StringStoredSize(e.name.text.c_str()) + StringStoredSize(e.extra.text.c_str()) +
                                       StringStoredSize(e.text.text.c_str()),
                                   kTagNamedText);
    if (rc == 0)
        rc = StreamWriteString(ds, e.name.text.c_str());
    if (rc == 0)
        rc = StreamWriteString(ds, e.extra.text.c_str());
    if (rc == 0)
        rc = StreamWriteString(ds, e.text.text.c_str());
    return rc;
}

int32_t WriteNamedTexts(DocStream *ds, AJoin *join) {
    const NamedTextList *list = JoinNamedTexts(join);
    for (size_t i = 0; list && i < list->entries.size(); ++i)
        if (int32_t rc = WriteNamedTextEntry(ds, *list->entries[i]))
            return rc;
    return 0;
}

int32_t ReadNamedText(DocStream *ds, AJoin *join) {
    NamedTextList *list = JoinNamedTextsMade(join);
    if (!list)
        return kDocNoMemory;
    auto entry = std::make_unique<NamedTextEntry>();
    char buffer[kNamedTextKept];
    int32_t rc = StreamReadString(ds, buffer, sizeof buffer);
    if (rc == 0) {
        entry->name.text = buffer;
        rc = StreamReadString(ds, buffer, sizeof buffer);
    }
    if (rc == 0) {
        entry->extra.text = buffer;
        rc = StreamReadString(ds, buffer, sizeof buffer);
    }
    if (rc == 0)
        entry->text.text = buffer;
    list->entries.push_back(std::move(entry));
    return rc;
}

void RegisterNamedTextRecords() {
    RegisterDocumentWriter(kWriteOrderNamedTexts, WriteTag21, nullptr);
    RegisterDocumentReader(kTagNamedText, ReadTag21, nullptr);
    JoinHooks().freeSlot[kSlotNamedTexts] = FreeNamedTexts;
}

void UnregisterNamedTextRecords() {
    UnregisterDocumentWriter(WriteTag21);
    UnregisterDocumentReader(kTagNamedText);
}
