#include "kestrane/styles/style_services.h"

#include <cstring>

#include "kestrane/res/kestrane_ids.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/shell/resources.h"
#include "kestrane/shell/settings.h"
#include "kestrane/viewsvc/fonts.h"
#include "platform/user/controls/controls.h"

namespace {

constexpr int kClassRoom = 64;

int32_t OnOff(ThreeState s) { return s == ThreeState::On ? 1 : 0; }

// The font's face, flags and size as a font record makes them. A font of
// the default face (-1) writes an empty face name, which reads back as the
// default face.
void SaveFont(const AFont &font, int32_t faceKey, int32_t flagsKey, int32_t sizeKey) {
    FontSpec spec{0, kNoTypeface, 0};
    font.FillFontRecord(&spec);
    const char *face = spec.typeface == kNoTypeface ? nullptr : GetFaceName(spec.typeface);
    WriteIniString(faceKey, face ? face : "");
    WriteIniInt(flagsKey, spec.fontFlags);
    WriteIniInt(sizeKey, spec.height / 20);
}

} // namespace

int32_t FillStyleListControl(HWND control, int32_t selector) {
    int32_t number = selector == -1 ? -1 : selector & ~kStyleListAddNone;
    AStyleArray *array = GetStyleArray(number, static_cast<AJoin *>(AppState().currentJoin), true);
    return FillStyleArrayControl(control, array, selector != -1 && (selector & kStyleListAddNone));
}

int32_t FillStyleArrayControl(HWND control, const AStyleArray *array, bool addNone) {
    char cls[kClassRoom] = {};
    GetClassNameA(control, cls, sizeof cls);
    bool combo = strcasecmp(cls, "COMBOBOX") == 0;
    if (!combo && strcasecmp(cls, "LISTBOX") != 0 && strcasecmp(cls, "ZORVA_HLISTBOX_01") != 0)
        return -1;
    UINT reset = combo ? CB_RESETCONTENT : LB_RESETCONTENT, add = combo ? CB_ADDSTRING : LB_ADDSTRING,
         data = combo ? CB_SETITEMDATA : LB_SETITEMDATA, count = combo ? CB_GETCOUNT : LB_GETCOUNT;
    SendMessageA(control, reset, 0, 0);
    int32_t answer = -1;
    if (array && array->Count() > 0) {
        for (int32_t i = 0; i < array->Count(); ++i) {
            const AStyleSheet *s = array->StyleAt(i);
            if (!s || s->name.empty())
                continue;
            LRESULT at = SendMessageA(control, add, 0, reinterpret_cast<LPARAM>(s->name.c_str()));
            if (at >= 0)
                SendMessageA(control, data, static_cast<WPARAM>(at), MakeStyleRef(i, array->number));
        }
        answer = static_cast<int32_t>(SendMessageA(control, count, 0, 0));
    }
    if (addNone) {
        char none[256] = {};
        LoadResString(IDS_STYLE_NONE, none, sizeof none);
        LRESULT at = SendMessageA(control, add, 0, reinterpret_cast<LPARAM>(none));
        if (at >= 0)
            SendMessageA(control, data, static_cast<WPARAM>(at), static_cast<LPARAM>(kNoStyle));
    }
    return answer;
}

int32_t AddStyleCopyNamed(AJoin *join, const AStyleSheet &style, const std::string &name) {
    AStyleArray *own = GetStyleArray(kDocumentArray, join, true);
    if (!own)
        return -1;
    if (int32_t message = own->ValidateNewStyleName(name))
        return message;
    AStyleSheet copy = style;
    copy.name = name;
    return own->AddStyle(copy) < 0 ? -1 : 0;
}

