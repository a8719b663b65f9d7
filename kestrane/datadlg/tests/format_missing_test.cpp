// The display-format dialog over a language module that lacks one of its
// number pictures or text formats: the lists stop at the missing string,
// and the rest of the dialog is set up and works with what is there.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "kestrane/datadlg/format_choices.h"
#include "kestrane/datadlg/format_dialog.h"
#include "kestrane/datadlg/format_kinds.h"
#include "kestrane/datadlg/formatcode.h"
#include "kestrane/datadlg/tests/format_fixture.h"
#include "kestrane/shell/resources.h"
#include "platform/base/byteio.h"
#include "platform/res/resformat.h"
#include "platform/testkit/user_kit.h"
#include "platform/user/controls/controls.h"
#include "platform/user/dialog.h"
#include "platform/user/window.h"

namespace {

namespace fmt = kst::resfmt;

// The compiled module at path without string id: its block is written
// again with that slot empty, at the end of the image, and the directory
// entry points there.
bool DropString(const std::string &path, uint16_t id) {
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> image{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    in.close();
    if (image.size() < fmt::kHeaderSize)
        return false;
    const uint32_t imageSize = kst::LoadLE32(&image[8]), count = kst::LoadLE32(&image[12]);
    const uint32_t directory = kst::LoadLE32(&image[16]), entrySize = kst::LoadLE32(&image[20]);
    image.resize(imageSize);
    for (uint32_t i = 0; i < count; ++i) {
        uint8_t *entry = &image[directory + i * entrySize];
        if (kst::LoadLE32(entry) != fmt::kTypeString || kst::LoadLE32(entry + 4) != uint32_t(id >> 4) + 1u)
            continue;
        const uint32_t offset = kst::LoadLE32(entry + 12);
        std::vector<uint8_t> block;
        for (uint32_t slot = 0, at = offset; slot < 16; ++slot) {
            const uint16_t length = kst::LoadLE16(&image[at]);
            const bool keep = slot != (id & 15u);
            block.push_back(keep ? uint8_t(length) : 0);
            block.push_back(keep ? uint8_t(length >> 8) : 0);
            if (keep)
                block.insert(block.end(), image.begin() + at + 2, image.begin() + at + 2 + length);
            at += 2 + length;
        }
        kst::StoreLE32(entry + 12, uint32_t(image.size()));
        kst::StoreLE32(entry + 16, uint32_t(block.size()));
        image.insert(image.end(), block.begin(), block.end());
        kst::StoreLE32(&image[8], uint32_t(image.size()));
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char *>(image.data()), std::streamsize(image.size()));
        return bool(out);
    }
    return false;
}

LRESULT Count(int id) { return SendDlgItemMessageA(testkit::ActiveDialog(), id, CB_GETCOUNT, 0, 0); }

struct Seen {
    LRESULT numbers = -1, texts = -1, textSelected = -2;
    bool textOffered = false, numberOffered = false, noneChecked = false;
};

class FormatMissingTest : public datadlg_test::FormatLibraryTest {
  protected:
    // The language module again, without string id (0: complete).
    static void ReloadWithout(uint16_t id) {
        FreeLanguageModule();
        ASSERT_TRUE(testkit::CopyFromBuild("kestraneen.res"));
        if (id) {
            ASSERT_TRUE(DropString(testkit::ProgramDir() + "/kestraneen.res", id)) << id;
        }
        ASSERT_TRUE(LoadLanguageModule());
    }
    // The dialog on an empty record for number and text fields: what its
    // lists hold; then the number kind chosen and a picture typed.
    static Seen OpenAndChooseNumber(std::vector<uint8_t> *record) {
        Seen seen;
        uint16_t kind = 0x0003;
        testkit::Respond("format", [&] {
            HWND dialog = testkit::ActiveDialog();
            seen.numbers = Count(kNumberChoiceBox);
            seen.texts = Count(kTextFormatBox);
            seen.textSelected = SendDlgItemMessageA(dialog, kTextFormatBox, CB_GETCURSEL, 0, 0);
            seen.textOffered = IsWindowEnabled(GetDlgItem(dialog, kKindRadioText));
            seen.numberOffered = IsWindowEnabled(GetDlgItem(dialog, kKindRadioNumber));
            seen.noneChecked = IsDlgButtonChecked(dialog, kKindRadioNone) == BST_CHECKED;
            testkit::PressButton(kKindRadioNumber);
            testkit::TypeInto(kFormatCodeEdit, "0.0");
            testkit::PressButton(IDOK);
        });
        EXPECT_EQ(RunDisplayFormatDialog(record->data(), &kind), 1);
        return seen;
    }
};

} // namespace

// A missing number picture ends the number list there and leaves the text
// list empty; a missing text format ends the text list there, none
// selected. Either way the kinds are offered, the empty record opens as no
// format, and a typed picture makes a number format.
TEST_F(FormatMissingTest, AMissingPictureOrTextFormatEndsTheListsThere) {
    ReloadWithout(0);
    std::vector<uint8_t> record(kFormatRecordSize, 0);
    const Seen full = OpenAndChooseNumber(&record);
    ASSERT_EQ(full.texts, 4);
    ASSERT_GE(full.numbers, 6);
    EXPECT_EQ(full.textSelected, 0);
    struct Case {
        uint16_t missing;
        LRESULT numbersLess, texts, textSelected;
    };
    const Case cases[] = {
        {133, 1, 0, CB_ERR},
        {128, 6, 0, CB_ERR},
        {136, 0, 2, CB_ERR},
        {134, 0, 0, CB_ERR},
    };
    for (const Case &c : cases) {
        ReloadWithout(c.missing);
        std::vector<uint8_t> made(kFormatRecordSize, 0);
        const Seen seen = OpenAndChooseNumber(&made);
        EXPECT_EQ(seen.numbers, full.numbers - c.numbersLess) << c.missing;
        EXPECT_EQ(seen.texts, c.texts) << c.missing;
        EXPECT_EQ(seen.textSelected, c.textSelected) << c.missing;
        EXPECT_TRUE(seen.textOffered && seen.numberOffered && seen.noneChecked) << c.missing;
        EXPECT_EQ(DecodeDisplayFormat(made.data(), 0x3F).radio, kKindRadioNumber) << c.missing;
        EXPECT_EQ(DecodeDisplayFormat(made.data(), 0x3F).pattern, "0.0") << c.missing;
    }
}
