// The stored bytes of text read from code-page 437 and 850 tables (see
// carried_text.h).
#include "carried_text.h"

#include <atomic>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <string>
#include <unordered_map>
#include <utility>

namespace dbx {

namespace {

// A text's list of reads that held it is cut back to this many (the newest).
constexpr size_t kReadsPerText = 64;

struct Value {
    std::string name;
    char kind;
    std::string value;
    std::string stored; // text: its stored bytes; else empty
};

// One record or memo read; serial orders the reads (one read again is newer).
struct Entry {
    uint64_t serial = 0;
    std::vector<Value> values;
};

using Reads = std::vector<std::pair<uint64_t, const Entry *>>;

// The reads since the generation began. byText lists, for each text that
// held a byte 1252 only shows, the reads that held it, oldest first; a pair
// whose serial is no longer its entry's was read again and is listed again
// further on. Entries are only ever dropped with their generation.
struct Generation {
    std::unordered_map<std::string, Entry> entries; // by every value's name, kind and stored form
    std::unordered_map<std::string, Reads> byText;
    size_t bytes = 0;
};

struct PageMemory {
    uint32_t page = 0;
    std::unique_ptr<Generation> current = std::make_unique<Generation>(), previous = std::make_unique<Generation>();
};

// The process's memory, one entry per code page seen (two in practice).
struct CarriedState {
    std::mutex mutex;
    std::atomic<bool> any{false}; // something was noted: a lookup needs the lock
    uint64_t serial = 0;
    std::vector<std::unique_ptr<PageMemory>> pages;
};

CarriedState &State() {
    static CarriedState state;
    return state;
}

PageMemory *PageOf(CarriedState &s, uint32_t page, bool make) {
    for (auto &m : s.pages)
        if (m->page == page)
            return m.get();
    if (!make)
        return nullptr;
    s.pages.push_back(std::make_unique<PageMemory>());
    s.pages.back()->page = page;
    return s.pages.back().get();
}

// Whether stored text holds a byte 1252 has no counterpart for.
bool HoldsInexact(const CodePageMap &cp, const uint8_t *stored, size_t n) {
    for (size_t k = 0; k < n; ++k)
        if (!cp.exactAnsi[stored[k]])
            return true;
    return false;
}

bool SameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i] >= 'a' && a[i] <= 'z' ? static_cast<char>(a[i] - 32) : a[i];
        char y = b[i] >= 'a' && b[i] <= 'z' ? static_cast<char>(b[i] - 32) : b[i];
        if (x != y)
            return false;
    }
    return true;
}

const Value *ValueNamed(const Entry &e, std::string_view name) {
    for (const Value &v : e.values)
        if (SameName(v.name, name))
            return &v;
    return nullptr;
}

// Whether a record written copies a read: every value both have is alike,
// and they have one at least (a memo has none of a record's).
bool Copies(const std::vector<FieldValue> &record, const Entry &read) {
    bool shared = record.empty();
    for (const FieldValue &w : record) {
        const Value *v = ValueNamed(read, w.name);
        if (v == nullptr)
            continue;
        if (v->kind != w.kind || v->value != w.value)
            return false;
        shared = true;
    }
    return shared;
}

} // namespace

void NoteRead(const CodePageMap &cp, const std::vector<FieldValue> &read) {
    if (cp.ansiAsStored)
        return;
    bool shown = false;
    size_t bytes = 0;
    for (const FieldValue &f : read) {
        shown = shown || (f.stored != nullptr && HoldsInexact(cp, f.stored, f.value.size()));
        bytes += f.name.size() + 2 * f.value.size() + 2;
    }
    if (!shown || bytes > kCarriedBytes / 4)
        return;
    CarriedState &s = State();
    try {
        Entry entry;
        std::string key;
        for (const FieldValue &f : read) {
            Value v{std::string(f.name), f.kind, std::string(f.value), {}};
            if (f.stored != nullptr)
                v.stored.assign(reinterpret_cast<const char *>(f.stored), f.value.size());
            const std::string &form = f.stored != nullptr ? v.stored : v.value;
            key.append(v.name).push_back('\0');
            key.push_back(v.kind);
            key.append(std::to_string(form.size())).push_back('\0');
            key.append(form);
            entry.values.push_back(std::move(v));
        }
        std::lock_guard<std::mutex> hold(s.mutex);
        PageMemory &m = *PageOf(s, cp.page, true);
        if (m.current->entries.count(key) == 0 &&
            (m.current->entries.size() >= kCarriedEntries || m.current->bytes + bytes > kCarriedBytes)) {
            m.previous = std::move(m.current);
            m.current = std::make_unique<Generation>();
        }
        Generation &g = *m.current;
        auto [it, added] = g.entries.try_emplace(std::move(key), std::move(entry));
        if (added)
            g.bytes += bytes;
        Entry &e = it->second;
        e.serial = ++s.serial;
        for (const Value &v : e.values) {
            if (v.stored.empty() ||
                !HoldsInexact(cp, reinterpret_cast<const uint8_t *>(v.stored.data()), v.stored.size()))
                continue;
            Reads &list = g.byText[v.value];
            list.emplace_back(e.serial, &e);
            if (list.size() > 2 * kReadsPerText) {
                Reads kept; // the newest live pairs, newest first
                for (auto p = list.rbegin(); p != list.rend() && kept.size() < kReadsPerText; ++p)
                    if (p->first == p->second->serial)
                        kept.push_back(*p);
                list.assign(kept.rbegin(), kept.rend());
            }
        }
        s.any.store(true, std::memory_order_release);
    } catch (const std::bad_alloc &) {
        // Not remembered: a copy of these values is written as 1252 text.
    }
}

bool AnyReadNoted() { return State().any.load(std::memory_order_acquire); }

bool FindCopiedText(const CodePageMap &cp, std::string_view name, std::string_view text,
                    const std::vector<FieldValue> &record, uint8_t *out) {
    CarriedState &s = State();
    if (cp.ansiAsStored || text.empty() || !s.any.load(std::memory_order_acquire))
        return false;
    size_t k = 0;
    while (k < text.size() && !cp.shownFor[static_cast<uint8_t>(text[k])])
        ++k;
    if (k == text.size())
        return false; // no character stands for another: nothing read reads as this text
    try {
        const std::string key(text);
        std::lock_guard<std::mutex> hold(s.mutex);
        PageMemory *m = PageOf(s, cp.page, false);
        if (m == nullptr)
            return false;
        for (const Generation *g : {m->current.get(), m->previous.get()}) {
            auto found = g->byText.find(key);
            if (found == g->byText.end())
                continue;
            for (auto p = found->second.rbegin(); p != found->second.rend(); ++p) {
                if (p->first != p->second->serial || !Copies(record, *p->second))
                    continue; // read again later (listed further on), or not the record copied
                // The field of the same name, else a field of this text (a
                // copy into a field of another name); a memo only a memo.
                const Value *v = ValueNamed(*p->second, name);
                if (!name.empty() && (v == nullptr || v->value != key))
                    for (const Value &other : p->second->values)
                        if (!other.stored.empty() && other.value == key)
                            v = &other;
                if (v == nullptr || v->value != key || v->stored.size() != text.size())
                    continue;
                std::memcpy(out, v->stored.data(), text.size());
                return true;
            }
        }
        return false;
    } catch (const std::bad_alloc &) {
        return false;
    }
}

} // namespace dbx
