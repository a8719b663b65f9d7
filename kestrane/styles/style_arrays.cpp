#include "kestrane/styles/style_arrays.h"

#include <cstring>
#include <set>
#include <utility>

#include "kestrane/dbcore/join_document.h"
#include "kestrane/dbcore/join_host.h"
#include "kestrane/res/kestrane_ids.h"
#include "kestrane/shell/containers.h"
#include "kestrane/shell/resources.h"
#include "kestrane/shell/settings.h"
#include "kestrane/styles/builtin_styles.h"

namespace {

constexpr int kTextRoom = 256;

std::string Text(int32_t id) {
    char buffer[kTextRoom] = {};
    LoadResString(id, buffer, sizeof buffer);
    return buffer;
}

// Program settings MakeDefaultStyleArray reads (key text ids, defaults).
struct DefaultStyleSettings {
    int32_t fill1 = ReadIniInt(IDK_DEFAULT_FILL_COLOUR, 0xFFFFFF);
    int32_t line1 = ReadIniInt(IDK_DEFAULT_LINE_COLOUR, 0);
    int32_t text1 = ReadIniInt(IDK_DEFAULT_TEXT_COLOUR, line1);
    int32_t shadow1 = ReadIniInt(IDK_DEFAULT_SHADOW_COLOUR, static_cast<int32_t>(0xFF000000u));
    int32_t width1 = ReadIniInt(IDK_DEFAULT_LINE_WIDTH, kDefaultLineWidth);
    int32_t fontFlags1 = ReadIniInt(IDK_DEFAULT_FONT_FLAGS, 16);
    int32_t size1 = ReadIniInt(IDK_DEFAULT_FONT_SIZE, 10);
    int32_t fontFlags2 = ReadIniInt(IDK_DEFAULT_LABEL_FLAGS, 16);
    int32_t size2 = ReadIniInt(IDK_DEFAULT_LABEL_SIZE, 8);
    int32_t sides1 = ReadIniInt(IDK_DEFAULTS_WORD, 15);
    int32_t labelFlags = ReadIniInt(IDK_DEFAULTS_1, 32);
    int32_t optionFlags = ReadIniInt(IDK_DEFAULTS_3, 4);
    int32_t option1 = ReadIniInt(IDK_DEFAULTS_5, 0);
    int32_t lineStyle1 = ReadIniInt(IDK_STYLE_LINE_STYLE, 2);
    int32_t lineStyle2 = ReadIniInt(IDK_STYLE_PANEL_LINE_STYLE, 0);
    int32_t fill2 = ReadIniInt(IDK_STYLE_PANEL_FILL_COLOUR, 0xC0C0C0);
    int32_t line2 = ReadIniInt(IDK_STYLE_PANEL_LINE_COLOUR, 0);
    int32_t shadow2 = ReadIniInt(IDK_STYLE_PANEL_SHADOW_COLOUR, static_cast<int32_t>(0xFF000000u));
    int32_t width2 = ReadIniInt(IDK_STYLE_PANEL_LINE_WIDTH, kDefaultLineWidth);
    int32_t sides2 = ReadIniInt(IDK_STYLE_PANEL_BORDERS, 0);
    int32_t text2 = ReadIniInt(IDK_STYLE_TEXT_COLOUR_2, line1);
    int32_t objectOption1 = ReadIniInt(IDK_STYLE_OBJECT_OPTION_1, 1);
    int32_t objectOption2 = ReadIniInt(IDK_STYLE_OBJECT_OPTION_2, 2);
};

AObjectStyle MakeObjectStyle(int32_t fill, int32_t line, int32_t shadow, int32_t width, int32_t sides,
                             int32_t lineStyle, const DefaultStyleSettings &s) {
    return AObjectStyle(static_cast<uint32_t>(fill), static_cast<uint32_t>(line), static_cast<uint32_t>(shadow),
                        static_cast<uint16_t>(width), static_cast<uint8_t>(sides), lineStyle,
                        static_cast<uint32_t>(s.text1), static_cast<uint32_t>(s.text2), ThreeStateFrom(s.objectOption1),
                        ThreeStateFrom(s.objectOption2));
}

void FreeJoinArrays(AJoin *, void *table) { delete static_cast<AStyleArrayArray *>(table); }

} // namespace

