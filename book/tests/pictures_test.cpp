// The picture dialog of covers and dividers and its alignment dialog on the
// running book: pictures from files and the clipboard stored in the
// section's record, a file that is no picture keeping the dialog, no
// picture emptying both fields, the back side, the percentage edit, the
// clipboard emptied while the dialog is open, and the customize dialog's
// Divider button.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "alm32b/covers.h"
#include "alm32b/customize.h"
#include "alm32b/globals.h"
#include "alm32b/menus.h"
#include "alm32b/tables.h"
#include "book/tests/address_util.h"
#include "platform/gdi/metafile.h"
#include "platform/kernel/memory.h"
#include "platform/testkit/user_kit.h"
#include "platform/user/clipboard.h"
#include "platform/user/dialog.h"
#include "platform/user/window.h"
#include "vyiso32/vyiso32.h"

using namespace booktest;

namespace picturestest {

constexpr int kPercent = 101, kBackSide = 103, kFromFile = 108, kFromClipboard = 109, kNoPicture = 110,
              kKeepPicture = 111, kFileName = 112, kFormats = 113, kZoomSize = 119, kAlignment = 124;
constexpr uint32_t kFrontBitmap = 12, kBackBitmap = 13, kFrontMetafile = 14, kFrontDetails = 16, kBackDetails = 17;
constexpr int kDividerButton = 201, kSections = 120;

uint32_t Word(MEMREC *r, uint32_t field) {
    uint32_t v = 0;
    if (r && RsGetFieldSize(r, field) >= 4)
        std::memcpy(&v, RsGetField(r, field), 4);
    return v;
}

// A field's bytes; an empty picture field holds one zero byte.
std::vector<uint8_t> Bytes(MEMREC *r, uint32_t field) {
    const auto *p = static_cast<const uint8_t *>(RsGetField(r, field));
    const int32_t n = p ? RsGetFieldSize(r, field) : 0;
    return n > 0 ? std::vector<uint8_t>(p, p + n) : std::vector<uint8_t>{};
}
bool Empty(MEMREC *r, uint32_t field) {
    const std::vector<uint8_t> b = Bytes(r, field);
    return b.empty() || b[0] == 0;
}

void Put32(std::vector<uint8_t> &v, uint32_t x) {
    for (int i = 0; i < 4; ++i)
        v.push_back(uint8_t(x >> (8 * i)));
}
void Put16(std::vector<uint8_t> &v, uint16_t x) {
    v.push_back(uint8_t(x));
    v.push_back(uint8_t(x >> 8));
}

// A packed DIB of 2 x 2 pixels at 24 bits.
std::vector<uint8_t> SmallDib() {
    std::vector<uint8_t> v;
    Put32(v, 40);
    Put32(v, 2);
    Put32(v, 2);
    Put16(v, 1);
    Put16(v, 24);
    Put32(v, 0);  // BI_RGB
    Put32(v, 16); // the rows' size
    for (int i = 0; i < 4; ++i)
        Put32(v, 0);
    for (int row = 0; row < 2; ++row) {
        for (int i = 0; i < 6; ++i)
            v.push_back(uint8_t(0x40 * row + i));
        v.push_back(0);
        v.push_back(0);
    }
    return v;
}

std::string WriteBmp() {
    const std::vector<uint8_t> dib = SmallDib();
    std::vector<uint8_t> file{'B', 'M'};
    Put32(file, uint32_t(14 + dib.size()));
    Put32(file, 0);
    Put32(file, 14 + 40);
    file.insert(file.end(), dib.begin(), dib.end());
    const std::string path = testkit::TempDir() + "/picture.bmp";
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char *>(file.data()), std::streamsize(file.size()));
    return path;
}

std::string WriteMetafile() {
    const std::string path = testkit::TempDir() + "/picture.wmf";
    HDC dc = CreateMetaFileA(path.c_str());
    Rectangle(dc, 0, 0, 40, 30);
    DeleteMetaFile(CloseMetaFile(dc));
    return path;
}

std::string WriteText() {
    const std::string path = testkit::TempDir() + "/picture.txt";
    std::ofstream(path) << "not a picture\n";
    return path;
}

