// Check boxes and radio buttons: the truth rule, the kind data (made,
// relabelled, carried through a transfer stream, refused when damaged), the
// look, the box's place beside its label, what is drawn, and the "FSChk"
// editor's keys and clicks.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "kestrane/dbcore/docfile/docfile.h"
#include "kestrane/formview/checkbox.h"
#include "kestrane/formview/fieldbox.h"
#include "kestrane/formview/kinds.h"
#include "kestrane/objects/geometry.h"
#include "kestrane/objects/hooks.h"
#include "kestrane/objects/memstream.h"
#include "kestrane/viewsvc/tests/drawing_fixture.h"
#include "kestrane/viewsvc/zoom.h"
#include "platform/testkit/dc_journal.h"
#include "platform/user/user.h"
#include "zvsqry01/join.h"

namespace {

using drawing_test::DrawingTest;

constexpr uint16_t kText = 1, kBool = 5, kNumber = 0;

TEST(CheckBoxRule, ExactTextOrTheSameTruthOfATrueFalseField) {
    struct Case {
        const char *value, *onText;
        uint16_t type;
        bool checked;
    } cases[] =
        {
            {"Y", "T", kBool, true},                               // both read as true
            {"yes", "Yes", kBool, true}, {"N", "T", kBool, false}, // a start of the false word "No"
            {"0", "T", kBool, false},    {"No", "No", kBool, true},
            {"", "N", kBool, false}, // empty reads false as "N" does, but never checks
            {"", "", kText, true},   // equal texts
            {"Y", "T", kText, false},    {"T", "T", kText, true},
            {"t", "T", kText, false},    {"1", "1.0", kNumber, false},
        };
    for (const Case &c : cases)
        EXPECT_EQ(CheckBoxValueIsOn(c.value, c.onText, c.type), c.checked)
            << c.value << " / " << c.onText << " type " << c.type;
}

class CheckBoxTest : public DrawingTest {
  protected:
    void SetUp() override {
        DrawingTest::SetUp();
        ObjectServices() = ObjectServiceHooks{};
        OpenDocument();
        doc_ = NewDocumentFile();
        ASSERT_NE(doc_, nullptr);
        AppState().currentJoin = doc_->join;
        FieldDescriptor fields[2]{};
        fields[0] = FieldDescriptor{1, 28, -1, "NAME", 0, 0, 0, 0, 0};
        fields[1] = FieldDescriptor{5, 1, -1, "ACTIVE", 1, 1, 0, 0, 0};
        ASSERT_EQ(JoinSetTableFields(JoinGetTable(doc_->join, 1), fields, 2), 1);
        view_.bodyRect = RECT{0, 0, 12000, 15000};
        view_.pageRect = RECT{0, 0, 12000, 15000};
        AppState().currentViewData = &view_;
        Doc().zoomDivisor = 16;
        POINT origin{0, 0};
        SetAreaOrigin(&origin);
        ASSERT_TRUE(RegisterCheckBoxWindowClass(HINSTANCE()));
    }
    void TearDown() override {
        SetAreaOrigin(nullptr);
        AppState().currentViewData = nullptr;
        AppState().currentJoin = nullptr;
        FreeDocumentFile(doc_);
        DrawingTest::TearDown();
    }
    // A check box (or radio button) for ACTIVE labelled "Active".
    DesignObject Make(uint16_t flags = kCheckBoxFlag | kFieldLabelShown | kFieldLabelRight,
                      RECT rect = RECT{1440, 1440, 1440, 1440}) {
        DesignObject o{};
        SetObjectKindProc(ObjCheckBox, &o);
        CheckBoxCreateSpec spec;
        spec.field = MakeFieldID(1, 2);
        spec.text = "Active";
        spec.rect = rect;
        spec.flags = flags;
        EXPECT_EQ(SendObjectMessage(&o, ObjMsgCreate, 1, reinterpret_cast<uintptr_t>(&spec)), 1);
        return o;
    }
    RECT Bounds(DesignObject &o, uint32_t flags) {
        RECT r{};
        SendObjectMessage(&o, ObjMsgGetBounds, flags, reinterpret_cast<uintptr_t>(&r));
        return r;
    }
    static uint16_t Word16(const DesignObject &o, uint32_t offset) {
        const uint8_t *p = FieldData(&o);
        return uint16_t(p[offset] | p[offset + 1] << 8);
    }
    ADocumentFile *doc_ = nullptr;
    ViewData view_{};
};

TEST_F(CheckBoxTest, ANewCheckBoxTakesTheTrueAndFalseWords) {
    DesignObject o = Make();
    EXPECT_EQ(SendObjectMessage(&o, ObjMsgGetKind, 0, 0), 14);
    EXPECT_EQ(SendObjectMessage(&o, ObjMsgFieldRef, kMsgQuery, 0), ObjectResult(MakeFieldID(1, 2)));
    ExprBoolTexts words{};
    ASSERT_EQ(exprGetValue(1, &words), 0);
    EXPECT_STREQ(CheckBoxText(&o, kCbLabelOffset), "Active");
    EXPECT_EQ(std::string(CheckBoxText(&o, kCbOnTextOffset)),
              std::string(words.trueText, size_t(words.trueTextLength)));
    EXPECT_EQ(std::string(CheckBoxText(&o, kCbOffTextOffset)),
              std::string(words.falseText, size_t(words.falseTextLength)));
    EXPECT_EQ(Word16(o, kCbLabelOffset), kCbFixedPart);
    EXPECT_EQ(FieldDataWord(&o, kCbBoxWord), kCheckBoxNewBoxWord);
    EXPECT_EQ(o.style.lineWidth, kCheckBoxLineWidth);
    EXPECT_TRUE(o.flags2 & kObj2FieldBound);
    EXPECT_EQ(CheckBoxStoredLength(&o), kCbFixedPart + 7 + std::strlen(CheckBoxText(&o, kCbOnTextOffset)) + 1 +
                                            std::strlen(CheckBoxText(&o, kCbOffTextOffset)) + 1);
    // Sized for one line and the label beside it.
    EXPECT_GT(o.rect.right - o.rect.left, o.rect.bottom - o.rect.top);
    // Three empty texts: offsets 46, 47, 48.
    uint8_t *bare = AllocFieldObjectData(nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(bare, nullptr);
    DesignObject b{};
    b.kindData = reinterpret_cast<uintptr_t>(bare);
    EXPECT_EQ(Word16(b, kCbLabelOffset), 46);
    EXPECT_EQ(Word16(b, kCbOnTextOffset), 47);
    EXPECT_EQ(Word16(b, kCbOffTextOffset), 48);
}

TEST_F(CheckBoxTest, TheLookIsSetAndRead) {
    DesignObject o = Make();
    int32_t look = 9;
    for (int32_t set : {2, 1, 0}) {
        EXPECT_EQ(SendObjectMessage(&o, ObjMsgLook, kMsgSet, uintptr_t(set)), 1);
        EXPECT_EQ(SendObjectMessage(&o, ObjMsgLook, kMsgQuery, reinterpret_cast<uintptr_t>(&look)), 1);
        EXPECT_EQ(look, set);
    }
    o.flags2 |= kCheckLookRaised | kCheckLookSunken;
    SendObjectMessage(&o, ObjMsgLook, kMsgQuery, reinterpret_cast<uintptr_t>(&look));
    EXPECT_EQ(look, -1);
}

TEST_F(CheckBoxTest, ANewLabelKeepsTheFieldFormatBoxWordAndTexts) {
    DesignObject o = Make();
    SendObjectMessage(&o, ObjMsgDisplayFormat, kMsgSet | 0x0008, 0x2003);
    const std::string on = CheckBoxText(&o, kCbOnTextOffset), off = CheckBoxText(&o, kCbOffTextOffset);
    const ObjectResult format = SendObjectMessage(&o, ObjMsgDisplayFormat, kMsgQuery | 0x20008, 0);
    EXPECT_EQ(SendObjectMessage(&o, ObjMsgLabelText, kMsgSet, reinterpret_cast<uintptr_t>("A much longer label")), 0);
    EXPECT_STREQ(CheckBoxText(&o, kCbLabelOffset), "A much longer label");
    EXPECT_EQ(CheckBoxText(&o, kCbOnTextOffset), on);
    EXPECT_EQ(CheckBoxText(&o, kCbOffTextOffset), off);
    EXPECT_EQ(SendObjectMessage(&o, ObjMsgFieldRef, kMsgQuery, 0), ObjectResult(MakeFieldID(1, 2)));
    EXPECT_EQ(SendObjectMessage(&o, ObjMsgDisplayFormat, kMsgQuery | 0x20008, 0), format);
    EXPECT_EQ(FieldDataWord(&o, kCbBoxWord), kCheckBoxNewBoxWord);
    char copy[64] = "";
    EXPECT_EQ(SendObjectMessage(&o, ObjMsgLabelText, kMsgQuery, reinterpret_cast<uintptr_t>(copy)), 1);
    EXPECT_STREQ(copy, "A much longer label");
    EXPECT_EQ(SendObjectMessage(&o, ObjMsgLabelText, 0, 0), 20);
}

TEST_F(CheckBoxTest, TheTransferFormKeepsTheTextsAndRefusesBadOffsets) {
    DesignObject o = Make();
    MemStream ms;
    ASSERT_EQ(SendObjectMessage(&o, ObjMsgWrite, 0, reinterpret_cast<uintptr_t>(&ms)), 1);
    ms.Rewind();
    DesignObject copy{};
    SetObjectKindProc(ObjCheckBox, &copy);
    ASSERT_EQ(SendObjectMessage(&copy, ObjMsgRead, 0, reinterpret_cast<uintptr_t>(&ms)), 1);
    EXPECT_EQ(std::memcmp(FieldData(&o), FieldData(&copy), CheckBoxStoredLength(&o)), 0);
    EXPECT_STREQ(CheckBoxText(&copy, kCbLabelOffset), "Active");
    // An offset past the block, or into the fixed part, is refused.
    for (uint16_t offset : {uint16_t(200), uint16_t(4)}) {
        std::vector<uint8_t> part(FieldData(&o), FieldData(&o) + CheckBoxStoredLength(&o));
        part[kCbOnTextOffset] = uint8_t(offset);
        part[kCbOnTextOffset + 1] = 0;
        MemStream bad;
        bad.WriteValue<uint32_t>(uint32_t(part.size()));
        bad.Write(part.data(), uint32_t(part.size()));
        bad.Rewind();
        DesignObject refused{};
        SetObjectKindProc(ObjCheckBox, &refused);
        EXPECT_EQ(SendObjectMessage(&refused, ObjMsgRead, 0, reinterpret_cast<uintptr_t>(&bad)), 0) << offset;
    }
    // A block whose last text has no end inside it.
    uint8_t part[kCbFixedPart + 3] = {};
    part[kCbLabelOffset] = kCbFixedPart;
    part[kCbOnTextOffset] = kCbFixedPart + 1;
    part[kCbOffTextOffset] = kCbFixedPart + 2;
    EXPECT_TRUE(CheckBoxDataFits(part, sizeof part));
    EXPECT_FALSE(CheckBoxDataFits(part, kCbFixedPart));
}

TEST_F(CheckBoxTest, TheBoxStandsOnTheSideAwayFromTheLabel) {
    struct Case {
        uint16_t place;
        const char *where;
    } cases[] = {{kFieldLabelRight, "left"},
                 {kFieldLabelLeft, "right"},
                 {kFieldLabelAbove, "bottom"},
                 {kFieldLabelBelow, "top"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.where);
        DesignObject o = Make(uint16_t(kCheckBoxFlag | kFieldLabelShown | c.place), RECT{1440, 1440, 1440, 1440});
        RECT r{1440, 1440, 1440 + 2880, 1440 + 1440};
        SendObjectMessage(&o, ObjMsgSetRect, 0, reinterpret_cast<uintptr_t>(&r));
        const RECT box = Bounds(o, kCheckBoundsBox), label = Bounds(o, 4), whole = GetObjectRect(&o);
        ASSERT_GT(box.right - box.left, 0);
        const std::string where = c.where;
        if (where == "left") {
            EXPECT_EQ(box.left, whole.left);
        }
        if (where == "right") {
            EXPECT_EQ(box.right, whole.right);
        }
        if (where == "bottom") {
            EXPECT_EQ(box.bottom, whole.bottom);
            EXPECT_EQ(box.left - whole.left, whole.right - box.right); // centred across
        }
        if (where == "top") {
            EXPECT_EQ(box.top, whole.top);
        }
        // The label keeps clear of the box.
        RECT both{};
        EXPECT_FALSE(IntersectRect(&both, &box, &label));
    }
    // Without a label the box stands in the top-left corner.
    DesignObject bare = Make(kCheckBoxFlag);
    const RECT box = Bounds(bare, kCheckBoundsBox);
    EXPECT_EQ(box.left, bare.rect.left);
    EXPECT_EQ(box.top, bare.rect.top);
}

TEST_F(CheckBoxTest, DesignDrawsTheBoxImageAndTheLabel) {
    DesignObject o = Make();
    {
        testkit::DcJournal journal;
        SendObjectMessage(&o, ObjMsgPaint, 0, 0);
        const auto texts = journal.Texts();
        EXPECT_EQ(std::count(texts.begin(), texts.end(), "Active"), 1);
        EXPECT_GE(journal.Count(KstJournalKind::StretchBlt) + journal.Count(KstJournalKind::BitBlt), 1u);
    }
    // At a zoom divisor of 64 and more the box is drawn with lines.
    Doc().zoomDivisor = 64;
    SIZE size{};
    const RECT whole = GetObjectRect(&o);
    EXPECT_EQ(GetCheckBoxSize(&size, &whole), 1);
    Doc().zoomDivisor = 16;
    EXPECT_EQ(GetCheckBoxSize(&size, &whole), 0);
}

// Command states, fitting to a number of characters, and an empty
// rectangle refused.
TEST_F(CheckBoxTest, CommandStatesFittingAndEmptyRectangles) {
    DesignObject o = Make(uint16_t(kCheckBoxFlag | kFieldLabelShown | kFieldLabelAbove));
    for (uint32_t command : {855u, 5528u, 6000u})
        EXPECT_EQ(SendObjectMessage(&o, ObjMsgCommandState, command, 0), 0) << command;
    for (uint32_t command : {4415u, 5538u, 5543u})
        EXPECT_EQ(SendObjectMessage(&o, ObjMsgCommandState, command, 0), 1) << command;
    RECT fit{0, 0, 0, 0}, wider{0, 0, 0, 0};
    EXPECT_EQ(SendObjectMessage(&o, ObjMsgMinimumSize, 4, reinterpret_cast<uintptr_t>(&fit)), 1);
    SendObjectMessage(&o, ObjMsgMinimumSize, 9, reinterpret_cast<uintptr_t>(&wider));
    EXPECT_GT(wider.right, fit.right);
    EXPECT_EQ(wider.bottom, fit.bottom);
    // A label above takes a second line.
    DesignObject beside = Make();
    RECT one{0, 0, 0, 0};
    SendObjectMessage(&beside, ObjMsgMinimumSize, 4, reinterpret_cast<uintptr_t>(&one));
    EXPECT_EQ(fit.bottom, 2 * one.bottom);
    const RECT before = o.rect;
    RECT empty{100, 100, 100, 400};
    SendObjectMessage(&o, ObjMsgSetRect, 0, reinterpret_cast<uintptr_t>(&empty));
    EXPECT_EQ(std::memcmp(&before, &o.rect, sizeof before), 0);
}

// The editor window's keys and clicks, over a parent that stands for the
// view window and hears the keys handed on.
std::vector<WPARAM> g_handedOn;
LRESULT CALLBACK ViewStandIn(HWND w, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_CHAR)
        g_handedOn.push_back(wParam);
    return DefWindowProcA(w, message, wParam, lParam);
}

TEST_F(CheckBoxTest, TheEditorTogglesOnSpaceAndClicksAndHandsTabOn) {
    WNDCLASSA wc{};
    wc.lpfnWndProc = ViewStandIn;
    wc.lpszClassName = "CheckBoxTestView";
    RegisterClassA(&wc);
    HWND view = CreateWindowExA(0, "CheckBoxTestView", "", WS_CHILD | WS_VISIBLE, 0, 0, 400, 300, AppState().mainFrame,
                                HMENU(), HINSTANCE(), nullptr);
    ASSERT_TRUE(view);
    const HWND savedView = AppState().currentViewWindow;
    AppState().currentViewWindow = view;
    g_handedOn.clear();
    auto make = [&](bool isCheckBox, bool checked) {
        CheckBoxWindowParams p{RECT{0, 0, 13, 13}, 1, checked ? 1 : 0, isCheckBox ? 1 : 0, 0, 0, nullptr};
        return CreateWindowExA(WS_EX_TRANSPARENT, kCheckBoxWindowClass, "", WS_CHILD | WS_VISIBLE, 10, 10, 13, 13, view,
                               HMENU::FromValue(uint32_t(kCheckBoxWindowId)), HINSTANCE(), &p);
    };
    auto state = [](HWND w) {
        CheckBoxWindowParams p{};
        ReadCheckBoxWindow(w, &p);
        return std::pair<int32_t, int32_t>(p.checked, p.reserved);
    };
    HWND box = make(true, false);
    ASSERT_TRUE(box);
    EXPECT_EQ(state(box), (std::pair<int32_t, int32_t>(0, 0)));
    SendMessageA(box, WM_CHAR, VK_SPACE, 0);
    EXPECT_EQ(state(box), (std::pair<int32_t, int32_t>(1, 1)));
    SendMessageA(box, WM_CHAR, VK_SPACE, 0);
    EXPECT_EQ(state(box).first, 0);
    EXPECT_TRUE(g_handedOn.empty()); // a check box keeps the space to itself
    // A press and a release inside toggle; a release after leaving does not.
    SendMessageA(box, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    SendMessageA(box, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    EXPECT_EQ(state(box).first, 1);
    SendMessageA(box, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    SendMessageA(box, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(40, 40));
    SendMessageA(box, WM_LBUTTONUP, 0, MAKELPARAM(40, 40));
    EXPECT_EQ(state(box).first, 1);
    SendMessageA(box, WM_CHAR, VK_TAB, 0);
    EXPECT_EQ(g_handedOn, std::vector<WPARAM>{VK_TAB});
    DestroyWindow(box);
    // A radio button: space chooses it (again: it stays chosen) and moves on as Tab.
    g_handedOn.clear();
    HWND radio = make(false, false);
    SendMessageA(radio, WM_CHAR, VK_SPACE, 0);
    EXPECT_EQ(state(radio), (std::pair<int32_t, int32_t>(1, 1)));
    SendMessageA(radio, WM_CHAR, VK_SPACE, 0);
    EXPECT_EQ(state(radio).first, 1);
    EXPECT_EQ(g_handedOn, (std::vector<WPARAM>{VK_TAB, VK_TAB}));
    SendMessageA(radio, WM_CHAR, 'x', 0);
    EXPECT_EQ(g_handedOn.size(), 2u);
    DestroyWindow(radio);
    AppState().currentViewWindow = savedView;
    DestroyWindow(view);
}

// The focus mark (editing message with flag 0x80): a blue inverting rounded
// rectangle one pixel outside the label's text, aligned like it, or outside
// the box when there is no label.
TEST_F(CheckBoxTest, TheFocusMarkOutlinesTheLabelTextOrTheBox) {
    struct Case {
        uint16_t flags;
        uint16_t align; // the label font's alignment bits
        const char *name;
    } cases[] = {
        {kCheckBoxFlag | kFieldLabelShown | kFieldLabelRight, 0, "left-aligned label"},
        {kCheckBoxFlag | kFieldLabelShown | kFieldLabelRight, 0x20, "centred label"},
        {kCheckBoxFlag, 0, "no label"},
    };
    for (const Case &c : cases) {
        DesignObject o = Make(c.flags);
        const RECT made = GetObjectRect(&o);
        SetObjectRect(&o, RECT{made.left, made.top, made.left + 8000, made.bottom}); // room beside the text
        o.style.font.fontFlags = uint16_t((o.style.font.fontFlags & ~0x60) | c.align);
        int32_t textX = 0;
        {
            testkit::DcJournal painted;
            SendObjectMessage(&o, ObjMsgPaint, 0, 0);
            for (const KstJournalEntry &e : painted.Entries())
                if (e.kind == KstJournalKind::Text && e.text == "Active")
                    textX = e.points[0].x;
        }
        testkit::DcJournal journal;
        SendObjectMessage(&o, ObjMsgEdit, 0x80, 0);
        std::vector<KstJournalEntry> marks;
        for (const KstJournalEntry &e : journal.Entries())
            if (e.kind == KstJournalKind::RoundRect)
                marks.push_back(e);
        ASSERT_EQ(marks.size(), 1u) << c.name;
        const KstJournalEntry &m = marks[0];
        EXPECT_EQ(m.color, COLORREF(0x00FF0000)) << c.name;
        EXPECT_EQ(m.rop, DWORD(R2_NOTXORPEN)) << c.name;
        EXPECT_EQ(m.pen_width, 1) << c.name;
        EXPECT_EQ(m.points[2].x, 6) << c.name;
        const RECT mark{m.points[0].x, m.points[0].y, m.points[1].x, m.points[1].y};
        if (c.flags & kFieldLabelShown) {
            const RECT label = DocRectToDevice(Bounds(o, 4));
            EXPECT_EQ(mark.left, textX - 1) << c.name;
            EXPECT_EQ(mark.top, label.top - 1) << c.name;
            EXPECT_LT(mark.right - mark.left, label.right - label.left) << c.name << ": narrowed to the text";
            if (c.align) {
                EXPECT_LE(std::abs((mark.left + mark.right) - (label.left + label.right)), 2) << c.name;
            }
        } else {
            const RECT box = DocRectToDevice(Bounds(o, kCheckBoundsBox));
            EXPECT_EQ(mark.left, box.left - 1);
            EXPECT_EQ(mark.top, box.top - 1);
            EXPECT_EQ(mark.right, box.right + 1);
            EXPECT_EQ(mark.bottom, box.bottom + 1);
        }
        SendObjectMessage(&o, ObjMsgDestroy, 0, 0);
    }
}

} // namespace