AStyleSheet *AStyleArray::StyleAt(int32_t index) const {
    return index >= 0 && index < Count() ? slots_[index].get() : nullptr;
}

int32_t AStyleArray::AddStyle(const AStyleSheet &style) {
    for (int32_t i = 0; i < Count(); ++i)
        if (!slots_[i]) {
            slots_[i] = std::make_unique<AStyleSheet>(style);
            return i;
        }
    if (Count() >= kMaxStyleSlots)
        return -1;
    slots_.push_back(std::make_unique<AStyleSheet>(style));
    return Count() - 1;
}

void AStyleArray::SetSlot(int32_t index, std::unique_ptr<AStyleSheet> style) {
    if (index < 0 || index >= kMaxStyleSlots)
        return;
    if (index >= Count())
        slots_.resize(index + 1);
    slots_[index] = std::move(style);
}

int32_t AStyleArray::FindStyleByName(const std::string &text) const {
    for (int32_t i = Count() - 1; i >= 0; --i)
        if (slots_[i] && slots_[i]->name == text)
            return i;
    return -1;
}

int32_t AStyleArray::ValidateNewStyleName(const std::string &text) const {
    if (FindStyleByName(text) >= 0)
        return IDS_STYLE_NAME_IN_USE;
    return text.find(':') != std::string::npos ? IDS_STYLE_NAME_COLON : 0;
}

std::string AStyleArray::MakeUniqueStyleName(const std::string &base) const {
    std::string b = base.empty() ? Text(IDS_STYLE_NEW_BASE) : base;
    if (FindStyleByName(b) < 0)
        return b;
    for (int32_t i = 1; i < 0x7FFFFFFF; ++i) {
        std::string candidate = b + std::to_string(i);
        if (FindStyleByName(candidate) < 0)
            return candidate;
    }
    ThrowBoundaryException();
}

void AStyleArray::PropagateStyleChange(int32_t index, const AStyleSheet &values) {
    // Walked with a work list and visited marks: a chain may be long and a
    // damaged set may hold a cycle, neither may exhaust the stack.
    std::vector<std::pair<int32_t, AStyleSheet>> work;
    std::vector<bool> visited(Count(), false);
    work.emplace_back(index, values);
    bool root = true;
    while (!work.empty()) {
        auto [a, v] = std::move(work.back());
        work.pop_back();
        AStyleSheet *old = StyleAt(a);
        if (a < 0 || !old || visited[a])
            continue;
        visited[a] = true;
        for (int32_t n = Count() - 1; n >= 0; --n) {
            AStyleSheet *derived = slots_[n].get();
            if (!derived || visited[n] || derived->basedOn != AStyleRef{static_cast<int16_t>(a), number})
                continue;
            work.emplace_back(n, AStyleSheet::Inherit(*old, v, *derived));
        }
        if (!root)
            *old = v;
        root = false;
    }
}

int32_t AStyleArray::UpdateStyle(int32_t index, const AStyleSheet &values) {
    AStyleSheet *style = StyleAt(index);
    if (!style)
        return -1;
    AStyleRef self{static_cast<int16_t>(index), number};
    if (values.basedOn == self || (owner && owner->WouldCycle(self, values.basedOn)))
        return -1;
    PropagateStyleChange(index, values);
    *style = values;
    return 0;
}

void AStyleArray::DeleteStyle(int32_t index) {
    AStyleSheet *style = StyleAt(index);
    if (!style)
        return;
    style->name.clear();
    style->description.clear();
    AStyleRef self{static_cast<int16_t>(index), number};
    AStyleSheet *base = owner && !style->basedOn.IsNone() ? owner->StyleAt(style->basedOn) : nullptr;
    for (int32_t n = Count() - 1; n >= 0; --n) {
        AStyleSheet *derived = slots_[n].get();
        if (!derived || n == index || derived->basedOn != self)
            continue;
        if (base) {
            AStyleSheet c = AStyleSheet::Inherit(*style, *base, *derived);
            PropagateStyleChange(n, c);
            *derived = c;
        }
        derived->basedOn = style->basedOn;
    }
    style->basedOn = AStyleRef{};
}