PSECTIONINST FirstDivider(HWND window) {
    for (PSECTIONINST s = BookGetInstance(window)->pFirstSection; s; s = s->next)
        if (s->fDivider)
            return s;
    return nullptr;
}

// Runs the picture dialog with what to do in it; its result.
int32_t InPicture(HWND window, PSECTIONINST section, int32_t side, const std::function<void(HWND)> &act) {
    testkit::Respond("the picture dialog", [act] { act(testkit::ActiveDialog()); });
    const int32_t r = Book_CustomizeDivider(window, section, side);
    EXPECT_EQ(testkit::PendingResponses(), 0u);
    return r;
}

void FromFile(HWND dialog, const std::string &path) {
    CheckRadioButton(dialog, kFromFile, kKeepPicture, kFromFile);
    SendMessageA(dialog, WM_COMMAND, kFromFile, 0);
    SetDlgItemTextA(dialog, kFileName, path.c_str());
}

void PutDibOnClipboard(HWND owner) {
    const std::vector<uint8_t> dib = SmallDib();
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, dib.size());
    std::memcpy(GlobalLock(block), dib.data(), dib.size());
    GlobalUnlock(block);
    ASSERT_TRUE(OpenClipboard(owner));
    EmptyClipboard();
    SetClipboardData(CF_DIB, HANDLE::FromValue(block.Value()));
    CloseClipboard();
}

void EmptyTheClipboard(HWND owner) {
    ASSERT_TRUE(OpenClipboard(owner));
    EmptyClipboard();
    CloseClipboard();
}

class Pictures : public AddressBookTest {};

TEST_F(Pictures, FilesStoreTheirPictureKindAndNoneEmptiesBothFields) {
    Run([](HWND window) {
        PSECTIONINST divider = FirstDivider(window);
        ASSERT_TRUE(divider);
        const std::string bmp = WriteBmp(), wmf = WriteMetafile();
        // A bitmap file: its DIB in field 12, "bitmap" and 100 per cent.
        EXPECT_EQ(InPicture(window, divider, 0,
                            [&](HWND dialog) {
                                FromFile(dialog, bmp);
                                testkit::PressButton(IDOK);
                            }),
                  1);
        EXPECT_EQ(Word(divider->record, kFrontDetails), 0x640010u);
        EXPECT_EQ(Bytes(divider->record, kFrontBitmap), SmallDib());
        // Keeping it keeps its kind; a metafile then replaces the bitmap.
        InPicture(window, divider, 0, [](HWND dialog) {
            EXPECT_EQ(IsDlgButtonChecked(dialog, kKeepPicture), BST_CHECKED);
            testkit::PressButton(IDOK);
        });
        EXPECT_EQ(Word(divider->record, kFrontDetails) & 0x30, 0x10u);
        InPicture(window, divider, 0, [&](HWND dialog) {
            FromFile(dialog, wmf);
            testkit::PressButton(IDOK);
        });
        EXPECT_EQ(Word(divider->record, kFrontDetails) & 0x30, 0x20u);
        EXPECT_TRUE(Empty(divider->record, kFrontBitmap));
        EXPECT_FALSE(Empty(divider->record, kFrontMetafile));
        // No picture empties both fields.
        InPicture(window, divider, 0, [](HWND dialog) {
            CheckRadioButton(dialog, kFromFile, kKeepPicture, kNoPicture);
            SendMessageA(dialog, WM_COMMAND, kNoPicture, 0);
            testkit::PressButton(IDOK);
        });
        EXPECT_EQ(Word(divider->record, kFrontDetails) & 0x30, 0u);
        EXPECT_TRUE(Empty(divider->record, kFrontBitmap));
        EXPECT_TRUE(Empty(divider->record, kFrontMetafile));
    });
}

