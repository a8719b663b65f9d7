// The text and display-format property handlers.
#include "kestrane/palette/text_handlers.h"

#include <cstring>
#include <string>

#include "kestrane/datadlg/format_choices.h"
#include "kestrane/datadlg/format_dialog.h"
#include "kestrane/dialogs/small_dialogs.h"
#include "kestrane/find/display_formats.h"
#include "kestrane/find/valuetext.h"
#include "kestrane/formview/design_common.h"
#include "kestrane/formview/design_paste.h"
#include "kestrane/formview/design_undo.h"
#include "kestrane/formview/fieldbox.h"
#include "kestrane/formview/objtable.h"
#include "kestrane/objects/view_areas.h"
#include "kestrane/palette/answers.h"
#include "kestrane/palette/bridge.h"
#include "kestrane/dialogs/small_dialogs.h"
#include "kestrane/palette/colours.h"
#include "kestrane/palette/currency.h"
#include "kestrane/palette/font_answers.h"
#include "kestrane/palette/format_controls.h"
#include "kestrane/palette/handlers.h"
#include "kestrane/palette/list_handlers.h"
#include "kestrane/palette/list_answers.h"
#include "kestrane/palette/picture_text.h"
#include "kestrane/palette/selection_ops.h"
#include "kestrane/palette/selection_walk.h"
#include "kestrane/palette/shape_handlers.h"
#include "kestrane/palette/state.h"
#include "kestrane/palette/text_object_format.h"
#include "kestrane/shell/resources.h"
#include "kestrane/viewsvc/docdata.h"
#include "kestrane/viewsvc/drawstyle.h"
#include "kestrane/winmgr/app.h"
#include "platform/user/controls/controls.h"
#include "platform/user/dialog.h"
#include "platform/user/messages.h"
#include "platform/user/user.h"

namespace text_page {

using namespace format_controls;

constexpr uint32_t kStateNoKind = 0x2; // the dialog allows no kind (a new format is being started)
constexpr uint16_t kAlignBits = 0x2070, kAlignLeft = 0x0010, kAlignCentre = 0x0020, kAlignRight = 0x0040,
                   kAlignJustify = 0x2000;
constexpr int32_t kPanelSetText = 11, kPanelSetSeveralTexts = 39, kPanelSetPartStyle = 12, kPanelSetEditedText = 15,
                  kPanelSetEditedMarker = 16;

using selection_walk::Context;

HWND Dialog() {
    PaletteState *s = PaletteStateBlock();
    return s && s->formatDialog && IsWindow(s->formatDialog) ? s->formatDialog : HWND();
}

// The format properties are offered while the dialog shows at least two
// kinds, no new format is being started and the selection is no group.
bool Live(HWND dialog) {
    const PaletteState *s = PaletteStateBlock();
    return dialog && s && !(s->stateFlags & kStateNoKind) && Context().kind != kSelectGroup &&
           CountEnabledControls(dialog, kKindFirst, kKindTextFormat) >= 2;
}

int CheckedKind(HWND dialog) { return FirstCheckedControl(dialog, kKindFirst, kKindTextFormat); }

bool Checked(HWND dialog, int id) { return IsDlgButtonChecked(dialog, id) == BST_CHECKED; }

void Command(HWND dialog, int id, int code = 0) {
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, code), LPARAM(GetDlgItem(dialog, id).Value()));
}

// A set ends with the dialog accepting its format (which reaches the
// selection).
void Accept(HWND dialog) { Command(dialog, IDOK); }

int32_t ComboSelection(HWND dialog, int id) { return int32_t(SendDlgItemMessageA(dialog, id, CB_GETCURSEL, 0, 0)); }

intptr_t ComboData(HWND dialog, int id) {
    const int32_t at = ComboSelection(dialog, id);
    return at < 0 ? -1 : intptr_t(SendDlgItemMessageA(dialog, id, CB_GETITEMDATA, WPARAM(at), 0));
}

void SelectCombo(HWND dialog, int id, intptr_t index) {
    SendDlgItemMessageA(dialog, id, CB_SETCURSEL, WPARAM(index), 0);
    Command(dialog, id, CBN_SELCHANGE);
}