void AStyleArray::RemoveStyleAt(int32_t index) {
    if (index >= 0 && index < Count())
        slots_.erase(slots_.begin() + index);
}

AStyleArray *AStyleArrayArray::GetArrayAt(int32_t i) const {
    return i >= 0 && i < Count() ? arrays_[i].get() : nullptr;
}

void AStyleArrayArray::SetArrayAt(int32_t i, std::unique_ptr<AStyleArray> array) {
    if (i < 0)
        return;
    RemoveArrayAt(i);
    if (i >= Count())
        arrays_.resize(i + 1);
    if (array) {
        array->owner = this;
        byName_[array->name] = array.get();
    }
    arrays_[i] = std::move(array);
}

void AStyleArrayArray::RemoveArrayAt(int32_t i) {
    AStyleArray *a = GetArrayAt(i);
    if (!a)
        return;
    auto it = byName_.find(a->name);
    if (it != byName_.end() && it->second == a)
        byName_.erase(it);
    arrays_[i].reset();
}

void AStyleArrayArray::RemoveAllArrays() {
    byName_.clear();
    arrays_.clear();
}

AStyleArray *AStyleArrayArray::FindArrayByName(const std::string &text) const {
    auto it = byName_.find(text);
    return it == byName_.end() ? nullptr : it->second;
}

AStyleSheet *AStyleArrayArray::StyleAt(AStyleRef ref) const {
    if (ref.array == -1)
        ThrowBoundaryException();
    AStyleArray *a = GetArrayAt(ref.array);
    return a ? a->StyleAt(ref.index) : nullptr;
}

bool AStyleArrayArray::WouldCycle(AStyleRef style, AStyleRef base) const {
    std::set<int32_t> visited;
    for (AStyleRef r = base; !r.IsNone();) {
        if (r == style)
            return true;
        if (!visited.insert(StyleRefToLong(r)).second)
            return true; // a cycle already there
        AStyleSheet *s = StyleAt(r);
        if (!s)
            return false;
        r = s->basedOn;
    }
    return false;
}

AStyleArrayArray *JoinStyleArrays(AJoin *join, bool create) {
    JoinDocumentPart *doc = JoinDocument(join);
    if (!doc)
        return nullptr;
    auto *arrays = static_cast<AStyleArrayArray *>(doc->slots[kSlotStyleArrays]);
    if (!arrays && create) {
        arrays = new AStyleArrayArray;
        doc->slots[kSlotStyleArrays] = arrays;
        JoinHooks().freeSlot[kSlotStyleArrays] = FreeJoinArrays;
    }
    return arrays;
}

AStyleArray *GetStyleArray(int32_t number, AJoin *join, bool create) {
    AStyleArrayArray *arrays = JoinStyleArrays(join, true);
    if (!arrays)
        return nullptr;
    int32_t slot = number == 0 ? kBuiltInArray : kDocumentArray;
    if (!arrays->GetArrayAt(slot) && create)
        arrays->SetArrayAt(slot, slot == kBuiltInArray ? MakeBuiltInStyleArray(join) : MakeDefaultStyleArray());
    return arrays->GetArrayAt(slot);
}

void FreeStyleArray(AJoin *join, int32_t number) {
    if (AStyleArrayArray *arrays = JoinStyleArrays(join, false))
        arrays->RemoveArrayAt(number);
}

namespace {

// A style from the settings with the first object style given.
AStyleSheet StyleFromSettings(const std::string &name, const std::string &description, const AObjectStyle &first,
                              const DefaultStyleSettings &s) {
    AObjectStyle second = MakeObjectStyle(s.fill2, s.line2, s.shadow2, s.width2, s.sides2, s.lineStyle2, s);
    return AStyleSheet(name, description, AStyleRef{}, first, second, ThreeStateFrom(s.option1), -1, s.size1,
                       static_cast<uint16_t>(s.fontFlags1), static_cast<uint16_t>(s.labelFlags), -1, s.size2,
                       static_cast<uint16_t>(s.fontFlags2), static_cast<uint16_t>(s.optionFlags));
}

} // namespace