bool SaveDefaultStyleSettings() {
    AStyleArray *own = GetStyleArray(kDocumentArray, static_cast<AJoin *>(AppState().currentJoin), false);
    const AStyleSheet *s = own ? own->StyleAt(0) : nullptr;
    if (!s)
        return false;
    const AObjectStyle &a = s->object1, &b = s->object2;
    auto put = [](int32_t key, uint32_t value) { WriteIniInt(key, static_cast<int32_t>(value)); };
    put(IDK_DEFAULT_FILL_COLOUR, a.fill);
    put(IDK_DEFAULT_LINE_COLOUR, a.line);
    put(IDK_DEFAULT_SHADOW_COLOUR, a.shadow);
    put(IDK_DEFAULT_LINE_WIDTH, a.border.width);
    put(IDK_STYLE_LINE_STYLE, static_cast<uint32_t>(a.border.lineStyle));
    put(IDK_DEFAULT_TEXT_COLOUR, a.text);
    put(IDK_STYLE_TEXT_COLOUR_2, a.text2);
    put(IDK_DEFAULTS_WORD, a.sides.sides & ABorder::kMask);
    put(IDK_STYLE_OBJECT_OPTION_1, static_cast<uint32_t>(OnOff(a.option1)));
    put(IDK_STYLE_OBJECT_OPTION_2, static_cast<uint32_t>(OnOff(a.option2)));
    put(IDK_STYLE_PANEL_FILL_COLOUR, b.fill);
    put(IDK_STYLE_PANEL_LINE_COLOUR, b.line);
    put(IDK_STYLE_PANEL_SHADOW_COLOUR, b.shadow);
    put(IDK_STYLE_PANEL_LINE_WIDTH, b.border.width);
    put(IDK_STYLE_PANEL_LINE_STYLE, static_cast<uint32_t>(b.border.lineStyle));
    put(IDK_STYLE_PANEL_BORDERS, b.sides.sides & ABorder::kMask);
    SaveFont(s->font1, IDK_DEFAULT_TYPEFACE, IDK_DEFAULT_FONT_FLAGS, IDK_DEFAULT_FONT_SIZE);
    SaveFont(s->font2, IDK_DEFAULT_LABEL_TYPEFACE, IDK_DEFAULT_LABEL_FLAGS, IDK_DEFAULT_LABEL_SIZE);
    put(IDK_DEFAULTS_1, s->label.Flags());
    uint32_t options = s->picture.Flags();
    if (s->options[1] == ThreeState::On)
        options |= kStyleOption2;
    if (s->options[2] == ThreeState::On)
        options |= kStyleOption3;
    if (s->options[3] == ThreeState::On)
        options |= kStyleOption4;
    put(IDK_DEFAULTS_3, options);
    put(IDK_DEFAULTS_5, static_cast<uint32_t>(OnOff(s->options[0])));
    return true;
}

int32_t StyleImport::Map(int32_t ref) {
    const AStyleRef r = StyleRefFromLong(ref);
    if (r.index < 0 || r.array != kDocumentArray)
        return ref;
    return StyleRefToLong(MapRef(r, 0));
}

AStyleRef StyleImport::MapRef(AStyleRef ref, int depth) {
    if (ref.index < 0 || ref.array != kDocumentArray)
        return ref;
    const int32_t key = StyleRefToLong(ref);
    if (auto it = done_.find(key); it != done_.end())
        return it->second;
    AStyleRef mapped; // none
    // A chain of bases this deep is cut (the deepest copy is based on
    // nothing) rather than followed through the stack.
    constexpr int kMostBaseDepth = 64;
    if (depth > kMostBaseDepth)
        return mapped;
    const AStyleArray *from = GetStyleArray(kDocumentArray, source_, false);
    const AStyleSheet *style = from ? from->StyleAt(ref.index) : nullptr;
    AStyleArray *to = style ? GetStyleArray(kDocumentArray, target_, true) : nullptr;
    if (style && to) {
        // Taken before its base is looked at, so that a loop ends here.
        done_[key] = mapped;
        const int32_t same = style->name.empty() ? -1 : to->FindStyleByName(style->name);
        if (same >= 0) {
            mapped = AStyleRef{int16_t(same), kDocumentArray};
        } else {
            AStyleSheet copy = *style;
            copy.basedOn = MapRef(style->basedOn, depth + 1);
            if (const int32_t index = to->AddStyle(copy); index >= 0)
                mapped = AStyleRef{int16_t(index), kDocumentArray};
        }
    }
    done_[key] = mapped;
    return mapped;
}