TEST_F(Pictures, AFileThatIsNoPictureKeepsTheDialogAndTheRecord) {
    Run([](HWND window) {
        PSECTIONINST divider = FirstDivider(window);
        ASSERT_TRUE(divider);
        const std::string text = WriteText();
        const uint32_t before = Word(divider->record, kFrontDetails);
        bool stayed = false, told = false;
        EXPECT_EQ(InPicture(window, divider, 0,
                            [&](HWND dialog) {
                                FromFile(dialog, text);
                                testkit::Respond("the error", [&told] {
                                    told = true;
                                    testkit::PressButton(IDOK);
                                });
                                testkit::PressButton(IDOK);
                                stayed = IsWindow(dialog) != FALSE;
                                testkit::PressButton(IDCANCEL);
                            }),
                  2);
        EXPECT_TRUE(stayed);
        EXPECT_TRUE(told);
        EXPECT_EQ(Word(divider->record, kFrontDetails), before);
        EXPECT_FALSE(RsIsRecordChanged(divider->record));
    });
}

TEST_F(Pictures, TheBackSideStoresItsOptionAndAPercentageSelectsZoom) {
    Run([](HWND window) {
        PSECTIONINST divider = FirstDivider(window);
        ASSERT_TRUE(divider);
        InPicture(window, divider, 1, [](HWND dialog) {
            EXPECT_EQ(IsDlgButtonChecked(dialog, kBackSide), BST_CHECKED);
            EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, 106)));
            SetDlgItemTextA(dialog, kPercent, "50");
            EXPECT_EQ(IsDlgButtonChecked(dialog, kZoomSize), BST_CHECKED);
            testkit::PressButton(IDOK);
        });
        EXPECT_EQ(Word(divider->record, kBackDetails), (50u << 16) | 0x8 | 0x1);
        EXPECT_TRUE(Empty(divider->record, kBackBitmap));
    });
}

TEST_F(Pictures, TheAlignmentDialogSetsTheAlignmentBits) {
    Run([](HWND window) {
        PSECTIONINST divider = FirstDivider(window);
        ASSERT_TRUE(divider);
        struct Case {
            int across, down;
            uint32_t bits;
        } cases[] = {{103, 108, 0x80 | 0x200}, {102, 107, 0x100 | 0x400}, {101, 106, 0}};
        for (const Case &c : cases) {
            InPicture(window, divider, 0, [&c](HWND dialog) {
                testkit::Respond("the alignment dialog", [&c] {
                    HWND alignment = testkit::ActiveDialog();
                    CheckRadioButton(alignment, 101, 103, c.across);
                    CheckRadioButton(alignment, 106, 108, c.down);
                    testkit::PressButton(IDOK);
                });
                testkit::PressButton(kAlignment);
                EXPECT_TRUE(IsWindow(dialog));
                testkit::PressButton(IDOK);
            });
            EXPECT_EQ(Word(divider->record, kFrontDetails) & 0x780, c.bits) << c.across;
        }
        // Cancel in the alignment dialog keeps the value.
        uint32_t out = 0;
        testkit::Respond("the alignment dialog", [] { testkit::PressButton(IDCANCEL); });
        EXPECT_EQ(Book_ShowAlignmentDialog(window, 0x6, &out, TRUE, TRUE), 1);
        EXPECT_EQ(out, 0x6u);
    });
}

TEST_F(Pictures, TheClipboardChoiceFollowsTheClipboard) {
    Run([](HWND window) {
        PSECTIONINST divider = FirstDivider(window);
        ASSERT_TRUE(divider);
        PutDibOnClipboard(window);
        // Stored from the clipboard.
        InPicture(window, divider, 0, [](HWND dialog) {
            EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog, kFromClipboard)));
            EXPECT_EQ(SendDlgItemMessageA(dialog, kFormats, CB_GETCOUNT, 0, 0), 1);
            CheckRadioButton(dialog, kFromFile, kKeepPicture, kFromClipboard);
            SendMessageA(dialog, WM_COMMAND, kFromClipboard, 0);
            testkit::PressButton(IDOK);
        });
        EXPECT_EQ(Word(divider->record, kFrontDetails) & 0x30, 0x10u);
        EXPECT_EQ(Bytes(divider->record, kFrontBitmap), SmallDib());
        // Emptied while the dialog is open: the choice goes to none.
        InPicture(window, divider, 0, [window](HWND dialog) {
            CheckRadioButton(dialog, kFromFile, kKeepPicture, kFromClipboard);
            SendMessageA(dialog, WM_COMMAND, kFromClipboard, 0);
            EmptyTheClipboard(window);
            EXPECT_EQ(IsDlgButtonChecked(dialog, kNoPicture), BST_CHECKED);
            EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, kFromClipboard)));
            EXPECT_EQ(SendDlgItemMessageA(dialog, kFormats, CB_GETCOUNT, 0, 0), 0);
            testkit::PressButton(IDCANCEL);
        });
    });
}

