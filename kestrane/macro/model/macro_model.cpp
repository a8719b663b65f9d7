// A document's macros in memory (see macro_model.h).
#include "kestrane/macro/model/macro_model.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "kestrane/dbcore/import_export.h"
#include "kestrane/dbcore/join_document.h"
#include "kestrane/dbcore/records/record_edit.h"
#include "kestrane/find/field_formula.h"
#include "kestrane/find/stored_find_stream.h"
#include "kestrane/find/stored_finds.h"
#include "kestrane/macro/model/older_macros.h"
#include "kestrane/shell/resources.h"
#include "kstrexpr/key.h"

namespace {

const std::string kEmptyText;

std::string Trimmed(const char *text, size_t max) {
    std::string s(text ? text : "");
    if (s.size() > max)
        s.resize(max);
    size_t b = s.find_first_not_of(' ');
    if (b == std::string::npos)
        return {};
    size_t e = s.find_last_not_of(' ');
    return s.substr(b, e - b + 1);
}

bool IsNamedFind(const MMSTEP &s) {
    return s.kind == kStepFind && s.Low(1) == kFindNamed && s.High(1) != 0 && s.High(1) != 0xFFFF;
}

} // namespace

// ---------------------------------------------------------------------------
// Texts, buttons, print set-ups.

MACMSGEX::MACMSGEX() {
    caption1.text = LoadTextString(8385);
    caption2.text = LoadTextString(8386);
}

void InitPrintSetupBlock(PrintSetupBlock *block) { *block = PrintSetupBlock(); }

PrintSetupBlock *NewPrintSetupBlock() { return new (std::nothrow) PrintSetupBlock(); }

void CopyPrintSetupBlock(PrintSetupBlock *destination, const PrintSetupBlock &source) {
    *destination = source;
    if (!(source.flags & kPrintToFile))
        destination->fileName.clear();
    if (destination->fileName.size() >= kPrintFileNameMax)
        destination->fileName.resize(kPrintFileNameMax - 1);
}

void FreePrintSetupBlock(PrintSetupBlock *block) { delete block; }

// ---------------------------------------------------------------------------
// Steps.

uint32_t StepTextWords(int16_t kind) {
    switch (kind) {
    case kStepDelete:
    case kStepView:
    case kStepMenuSwitch:
    case kStepOpen:
    case kStepSave:
    case kStepKeys:
        return 1;
    case kStepReplicate:
    case kStepMessage:
        return 3;
    default:
        return 0;
    }
}

const std::string &MMSTEP::Text(int w) const { return text[w] ? text[w]->text : kEmptyText; }

void MMSTEP::SetText(int w, const char *value) {
    delete text[w];
    text[w] = value ? new AMacroString(value) : nullptr;
    word[w] = text[w] ? 1 : 0;
}

void ResetMacroStep(MMSTEP *step, int16_t kind) {
    step->kind = kind;
    step->word[0] = step->word[1] = step->word[2] = 0;
    switch (kind) {
    case kStepReplicate:
        step->SetLow(2, 1027);
        break;
    case kStepFind:
        step->SetLow(1, kFindAssistant);
        step->SetLow(2, uint16_t(kMacroNone));
        break;
    case kStepRecords:
    case kStepRunMacro:
        step->word[1] = 510;
        break;
    case kStepView:
        step->word[1] = 650;
        break;
    case kStepMail:
        step->SetLow(1, 32);
        step->SetHigh(1, 1);
        break;
    case kStepTab:
        step->word[0] = 1;
        break;
    default:
        break;
    }
}

int16_t SetMacroStepKind(MMSTEP *step, int16_t kind) {
    const int16_t previous = step->kind;
    if (previous == kind)
        return previous;
    FreeMacroStepData(step);
    ResetMacroStep(step, kind);
    return previous;
}

void FreeMacroStepData(MMSTEP *step) {
    for (int w = 0; w < 2; ++w)
        if (step->text[w]) {
            delete step->text[w];
            step->text[w] = nullptr;
            step->word[w] = 0;
        }
    if (step->buttons || step->print || step->expression || step->key || step->exportSpec || step->importSpec)
        step->word[2] = 0;
    delete step->buttons;
    step->buttons = nullptr;
    FreePrintSetupBlock(step->print);
    step->print = nullptr;
    if (step->expression)
        FreeCompiledExpression(step->expression);
    step->expression = nullptr;
    if (step->key)
        exprDelS(step->key);
    step->key = nullptr;
    if (step->exportSpec)
        FreeExportSpec(step->exportSpec);
    step->exportSpec = nullptr;
    if (step->importSpec)
        FreeImportSpec(step->importSpec);
    step->importSpec = nullptr;
    if (IsNamedFind(*step) && step->join)
        JoinFindRelease(step->join, step->High(1));
}