bool SelectComboByData(HWND dialog, int id, intptr_t data) {
    HWND box = GetDlgItem(dialog, id);
    const auto count = int32_t(SendMessageA(box, CB_GETCOUNT, 0, 0));
    for (int32_t i = 0; i < count; ++i)
        if (SendMessageA(box, CB_GETITEMDATA, WPARAM(i), 0) == data) {
            SelectCombo(dialog, id, i);
            return true;
        }
    return false;
}

int PictureBox(HWND dialog) { return Checked(dialog, kKindCurrency) ? kCurrencyBox : kNumberBox; }

std::string ItemText(HWND dialog, int id) {
    char text[kPictureBufferSize] = {};
    GetDlgItemTextA(dialog, id, text, sizeof text);
    return text;
}

// ---- the character format

// A field part edited in browse: the view's drawing pen stands for its
// character format and its lines.
bool FieldPartInBrowse() { return Context().kind == kSelectEdited && !EditingTextInDesign(); }

// The view's drawing pen as the summary, every member common.
void SummariseDrawingPen(PaletteState *s) {
    const ViewData *v = View();
    const ObjectDrawStyle pen = v ? v->drawingPenStyle : ObjectDrawStyle{};
    s->summary.style = pen;
    s->summary.styleAgree = StyleAgreement{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    s->textFont = pen.font;
    s->textFontAgree = FontSpec{1, 1, 0xFFFF};
}

// The font members under mask to the edited field part (its character
// format message with the document's edit state) and into the view's
// drawing pen.
void ApplyEditedPartFont(const FontSpec &font, uint16_t mask) {
    DocumentData *doc = Doc();
    DesignObject *edited = ObjectAt(Context().object);
    // A text object reads its message 57 as a character format: it is
    // never sent the part's font (texts are edited in design only).
    if (doc && edited && edited->proc && SendObjectMessage(edited, ObjMsgGetKind, 0, 0) != kKindText) {
        EditedPartFont part{&font, mask, &doc->editState};
        SendObjectMessage(edited, kObjMsgEditedPartFont, kMsgSet, reinterpret_cast<uintptr_t>(&part));
    }
    if (ViewData *v = View())
        v->drawingPenStyle.font = MergeFont(v->drawingPenStyle.font, font, mask);
}

// Line width (768) and line colour (770) of the view's drawing pen.
intptr_t SetDrawingPen(PaletteState *s, uint16_t id, intptr_t value) {
    ViewData *v = View();
    if (!v)
        return kSetUnchanged;
    if (id == kPropLineWidth) {
        if (value < 0 || value >= kLineWidthCount)
            return kSetUnchanged;
        v->drawingPenStyle.lineWidth = uint16_t(LineWidthEntry(int(value)));
    } else {
        v->drawingPenStyle.lineColour = GetPaletteColorRgb(int32_t(value));
    }
    SummariseDrawingPen(s);
    return id == kPropLineColour ? kSetDrawn : kSetChanged;
}

// One field box shown as a list box: the list control draws its rows
// itself, and no text alignment reaches them.
bool OneListBoxField() {
    if (Context().kind != kSelectOne)
        return false;
    DesignObject *o = ObjectAt(Context().object);
    return o && o->proc && SendObjectMessage(o, ObjMsgGetKind, 0, 0) == kKindFieldBox &&
           (GetFieldObjectListKind(o) & kFieldListKind) == kFieldListBox;
}

intptr_t GetCharacter(RequestContext *c, PaletteState *s, uint16_t id) {
    const FontSpec &f = s->textFont;
    switch (id) {
    case kPropTextSpacing:
    case kPropTextRotation: {
        // Only texts have a spacing and a rotation.
        const TextLayoutSummary layout = SummariseTextLayout();
        if (!layout.found)
            return GetShapeProperty(c);
        if (id == kPropTextRotation)
            answer::Value(c, layout.rotation == kTextRotationVertical ? 1 : 0);
        else if (!layout.spacing)
            answer::Mixed(c);
        else
            answer::Value(c, layout.spacing == kTextSpacingOneAndHalf ? 1
                             : layout.spacing == kTextSpacingDouble   ? 2
                                                                      : 0);
        return 0;
    }
    case kPropTextAlign:
        if (OneListBoxField())
            answer::NotAvailable(c);
        else if ((s->textFontAgree.fontFlags & kAlignBits) != kAlignBits)
            answer::Mixed(c);
        else
            answer::Value(c, (f.fontFlags & kAlignJustify)  ? 3
                             : (f.fontFlags & kAlignRight)  ? 2
                             : (f.fontFlags & kAlignCentre) ? 1
                                                            : 0);
        return 0;
    case kPropTextColour: {
        const SelectionSummary &m = s->summary;
        const int32_t index = m.styleAgree.textColour ? GetNearestPaletteColorIndex(m.style.textColour) : -2;
        if (index == kNoColourIndex)
            answer::Mixed(c);
        else
            answer::Value(c, index);
        return 0;
    }
    default: {
        const FontMember member = id == kPropTextFlags       ? FontMember::TextFlags
                                  : id == 1280               ? FontMember::Face
                                  : id == 1281               ? FontMember::Size
                                  : id == kPropTextPlain     ? FontMember::Plain
                                  : id == kPropTextBold      ? FontMember::Bold
                                  : id == kPropTextItalic    ? FontMember::Italic
                                  : id == kPropTextUnderline ? FontMember::Underline
                                                             : FontMember::StrikeOut;
        AnswerFontMember(c, f, s->textFontAgree, member);
        return 0;
    }
    }
}

namespace {

// A change from the palette to the selected objects is undone as one step,
// as the design view's own changes are.
void KeepSelectionForUndo() {
    if (HGLOBAL former = CopyObjectsToClipboard(kCopySelection, false))
        SetUndoState(former, kUndoObjects);
}

} // namespace

intptr_t SetCharacter(PaletteState *s, uint16_t id, intptr_t value) {
    FontSpec f{-1, 0xFFFF, 0};
    uint16_t mask = 0;
    switch (id) {
    case kPropTextSpacing:
        ApplyTextSpacing(value == 1 ? kTextSpacingOneAndHalf : value == 2 ? kTextSpacingDouble : kTextSpacingSingle);
        return kSetChanged;
    case kPropTextRotation:
        ApplyTextRotation(value == 1 ? kTextRotationVertical : kTextRotationNone);
        return kSetChanged;
    case kPropTextFlags:
        f.fontFlags = value == 2 ? uint16_t(kFontSunken) : value == 1 ? uint16_t(kFontRaised) : uint16_t(0);
        mask = kFontRaised | kFontSunken;
        break;
    case 1280:
        f.typeface = uint16_t(uint32_t(value) >> 16);
        break;
    case 1281:
        if (value < 1)
            return kSetUnchanged;
        f.height = int32_t(value * 20);
        break;
    case kPropTextPlain:
        f.fontFlags = FontWeight(kFontNormalWeight);
        mask = kFontWeightMask | kFontItalic | kFontUnderline | kFontStrikeOut;
        break;
    case kPropTextBold:
        f.fontFlags = FontWeight(value ? kFontBoldWeight : kFontNormalWeight);
        mask = kFontWeightMask;
        break;
    case kPropTextItalic:
    case kPropTextUnderline:
    case kPropTextStrikeOut: {
        const uint16_t bit = id == kPropTextItalic      ? kFontItalic
                             : id == kPropTextUnderline ? kFontUnderline
                                                        : kFontStrikeOut;
        f.fontFlags = value ? bit : 0;
        mask = bit;
        break;
    }
    case kPropTextAlign:
        f.fontFlags = value == 1 ? kAlignCentre : value == 2 ? kAlignRight : value == 3 ? kAlignJustify : kAlignLeft;
        mask = kAlignBits;
        break;
    default: { // kPropTextColour
        if (value == kNoColourIndex)
            return kSetDrawn;
        ObjectDrawStyle style{};
        style.textColour = s->summary.style.textColour = GetPaletteColorRgb(int32_t(value));
        s->summary.styleAgree.textColour = 0xFF;
        if (EditingTextInDesign())
            ApplyEditedTextColour(style.textColour);
        else if (FieldPartInBrowse())
            SendEditedPartStyle(style, kCopyTextColour);
        else {
            KeepSelectionForUndo();
            ApplyStyleMaskToSelection(style, kCopyTextColour, selection_walk::Start(), ObjMsgDrawStyle);
        }
        return kSetDrawn;
    }
    }
    if (FieldPartInBrowse()) {
        ApplyEditedPartFont(f, mask);
        SummariseDrawingPen(s);
        return kSetChanged;
    }
    if (EditingTextInDesign()) {
        ApplyEditedTextFont(f, mask);
        if (!EditedTextFont(&s->textFont, &s->textFontAgree))
            s->textFont = s->textFontAgree = FontSpec{};
        return kSetChanged;
    }
    KeepSelectionForUndo();
    ApplyFontToSelection(f, mask, false);
    ObjectTableDescriptor *t = CurrentObjectTable();
    SelectionCommonFont(&s->textFont, &s->textFontAgree, false, t ? t->lastObject : 0);
    return kSetChanged;
}

// ---- the display format

constexpr int kLabelTextBase = 531; // label texts: the property's string id plus this

const char *ValueText(intptr_t value) { return value ? reinterpret_cast<const char *>(value) : ""; }

int TimeEdit(uint16_t id) {
    return id == kPropSuffixFirst ? kSuffixFirst : id == kPropSuffixSecond ? kSuffixSecond : kSeparator;
}

// The weekday box (210) or the box of date part 1-3 (211-213) in the
// chosen order; 0 outside a date format or in pattern mode.
int DateBox(HWND dialog, int kind, uint16_t id) {
    if (kind != kKindDate || Checked(dialog, kOrderPattern))
        return 0;
    return id == kPropWeekday ? kWeekdayPart : DatePartBox(dialog, id - kPropDatePartFirst);
}

// The attribute flags of the kind's current choice (0xFF: not known).
uint8_t ChoiceFlags(HWND dialog, int kind) {
    switch (kind) {
    case kKindDate:
        return GetFormatChoiceFlags(uint16_t(kind), ComboData(dialog, kDatePatterns));
    case kKindTime:
        return GetFormatChoiceFlags(uint16_t(kind), ComboSelection(dialog, kTimeStyles));
    case kKindNumber:
        return GetFormatChoiceFlags(uint16_t(kind), ComboData(dialog, kNumberBox));
    case kKindCurrency:
        return GetFormatChoiceFlags(uint16_t(kind), ComboData(dialog, kCurrencyBox));
    case kKindTextFormat:
        return GetFormatChoiceFlags(uint16_t(kind), ComboSelection(dialog, kTextFormats));
    default:
        return 0xFF;
    }
}

// Which label text a label property shows (its own id, or for the date
// parts the one of their position in the chosen order); 0 for a label
// whose group is not shown.
int LabelTextShown(HWND dialog, uint16_t id) {
    if (!dialog)
        return 0;
    const int kind = CheckedKind(dialog);
    const bool pattern = Checked(dialog, kOrderPattern);
    switch (id) {
    case 250:
        return kind && kind != kKindNone ? id : 0;
    case 251:
        return kind == kKindNumber || kind == kKindDate ? id : 0;
    case 252:
        return kind == kKindDate && !pattern ? id : 0;
    case 253:
    case 254:
    case 255: {
        if (kind != kKindDate || pattern)
            return 0;
        static const int kOrders[3][3] = {{254, 253, 255}, {253, 254, 255}, {255, 253, 254}};
        for (int order = 0; order < 3; ++order)
            if (Checked(dialog, kOrderDayMonth + order))
                return kOrders[order][id - 253];
        return 0;
    }
    case 256:
    case 258:
    case 259:
        return kind == kKindTime ? id : 0;
    case 260:
        return kind == kKindDate && pattern ? id : 0;
    default:
        return 0;
    }
}

intptr_t SetFormat(uint16_t id, intptr_t value);

// A number format with no picture takes the locale's picture with
// decimals (found by its description in the hidden description list).
void ChooseLocaleDecimals(HWND dialog) {
    HWND list = GetDlgItem(dialog, kNumberPictureList);
    const std::string description = LoadTextString(kLocalePictureDescription + 1);
    if (!list || description.empty())
        return;
    const auto at = SendMessageA(list, LB_FINDSTRINGEXACT, WPARAM(-1), LPARAM(description.c_str()));
    if (at >= 0)
        SetFormat(kPropFormatPick, intptr_t(SendMessageA(list, LB_GETITEMDATA, WPARAM(at), 0)));
}

intptr_t GetFormat(RequestContext *c, uint16_t id) {
    HWND dialog = Dialog();
    if (id == kPropFormatSample) {
        answer::Text(c, Live(dialog) ? ItemText(dialog, kSample).c_str() : " ");
        return 0;
    }
    if (id >= kPropLabelTextFirst && id <= kPropLabelTextLast) {
        const int shown = LabelTextShown(dialog, id);
        const std::string label = shown ? LoadTextString(shown + kLabelTextBase) : std::string();
        answer::Text(c, label.empty() ? " " : label.c_str());
        return 0;
    }
    if (!Live(dialog)) {
        answer::NotAvailable(c);
        return 0;
    }
    const int kind = CheckedKind(dialog);
    switch (id) {
    case kPropFormatFlag:
        if (kind == kKindNone || !IsWindowEnabled(GetDlgItem(dialog, kFlagBox)))
            answer::NotAvailable(c);
        else
            answer::Value(c, Checked(dialog, kFlagBox) ? 1 : 0);
        return 0;
    case kPropFormatKind:
        if (!kind) {
            answer::NotAvailable(c);
            return 0;
        }
        // A picture typed into the box is kept: only an empty choice is filled.
        if (kind == kKindNumber && ComboData(dialog, kNumberBox) < 0 && ItemText(dialog, kNumberBox).empty())
            ChooseLocaleDecimals(dialog);
        answer::Value(c, kind);
        return 0;
    case kPropFormatChoice:
        switch (kind) {
        case kKindDate:
            answer::Value(c, FirstCheckedControl(dialog, kOrderDayMonth, kOrderPattern));
            return 0;
        case kKindTime:
            answer::Value(c, ComboSelection(dialog, kTimeStyles));
            return 0;
        case kKindNumber:
            answer::Value(c, ComboSelection(dialog, kNumberBox));
            return 0;
        case kKindTextFormat:
            answer::Value(c, ComboSelection(dialog, kTextFormats));
            return 0;
        default:
            answer::NotAvailable(c);
            return 0;
        }
    case kPropFormatPick:
        switch (kind) {
        case kKindDate:
            answer::Value(c, ComboData(dialog, kDatePatterns));
            return 0;
        case kKindTime: {
            HWND list = GetDlgItem(dialog, kTimeSamples);
            const auto at = int32_t(SendMessageA(list, LB_GETCURSEL, 0, 0));
            answer::Value(c, at < 0 ? -1 : intptr_t(SendMessageA(list, LB_GETITEMDATA, WPARAM(at), 0)));
            return 0;
        }
        case kKindNumber:
            answer::Value(c, ComboData(dialog, kNumberBox));
            return 0;
        case kKindCurrency:
            answer::Value(c, ComboData(dialog, kCurrencyBox));
            return 0;
        case kKindTextFormat:
            answer::Value(c, ComboSelection(dialog, kTextFormats));
            return 0;
        default:
            answer::Mixed(c);
            c->status = kRequestNotAvailable;
            return 0;
        }
    case kPropFormatText:
        if (kind == kKindDate && Checked(dialog, kOrderPattern))
            answer::Text(c, ItemText(dialog, kDatePatterns).c_str());
        else if (kind == kKindNumber)
            answer::Text(c, ItemText(dialog, kNumberBox).c_str());
        else if (kind == kKindTime)
            answer::Text(c, ItemText(dialog, kSeparator).c_str());
        else
            answer::NotAvailable(c);
        return 0;
    case kPropWeekday:
    case kPropDatePartFirst:
    case kPropDatePartFirst + 1:
    case kPropDatePartLast: {
        const int box = DateBox(dialog, kind, id);
        if (!box)
            answer::NotAvailable(c);
        else
            answer::Value(c, ComboSelection(dialog, box));
        return 0;
    }
    case kPropDatePattern:
        if (kind != kKindDate || !Checked(dialog, kOrderPattern))
            answer::NotAvailable(c);
        else
            answer::Value(c, ComboSelection(dialog, kDatePatterns));
        return 0;
    case kPropDateSeparatorFirst:
    case kPropDateSeparatorFirst + 1:
    case kPropDateSeparatorLast:
        answer::Text(c, ItemText(dialog, kDateSeparatorFirst + (id - kPropDateSeparatorFirst)).c_str());
        return 0;
    case kPropClock:
        if (kind != kKindTime)
            answer::NotAvailable(c);
        else
            answer::Value(c, Checked(dialog, kClock12) ? 1 : 0);
        return 0;
    case kPropSuffixFirst:
    case kPropSuffixSecond:
    case kPropTimeSeparator:
        if (kind != kKindTime)
            answer::NotAvailable(c);
        else
            answer::Text(c, ItemText(dialog, TimeEdit(id)).c_str());
        return 0;
    case kPropChoiceFlag0:
    case kPropChoiceFlag4: {
        if (kind == kKindTime && id == kPropChoiceFlag0) {
            answer::Value(c, 1);
            return 0;
        }
        const uint8_t flags = ChoiceFlags(dialog, kind);
        const uint8_t bit = id == kPropChoiceFlag0 ? 0x01 : 0x10;
        answer::Value(c, flags == 0xFF ? 0 : (flags & bit));
        return 0;
    }
    case kPropFormatZero:
        answer::Value(c, 0);
        return 0;
    default: // kPropFormatDecimals
        if (kind != kKindNumber && kind != kKindCurrency) {
            answer::Mixed(c);
            return 0;
        }
        answer::Value(c, CountPictureDecimals(ItemText(dialog, PictureBox(dialog)).c_str()));
        return 0;
    }
}

intptr_t SetFormat(uint16_t id, intptr_t value) {
    HWND dialog = Dialog();
    if (!Live(dialog))
        return kSetUnchanged;
    const int kind = CheckedKind(dialog);
    switch (id) {
    case kPropFormatFlag:
        CheckDlgButton(dialog, kFlagBox, value ? BST_CHECKED : BST_UNCHECKED);
        break;
    case kPropFormatKind:
        if (value < kKindFirst || value > kKindTextFormat)
            return kSetUnchanged;
        CheckRadioButton(dialog, kKindFirst, kKindTextFormat, int(value));
        Command(dialog, int(value));
        break;
    case kPropFormatChoice:
        if (kind == kKindDate) {
            Command(dialog, int(value));
            CheckDlgButton(dialog, kOrderPattern, BST_CHECKED);
        } else if (kind == kKindTime || kind == kKindNumber || kind == kKindTextFormat) {
            SelectCombo(dialog,
                        kind == kKindTime     ? kTimeStyles
                        : kind == kKindNumber ? kNumberBox
                                              : kTextFormats,
                        value);
        } else {
            return kSetUnchanged;
        }
        break;
    case kPropFormatPick:
        if (kind == kKindTextFormat) {
            SelectCombo(dialog, kTextFormats, value);
        } else if (kind == kKindTime) {
            HWND list = GetDlgItem(dialog, kTimeSamples);
            const auto count = int32_t(SendMessageA(list, LB_GETCOUNT, 0, 0));
            for (int32_t i = 0; i < count; ++i)
                if (SendMessageA(list, LB_GETITEMDATA, WPARAM(i), 0) == value)
                    SendMessageA(list, LB_SETCURSEL, WPARAM(i), 0);
        } else if (kind == kKindDate || kind == kKindNumber || kind == kKindCurrency) {
            SelectComboByData(dialog,
                              kind == kKindDate     ? kDatePatterns
                              : kind == kKindNumber ? kNumberBox
                                                    : kCurrencyBox,
                              value);
        } else {
            return kSetUnchanged;
        }
        Command(dialog, kApply);
        break;
    case kPropFormatText: {
        const char *text = ValueText(value);
        if (kind == kKindDate && Checked(dialog, kOrderPattern))
            SetDlgItemTextA(dialog, kDatePatterns, text);
        else if (kind == kKindNumber)
            SetDlgItemTextA(dialog, kNumberBox, text);
        else if (kind == kKindTime)
            SetDlgItemTextA(dialog, kSeparator, text);
        else
            return kSetUnchanged;
        Command(dialog, kApply);
        break;
    }
    case kPropWeekday:
    case kPropDatePartFirst:
    case kPropDatePartFirst + 1:
    case kPropDatePartLast: {
        const int box = DateBox(dialog, kind, id);
        if (!box)
            return kSetUnchanged;
        SelectCombo(dialog, box, value);
        break;
    }
    case kPropDatePattern:
        if (kind != kKindDate || !Checked(dialog, kOrderPattern))
            return kSetUnchanged;
        SelectCombo(dialog, kDatePatterns, value);
        break;
    case kPropDateSeparatorFirst:
    case kPropDateSeparatorFirst + 1:
    case kPropDateSeparatorLast: {
        const int edit = kDateSeparatorFirst + (id - kPropDateSeparatorFirst);
        SetDlgItemTextA(dialog, edit, ValueText(value));
        Command(dialog, edit, EN_CHANGE);
        break;
    }
    case kPropClock:
        if (kind != kKindTime)
            return kSetUnchanged;
        CheckRadioButton(dialog, kClock24, kClock12, value ? kClock12 : kClock24);
        Command(dialog, value ? kClock12 : kClock24);
        break;
    case kPropSuffixFirst:
    case kPropSuffixSecond:
    case kPropTimeSeparator:
        if (kind != kKindTime)
            return kSetUnchanged;
        SetDlgItemTextA(dialog, TimeEdit(id), ValueText(value));
        Command(dialog, TimeEdit(id), EN_CHANGE);
        break;
    case kPropFormatDecimals: {
        if (kind != kKindNumber && kind != kKindCurrency)
            return kSetUnchanged;
        const int count = value < 0 ? 0 : value > kPictureDecimalsMax ? kPictureDecimalsMax : int(value);
        const int box = PictureBox(dialog);
        char text[kPictureBufferSize] = {};
        GetDlgItemTextA(dialog, box, text, sizeof text);
        SetPictureDecimals(text, GetCurrencyDecimalPoint(), count);
        SetDlgItemTextA(dialog, box, text);
        Command(dialog, kApply);
        break;
    }
    default:
        return kSetUnchanged;
    }
    Accept(dialog);
    GetApplication()->RequestPaletteRefresh();
    return kSetChanged;
}

bool IsCharacterProperty(uint16_t id) {
    switch (id) {
    case kPropTextFlags:
    case kPropTextSpacing:
    case kPropTextRotation:
    case 1280:
    case 1281:
    case kPropTextPlain:
    case kPropTextBold:
    case kPropTextItalic:
    case kPropTextUnderline:
    case kPropTextStrikeOut:
    case kPropTextAlign:
    case kPropTextColour:
        return true;
    default:
        return false;
    }
}

bool IsFormatProperty(uint16_t id) {
    switch (id) {
    case kPropFormatFlag:
    case kPropFormatKind:
    case kPropFormatChoice:
    case kPropFormatText:
    case kPropFormatSample:
    case kPropFormatPick:
    case kPropFormatDecimals:
    case kPropWeekday:
    case kPropClock:
    case kPropSuffixFirst:
    case kPropSuffixSecond:
    case kPropTimeSeparator:
    case kPropDatePattern:
    case kPropChoiceFlag0:
    case kPropChoiceFlag4:
    case kPropFormatZero:
        return true;
    default:
        return (id >= kPropDatePartFirst && id <= kPropDatePartLast) ||
               (id >= kPropDateSeparatorFirst && id <= kPropDateSeparatorLast) ||
               (id >= kPropLabelTextFirst && id <= kPropLabelTextLast);
    }
}

void PrepareFormat(PaletteState *s);

intptr_t Summary(RequestContext *c) {
    GetShapeProperty(c);
    PaletteState *s = PaletteStateBlock();
    if (!s) {
        answer::Value(c, kNoPanelSet);
        return 0;
    }
    if (Context().kind == kSelectEdited) {
        // Text edited in place in design answers its own font and colour;
        // a field part edited in browse shows the view's part style (the
        // drawing pen), every member common.
        s->textFont = s->textFontAgree = FontSpec{};
        uint32_t colour = 0;
        if (FieldPartInBrowse())
            SummariseDrawingPen(s);
        if (!EditingTextInDesign() || !EditedTextFont(&s->textFont, &s->textFontAgree)) {
            answer::Value(c, kPanelSetPartStyle);
            return 0;
        }
        if (EditedTextColour(&colour)) {
            s->summary.style.textColour = colour;
            s->summary.styleAgree.textColour = colour == kNoColourValue ? 0 : 0xFF;
        }
        // Field markers at the editor's selection bring their display
        // format into the hidden dialog.
        uint16_t number = 0;
        s->summary.formatKind = GetEditedFieldFormat(EditedTextEditor(), ObjectAt(Context().object), &number);
        s->summary.formatWord = number;
        if (!s->summary.formatKind) {
            answer::Value(c, kPanelSetEditedText);
            return 0;
        }
        PrepareFormat(s);
        answer::Value(c, kPanelSetEditedMarker);
        return 0;
    }
    ObjectTableDescriptor *t = CurrentObjectTable();
    SelectionCommonFont(&s->textFont, &s->textFontAgree, false, t ? t->lastObject : 0);
    answer::Value(c, Context().kind == kSelectSeveral ? kPanelSetSeveralTexts : kPanelSetText);
    return 0;
}

// Loads the format the selection shares (as its panel set summarised it)
// into the hidden display-format dialog.
void PrepareFormat(PaletteState *s) {
    if (Context().kind == kSelectGroup)
        return;
    constexpr uint16_t kChosenBit = 0x8000, kOwnBit = 0x4000, kDefaultBits = 0x6000, kNumberBits = 0x1FFF;
    constexpr uint16_t kAnyKindBits = 0x3FFF;
    auto kind = uint16_t(s->summary.formatKind);
    auto number = uint16_t(s->summary.formatWord);
    if (number & kChosenBit) {
        kind |= kOwnBit;
        number &= uint16_t(~kChosenBit);
    }
    AJoin *join = Doc() ? Doc()->join : nullptr;
    if ((number & kNumberBits) > (join ? JoinDisplayFormatCount(join) : 0))
        number = 0;
    const uint8_t *format = nullptr;
    if (number)
        format = (number & kDefaultBits) ? GetDefaultDisplayFormat(number & kDefaultBits)
                                         : JoinDisplayFormat(join, number & kNumberBits);
    LoadHiddenFormatDialog(format, kind);
    if (!(kind & kAnyKindBits))
        s->stateFlags |= kStateNoKind;
}

intptr_t GetTextObjectPropertyImpl(RequestContext *context) {
    PropertyRequest *r = answer::Begin(context);
    if (!r)
        return 0;
    if (r->id == kPanelSetProperty)
        return Summary(context);
    PaletteState *s = PaletteStateBlock();
    if (!s)
        return GetShapeProperty(context);
    if (IsCharacterProperty(r->id))
        return GetCharacter(context, s, r->id);
    if (IsFormatProperty(r->id))
        return GetFormat(context, r->id);
    switch (r->id) {
    case kPropFormatPrepare:
        PrepareFormat(s);
        return 0;
    default:
        return GetShapeProperty(context);
    }
}

intptr_t SetTextObjectPropertyImpl(RequestContext *context) {
    PropertyRequest *r = answer::Begin(context);
    if (!r)
        return kSetUnchanged;
    PaletteState *s = PaletteStateBlock();
    if (!s)
        return SetShapeProperty(context);
    if ((r->id == kPropTextSpacing || r->id == kPropTextRotation) && !SummariseTextLayout().found)
        return SetShapeProperty(context);
    if (IsCharacterProperty(r->id))
        return SetCharacter(s, r->id, r->value);
    if (FieldPartInBrowse() && (r->id == kPropLineWidth || r->id == kPropLineColour))
        return SetDrawingPen(s, r->id, r->value);
    if (IsFormatProperty(r->id) && r->id != kPropFormatSample)
        return SetFormat(r->id, r->value);
    return SetShapeProperty(context);
}

} // namespace text_page

intptr_t GetTextObjectProperty(RequestContext *context) { return text_page::GetTextObjectPropertyImpl(context); }
intptr_t SetTextObjectProperty(RequestContext *context) { return text_page::SetTextObjectPropertyImpl(context); }

void InstallTextHandlers() {
    PaletteHandlers().family[kFamilyText] = {GetTextObjectProperty, SetTextObjectProperty, ListTextObjectProperty};
}
