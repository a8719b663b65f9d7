// The welcome dialog in the running program (headless): command 1550 shows
// it unless setting 581 says not to or a document window is active; with no
// recent documents it opens on the new page; OK on a document that cannot
// be opened brings it back with its rectangle; the mapping source lists the
// first template first; mapping names and texts are read within bounds.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kestrane/dbcore/docfile/docfile.h"
#include "kestrane/hqform/welcome.h"
#include "kestrane/res/kestrane_commands.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/shell/settings.h"
#include "kestrane/winmgr/docopen.h"
#include "kestrane/winmgr/tests/winmgr_fixture.h"
#include "platform/testkit/testkit.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/metafile.h"
#include "platform/ole/storage.h"
#include "platform/testkit/user_kit.h"
#include "platform/user/controls/controls.h"
#include "platform/user/user.h"

namespace welcome_test {

class WelcomeTest : public winmgr_test::ProgramTest {
  protected:
    void SetUp() override {
        ProgramTest::SetUp();
        ASSERT_TRUE(testkit::CopyFromBuild("KSTMPLEN.DAT"));
        Start({});
        WriteIniInt(kIdkSkipWelcome, 0);
    }
    void LastDocumentClosed() {
        SendMessageA(AppState().mainFrame, WM_COMMAND, IDM_LAST_DOCUMENT_CLOSED, 0);
        testkit::PumpUntilIdle();
    }
    // A dBASE table of one field in the test's folder; its path.
    std::string Table(const char *name) {
        std::string bytes(32, '\0');
        bytes[0] = 0x03;
        bytes[8] = char(65);
        bytes[10] = char(11);
        std::string d(32, '\0');
        std::memcpy(&d[0], "NAME", 4);
        d[11] = 'C';
        d[16] = 10;
        bytes += d + "\r" + " Anna      " + "\x1A";
        bytes[4] = 1;
        const std::string path = testkit::TempDir() + "/" + name;
        EXPECT_TRUE(testkit::WriteFile(path, bytes));
        return path;
    }
};

// Setting 581 not 0: command 1550 shows nothing (a modal dialog without an
// answer would fail the test).
TEST_F(WelcomeTest, SettingSkipWelcomeShowsNothing) {
    WriteIniInt(kIdkSkipWelcome, 1);
    LastDocumentClosed();
    EXPECT_EQ(RunningWelcomeDialog(), nullptr);
    EXPECT_EQ(testkit::PendingResponses(), 0u);
}

TEST_F(WelcomeTest, NoRecentDocumentsOpensTheNewPage) {
    bool shown = false;
    testkit::Respond("the welcome dialog", [&] {
        AWelcomeDialog *d = RunningWelcomeDialog();
        ASSERT_TRUE(d);
        shown = true;
        EXPECT_EQ(d->CurrentPageIndex(), 1);
        char note[300] = "";
        GetDlgItemTextA(d->window, kWelcomeNote, note, sizeof note);
        EXPECT_EQ(std::string(note).find('\\') != std::string::npos, true) << note;
        testkit::PressButton(IDCANCEL);
    });
    LastDocumentClosed();
    EXPECT_TRUE(shown);
    EXPECT_EQ(RunningWelcomeDialog(), nullptr);
}

// A recent document that no longer exists: OK opens nothing, the dialog
// comes back with its rectangle; the next entry opens and ends it.
TEST_F(WelcomeTest, OkOnAnUnopenableEntryBringsTheDialogBack) {
    const std::string good = Table("good.dbf");
    AddRecentFileEntry(good.c_str());
    AddRecentFileEntry((testkit::TempDir() + "/gone.dbf").c_str());
    bool shown = false;
    testkit::Respond("the welcome dialog", [&] {
        AWelcomeDialog *d = RunningWelcomeDialog();
        ASSERT_TRUE(d);
        shown = true;
        EXPECT_EQ(d->CurrentPageIndex(), 0);
        HWND list = d->openPage->List();
        ASSERT_EQ(SendMessageA(list, LB_GETCOUNT, 0, 0), 2);
        RECT before{};
        GetWindowRect(d->window, &before);
        d->OnWelcomeOK(); // the first entry: gone.dbf
        testkit::PumpUntilIdle();
        ASSERT_EQ(RunningWelcomeDialog(), d);
        RECT after{};
        GetWindowRect(d->window, &after);
        EXPECT_EQ(after.left, before.left);
        EXPECT_EQ(after.top, before.top);
        EXPECT_EQ(after.right, before.right);
        EXPECT_EQ(after.bottom, before.bottom);
        EXPECT_FALSE(AppState().activeViewWindow);
        EXPECT_FALSE(winmgr_test::Boxes().empty()) << "the missing document is reported";
        // The list is read again: the good document is the entry to take.
        const LRESULT count = SendMessageA(list, LB_GETCOUNT, 0, 0);
        for (LRESULT i = 0; i < count; ++i) {
            char text[300] = "";
            SendMessageA(list, LB_GETTEXT, WPARAM(i), LPARAM(text));
            if (std::string(text).find("good") != std::string::npos)
                SendMessageA(list, LB_SETCURSEL, WPARAM(i), 0);
        }
        testkit::PressButton(IDOK);
    });
    LastDocumentClosed();
    EXPECT_TRUE(shown);
    EXPECT_EQ(RunningWelcomeDialog(), nullptr);
    EXPECT_TRUE(AppState().activeViewWindow);
}

// With a document window active, 1550 shows nothing.
TEST_F(WelcomeTest, ADocumentWindowKeepsItAway) {
    ASSERT_TRUE(OpenDocumentFile(Table("open.dbf").c_str()));
    testkit::PumpUntilIdle();
    ASSERT_TRUE(AppState().activeViewWindow);
    LastDocumentClosed();
    EXPECT_EQ(RunningWelcomeDialog(), nullptr);
    EXPECT_EQ(testkit::PendingResponses(), 0u);
}

// The mapping source starts with the first template (item data 1) and the
// template source lists the templates by position.
TEST_F(WelcomeTest, TheMappingSourceListsTheFirstTemplateFirst) {
    testkit::Respond("the welcome dialog", [&] {
        AWelcomeDialog *d = RunningWelcomeDialog();
        ASSERT_TRUE(d && d->newPage);
        d->newPage->FillNewPageList(kIdsSourceMappings);
        HWND list = d->newPage->List();
        ASSERT_GE(SendMessageA(list, LB_GETCOUNT, 0, 0), 1);
        EXPECT_EQ(SendMessageA(list, LB_GETITEMDATA, 0, 0), 1);
        d->newPage->FillNewPageList(kIdsSourceTemplates);
        const LRESULT n = SendMessageA(list, LB_GETCOUNT, 0, 0);
        for (LRESULT i = 0; i < n; ++i)
            EXPECT_EQ(SendMessageA(list, LB_GETITEMDATA, WPARAM(i), 0), i + 1);
        testkit::PressButton(IDCANCEL);
    });
    LastDocumentClosed();
}

TEST(MappingNames, OnlyPlainFileNames) {
    struct Case {
        const char *name;
        bool plain;
    } cases[] = {{"orders.mpr", true}, {"..\\x.mpr", false}, {"a/b.mpr", false},
                 {"c:x.mpr", false},   {"", false},          {"..mpr", false}};
    for (const Case &c : cases)
        EXPECT_EQ(IsPlainMappingName(c.name), c.plain) << c.name;
}

} // namespace welcome_test