namespace {

// Copies of a step's owned parts; null when memory ran out.
AMacroString *NewTextCopy(const AMacroString *from) { return new (std::nothrow) AMacroString(from->text); }
MACMSGEX *NewButtonsCopy(const MACMSGEX *from) { return new (std::nothrow) MACMSGEX(*from); }
template <typename T, T *(*Make)(), void (*Copy)(T *, const T &)> T *NewCopy(const T *from) {
    T *to = Make();
    if (to)
        Copy(to, *from);
    return to;
}

} // namespace

int32_t CopyMacroStep(MMSTEP *destination, const MMSTEP &source) {
    if (destination == &source)
        return 0;
    FreeMacroStepData(destination);
    destination->kind = source.kind;
    std::copy(source.word, source.word + 4, destination->word);
    int32_t result = 0;
    // Each owned part is copied by its own copier; a part that could not be
    // copied clears the word that tells it is set and the copy reports 3.
    auto copyPart = [&](auto *&to, const auto *from, auto copyOf, int w) {
        if (!from)
            return;
        to = copyOf(from);
        if (!to) {
            destination->word[w] = 0;
            result = 3;
        }
    };
    for (int w = 0; w < 2; ++w)
        copyPart(destination->text[w], source.text[w], NewTextCopy, w);
    copyPart(destination->buttons, source.buttons, NewButtonsCopy, 2);
    copyPart(destination->print, source.print, NewCopy<PrintSetupBlock, NewPrintSetupBlock, CopyPrintSetupBlock>, 2);
    copyPart(destination->expression, source.expression, CopyCompiledExpression, 2);
    copyPart(destination->key, source.key, CopyKeyExpression, 2);
    copyPart(destination->exportSpec, source.exportSpec, NewCopy<AExportSpec, NewExportSpec, CopyExportSpec>, 2);
    copyPart(destination->importSpec, source.importSpec, NewCopy<AImportSpec, NewImportSpec, CopyImportSpec>, 2);
    if (IsNamedFind(*destination) && destination->join)
        JoinFindAddRef(destination->join, destination->High(1));
    return result;
}

MMSTEP::MMSTEP(const MMSTEP &other) : join(other.join) { CopyMacroStep(this, other); }

MMSTEP::MMSTEP(MMSTEP &&other) noexcept { *this = std::move(other); }

MMSTEP &MMSTEP::operator=(const MMSTEP &other) {
    if (this != &other) {
        AJoin *own = join;
        FreeMacroStepData(this);
        join = own ? own : other.join;
        CopyMacroStep(this, other);
    }
    return *this;
}

MMSTEP &MMSTEP::operator=(MMSTEP &&other) noexcept {
    if (this == &other)
        return *this;
    FreeMacroStepData(this);
    kind = other.kind;
    std::copy(other.word, other.word + 4, word);
    text[0] = std::exchange(other.text[0], nullptr);
    text[1] = std::exchange(other.text[1], nullptr);
    buttons = std::exchange(other.buttons, nullptr);
    print = std::exchange(other.print, nullptr);
    expression = std::exchange(other.expression, nullptr);
    key = std::exchange(other.key, nullptr);
    exportSpec = std::exchange(other.exportSpec, nullptr);
    importSpec = std::exchange(other.importSpec, nullptr);
    join = other.join;
    // The moved-from step no longer holds the find use.
    other.kind = kStepEmpty;
    std::fill(other.word, other.word + 4, 0u);
    return *this;
}

MMSTEP::~MMSTEP() { FreeMacroStepData(this); }

// ---------------------------------------------------------------------------
// Macros.

Macro30::Macro30() { steps.resize(1); }

Macro30::Macro30(const Macro30 &other) { *this = other; }

Macro30 &Macro30::operator=(const Macro30 &other) {
    if (this == &other)
        return *this;
    reserved0 = other.reserved0;
    options = other.options;
    reserved1 = other.reserved1;
    number = other.number;
    reserved2 = other.reserved2;
    std::memcpy(name, other.name, sizeof name);
    std::memcpy(reserved3, other.reserved3, sizeof reserved3);
    key = other.key;
    std::memcpy(runTime, other.runTime, sizeof runTime);
    growth = other.growth;
    join = other.join;
    steps.clear();
    steps.reserve(other.steps.size());
    for (const MMSTEP &s : other.steps) {
        steps.emplace_back();
        steps.back().join = join;
        CopyMacroStep(&steps.back(), s);
    }
    return *this;
}

