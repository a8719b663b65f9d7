// The font module stand-in (see kstrchfm.h).
#include "outside/kstrchfm/kstrchfm.h"

#include <cstring>
#include <string>
#include <vector>

#include "platform/base/byteio.h"
#include "platform/kernel/module.h"

namespace {

constexpr int kTwipsPerPoint = 20;

// The control's 61-byte font record: a LOGFONTA image, height in twips,
// then the text effect.
constexpr int TX_FONTRECORD_SIZE = 61;
constexpr int TX_FONTRECORD_HEIGHT = 0;
constexpr int TX_FONTRECORD_WEIGHT = 16;
constexpr int TX_FONTRECORD_ITALIC = 20;
constexpr int TX_FONTRECORD_UNDERLINE = 21;
constexpr int TX_FONTRECORD_STRIKEOUT = 22;
constexpr int TX_FONTRECORD_FACE = 28;
constexpr int TX_FONTRECORD_FACESIZE = 32;
constexpr int TX_FONTRECORD_EFFECT = 60;

struct PendingChange {
    bool face_set = false;
    char face[TX_FONTRECORD_FACESIZE] = {};
    int32_t height = 0; // twips
    bool style_set = false;
    uint8_t style_bits = 0;
    uint8_t style_mask = 0;
    bool transform_set = false;
};

struct JournalEntry {
    UINT command;
};

// The module's process-wide state.
struct FmState {
    PendingChange pending;
    std::vector<uint8_t> checked; // the records of the last command 9
    bool answer_set[256] = {};
    LONG answer[256] = {};
    bool have_transform = false;
    uint8_t transform[TX_FONTRECORD_SIZE] = {};
    std::vector<JournalEntry> journal;
};

FmState &S() {
    static FmState state;
    return state;
}

const uint8_t *Record(LPARAM records, LPARAM index) {
    return reinterpret_cast<const uint8_t *>(records) + index * TX_FONTRECORD_SIZE;
}

// The face ends within its 32 bytes and is not empty; the height is one the
// font table takes.
bool Usable(const uint8_t *rec) {
    const uint8_t *face = rec + TX_FONTRECORD_FACE;
    if (face[0] == 0 || !std::memchr(face, 0, TX_FONTRECORD_FACESIZE))
        return false;
    int32_t height = static_cast<int32_t>(kst::LoadLE32(rec + TX_FONTRECORD_HEIGHT));
    return height != 0 && height >= -KSTRCHFM_MAX_HEIGHT && height <= KSTRCHFM_MAX_HEIGHT;
}

bool AllUsable(LPARAM count, LPARAM records) {
    if (count < 0 || (count > 0 && !records))
        return false;
    for (LPARAM i = 0; i < count; i++)
        if (!Usable(Record(records, i)))
            return false;
    return true;
}

uint8_t StyleOf(const uint8_t *rec) {
    uint8_t bits = 0;
    if (static_cast<int32_t>(kst::LoadLE32(rec + TX_FONTRECORD_WEIGHT)) >= KSTRCHFM_BOLD_WEIGHT)
        bits |= KSTRCHFM_STYLE_BOLD;
    if (rec[TX_FONTRECORD_ITALIC])
        bits |= KSTRCHFM_STYLE_ITALIC;
    if (rec[TX_FONTRECORD_UNDERLINE])
        bits |= KSTRCHFM_STYLE_UNDERLINE;
    if (rec[TX_FONTRECORD_STRIKEOUT])
        bits |= KSTRCHFM_STYLE_STRIKEOUT;
    bits |= static_cast<uint8_t>((rec[TX_FONTRECORD_EFFECT] & 3) << KSTRCHFM_STYLE_RELIEF_SHIFT);
    return bits;
}

void ApplyStyle(uint8_t *rec, uint8_t bits, uint8_t mask) {
    if (mask & KSTRCHFM_STYLE_BOLD)
        kst::StoreLE32(rec + TX_FONTRECORD_WEIGHT,
                       (bits & KSTRCHFM_STYLE_BOLD) ? KSTRCHFM_BOLD_WEIGHT : KSTRCHFM_NORMAL_WEIGHT);
    if (mask & KSTRCHFM_STYLE_ITALIC)
        rec[TX_FONTRECORD_ITALIC] = (bits & KSTRCHFM_STYLE_ITALIC) ? 1 : 0;
    if (mask & KSTRCHFM_STYLE_UNDERLINE)
        rec[TX_FONTRECORD_UNDERLINE] = (bits & KSTRCHFM_STYLE_UNDERLINE) ? 1 : 0;
    if (mask & KSTRCHFM_STYLE_STRIKEOUT)
        rec[TX_FONTRECORD_STRIKEOUT] = (bits & KSTRCHFM_STYLE_STRIKEOUT) ? 1 : 0;
    if (mask & (3 << KSTRCHFM_STYLE_RELIEF_SHIFT))
        rec[TX_FONTRECORD_EFFECT] = (bits >> KSTRCHFM_STYLE_RELIEF_SHIFT) & 3;
}

// Applies the pending change to one record in place.
void Transform(uint8_t *rec) {
    FmState &s = S();
    const PendingChange &p = s.pending;
    if (p.face_set) {
        std::memcpy(rec + TX_FONTRECORD_FACE, p.face, TX_FONTRECORD_FACESIZE);
        kst::StoreLE32(rec + TX_FONTRECORD_HEIGHT, static_cast<uint32_t>(p.height));
    }
    if (p.style_set)
        ApplyStyle(rec, p.style_bits, p.style_mask);
    if (p.transform_set && s.have_transform) {
        const uint8_t *t = s.transform;
        if (t[TX_FONTRECORD_FACE] && std::memchr(t + TX_FONTRECORD_FACE, 0, TX_FONTRECORD_FACESIZE))
            std::memcpy(rec + TX_FONTRECORD_FACE, t + TX_FONTRECORD_FACE, TX_FONTRECORD_FACESIZE);
        if (kst::LoadLE32(t + TX_FONTRECORD_HEIGHT))
            std::memcpy(rec + TX_FONTRECORD_HEIGHT, t + TX_FONTRECORD_HEIGHT, 4);
        if (kst::LoadLE32(t + TX_FONTRECORD_WEIGHT))
            std::memcpy(rec + TX_FONTRECORD_WEIGHT, t + TX_FONTRECORD_WEIGHT, 4);
    }
}

// The answer a dialog or command 1 gives; KSTRCHFM_APPLY makes the test's
// transformation the pending change.
LONG DialogAnswer(UINT command, LONG fallback) {
    FmState &s = S();
    LONG answer = s.answer_set[command] ? s.answer[command] : fallback;
    if (LOWORD(answer) == KSTRCHFM_APPLY && s.have_transform)
        s.pending.transform_set = true;
    return answer;
}

LONG Run(UINT command, LPARAM arg1, LPARAM arg2) {
    FmState &s = S();
    switch (command) {
    case KSTRCHFM_PREPARE:
        return DialogAnswer(command, 0);
    case KSTRCHFM_FONTDIALOG:
    case KSTRCHFM_FONTDIALOG2:
    case KSTRCHFM_PARADIALOG:
        return DialogAnswer(command, KSTRCHFM_CANCELLED);
    case KSTRCHFM_PICTURE:
        return DialogAnswer(command, 0);
    case KSTRCHFM_SETCONTEXT:
    case KSTRCHFM_COMMAND14:
    case KSTRCHFM_FINISH:
        return 1;
    case KSTRCHFM_CLOSE:
        s.pending = PendingChange();
        return 1;
    case KSTRCHFM_CHECK: {
        if (!AllUsable(arg1, arg2))
            return 0;
        const uint8_t *first = reinterpret_cast<const uint8_t *>(arg2);
        s.checked.assign(first, first + arg1 * TX_FONTRECORD_SIZE);
        return 1;
    }
    case KSTRCHFM_TRANSFORM: {
        if (!AllUsable(arg1, arg2))
            return 0;
        for (LPARAM i = 0; i < arg1; i++)
            Transform(reinterpret_cast<uint8_t *>(arg2) + i * TX_FONTRECORD_SIZE);
        return 1;
    }
    case KSTRCHFM_QUERYSTYLE: {
        size_t n = s.checked.size() / TX_FONTRECORD_SIZE;
        uint8_t all = KSTRCHFM_STYLE_ALL;
        for (size_t i = 0; i < n; i++) {
            uint8_t bits = StyleOf(&s.checked[i * TX_FONTRECORD_SIZE]);
            all &= bits;
            // The relief is common only when every record has the same one.
            if ((bits ^ StyleOf(&s.checked[0])) & (3 << KSTRCHFM_STYLE_RELIEF_SHIFT))
                all &= static_cast<uint8_t>(~(3 << KSTRCHFM_STYLE_RELIEF_SHIFT));
        }
        if (n == 0)
            all = 0;
        return all | KSTRCHFM_STYLE_ANSWERED;
    }
    case KSTRCHFM_QUERYFACE: {
        auto *out = reinterpret_cast<KstrchfmFaceQuery *>(arg2);
        if (!out)
            return 0;
        std::memset(out, 0, sizeof *out);
        size_t n = s.checked.size() / TX_FONTRECORD_SIZE;
        if (n == 0)
            return 1;
        const uint8_t *first = &s.checked[0];
        bool same_face = true, same_height = true;
        for (size_t i = 1; i < n; i++) {
            const uint8_t *r = &s.checked[i * TX_FONTRECORD_SIZE];
            same_face = same_face && std::strncmp(reinterpret_cast<const char *>(r + TX_FONTRECORD_FACE),
                                                  reinterpret_cast<const char *>(first + TX_FONTRECORD_FACE),
                                                  TX_FONTRECORD_FACESIZE) == 0;
            same_height = same_height && kst::LoadLE32(r) == kst::LoadLE32(first);
        }
        if (same_face)
            std::memcpy(out->face, first + TX_FONTRECORD_FACE, TX_FONTRECORD_FACESIZE - 1);
        if (same_height)
            out->points = static_cast<int32_t>(kst::LoadLE32(first + TX_FONTRECORD_HEIGHT)) / kTwipsPerPoint;
        return 1;
    }
    case KSTRCHFM_SETSTYLE: {
        uint8_t mask = HIBYTE(LOWORD(arg1));
        s.pending.style_set = true;
        s.pending.style_bits = LOBYTE(arg1);
        s.pending.style_mask = mask ? mask : KSTRCHFM_STYLE_ALL;
        return 1;
    }
    case KSTRCHFM_SETFACE: {
        const uint8_t *rec = reinterpret_cast<const uint8_t *>(arg2);
        if (!rec)
            return 0;
        int64_t twips =
            static_cast<int64_t>(static_cast<int32_t>(kst::LoadLE32(rec + TX_FONTRECORD_HEIGHT))) * kTwipsPerPoint;
        uint8_t probe[TX_FONTRECORD_SIZE];
        std::memcpy(probe, rec, TX_FONTRECORD_SIZE);
        if (twips < -KSTRCHFM_MAX_HEIGHT || twips > KSTRCHFM_MAX_HEIGHT)
            return 0;
        kst::StoreLE32(probe + TX_FONTRECORD_HEIGHT, static_cast<uint32_t>(twips));
        if (!Usable(probe))
            return 0;
        s.pending.face_set = true;
        std::memcpy(s.pending.face, rec + TX_FONTRECORD_FACE, TX_FONTRECORD_FACESIZE);
        s.pending.height = static_cast<int32_t>(twips);
        return 1;
    }
    default:
        return 0;
    }
}

} // namespace

