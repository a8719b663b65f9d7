// The form-letter assistant over the running program (headless): the
// letter's text written by its parts (address block, salutation, text
// block) over a CUSTOMERS table the test writes, View > New Form Letter...
// making the letter view, and the letter printed once per customer.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "kestrane/assist/labelfields.h"
#include "kestrane/assist/letterassist.h"
#include "kestrane/assist/letterparts.h"
#include "kestrane/assist/mailres.h"
#include "kestrane/formview/objtable.h"
#include "kestrane/objects/containers.h"
#include "kestrane/objects/object_kinds.h"
#include "kestrane/objects/text_block.h"
#include "kestrane/objects/text_markers.h"
#include "kestrane/objects/text_object.h"
#include "kestrane/res/kestrane_assist_ids.h"
#include "kestrane/res/kestrane_commands.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/viewsvc/docdata.h"
#include "kestrane/formview/viewnames.h"
#include "kestrane/viewsvc/print.h"
#include "kestrane/viewsvc/viewmodes.h"
#include "kestrane/winmgr/docopen.h"
#include "kestrane/winmgr/tests/winmgr_fixture.h"
#include "platform/kernel/profile.h"
#include "platform/testkit/programs.h"
#include "platform/testkit/testkit.h"
#include "platform/testkit/user_kit.h"
#include "platform/user/commdlg.h"
#include "platform/user/controls/controls.h"
#include "platform/user/dialog.h"
#include "zvsqry01/join.h"

