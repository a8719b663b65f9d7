// VLTHNK3X, the groupware bridge: the table of the groupware runtime's entry
// points (see include/vlthnk3x/groupware_procs.h). Every slot forwards to
// the routine of its module and ordinal in the runtime (outside/qkrt), its
// arguments passed through unchanged; results keep their width, except
// that a 16-bit signed result is sign-extended. The bridge checks nothing
// of its own but the table's address.
#include <cstdint>
#include <utility>

#include "vlthnk3x/groupware_procs.h"
#include "outside/qkrt/qkrt.h"
#include "platform/base/types.h"
#include "platform/kernel/module.h"

namespace {

// How an entry hands back the routine's result.
enum Result : int {
    kSt,       // the routine's status or number, whole
    kSt16,     // a 16-bit status (callers read the low half)
    kI16,      // a 16-bit signed result, sign-extended
    kPtr,      // an address
    kStored,   // 0; the routine's result goes to the last argument (a 32-bit variable)
    kNone,     // no defined value
    kSixthOut, // as kSt, the sixth argument accepted and not passed on
};

template <size_t> using Word = uintptr_t;

template <int Module, int Ordinal, Result R, typename... A> intptr_t Entry(A... a) {
    QkArg args[sizeof...(A) + 1] = {QkArg(a)...};
    int32_t count = int32_t(sizeof...(A));
    if constexpr (R == kSixthOut) {
        for (int32_t i = 5; i + 1 < count; ++i)
            args[i] = args[i + 1];
        --count;
    }
    if constexpr (R == kStored)
        --count;
    const intptr_t result = QkCall(Module, Ordinal, args, count);
    if constexpr (R == kI16)
        return intptr_t(int16_t(uint16_t(result)));
    if constexpr (R == kStored) {
        if (auto *out = reinterpret_cast<int32_t *>(args[count]))
            *out = int32_t(result);
        return 0;
    }
    if constexpr (R == kNone)
        return 0;
    return result;
}

template <int Module, int Ordinal, Result R, size_t... I> uintptr_t EntryOf(std::index_sequence<I...>) {
    intptr_t (*entry)(Word<I>...) = &Entry<Module, Ordinal, R, Word<I>...>;
    return reinterpret_cast<uintptr_t>(entry);
}
#define SLOT(module, ordinal, words, result) EntryOf<module, ordinal, result>(std::make_index_sequence<words>())

// Slot 123: accepted and ignored.
intptr_t Nothing() { return 0; }

// The entries in slot order: module, ordinal, the argument words the entry
// takes (a structure of 8 or 16 bytes takes 2 or 4), the result. The
// comment gives the arguments' kinds.
const uintptr_t *Slots() {
    static const uintptr_t slots[kGroupwareSlotCount] = {
#include "dbext/vlthnk3x/slots.inc"
    };
    return slots;
}

} // namespace

KST_API int32_t GetVelumProcsInternal(GroupwareProcTable *table) {
    if (!table)
        return -1;
    table->words[0] = kGroupwareTableVersion;
    const uintptr_t *slots = Slots();
    for (int32_t i = 0; i < kGroupwareSlotCount; ++i)
        table->words[i + 1] = slots[i];
    return 0;
}

KST_API BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID) { return TRUE; }

KST_MODULE_ORDINALS({1, "DllMain", reinterpret_cast<void *>(&DllMain)},
                    {2, "GetVelumProcsInternal", reinterpret_cast<void *>(&GetVelumProcsInternal)});