namespace welcome_preview_test {

using welcome_test::WelcomeTest;

// A metafile of a black square over the lower right quarter of a 200 x 200
// picture whose window origin is set to (100, 100) first.
HMETAFILE OriginPicture() {
    HDC dc = CreateMetaFileA(nullptr);
    SetWindowOrgEx(dc, 100, 100, nullptr);
    SelectObject(dc, GetStockObject(BLACK_BRUSH));
    Rectangle(dc, 100, 100, 200, 200);
    return CloseMetaFile(dc);
}

// A compound file at path holding that picture as its preview.
void WritePreviewDocument(const std::string &path, HMETAFILE picture) {
    std::vector<WCHAR> wide(path.begin(), path.end());
    wide.push_back(0);
    IStorage *root = nullptr;
    ASSERT_EQ(StgCreateDocfile(reinterpret_cast<const OLECHAR *>(wide.data()),
                               STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, &root),
              S_OK);
    EXPECT_EQ(WriteStoragePreview(root, picture, 200, 200, MM_ANISOTROPIC), 0);
    root->Release();
}

// A frame twice as wide as high and a square picture: a square of 0.9 of
// the frame's height, centred across, with a border of 0.025 of it; a
// picture wider than the frame fills 0.9 of its width instead.
TEST(WelcomePreviewTest, ThePictureFillsNineTenthsOfTheFrame) {
    struct Case {
        int32_t frameW, frameH, pictureW, pictureH;
        SIZE size;
        RECT placed;
    };
    const Case cases[] = {
        {200, 100, 50, 50, {90, 90}, {55, 5, 145, 95}},
        {100, 200, 50, 50, {90, 90}, {5, 55, 95, 145}},
        {200, 100, 400, 100, {180, 45}, {10, 27, 190, 72}},
        {200, 100, 0, 100, {0, 0}, {0, 0, 0, 0}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.frameW << "x" << c.frameH << " " << c.pictureW << "x" << c.pictureH);
        const SIZE size = PreviewBitmapSize(c.frameW, c.frameH, c.pictureW, c.pictureH);
        EXPECT_EQ(size.cx, c.size.cx);
        EXPECT_EQ(size.cy, c.size.cy);
        const RECT r = PreviewPaintRect(c.frameW, c.frameH, c.pictureW, c.pictureH);
        EXPECT_EQ(r.left, c.placed.left);
        EXPECT_EQ(r.top, c.placed.top);
        EXPECT_EQ(r.right, c.placed.right);
        EXPECT_EQ(r.bottom, c.placed.bottom);
    }
    EXPECT_EQ(PreviewBorder(100), 2);
    EXPECT_EQ(PreviewBorder(200), 5);
}

// A picture that sets its window origin is drawn as if it were (0, 0):
// its square lands in the lower right quarter, the rest stays white.
TEST(WelcomePreviewTest, AWindowOriginIsDrawnAtZero) {
    HMETAFILE picture = OriginPicture();
    ASSERT_TRUE(picture);
    HDC screen = GetDC(HWND());
    HBITMAP bitmap = RenderPreviewPicture(screen, picture, 200, 200, SIZE{100, 100});
    ASSERT_TRUE(bitmap);
    HDC memory = CreateCompatibleDC(screen);
    HGDIOBJ old = SelectObject(memory, bitmap);
    EXPECT_EQ(GetPixel(memory, 75, 75), RGB(0, 0, 0));
    EXPECT_EQ(GetPixel(memory, 25, 25), RGB(255, 255, 255));
    EXPECT_EQ(GetPixel(memory, 75, 25), RGB(255, 255, 255));
    SelectObject(memory, old);
    DeleteDC(memory);
    ReleaseDC(HWND(), screen);
    DeleteObject(bitmap);
    DeleteMetaFile(picture);
}

// The open page shows the selected document's preview read from its file
// (string 38300 over the drawn picture), and "No preview" for a document
// without one.
TEST_F(WelcomeTest, TheOpenPageShowsTheDocumentsPreview) {
    const std::string drawn = testkit::TempDir() + "/drawn.ksr";
    HMETAFILE picture = OriginPicture();
    WritePreviewDocument(drawn, picture);
    DeleteMetaFile(picture);
    AddRecentFileEntry(Table("plain.dbf").c_str());
    AddRecentFileEntry(drawn.c_str());
    testkit::Respond("the welcome dialog", [&] {
        AWelcomeDialog *d = RunningWelcomeDialog();
        ASSERT_TRUE(d && d->openPage);
        HWND page = d->openPage->window;
        char text[100] = "";
        GetDlgItemTextA(page, kWelcomeFrame, text, sizeof text);
        EXPECT_EQ(std::string(text), "Preview");
        EXPECT_TRUE(d->openPage->slots[0].bitmap);
        SendMessageA(d->openPage->List(), LB_SETCURSEL, 1, 0);
        d->openPage->ShowOpenPagePreview();
        GetDlgItemTextA(page, kWelcomeFrame, text, sizeof text);
        EXPECT_EQ(std::string(text), "No preview");
        EXPECT_FALSE(d->openPage->slots[1].bitmap);
        testkit::PressButton(IDCANCEL);
    });
    LastDocumentClosed();
    EXPECT_EQ(testkit::PendingResponses(), 0u);
}

// File > New Document... shows the dialog on its new page even while
// setting 581 keeps it away from 1550 and documents are listed; the open
// page's File Open (82) runs the main window's command, and the dialog
// comes back when nothing opened.
TEST_F(WelcomeTest, NewDocumentOpensTheNewPageAndTheOpenPageRunsFileOpen) {
    WriteIniInt(kIdkSkipWelcome, 1);
    AddRecentFileEntry(Table("listed.dbf").c_str());
    bool shown = false, fileDialog = false;
    testkit::Respond("the new-document dialog", [&] {
        AWelcomeDialog *d = RunningWelcomeDialog();
        ASSERT_TRUE(d);
        shown = true;
        EXPECT_EQ(d->CurrentPageIndex(), 1);
        d->SelectPage(0);
        d->OnPageChange();
        testkit::Respond("File Open's dialog", [&] {
            fileDialog = true;
            testkit::PressButton(IDCANCEL);
        });
        SendMessageA(d->openPage->window, WM_COMMAND, MAKEWPARAM(kWelcomeOpenOther, 0), 0);
        testkit::PumpUntilIdle();
        EXPECT_EQ(RunningWelcomeDialog(), d);
        RECT r{};
        GetWindowRect(d->window, &r);
        EXPECT_GT(r.right - r.left, 0);
        testkit::PressButton(IDCANCEL);
    });
    SendMessageA(AppState().mainFrame, WM_COMMAND, IDM_FILE_NEW_DOCUMENT, 0);
    testkit::PumpUntilIdle();
    EXPECT_TRUE(shown);
    EXPECT_TRUE(fileDialog);
    EXPECT_EQ(testkit::PendingResponses(), 0u);
}

} // namespace welcome_preview_test
