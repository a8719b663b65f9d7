#include "kestrane/shell/appstate.h"

#include <cstring>
#include <type_traits>

namespace {

AppStateBlock g_state{};

enum class WordKind : uint8_t { U32, I32, Ptr, Handle };

struct WordSlot {
    int index;
    size_t offset;
    WordKind kind;
};

#define SLOT(i, member, kind)                                                                                          \
    { i, offsetof(AppStateBlock, member), WordKind::kind }
#define SLOT_AT(i, member, n, kind)                                                                                    \
    { i, offsetof(AppStateBlock, member) + (n) * sizeof(uintptr_t), WordKind::kind }

const WordSlot kSlots[] = {
    SLOT(14, loadRemaining, U32),
    SLOT(15, documentFormatVersion, U32),
    SLOT(16, documentConverted, U32),
    SLOT(167, exprLocale, Ptr),
    SLOT(168, intlSettings, Ptr),
    SLOT(211, programInstance, Handle),
    SLOT(212, languageModule, Handle),
    SLOT(215, settings, Ptr),
    SLOT(216, userNameCell, Ptr),
    SLOT(217, passwordCell, Ptr),
    SLOT(218, noClassRegistration, U32),
    SLOT(220, activeViewWindow, Handle),
    SLOT(222, mainFrame, Handle),
    SLOT(223, mdiClient, Handle),
    SLOT(224, openDocuments, Ptr),
    SLOT(226, currentDocumentWord, Ptr),
    SLOT(227, currentDocumentData, Ptr),
    SLOT(228, currentViewDataHandle, Handle),
    SLOT(229, currentViewData, Ptr),
    SLOT(230, currentJoin, Ptr),
    SLOT(231, menuBarBuilt, U32),
    SLOT(232, currentAccelerators, Handle),
    SLOT(233, normalAccelerators, Handle),
    SLOT(234, inPlaceAccelerators, Handle),
    SLOT(235, connectionFlag, U32),
    SLOT(236, collectUpdates, U32),
    SLOT(239, driverTable, Ptr),
    SLOT(240, driverCount, I32),
    SLOT(256, webOptions, Ptr),
    SLOT(265, renderBounds, Ptr),
    SLOT(271, chartSelected, U32),
    SLOT(281, masterRecord, Ptr),
    SLOT(286, pageNumber, U32),
    SLOT(288, columnMapping, Ptr),
    SLOT_AT(318, fieldEditProcs, 0, Ptr),
    SLOT_AT(319, fieldEditProcs, 1, Ptr),
    SLOT(351, redrawEnumeration, Ptr),
    SLOT(369, viewDC, Handle),
    SLOT(370, printDC, Handle),
    SLOT(371, referenceDC, Handle),
    SLOT(372, measuringDC, Handle),
    SLOT(373, alternateDC, Handle),
    SLOT(374, currentViewWindow, Handle),
    SLOT_AT(375, controlBrushes, 0, Ptr),
    SLOT(377, twipsPerPixel, I32),
    SLOT_AT(378, controlBrushes, 1, Ptr),
    SLOT_AT(379, controlBrushes, 2, Ptr),
    SLOT(380, waitCursorDepth, I32),
    SLOT_AT(381, drawingCache, 0, Ptr),
    SLOT_AT(382, drawingCache, 1, Ptr),
    SLOT_AT(383, drawingCache, 2, Ptr),
    SLOT_AT(384, drawingCache, 3, Ptr),
    SLOT_AT(385, drawingCache, 4, Ptr),
    SLOT_AT(386, drawingCache, 5, Ptr),
    SLOT_AT(387, drawingCache, 6, Ptr),
    SLOT_AT(388, drawingCache, 7, Ptr),
    SLOT_AT(389, drawingCache, 8, Ptr),
    SLOT_AT(390, drawingCache, 9, Ptr),
    SLOT_AT(391, drawingCache, 10, Ptr),
    SLOT_AT(392, drawingCache, 11, Ptr),
    SLOT_AT(393, drawingCache, 12, Ptr),
    SLOT_AT(394, drawingCache, 13, Ptr),
    SLOT_AT(395, drawingCache, 14, Ptr),
    SLOT_AT(396, drawingCache, 15, Ptr),
    SLOT(411, inPlaceHandOver, U32),
};

#undef SLOT
#undef SLOT_AT

const WordSlot *FindSlot(int index) {
    for (const WordSlot &slot : kSlots) {
        if (slot.index == index)
            return &slot;
    }
    return nullptr;
}

// Handle members are 32-bit handle values; the handle types are standard
// layout over one uint32_t, so they are read and written as such.
static_assert(sizeof(HWND) == sizeof(uint32_t) && std::is_trivially_copyable_v<HWND>);

} // namespace

AppStateBlock &AppState() { return g_state; }

bool AppStateWordExists(int index) { return FindSlot(index) != nullptr; }

uintptr_t AppStateWord(int index) {
    const WordSlot *slot = FindSlot(index);
    if (!slot)
        return 0;
    const unsigned char *at = reinterpret_cast<const unsigned char *>(&g_state) + slot->offset;
    switch (slot->kind) {
    case WordKind::U32:
    case WordKind::Handle: {
        uint32_t v;
        std::memcpy(&v, at, sizeof v);
        return v;
    }
    case WordKind::I32: {
        int32_t v;
        std::memcpy(&v, at, sizeof v);
        return static_cast<uintptr_t>(static_cast<intptr_t>(v));
    }
    case WordKind::Ptr: {
        uintptr_t v;
        std::memcpy(&v, at, sizeof v);
        return v;
    }
    }
    return 0;
}

void SetAppStateWord(int index, uintptr_t value) {
    const WordSlot *slot = FindSlot(index);
    if (!slot)
        return;
    unsigned char *at = reinterpret_cast<unsigned char *>(&g_state) + slot->offset;
    switch (slot->kind) {
    case WordKind::U32:
    case WordKind::Handle:
    case WordKind::I32: {
        uint32_t v = static_cast<uint32_t>(value);
        std::memcpy(at, &v, sizeof v);
        break;
    }
    case WordKind::Ptr:
        std::memcpy(at, &value, sizeof value);
        break;
    }
}

char *GetScratchBuffer() { return g_state.scratchBuffer; }
size_t GetScratchBufferSize() { return kScratchBufferSize; }