namespace letter_test {

constexpr int kViewWindowId = 666;
constexpr int kFirstSlot = 210;

// CUSTOMERS: NAME C(20), STREET C(24), TOWN C(16), ZIP C(6); three
// customers. Its path.
std::string WriteCustomers() {
    struct Field {
        const char *name;
        int width;
    };
    const Field fields[] = {{"NAME", 20}, {"STREET", 24}, {"TOWN", 16}, {"ZIP", 6}};
    const char *rows[][4] = {{"Anna Berg", "Hauptstr. 1", "Bonn", "53111"},
                             {"Bert Cole", "Ringweg 2", "Koeln", "50667"},
                             {"Cora Dahl", "Am Markt 3", "Ulm", "89073"}};
    int record = 1;
    for (const Field &f : fields)
        record += f.width;
    const int header = 32 + 32 * 4 + 1;
    std::string bytes(32, '\0');
    bytes[0] = 0x03;
    bytes[1] = 126;
    bytes[2] = 1;
    bytes[3] = 1;
    bytes[4] = 3;
    bytes[8] = char(header & 0xFF);
    bytes[9] = char(header >> 8);
    bytes[10] = char(record & 0xFF);
    bytes[11] = char(record >> 8);
    for (const Field &f : fields) {
        std::string d(32, '\0');
        std::memcpy(&d[0], f.name, std::strlen(f.name));
        d[11] = 'C';
        d[16] = char(f.width);
        bytes += d;
    }
    bytes += '\r';
    for (const auto &row : rows) {
        bytes += ' ';
        for (int k = 0; k < 4; ++k) {
            std::string v = row[k];
            v.resize(size_t(fields[k].width), ' ');
            bytes += v;
        }
    }
    bytes += '\x1A';
    const std::string dir = testkit::TempDir() + "/customers";
    std::filesystem::create_directories(dir);
    const std::string path = dir + "/customers.dbf";
    EXPECT_TRUE(testkit::WriteFile(path, bytes));
    return path;
}

// An address layout of entries (slot, line, flags), 26 bytes each after
// the 40-byte head.
struct Entry {
    int slot, line, flags;
};
std::string Layout(const std::vector<Entry> &entries) {
    std::string s = "Letter";
    s.resize(30, '\0');
    auto put16 = [&](int v) {
        s.push_back(char(v & 0xFF));
        s.push_back(char((v >> 8) & 0xFF));
    };
    auto put32 = [&](int32_t v) {
        for (int k = 0; k < 4; ++k)
            s.push_back(char((uint32_t(v) >> (8 * k)) & 0xFF));
    };
    put16(0);
    put16(0);
    put16(0);
    put32(int32_t(entries.size()));
    for (const Entry &e : entries) {
        put16(e.slot);
        put16(0);
        put16(e.line);
        put16(0);
        put16(e.flags);
        for (int32_t v : {0, 0, 100, 100})
            put32(v);
    }
    return s;
}

std::string Table(const char *a, const char *b) {
    std::string s;
    for (const char *t : {"", a, b, ""}) {
        std::string e = t;
        e.resize(16, '\0');
        s += e;
    }
    return s;
}

class LetterAssistantTest : public winmgr_test::ProgramTest {
  protected:
    void SetUp() override {
        ProgramTest::SetUp();
        Start({});
        frame_ = OpenDocumentFile(WriteCustomers().c_str());
        ASSERT_TRUE(frame_);
        testkit::PumpUntilIdle();
        view_ = GetDlgItem(frame_, kViewWindowId);
        ASSERT_TRUE(view_);
    }
    // View > New Form Letter...; act runs inside the assistant and ends it.
    void Run(const std::function<void(ALetterAssistantDialog *)> &act) {
        bool ran = false;
        testkit::Respond("the form-letter assistant", [&] {
            auto *d = dynamic_cast<ALetterAssistantDialog *>(
                reinterpret_cast<BaseDialog *>(GetWindowLongPtrA(testkit::ActiveDialog(), GWL_USERDATA)));
            ASSERT_TRUE(d);
            ASSERT_TRUE(d->fields && d->text);
            ran = true;
            act(d);
        });
        SendMessageA(view_, WM_COMMAND, IDM_NEW_LETTER, 0);
        testkit::PumpUntilIdle();
        EXPECT_EQ(testkit::PendingResponses(), 0u);
        EXPECT_TRUE(ran);
    }
    // The name, street and town layout with NAME, STREET and TOWN placed,
    // the salutation "Dear" with NAME, a text block; Done.
    void MakeLetter(bool envelope = false) {
        Run([&](ALetterAssistantDialog *d) {
            letterName_.assign(256, '\0');
            GetDlgItemTextA(d->window, IDC_ASSIST_NAME, letterName_.data(), 256);
            letterName_.resize(std::strlen(letterName_.c_str()));
            ALabelFieldsPage *page = d->fields;
            HWND layouts = GetDlgItem(page->window, IDC_ASSIST_LAYOUTS);
            SendMessageA(layouts, LB_SETCURSEL, 0, 0);
            SendMessageA(page->window, WM_COMMAND, MAKEWPARAM(IDC_ASSIST_LAYOUTS, LBN_SELCHANGE),
                         LPARAM(layouts.Value()));
            SendMessageA(GetDlgItem(page->window, kFirstSlot), kMsgSetSelection, 1, 0);
            HWND list = GetDlgItem(page->window, IDC_PAGE_FIELDS);
            for (const char *name : {"NAME", "STREET", "TOWN"}) {
                const LRESULT i = SendMessageA(list, LB_FINDSTRINGEXACT, WPARAM(-1), LPARAM(name));
                ASSERT_GE(i, 0) << name;
                SendMessageA(list, LB_SETSEL, TRUE, LPARAM(i));
            }
            SendMessageA(page->window, WM_COMMAND, MAKEWPARAM(IDC_PAGE_ADD, BN_CLICKED),
                         LPARAM(GetDlgItem(page->window, IDC_PAGE_ADD).Value()));
            // The salutation and text page.
            HWND pages = GetDlgItem(d->window, IDC_ASSIST_PAGE_LIST);
            SendMessageA(pages, LB_SETCURSEL, 1, 0);
            SendMessageA(d->window, WM_COMMAND, MAKEWPARAM(IDC_ASSIST_PAGE_LIST, LBN_SELCHANGE), LPARAM(pages.Value()));
            ASSERT_TRUE(IsWindowVisible(d->text->window));
            HWND combo = GetDlgItem(d->text->window, IDC_LETTER_FIELD);
            const LRESULT name = SendMessageA(combo, CB_FINDSTRINGEXACT, WPARAM(-1), LPARAM("NAME"));
            ASSERT_GE(name, 0);
            SendMessageA(combo, CB_SETCURSEL, WPARAM(name), 0);
            SetDlgItemTextA(d->text->window, IDC_PAGE_TEXT, "Thank you for your order.");
            CheckDlgButton(d->text->window, IDC_LETTER_ENVELOPE, envelope ? BST_CHECKED : BST_UNCHECKED);
            testkit::PressButton(IDOK);
        });
    }
    FieldID Field(const char *name) { return JoinFindFieldByName(Doc()->join, name, 1); }
    std::string M(const char *name) { return StoredMarkerText(Field(name), 1, 0); }