extern "C" KST_EXPORT LONG KstrchfmEntry(UINT command, LPARAM arg1, LPARAM arg2) {
    FmState &s = S();
    s.journal.push_back({command});
    LONG result = Run(command, arg1, arg2);
    // A test's answer for a command that is not a dialog still decides
    // success: 0 makes the command fail after it ran.
    if (command < 256 && s.answer_set[command] && command != KSTRCHFM_PREPARE && command != KSTRCHFM_FONTDIALOG &&
        command != KSTRCHFM_FONTDIALOG2 && command != KSTRCHFM_PARADIALOG && command != KSTRCHFM_PICTURE)
        result = s.answer[command];
    return result;
}

extern "C" KST_EXPORT LONG KstrchfmTestControl(UINT op, LPARAM arg1, LPARAM arg2) {
    FmState &s = S();
    switch (op) {
    case KSTRCHFM_TEST_RESET:
        s = FmState();
        return 1;
    case KSTRCHFM_TEST_ANSWER:
        if (arg1 < 0 || arg1 > 255)
            return 0;
        s.answer_set[arg1] = true;
        s.answer[arg1] = static_cast<LONG>(arg2);
        return 1;
    case KSTRCHFM_TEST_TRANSFORM:
        s.have_transform = arg2 != 0;
        if (arg2)
            std::memcpy(s.transform, reinterpret_cast<const void *>(arg2), TX_FONTRECORD_SIZE);
        return 1;
    case KSTRCHFM_TEST_JOURNAL_SIZE:
        return static_cast<LONG>(s.journal.size());
    case KSTRCHFM_TEST_JOURNAL_COMMAND:
        if (arg1 < 0 || static_cast<size_t>(arg1) >= s.journal.size())
            return -1;
        return static_cast<LONG>(s.journal[arg1].command);
    default:
        return 0;
    }
}

KST_MODULE_ORDINALS({KSTRCHFM_ENTRY_ORDINAL, "KstrchfmEntry", (void *)&KstrchfmEntry});