Macro30::~Macro30() = default;

void SetMacroName(Macro30 *macro, const char *name) {
    std::memset(macro->name, 0, sizeof macro->name);
    std::strncpy(macro->name, name ? name : "", kMacroNameSize - 1);
}

static void NewSteps(Macro30 *macro, size_t at, size_t n) {
    std::vector<MMSTEP> fresh(n);
    for (MMSTEP &s : fresh)
        s.join = macro->join;
    macro->steps.insert(macro->steps.begin() + std::ptrdiff_t(at), std::make_move_iterator(fresh.begin()),
                        std::make_move_iterator(fresh.end()));
}

void SetMacroStepCount(Macro30 *macro, int32_t n, int32_t growth) {
    if (growth != -1)
        macro->growth = uint32_t(std::max(growth, 0));
    if (n <= 0) {
        macro->steps.clear();
        macro->steps.shrink_to_fit();
        return;
    }
    if (size_t(n) < macro->steps.size())
        macro->steps.resize(size_t(n));
    else if (size_t(n) > macro->steps.size()) {
        if (size_t(n) > macro->steps.capacity())
            macro->steps.reserve(std::max(size_t(n), macro->steps.capacity() + macro->growth));
        NewSteps(macro, macro->steps.size(), size_t(n) - macro->steps.size());
    }
}

void SetMacroStep(Macro30 *macro, int32_t i, const MMSTEP *step) {
    if (i < 0)
        return;
    if (i >= macro->Count())
        SetMacroStepCount(macro, i + 1, -1);
    MMSTEP &target = macro->steps[size_t(i)];
    if (step)
        CopyMacroStep(&target, *step);
    else {
        FreeMacroStepData(&target);
        ResetMacroStep(&target, kStepEmpty);
    }
}

void InsertMacroSteps(Macro30 *macro, int32_t i, const MMSTEP *step, int32_t n) {
    if (n <= 0)
        return;
    const size_t at = i < 0 || i >= macro->Count() ? macro->steps.size() : size_t(i);
    NewSteps(macro, at, size_t(n));
    if (step)
        for (size_t k = at; k < at + size_t(n); ++k)
            CopyMacroStep(&macro->steps[k], *step);
}

void RemoveMacroSteps(Macro30 *macro, int32_t i, int32_t n) {
    if (i < 0 || n <= 0 || i >= macro->Count())
        return;
    const size_t end = std::min(macro->steps.size(), size_t(i) + size_t(n));
    macro->steps.erase(macro->steps.begin() + i, macro->steps.begin() + std::ptrdiff_t(end));
}

int32_t MoveMacroSteps(Macro30 *macro, int32_t from, int32_t to, int32_t n) {
    const int32_t count = macro->Count();
    if (from < 0 || to < 0 || n < 0 || from >= count || to >= count || from + n > count ||
        (to >= from && to <= from + n))
        return 1;
    auto b = macro->steps.begin();
    if (to < from)
        std::rotate(b + to, b + from, b + from + n);
    else
        std::rotate(b + from, b + from + n, b + to);
    return 0;
}

void ShrinkMacroSteps(Macro30 *macro) { macro->steps.shrink_to_fit(); }

void CompactMacroSteps(Macro30 *macro) {
    macro->steps.erase(
        std::remove_if(macro->steps.begin(), macro->steps.end(), [](const MMSTEP &s) { return s.kind == kStepEmpty; }),
        macro->steps.end());
    if (macro->steps.empty())
        NewSteps(macro, 0, 1);
}

void InsertMacroStepsFrom(Macro30 *macro, int32_t i, const Macro30 &other) {
    std::vector<MMSTEP> copies(other.steps.size());
    for (size_t k = 0; k < copies.size(); ++k) {
        copies[k].join = macro->join;
        CopyMacroStep(&copies[k], other.steps[k]);
    }
    const size_t at = i < 0 || i >= macro->Count() ? macro->steps.size() : size_t(i);
    macro->steps.insert(macro->steps.begin() + std::ptrdiff_t(at), std::make_move_iterator(copies.begin()),
                        std::make_move_iterator(copies.end()));
}

// ---------------------------------------------------------------------------
// Arrays.

MacroRunRequest::~MacroRunRequest() { std::free(record); }