TEST_F(Pictures, TheCustomizeDividerButtonAndTheRightMouseItemOpenTheDialog) {
    Run([](HWND window) {
        PSECTIONINST divider = FirstDivider(window);
        ASSERT_TRUE(divider);
        const std::string bmp = WriteBmp();
        std::string title;
        testkit::Respond("the customize dialog", [&] {
            HWND customize = testkit::ActiveDialog();
            SendDlgItemMessageA(customize, kSections, LB_SETCURSEL, 1, 0);
            SendMessageA(customize, WM_COMMAND, MAKEWPARAM(kSections, LBN_SELCHANGE), 0);
            testkit::Respond("the picture dialog", [&] {
                HWND dialog = testkit::ActiveDialog();
                char text[128] = "";
                GetWindowTextA(dialog, text, sizeof text);
                title = text;
                FromFile(dialog, bmp);
                testkit::PressButton(IDOK);
            });
            testkit::PressButton(kDividerButton);
            testkit::PressButton(IDOK);
        });
        SendMessageA(window, WM_COMMAND, BOOK_CMD_CUSTOMIZE, 0);
        EXPECT_EQ(testkit::PendingResponses(), 0u);
        EXPECT_NE(title.find("Picture of"), std::string::npos) << title;
        EXPECT_EQ(Word(divider->record, kFrontDetails) & 0x30, 0x10u);
        // The right-mouse item on the divider, cancelled.
        testkit::Respond("the picture dialog", [] { testkit::PressButton(IDCANCEL); });
        EVENTPARMBLOCK block{};
        block.hwnd = window;
        STATICEVENTDATA data{};
        data.word5 = reinterpret_cast<uintptr_t>(divider);
        EXPECT_EQ(Book_RightMouseSectionPicture(&block, &data), PUMP_HANDLED);
        EXPECT_EQ(testkit::PendingResponses(), 0u);
    });
}

TEST_F(Pictures, AFailedPictureKeepsTheCustomizeDialogsColourChange) {
    Run([](HWND window) {
        PSECTIONINST divider = FirstDivider(window);
        ASSERT_TRUE(divider);
        const std::string text = WriteText();
        const std::vector<uint8_t> before = Bytes(divider->record, kFrontDetails);
        testkit::Respond("the customize dialog", [&] {
            HWND customize = testkit::ActiveDialog();
            SendDlgItemMessageA(customize, kSections, LB_SETCURSEL, 1, 0);
            SendMessageA(customize, WM_COMMAND, MAKEWPARAM(kSections, LBN_SELCHANGE), 0);
            SendDlgItemMessageA(customize, 115, BOOK_COLOR_SET, 0, 0x00C0FFFF);
            SendMessageA(customize, WM_COMMAND, 115, 0);
            testkit::Respond("the picture dialog", [&] {
                HWND dialog = testkit::ActiveDialog();
                FromFile(dialog, text);
                testkit::Respond("the error", [] { testkit::PressButton(IDOK); });
                SendMessageA(dialog, WM_COMMAND, IDOK, 0);
                testkit::PressButton(IDCANCEL);
            });
            testkit::PressButton(kDividerButton);
            testkit::PressButton(IDOK);
        });
        SendMessageA(window, WM_COMMAND, BOOK_CMD_CUSTOMIZE, 0);
        EXPECT_EQ(testkit::PendingResponses(), 0u);
        EXPECT_EQ(Word(divider->record, BOOK_SECTION_FIELD_COLOR), 0x00C0FFFFu);
        EXPECT_EQ(Bytes(divider->record, kFrontDetails), before);
    });
}

} // namespace picturestest
