// The detail texts of the step grid (see step_texts.h).
#include "kestrane/macro/editor/step_texts.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "kestrane/find/formula_analysis.h"
#include "kestrane/find/stored_finds.h"
#include "kestrane/macro/model/macro_queue.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/shell/intl.h"
#include "kestrane/shell/resources.h"
#include "kstrexpr/key.h"
#include "platform/user/dialog.h"
#include "zvsqry01/join.h"

namespace {

// Texts of the language module.
enum : int32_t {
    kTextNoConfirm = 8304,
    kTextDisconnect = 8305,
    kTextDeleteFirst = 8306, // + what: record, found set, file
    kTextEditFirst = 8309,   // + cut .. select all
    kTextRecordsFirst = 8314,
    kTextAndReturn = 8331,
    kTextCondition = 8332,
    kTextConditionElse = 8333,
    kTextSaveFirst = 8334,
    kTextPageFirst = 8337,
    kTextFindNamed = 8353,
    kTextFindFirst = 8354,
    kTextFindAssistant = 8362,
    kTextFindElse = 8360,
    kTextReplicate = 8370,
    kTextViewFirst = 8375,
    kTextDescending = 8380,
    kTextAscending = 8381,
    kTextEquals = 60,
    kTextEllipsis = 9983,
};
constexpr int32_t kKeyPartsMost = 256;
constexpr int32_t kZoomTexts[8] = {8327, 8328, 8329, 8343, 8344, 8348, 8349, 8350};
// Page controls read when the step does not hold the value yet.
constexpr int kRecordNumberControl = 600;
constexpr int kFindElseMacroControl = 580;
constexpr int kRunMacroControl = 500;
constexpr int kConditionControl = 107;
constexpr int kThenMacroControl = 620;
constexpr int kElseMacroControl = 510;
constexpr int kSetFieldValueControl = 149;

AJoin *Join() { return static_cast<AJoin *>(AppState().currentJoin); }

std::string Load(int32_t id, size_t most = kStepDetailMax) {
    std::string text = LoadTextString(id);
    if (text.size() > most)
        text.resize(most);
    return text;
}

std::string ControlText(HWND page, int id, size_t most) {
    if (!page)
        return std::string();
    char text[256] = "";
    GetDlgItemTextA(page, id, text, int(std::min<size_t>(sizeof text, most + 1)));
    return text;
}

std::string Cut(std::string text, size_t most) {
    if (text.size() > most)
        text.resize(most);
    return text;
}

std::string Marked(const std::string &text) {
    std::string shown = text;
    SubstituteFieldMarkers(Join(), &shown, nullptr, 2);
    return shown;
}

std::string FieldName(FieldID field, int32_t options) {
    char name[128] = "";
    JoinFieldDisplayName(Join(), field, name, sizeof name, options);
    return name;
}

std::string ExpressionText(const CompiledExpressionRecord *expression) {
    std::string text;
    if (expression && CompiledExpressionDisplayText(expression, Join(), 0, 0, &text) != 0)
        text.clear();
    return text;
}

std::string MacroName(int32_t n) {
    const char *name = GetMacroName(JoinMacroArray(Join()), n);
    return name ? name : "";
}

// printf with the format's %s filled from the pieces in order.
std::string Format(const std::string &format, std::initializer_list<std::string> pieces) {
    std::string out;
    auto piece = pieces.begin();
    for (size_t i = 0; i < format.size(); ++i) {
        if (format[i] == '%' && i + 1 < format.size() && format[i + 1] == 's') {
            if (piece != pieces.end())
                out += *piece++;
            ++i;
        } else if (format[i] == '%' && i + 1 < format.size() && format[i + 1] == '%') {
            out += '%';
            ++i;
        } else {
            out += format[i];
        }
    }
    return out;
}

std::string FindText(const MMSTEP &s, HWND page) {
    std::string out;
    const uint16_t op = s.Low(1);
    if ((op >= kFindNew && op <= kFindRefresh) || op == kFindAssistant) {
        out = Load(op == kFindAssistant ? kTextFindAssistant : kTextFindFirst + (op - kFindNew) / 10);
    } else if (op == kFindNamed) {
        out = Load(kTextFindNamed);
        if (s.High(1) != 0)
            if (const StoredFind *find = Join() ? JoinStoredFind(Join(), s.High(1)) : nullptr)
                out += find->name;
    }
    if (s.Low(2) != 0xFFFF) {
        std::string name = Cut(MacroName(int16_t(s.Low(2))), 28);
        if (name.empty())
            name = ControlText(page, kFindElseMacroControl, 29);
        const std::string piece = Format(Load(kTextFindElse, 79), {name});
        if (out.size() + piece.size() <= kStepDetailMax)
            out += piece;
    }
    return out;
}

std::string RunText(const MMSTEP &s, HWND page) {
    const uint16_t lowAction = s.Low(1), highAction = s.High(1);
    if (highAction == 0) {
        std::string out = MacroName(int16_t(s.Low(0)));
        if (out.empty())
            out = ControlText(page, kRunMacroControl, kStepDetailMax);
        if (lowAction & 1)
            out += Load(kTextAndReturn);
        return out;
    }
    const std::string format = Load(lowAction == 0 ? kTextCondition : kTextConditionElse, 78);
    std::string condition =
        s.expression ? Cut(ExpressionText(s.expression), 99) : ControlText(page, kConditionControl, 99);
    if (condition.size() >= 30) {
        const std::string ellipsis = Load(kTextEllipsis, 3);
        condition = condition.substr(0, 29 - ellipsis.size()) + ellipsis;
    }
    auto macroOf = [&](uint16_t action, int16_t macro, int control) {
        if (action != kRunAndLeave && action != kRunAndReturn)
            return std::string();
        std::string name = MacroName(macro);
        if (name.empty())
            name = ControlText(page, control, 19);
        return Cut(name, 19);
    };
    const std::string a1 = Load(highAction, 25), m1 = macroOf(highAction, int16_t(s.Low(0)), kThenMacroControl);
    if (lowAction == 0)
        return Format(format, {condition, a1, m1});
    const std::string a2 = Load(lowAction, 25), m2 = macroOf(lowAction, int16_t(s.High(0)), kElseMacroControl);
    return Format(format, {condition, a1, m1, a2, m2});
}

std::string SortText(const MMSTEP &s) {
    if (!s.key)
        return Load(kTextFindFirst);
    const std::string down = Load(kTextDescending, 19), up = Load(kTextAscending, 19);
    const size_t room = kStepDetailMax - std::max(down.size(), up.size());
    std::string out;
    for (int32_t i = 0; i < kKeyPartsMost; ++i) {
        uint32_t field = 0;
        int32_t direction = 0;
        if (GetSortField(s.key, &field, &direction, i) != 0)
            break;
        const std::string name = FieldName(field, kDisplayNameQualified);
        if (out.size() + name.size() <= kStepDetailMax)
            out += name;
        if (out.size() < room)
            out += direction ? down : up;
    }
    return out;
}

std::string DetailText(const MMSTEP &s, HWND page) {
    const char separator[2] = {IntlListSeparator(), 0};
    switch (s.kind) {
    case kStepClose:
        return s.word[1] & 1 ? Load(kTextDisconnect) : std::string();
    case kStepDelete: {
        const uint32_t what = s.word[1] & 3;
        std::string out = Load(kTextDeleteFirst + int32_t(what));
        if (what == 2 && !s.Text(0).empty())
            out += Marked(s.Text(0));
        out = Cut(out, kStepDetailMax);
        if ((s.word[1] & 4) && out.size() < kStepDetailSize)
            out += separator + Load(kTextNoConfirm);
        return out;
    }
    case kStepDial:
        return FieldName(s.word[0], 0);
    case kStepReplicate:
        if (s.Low(2) != 0 && !s.Text(0).empty() && !s.Text(1).empty())
            return Format(Load(kTextReplicate, 79), {s.Text(0), s.Text(1)});
        return std::string();
    case kStepEdit:
        return s.word[1] <= 4 ? Load(kTextEditFirst + int32_t(s.word[1])) : std::string();
    case kStepExport:
    case kStepImport:
        return std::string(); // the specifications' names come with their pages
    case kStepFind:
        return FindText(s, page);
    case kStepRecords: {
        const uint32_t op = s.word[1];
        if (op < 510 || op > 590)
            return std::string();
        std::string out = Load(kTextRecordsFirst + int32_t(op - 510) / 10);
        if (op == 540)
            out += page ? ControlText(page, kRecordNumberControl, kStepDetailMax) : std::to_string(s.word[0]);
        return out;
    }
    case kStepView: {
        std::string out;
        if (s.word[1] >= 650 && s.word[1] <= 670)
            out = Load(kTextViewFirst + int32_t(s.word[1] - 650) / 10);
        return out + s.Text(0);
    }
    case kStepMenuSwitch:
        return s.Text(0);
    case kStepMessage: {
        std::string out = Cut(Marked(s.Text(0)), 168);
        const bool first = !s.Text(0).empty(), second = !s.Text(1).empty();
        if (first && second && out.size() < kStepDetailSize)
            out += separator;
        if (second && out.size() < 168)
            out += Marked(s.Text(1));
        return out;
    }
    case kStepOpen:
        return Marked(s.Text(0));
    case kStepRunMacro:
        return RunText(s, page);
    case kStepSave:
        if (s.word[1] != 0 && !s.Text(0).empty())
            return Format(Load(kTextSaveFirst + int32_t(s.word[1]), 79), {s.Text(0)});
        return std::string();
    case kStepZoom:
        return s.word[1] < 8 ? Load(kZoomTexts[s.word[1]]) : std::string();
    case kStepSetField: {
        if (!s.word[0])
            return std::string();
        std::string out = FieldName(s.word[0], 0) + Load(kTextEquals);
        return out + (s.expression ? ExpressionText(s.expression) : ControlText(page, kSetFieldValueControl, 169));
    }
    case kStepSort:
        return SortText(s);
    case kStepPage: {
        switch (s.Low(1)) {
        case 500:
            return Load(kTextPageFirst);
        case 510:
            return Load(kTextPageFirst + 1);
        case 520:
            return Load(kTextPageFirst + 2);
        case 530:
            return Load(kTextPageFirst + 4);
        case 540:
            return Load(kTextPageFirst + 5) + std::to_string(s.Low(0));
        default:
            return std::string();
        }
    }
    case kStepTab:
        return std::to_string(s.word[0]);
    case kStepKeys:
        return s.Text(0);
    default:
        return std::string();
    }
}

} // namespace

char *MakeStepDetailText(const MMSTEP &step, HWND page, char *buffer) {
    const std::string text = DetailText(step, page);
    const size_t n = std::min(text.size(), kStepDetailMax);
    std::memcpy(buffer, text.data(), n);
    buffer[n] = 0;
    return buffer;
}