AMacroArray::AMacroArray(AJoin *j) : join(j) {}

AMacroArray::AMacroArray(const AMacroArray &other) : join(other.join) {
    macros.reserve(other.macros.size());
    for (const Macro30 *m : other.macros)
        macros.push_back(new Macro30(*m));
}

AMacroArray::~AMacroArray() {
    delete older; // the join goes too: its stored finds' uses with it
    for (MacroRunRequest *r : queue)
        delete r;
    queue.clear();
}

int32_t AMacroArray::Append(Macro30 *macro) {
    macro->join = join;
    for (MMSTEP &s : macro->steps)
        s.join = join;
    macros.push_back(macro);
    macro->number = int16_t(macros.size() - 1);
    return int32_t(macros.size() - 1);
}

void DeleteMacroArray(AMacroArray *array) {
    if (!array)
        return;
    while (!array->macros.empty()) {
        delete array->macros.back();
        array->macros.pop_back();
    }
    delete array;
}

AMacroArray *JoinMacroArray(AJoin *join) {
    JoinDocumentPart *doc = JoinDocument(join);
    return doc ? static_cast<AMacroArray *>(doc->macroArray) : nullptr;
}

AMacroArray *JoinMacroArrayMade(AJoin *join) {
    JoinDocumentPart *doc = JoinDocument(join);
    if (!doc)
        return nullptr;
    if (!doc->macroArray)
        doc->macroArray = new (std::nothrow) AMacroArray(join);
    return static_cast<AMacroArray *>(doc->macroArray);
}

void *CreateJoinMacroArray(AJoin *join) { return new (std::nothrow) AMacroArray(join); }

void FreeJoinMacroArray(AJoin *, void *array) {
    auto *a = static_cast<AMacroArray *>(array);
    // The join's stored finds are gone by now: the steps count no uses.
    for (Macro30 *m : a->macros) {
        m->join = nullptr;
        for (MMSTEP &s : m->steps)
            s.join = nullptr;
    }
    DeleteMacroArray(a);
}

bool MacroNameMatches(const char *macroName, const char *sought) {
    for (const char *event : {"Open", "Close", "FXUpdate"})
        if (strcasecmp(macroName, event) == 0)
            return strcasecmp(macroName, sought) == 0;
    return std::strcmp(macroName, sought) == 0;
}

int32_t FindMacroInArray(const AMacroArray *array, const char *name) {
    const std::string sought = Trimmed(name, 255);
    if (sought.empty())
        return -6;
    if (!array)
        return -2;
    for (int32_t i = 0; i < array->Count(); ++i)
        if (array->macros[size_t(i)]->name[0] && MacroNameMatches(array->macros[size_t(i)]->name, sought.c_str()))
            return i;
    return -2;
}

int32_t MakeUniqueMacroName(const AMacroArray *array, std::string *result, const char *base) {
    if (array && array->Count() >= kMacroLimit) {
        result->clear();
        return 0;
    }
    std::string b = base && *base ? std::string(base) : LoadTextString(405);
    b = Trimmed(b.c_str(), 24);
    if (FindMacroInArray(array, b.c_str()) == -2 && !b.empty()) {
        *result = b.substr(0, kMacroNameSize - 1);
        return 1;
    }
    int32_t start = 1;
    size_t digits = b.size();
    while (digits > 0 && std::isdigit(static_cast<unsigned char>(b[digits - 1])))
        --digits;
    if (digits > 0 && digits < b.size()) {
        start = std::atoi(b.c_str() + digits);
        b.resize(digits);
    }
    for (int32_t k = 0; k < kMacroLimit; ++k) {
        char candidate[64];
        std::snprintf(candidate, sizeof candidate, "%.24s%d", b.c_str(), start + k);
        if (FindMacroInArray(array, candidate) == -2) {
            *result = std::string(candidate).substr(0, kMacroNameSize - 1);
            return 1;
        }
    }
    result->clear();
    return 0;
}

int32_t IndexOfMacro(const AMacroArray *array, const Macro30 *macro) {
    for (int32_t i = 0; array && i < array->Count(); ++i)
        if (array->macros[size_t(i)] == macro)
            return i;
    return 0xFFFF;
}