    // The texts of the current view's text objects.
    std::vector<std::string> Texts() {
        std::vector<std::string> texts;
        for (uint16_t i = 1; ObjectAt(i); ++i) {
            DesignObject *o = ObjectAt(i);
            if (o->proc && SendObjectMessage(o, ObjMsgGetKind, 0, 0) == ObjText)
                texts.push_back(TextBlockText(TextBlockOf(o)));
        }
        return texts;
    }
    // Prints the current view to the PDF printer; the printed file.
    std::filesystem::path Print() {
        namespace fs = std::filesystem;
        const fs::path printed = fs::path(testkit::TempDir()) / "printed";
        fs::create_directories(printed);
        EXPECT_TRUE(WriteProfileStringA("devices", "PDF Printer", ("KSTPDF," + printed.string()).c_str()));
        EXPECT_TRUE(WriteProfileStringA("windows", "device", ("PDF Printer,KSTPDF," + printed.string()).c_str()));
        // Every record, not only the current one.
        testkit::Respond("the print dialog", [] {
            CheckRadioButton(testkit::ActiveDialog(), rad1, rad3, rad1);
            testkit::PressButton(IDOK);
        });
        EXPECT_EQ(PrintDocument(frame_, 0, nullptr), 1);
        for (const auto &e : fs::directory_iterator(printed))
            if (e.path().extension() == ".pdf")
                return e.path();
        return {};
    }

    HWND frame_{};
    HWND view_{};
    std::string letterName_;
};

// The salutation's texts and fields, each case against the text it writes.
TEST_F(LetterAssistantTest, SalutationJoinsTextFieldsAndClosing) {
    const int32_t name = int32_t(Field("NAME")), town = int32_t(Field("TOWN"));
    struct Case {
        const char *text;
        int32_t first, second;
        std::string expected;
    } cases[] = {
        {"", name, town, "\r\n" + M("NAME") + " " + M("TOWN") + ",\r\n"},
        {"Dear", kLetterNoField, kLetterNoField, "\r\nDear,\r\n"},
        {"Dear", name, kLetterNoField, "\r\nDear " + M("NAME") + ",\r\n"},
        {"Dear", kLetterNoField, town, "\r\nDear " + M("TOWN") + ",\r\n"},
        {"", kLetterNoField, town, "\r\n" + M("TOWN") + ",\r\n"},
    };
    for (const Case &c : cases) {
        LetterText text;
        WriteSalutation(c.text, c.first, c.second, ",", &text);
        EXPECT_EQ(text.Stored(), c.expected) << c.text << " " << c.first << " " << c.second;
    }
    LetterText shown;
    WriteSalutation("Dear", name, kLetterNoField, ",", &shown);
    EXPECT_EQ(shown.Shown(Doc()->join), "\r\nDear <<NAME>>,\r\n");
}

// The address block: one break before and after it, fields of one line a
// blank apart, a higher line on a new line, the separator texts around a
// field, a field the join does not know left out, a first field on line 0
// after a blank.
TEST_F(LetterAssistantTest, AddressLinesFollowTheLayout) {
    const std::string bytes = Layout({{0, 0, 0}, {1, 1, 0}, {3, 2, 0}, {2, 2, 0x0311}, {4, 3, 0}});
    AMailAssistantRes res;
    res.SetBytes(reinterpret_cast<const uint8_t *>(bytes.data()), bytes.size());
    res.SetSeparators(Table("c/o ", "Attn. "), Table(",", ";"));
    res.Reset();
    res.SetSlotField(0, Field("NAME"));
    res.SetSlotField(1, Field("STREET"));
    res.SetSlotField(2, Field("ZIP"));
    res.SetSlotField(3, Field("TOWN"));
    res.SetSlotField(4, 0x7FFF0001u); // no such field
    LetterText text;
    WriteAddressLines(&res, Doc()->join, &text);
    EXPECT_EQ(text.Stored(),
              "\r\n " + M("NAME") + "\r\n" + M("STREET") + "\r\n" + M("ZIP") + " c/o " + M("TOWN") + "," + "\r\n");
    // A first field on a later line starts right after the opening break.
    res.SetSlotField(0, 0);
    LetterText later;
    WriteAddressLines(&res, Doc()->join, &later);
    EXPECT_EQ(later.Stored().rfind("\r\n" + M("STREET") + "\r\n", 0), 0u) << later.Stored();
    // No slot filled: only the frame.
    AMailAssistantRes empty;
    empty.SetBytes(reinterpret_cast<const uint8_t *>(bytes.data()), bytes.size());
    empty.Reset();
    LetterText none;
    WriteAddressLines(&empty, Doc()->join, &none);
    EXPECT_EQ(none.Stored(), "\r\n\r\n");
    // A text block ends with a break, an inserted text does not; a blank
    // line is a break.
    LetterText blocks;
    WriteTextBlock("Hello", &blocks);
    WriteInsertText("there", &blocks);
    WriteBlankLine(&blocks);
    EXPECT_EQ(blocks.Stored(), "Hello\r\nthere\r\n");
}

// Done makes a form-letter view whose body holds one text object: the
// address block, the salutation with NAME and the text block.
TEST_F(LetterAssistantTest, DoneMakesTheLetterView) {
    MakeLetter();
    ViewData *v = View();
    ASSERT_TRUE(v);
    EXPECT_TRUE(v->viewFlags & kViewKindMultiPage);
    EXPECT_EQ(static_cast<PanelContainer *>(v->rootContainer)->tableNumber, 1);
    EXPECT_EQ(std::string(v->name), letterName_);
    EXPECT_FALSE(FindViewByName(("Envelope " + letterName_).c_str()));
    const std::vector<std::string> texts = Texts();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0], "\r\n " + M("NAME") + "\r\n" + M("STREET") + "\r\n" + M("TOWN") + "\r\n" + "\r\nDear " +
                            M("NAME") + ",\r\n\r\nThank you for your order.\r\n");
}

