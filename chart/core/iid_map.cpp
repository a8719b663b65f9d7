#include "chart/core/iid_map.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

#include "platform/kernel/environment.h"
#include "platform/user/messages.h"

namespace {

// The quit request's exit code when a class's table is unusable.
constexpr int kQuitCode = 128;

constexpr char kTooManyInterfaces[] =
    "CTessalyIIDMap::AddEntry: TESSALY_INTERFACES SET TOO LOW, Couldn't register interface";
// The object's address follows "This=" in upper-case hexadecimal.
constexpr char kNothingRegistered[] = "CTessalyIIDMAP::Lookup can't lookup IUnknown if nothing registered. This=%lX";

uint32_t Word(const BYTE *b) {
    return uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
}

const uint8_t kUnknownHash = chIIDHash(IID_IUnknown);

CTessalyIOHelper first_writer;
CTessalyIOHelper second_writer;
const ChtDiagnosticWriters writers = {&first_writer, &second_writer};

} // namespace

uint8_t chIIDHash(REFIID iid) {
    uint32_t h = iid.Data1 ^ (uint32_t(iid.Data2) | uint32_t(iid.Data3) << 16) ^ Word(iid.Data4) ^ Word(iid.Data4 + 4);
    h ^= h >> 16;
    return uint8_t(h ^ (h >> 8));
}

void CTessalyIOHelper::Message(const char *format, ...) {
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer_, sizeof buffer_, format, args);
    va_end(args);
    OutputDebugStringA(buffer_);
}

const ChtDiagnosticWriters &chDiagnosticWriters() { return writers; }

CTessalyIIDMAP::CTessalyIIDMAP(IIDMapTable &table) : table_(&table) {
    // The first object leaves the count at 0 for its parts to register; any
    // later one closes the table.
    table_->count = std::abs(table_->count);
}

CTessalyIOHelper *CTessalyIIDMAP::FirstWriter() { return chDiagnosticWriters().first; }
CTessalyIOHelper *CTessalyIIDMAP::SecondWriter() { return chDiagnosticWriters().second; }
void CTessalyIIDMAP::FinalRelease() {}

void CTessalyIIDMAP::AddEntry(REFIID iid, void *part) {
    if (table_->count > 0)
        return;
    const uint32_t n = uint32_t(-table_->count);
    if (table_->capacity < n + 1) {
        FirstWriter()->Message("%s", kTooManyInterfaces);
        PostQuitMessage(kQuitCode);
        return;
    }
    table_->entries[n] = {iid, int32_t(reinterpret_cast<intptr_t>(part) - reinterpret_cast<intptr_t>(this))};
    table_->hash_bytes[n] = chIIDHash(iid);
    table_->count = -int32_t(n + 1);
}

void *CTessalyIIDMAP::Lookup(REFIID iid) {
    auto at = [this](const IIDMapEntry &e) {
        return reinterpret_cast<void *>(reinterpret_cast<intptr_t>(this) + e.offset);
    };
    const uint8_t hash = chIIDHash(iid);
    const uint32_t n = uint32_t(std::abs(table_->count));
    if (hash == kUnknownHash && IsEqualIID(iid, IID_IUnknown)) {
        if (n > 0)
            return at(table_->entries[0]);
        FirstWriter()->Message(kNothingRegistered, static_cast<unsigned long>(reinterpret_cast<uintptr_t>(this)));
        PostQuitMessage(kQuitCode);
        return nullptr;
    }
    // The newest entries first.
    for (uint32_t i = n; i-- > 0;) {
        if (table_->hash_bytes[i] == hash && IsEqualIID(table_->entries[i].iid, iid))
            return at(table_->entries[i]);
    }
    return nullptr;
}

HRESULT CTessalyIIDMAP::QueryInterface(REFIID iid, void **out) {
    if (!out)
        return E_POINTER;
    void *part = Lookup(iid);
    *out = part;
    if (!part)
        return E_NOINTERFACE;
    refs_ += 1;
    return S_OK;
}

ULONG CTessalyIIDMAP::AddRef() { return ULONG(++refs_); }

ULONG CTessalyIIDMAP::Release() {
    // FinalRelease may destroy the object: the answer is kept aside.
    const LONG left = --refs_;
    if (left == 0)
        FinalRelease();
    return ULONG(left);
}