namespace {

// Calls f on every macro reference of a step (a 16-bit number, in place).
// Button targets get the second argument true.
template <class F> void ForEachReference(MMSTEP &s, F f) {
    switch (s.kind) {
    case kStepRunMacro: {
        if (s.High(1) == 0) {
            uint16_t v = s.Low(0);
            f(&v, false);
            s.SetLow(0, v);
        } else {
            if (s.High(1) == kRunAndLeave || s.High(1) == kRunAndReturn) {
                uint16_t v = s.Low(0);
                f(&v, false);
                s.SetLow(0, v);
            }
            if (s.Low(1) == kRunAndLeave || s.Low(1) == kRunAndReturn) {
                uint16_t v = s.High(0);
                f(&v, false);
                s.SetHigh(0, v);
            }
        }
        break;
    }
    case kStepOlderFindSort: {
        uint16_t v = s.Low(0);
        f(&v, false);
        s.SetLow(0, v);
        break;
    }
    case kStepFind: {
        uint16_t v = s.Low(2);
        f(&v, false);
        s.SetLow(2, v);
        break;
    }
    case kStepMessage:
        if (s.buttons) {
            uint16_t a = uint16_t(s.buttons->target1), b = uint16_t(s.buttons->target2);
            f(&a, true);
            f(&b, true);
            s.buttons->target1 = int16_t(a);
            s.buttons->target2 = int16_t(b);
        }
        break;
    default:
        break;
    }
}

} // namespace

void ReplaceMacroReference(Macro30 *macro, int16_t oldNumber, int16_t newNumber) {
    for (MMSTEP &s : macro->steps)
        ForEachReference(s, [&](uint16_t *v, bool) {
            if (int16_t(*v) == oldNumber)
                *v = uint16_t(newNumber);
        });
}

void ReplaceMacroReferences(AMacroArray *array, int16_t oldNumber, int16_t newNumber) {
    for (Macro30 *m : array->macros)
        ReplaceMacroReference(m, oldNumber, newNumber);
}

bool MacroArrayUsesReference(const AMacroArray *array, int16_t number) {
    bool used = false;
    for (Macro30 *m : array ? array->macros : std::vector<Macro30 *>{})
        for (MMSTEP &s : m->steps)
            ForEachReference(s, [&](uint16_t *v, bool) { used = used || int16_t(*v) == number; });
    return used;
}

void RemoveMacroReference(Macro30 *macro, int16_t removed) {
    for (MMSTEP &s : macro->steps)
        ForEachReference(s, [&](uint16_t *v, bool button) {
            const int16_t n = int16_t(*v);
            if (n == removed)
                *v = uint16_t(button ? kTargetStop : kMacroNone);
            else if (n > removed && n < kFirstProcedureNumber && n < kMacroLimit)
                *v = uint16_t(n - 1);
        });
    if (macro->number > removed)
        --macro->number;
}

void RemapProcedureReferences(AMacroArray *array, const int32_t *map, size_t count) {
    for (Macro30 *m : array->macros)
        for (MMSTEP &s : m->steps)
            ForEachReference(s, [&](uint16_t *v, bool button) {
                const int32_t n = *v;
                if (n < kFirstProcedureNumber || n == uint16_t(kTargetContinue) || n == uint16_t(kTargetStop) ||
                    size_t(n - kFirstProcedureNumber) >= count)
                    return;
                const int32_t to = map[n - kFirstProcedureNumber];
                *v = to < 0 ? uint16_t(button ? kTargetStop : kMacroNone) : uint16_t(kFirstProcedureNumber + to);
            });
}

Macro30 *RemoveMacroAt(AMacroArray *array, int32_t i) {
    if (!array || i < 0 || i >= array->Count())
        return nullptr;
    Macro30 *removed = array->macros[size_t(i)];
    array->macros.erase(array->macros.begin() + i);
    for (Macro30 *m : array->macros)
        RemoveMacroReference(m, int16_t(i));
    return removed;
}

int32_t RenameMacroStepNames(AMacroArray *array, const char *oldName, const char *newName) {
    int32_t changed = 0;
    if (!array || !oldName || !newName || std::strcmp(oldName, newName) == 0)
        return 0;
    for (Macro30 *m : array->macros)
        for (MMSTEP &s : m->steps)
            if ((s.kind == kStepView || s.kind == kStepMenuSwitch) && s.text[0] && s.Text(0) == oldName) {
                s.SetText(0, newName);
                ++changed;
            }
    return changed;
}