std::unique_ptr<AStyleArray> MakeDefaultStyleArray() {
    DefaultStyleSettings s;
    auto array = std::make_unique<AStyleArray>();
    array->number = kDocumentArray;
    AObjectStyle first = MakeObjectStyle(s.fill1, s.line1, s.shadow1, s.width1, s.sides1, s.lineStyle1, s);
    array->AddStyle(StyleFromSettings(Text(IDS_STYLE_DEFAULT_NAME), Text(IDS_STYLE_DEFAULT_DESCRIPTION), first, s));
    return array;
}

AStyleSheet MakeNewStyleFromSettings(const std::string &name) {
    return StyleFromSettings(name, std::string(), AObjectStyle(), DefaultStyleSettings());
}

std::unique_ptr<AStyleArray> MakeBuiltInStyleArray(AJoin *join) {
    auto array = std::make_unique<AStyleArray>();
    array->number = kBuiltInArray;
    AStyleArray *own = GetStyleArray(kDocumentArray, join, true);
    AStyleSheet fallback;
    const AStyleSheet *documentDefault = own && own->StyleAt(0) ? own->StyleAt(0) : &fallback;
    DefaultStyleSettings s;
    BuiltInStyleValues values{static_cast<uint32_t>(s.text1), static_cast<uint32_t>(s.text2),
                              ThreeStateFrom(s.objectOption1), ThreeStateFrom(s.objectOption2),
                              static_cast<uint16_t>(s.optionFlags)};
    const uint8_t *bytes = nullptr;
    size_t size = 0;
    if (LoadBuiltInStyleResource(&bytes, &size))
        ReadBuiltInStyles(bytes, size, *documentDefault, values, array.get());
    return array;
}

AStyleRef StyleRefFromName(const AStyleArrayArray *arrays, const std::string &text) {
    if (!arrays)
        return AStyleRef{};
    size_t colon = text.find(':');
    AStyleArray *array = colon == std::string::npos ? arrays->GetArrayAt(kDocumentArray)
                         : colon == 0               ? arrays->GetArrayAt(kBuiltInArray)
                                                    : arrays->FindArrayByName(text.substr(0, colon));
    std::string name = colon == std::string::npos ? text : text.substr(colon + 1);
    int32_t index = array ? array->FindStyleByName(name) : -1;
    if (index < 0)
        return AStyleRef{};
    return {static_cast<int16_t>(index), array->number};
}

std::string StyleRefToName(const AStyleArrayArray *arrays, AStyleRef ref) {
    std::string out;
    if (ref.array < 0 || !arrays)
        return out;
    AStyleArray *array = arrays->GetArrayAt(ref.array);
    if (ref.array == kBuiltInArray)
        out = ":";
    else if (ref.array != kDocumentArray) {
        if (!array)
            return out;
        out = array->name + ":";
    }
    if (AStyleSheet *style = array ? array->StyleAt(ref.index) : nullptr)
        out += style->name;
    return out;
}

int32_t IsStyleBasedOn(AStyleRef ancestor, AStyleRef ref, const AStyleArrayArray *arrays) {
    constexpr int16_t kUnrelatedBuiltIn = 112;
    if (!arrays || ancestor.index == -1 || ancestor.array == -1 || ref.index == -1 || ref.array == -1)
        return 0;
    if (ref.array == kBuiltInArray && ref.index == kUnrelatedBuiltIn)
        return 0;
    std::set<int32_t> visited;
    for (AStyleRef r = ref;;) {
        AStyleSheet *style = arrays->StyleAt(r);
        if (!style || !visited.insert(StyleRefToLong(r)).second)
            return 0;
        r = style->basedOn;
        if (r.index == -1 || r.array == -1)
            return 0;
        if (r == ancestor)
            return 1;
    }
}
