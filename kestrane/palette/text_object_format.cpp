// The character format of text objects and of the text edited in place.
#include "kestrane/palette/text_object_format.h"

#include "kestrane/objects/group_objects.h"
#include "kestrane/objects/object_kinds.h"
#include "kestrane/objects/text_object.h"
#include "kestrane/palette/handlers.h"
#include "kestrane/palette/selection_walk.h"

namespace {

DesignObject *EditedText() {
    if (!EditingTextInDesign())
        return nullptr;
    DesignObject *o = ObjectAt(selection_walk::Context().object);
    return o && o->proc ? o : nullptr;
}

// Groups hold at most this many levels of groups inside them here (a
// damaged chain cannot lead the walk round for ever).
constexpr int kGroupDepthMax = 16;

// The object when it is a text, else the texts among its members when it
// is a group (groups inside it too).
template <typename Visit> void TextsOf(DesignObject *o, Visit &visit, int depth) {
    if (!o || !o->proc)
        return;
    const auto kind = uint16_t(SendObjectMessage(o, ObjMsgGetKind, 0, 0));
    if (kind == kKindText) {
        visit(o);
    } else if ((kind == ObjGroup || kind == ObjCheckGroup) && depth < kGroupDepthMax) {
        for (const GroupMember &m : GroupMembers(o))
            TextsOf(m.object, visit, depth + 1);
    }
}

// Every text the palette's character format reaches: the edited one, or
// the selected text objects and the texts of the selected groups.
template <typename Visit> void EachText(Visit visit) {
    if (selection_walk::Context().kind == kSelectEdited) {
        if (DesignObject *o = EditedText())
            visit(o);
        return;
    }
    selection_walk::Backward([&](uint16_t, DesignObject *o) { TextsOf(o, visit, 0); });
}

// Each text given format, redrawn before and after (the edited text shows
// the change in its editor).
void ApplyFormat(const TextCharFormat &format) {
    EachText([&](DesignObject *o) {
        SetAreaOriginFromRef(o->area);
        SendObjectMessage(o, ObjMsgInvalidate, kInvalidateOuter, 0);
        TextCharFormat copy = format;
        SendObjectMessage(o, kTextSetCharFormat, 0, reinterpret_cast<uintptr_t>(&copy));
        SendObjectMessage(o, ObjMsgInvalidate, kInvalidateOuter, 0);
    });
}

} // namespace

bool EditingTextInDesign() {
    const DocumentData *doc = Doc();
    return selection_walk::Context().kind == kSelectEdited && doc && (doc->modeWord & kModeDesign);
}

uint16_t GetEditedFieldFormat(HWND editor, const DesignObject *object, uint16_t *number) {
    uint16_t format = 0;
    const uint32_t types = editor && object && object->proc ? GetSelectedMarkersFormat(editor, &format) : 0;
    if (number)
        *number = types ? format : 0;
    return uint16_t(types);
}

HWND EditedTextEditor() {
    const DocumentData *doc = Doc();
    return EditingTextInDesign() && doc ? TextEditorOf(&doc->editState) : HWND();
}

TextLayoutSummary SummariseTextLayout() {
    TextLayoutSummary out;
    bool first = true, vertical = true, same = true;
    uint16_t spacing = 0;
    EachText([&](DesignObject *o) {
        TextCharFormat f;
        if (!SendObjectMessage(o, kTextGetCharFormat, 0, reinterpret_cast<uintptr_t>(&f)))
            return;
        const uint16_t s = f.lineSpacing ? f.lineSpacing : kTextSpacingSingle;
        if (first)
            spacing = s;
        else if (s != spacing)
            same = false;
        vertical = vertical && f.rotation == kVerticalRotation;
        first = false;
    });
    if (first)
        return out;
    out.found = true;
    out.spacing =
        same && (spacing == kTextSpacingSingle || spacing == kTextSpacingOneAndHalf || spacing == kTextSpacingDouble)
            ? spacing
            : 0;
    out.rotation = vertical ? kTextRotationVertical : kTextRotationNone;
    return out;
}

void ApplyTextSpacing(uint16_t spacing) {
    TextCharFormat f;
    f.lineSpacing = spacing;
    ApplyFormat(f);
}

void ApplyTextRotation(uint16_t rotation) {
    // The record's "no rotation" leaves the text as it is: level text is
    // asked for as a turn of 0.
    TextCharFormat f;
    f.rotation = rotation == kTextRotationVertical ? kVerticalRotation : 0;
    ApplyFormat(f);
}

bool EditedTextFont(FontSpec *font, FontSpec *agree) {
    DesignObject *o = EditedText();
    TextCharFormat f;
    if (!o || !SendObjectMessage(o, kTextGetCharFormat, 0, reinterpret_cast<uintptr_t>(&f)))
        return false;
    *font = FontSpec{f.sizeValid ? f.size : -1, f.typefaceValid ? f.typeface : uint16_t(0xFFFF), f.style};
    *agree = FontSpec{f.sizeValid ? 1 : 0, uint16_t(f.typefaceValid ? 1 : 0), f.valid};
    return true;
}

void ApplyEditedTextFont(const FontSpec &font, uint16_t mask) {
    TextCharFormat f;
    f.size = font.height;
    f.sizeValid = font.height > 0;
    f.typeface = font.typeface;
    f.typefaceValid = int16_t(font.typeface) >= 0;
    f.style = font.fontFlags;
    f.valid = mask;
    ApplyFormat(f);
}

bool EditedTextColour(uint32_t *colour) {
    DesignObject *o = EditedText();
    ObjectDrawStyle style{};
    if (!o || !SendObjectMessage(o, ObjMsgDrawStyle, 0, reinterpret_cast<uintptr_t>(&style)))
        return false;
    *colour = style.textColour;
    return true;
}

void ApplyEditedTextColour(uint32_t colour) {
    DesignObject *o = EditedText();
    if (!o)
        return;
    ObjectDrawStyle style{};
    SendObjectMessage(o, ObjMsgDrawStyle, 0, reinterpret_cast<uintptr_t>(&style));
    style.textColour = colour;
    SendObjectMessage(o, ObjMsgDrawStyle, kMsgSet | uint32_t(kCopyTextColour) << 16,
                      reinterpret_cast<uintptr_t>(&style));
}