int32_t AppendMacroCopies(AMacroArray *array, const AMacroArray &other) {
    if (array->Count() + other.Count() > kMacroLimit - 1)
        return 32829;
    for (int32_t i = other.Count() - 1; i >= 0; --i) {
        auto *copy = new (std::nothrow) Macro30(*other.macros[size_t(i)]);
        if (!copy)
            return 3;
        if (FindMacroInArray(array, copy->name) >= 0) {
            std::string fresh;
            if (!MakeUniqueMacroName(array, &fresh, copy->name)) {
                delete copy;
                return 32829;
            }
            SetMacroName(copy, fresh.c_str());
        }
        array->Append(copy);
    }
    return 0;
}

void RenumberFindReferences(AJoin *join, uint16_t (*callback)(uint16_t find, void *context), void *context) {
    AMacroArray *array = JoinMacroArray(join);
    if (!array)
        return;
    for (Macro30 *m : array->macros)
        for (MMSTEP &s : m->steps)
            if (IsNamedFind(s)) {
                const uint16_t n = callback(s.High(1), context);
                if (n == 0) {
                    // The find is gone: its use is not ours to drop.
                    AJoin *own = s.join;
                    s.join = nullptr;
                    FreeMacroStepData(&s);
                    ResetMacroStep(&s, kStepEmpty);
                    s.join = own;
                } else
                    s.SetHigh(1, n);
            }
}

// ---------------------------------------------------------------------------
// Field markers.

namespace {

// Rewrites text's <<...>> markers: the text around them is kept and replace
// appends what stands for each marker's inner text; an unclosed marker is
// kept as it stands.
template <typename Replace> void RewriteMarkers(std::string *text, Replace replace) {
    std::string out;
    size_t at = 0;
    while (at < text->size()) {
        const size_t open = text->find("<<", at);
        const size_t close = open == std::string::npos ? std::string::npos : text->find(">>", open + 2);
        if (close == std::string::npos) {
            out.append(*text, at, std::string::npos);
            break;
        }
        out.append(*text, at, open - at);
        const std::string inner = text->substr(open + 2, close - open - 2);
        at = close + 2;
        replace(inner, &out);
    }
    *text = out;
}

std::string Marker(const std::string &inner) { return "<<" + inner + ">>"; }

std::string HexMarker(unsigned long id) {
    char hex[16];
    std::snprintf(hex, sizeof hex, "%lX", id);
    return Marker(hex);
}

} // namespace

int32_t SubstituteFieldMarkers(AJoin *join, std::string *text, AJoinRecord *record, int32_t mode) {
    int32_t replaced = 0;
    bool failed = false;
    RewriteMarkers(text, [&](const std::string &inner, std::string *out) {
        const int32_t m = failed && mode == 3 ? 2 : mode;
        if (m == 0) {
            ++replaced;
            return;
        }
        if (m == 1) {
            FieldID id = 0;
            if (!join || ResolveQualifiedFieldName(inner.c_str(), join, 1, &id) != 0 || id == 0) {
                failed = true;
                *out += Marker(inner);
                return;
            }
            *out += HexMarker(static_cast<unsigned long>(id));
            ++replaced;
            return;
        }
        char *end = nullptr;
        const unsigned long id = std::strtoul(inner.c_str(), &end, 16);
        JoinFieldDescription d{};
        if (inner.empty() || *end || !join || !JoinDescribeField(join, FieldID(id), &d)) {
            failed = true;
            *out += Marker(inner);
            return;
        }
        if (m == 2) {
            *out += Marker(d.name);
            ++replaced;
            return;
        }
        char value[344];
        if (!record || GetFieldText(value, sizeof value, FieldID(id), 0, record) < 0) {
            failed = true;
            *out += Marker(d.name);
            return;
        }
        *out += value;
        ++replaced;
    });
    return failed ? -1 : replaced;
}

int32_t RemapFieldMarkers(std::string *text, FieldID (*map)(FieldID old, void *context), void *context) {
    int32_t replaced = 0;
    RewriteMarkers(text, [&](const std::string &inner, std::string *out) {
        char *end = nullptr;
        const unsigned long id = std::strtoul(inner.c_str(), &end, 16);
        if (inner.empty() || *end) {
            *out += Marker(inner);
            return;
        }
        *out += HexMarker(static_cast<unsigned long>(map(FieldID(id), context)));
        ++replaced;
    });
    return replaced;
}

std::string MakeScriptIdentifier(const char *name) {
    std::string out;
    for (size_t i = 0; name && name[i]; ++i) {
        const unsigned char c = static_cast<unsigned char>(name[i]);
        const bool letter = std::isalpha(c) != 0;
        if ((i == 0 && !letter) || (!letter && !std::isdigit(c) && c != '_'))
            out += '~';
        out += char(c);
    }
    return out;
}