// Done stays off until a field is placed in the address; Cancel makes no
// view.
TEST_F(LetterAssistantTest, DoneNeedsAnAddressField) {
    const HGLOBAL before = AppState().currentViewDataHandle;
    Run([](ALetterAssistantDialog *d) {
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(d->window, IDOK)));
        testkit::PressButton(IDCANCEL);
    });
    EXPECT_EQ(AppState().currentViewDataHandle, before);
}

// Printed, the letter view gives one letter per customer.
TEST_F(LetterAssistantTest, TheLetterPrintsOncePerCustomer) {
    ASSERT_TRUE(testkit::RequireProgram("pdftotext", "poppler-utils"));
    MakeLetter();
    const std::filesystem::path pdf = Print();
    ASSERT_FALSE(pdf.empty());
    int status = 0;
    const std::string text = testkit::RunCommand("pdftotext -layout '" + pdf.string() + "' -", &status);
    for (const char *name : {"Dear Anna Berg,", "Dear Bert Cole,", "Dear Cora Dahl,"})
        EXPECT_NE(text.find(name), std::string::npos) << name << "\n" << text;
    EXPECT_NE(text.find("Hauptstr. 1"), std::string::npos) << text;
    EXPECT_NE(text.find("Thank you for your order."), std::string::npos) << text;
}

// With an envelope the envelope view is made first, named after the
// letter, on a landscape page holding the address block; the letter is
// the view left shown. Printed, the envelope's page is wider than high.
TEST_F(LetterAssistantTest, AnEnvelopeComesWithTheLetter) {
    ASSERT_TRUE(testkit::RequireProgram("pdfinfo", "poppler-utils"));
    MakeLetter(true);
    ASSERT_TRUE(View());
    EXPECT_EQ(std::string(View()->name), letterName_);
    const HGLOBAL envelope = FindViewByName(("Envelope " + letterName_).c_str());
    ASSERT_TRUE(envelope);
    ASSERT_TRUE(SwitchToView(0, envelope, 1));
    ViewData *v = View();
    ASSERT_TRUE(v);
    EXPECT_EQ(v->viewFlags & kViewKindLabelSheet, kViewKindLabelSheet);
    EXPECT_GT(v->pageRect.right - v->pageRect.left, v->pageRect.bottom - v->pageRect.top);
    const std::vector<std::string> texts = Texts();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0], "\r\n " + M("NAME") + "\r\n" + M("STREET") + "\r\n" + M("TOWN") + "\r\n");
    const std::filesystem::path pdf = Print();
    ASSERT_FALSE(pdf.empty());
    int status = 0;
    const std::string info = testkit::RunCommand("pdfinfo '" + pdf.string() + "'", &status);
    double w = 0, h = 0;
    const size_t at = info.find("Page size:");
    ASSERT_NE(at, std::string::npos) << info;
    ASSERT_EQ(std::sscanf(info.c_str() + at, "Page size: %lf x %lf", &w, &h), 2) << info;
    EXPECT_GT(w, h) << info;
    const std::string text = testkit::RunCommand("pdftotext '" + pdf.string() + "' -", &status);
    EXPECT_NE(text.find("Anna Berg"), std::string::npos) << text;
}

} // namespace letter_test
