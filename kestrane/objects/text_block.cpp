// Text blocks: making, checking, upgrading and summarising them.
#include "kestrane/objects/text_block.h"

#include <algorithm>
#include <cstring>

#include "kestrane/dbcore/docfile/docstream.h"
#include "outside/tx_rtf/txnative.h"
#include "platform/base/byteio.h"

namespace {

constexpr uint32_t kFlagsAt = 2, kExtentXAt = 4, kExtentYAt = 6;
constexpr uint16_t kMarkerFlags = kTextFieldMarkers | kTextAnyMarkers;
// The default paragraph format of a text: no indents or spacing, single
// line spacing and 14 left tab stops every half inch.
constexpr size_t kParaSpacingAt = 22, kParaTabsAt = 24, kParaTabCount = 14;
constexpr uint16_t kParaNoDefault = 0xC000, kParaDefaultSpacing = 100, kParaTabStep = 720;
constexpr uint8_t kParaTabLeft = 1;

std::vector<uint8_t> Header(const TextBlockHeader &h) {
    std::vector<uint8_t> out(kTextHeaderSize, 0);
    kst::StoreLE16(out.data(), kTextBlockVersion);
    kst::StoreLE16(out.data() + kFlagsAt, h.textFlags);
    kst::StoreLE16(out.data() + kExtentXAt, uint16_t(h.extentX));
    kst::StoreLE16(out.data() + kExtentYAt, uint16_t(h.extentY));
    return out;
}

bool IsDefaultParagraph(const std::array<uint8_t, txnative::kFormatSize> &f, uint16_t firstWord) {
    if (kst::LoadLE16(f.data()) != firstWord || firstWord == kParaNoDefault)
        return false;
    for (size_t i = 2; i < kParaSpacingAt; i++)
        if (f[i])
            return false;
    if (kst::LoadLE16(f.data() + kParaSpacingAt) != kParaDefaultSpacing)
        return false;
    for (size_t i = 0; i < kParaTabCount; i++) {
        const uint8_t *tab = f.data() + kParaTabsAt + 3 * i;
        if (tab[0] != kParaTabLeft || kst::LoadLE16(tab + 1) != kParaTabStep * (i + 1))
            return false;
    }
    return true;
}

} // namespace

std::vector<uint8_t> MakePlainTextBlock(const std::string &text, const TextBlockHeader &header) {
    TextBlockHeader h = header;
    h.textFlags = uint16_t(h.textFlags & ~kTextRich);
    std::vector<uint8_t> out = Header(h);
    const size_t n = std::min(std::strlen(text.c_str()), text.size());
    out.insert(out.end(), text.begin(), text.begin() + std::ptrdiff_t(n));
    out.push_back(0);
    return out;
}

std::vector<uint8_t> MakeRichTextBlock(const std::vector<uint8_t> &native, const TextBlockHeader &header) {
    TextBlockHeader h = header;
    h.textFlags |= kTextRich;
    std::vector<uint8_t> out = Header(h);
    out.insert(out.end(), native.begin(), native.end());
    return out;
}

std::vector<uint8_t> MakeEmptyTextBlock() {
    std::vector<uint8_t> out = Header(TextBlockHeader{});
    out.resize(kTextEmptyBlockSize, 0);
    return out;
}

TextBlockHeader ReadTextBlockHeader(const uint8_t *block) {
    TextBlockHeader h;
    if (!block)
        return h;
    h.textFlags = kst::LoadLE16(block + kFlagsAt);
    h.extentX = int16_t(kst::LoadLE16(block + kExtentXAt));
    h.extentY = int16_t(kst::LoadLE16(block + kExtentYAt));
    return h;
}

uint32_t TextBlockSize(const uint8_t *block) {
    if (!block)
        return 0;
    if (!(ReadTextBlockHeader(block).textFlags & kTextRich))
        return kTextHeaderSize + uint32_t(std::strlen(reinterpret_cast<const char *>(block + kTextHeaderSize))) + 1;
    const uint32_t textLength = kst::LoadLE32(block + kTextHeaderSize + 2);
    const uint8_t *tableSize = block + kTextNativeTextOffset + textLength + 1;
    return kTextNativeTextOffset + textLength + 1 + 4 + kst::LoadLE32(tableSize);
}

std::string TextBlockText(const uint8_t *block) {
    if (!block)
        return std::string();
    const bool rich = ReadTextBlockHeader(block).textFlags & kTextRich;
    const char *text = reinterpret_cast<const char *>(block + (rich ? kTextNativeTextOffset : kTextHeaderSize));
    return rich ? std::string(text, kst::LoadLE32(block + kTextHeaderSize + 2)) : std::string(text);
}

namespace {

// The revision of rich content (0 when the block is too short to hold one).
uint16_t NativeRevision(const std::vector<uint8_t> &block) {
    return block.size() >= kTextHeaderSize + 2 ? kst::LoadLE16(block.data() + kTextHeaderSize) : 0;
}

bool IsRichBlock(const std::vector<uint8_t> &block) {
    return block.size() >= kTextHeaderSize + 1 && (ReadTextBlockHeader(block.data()).textFlags & kTextRich);
}

// Decodes rich content of any revision the control reads, drops the runs
// that do not fit the text and writes it back as revision 301.
TextUpgrade RewriteRichContent(std::vector<uint8_t> *block) {
    TextBlockHeader h = ReadTextBlockHeader(block->data());
    txnative::Stream stream;
    txnative::Section section;
    if (txnative::DecodeStream(block->data() + kTextHeaderSize, block->size() - kTextHeaderSize, &stream) != 0 ||
        !txnative::DecodeSection(stream.section.data(), stream.section.size(), stream.version, &section)) {
        *block = MakeEmptyTextBlock();
        return TextUpgrade::Emptied;
    }
    const size_t textLength = std::strlen(stream.text.c_str());
    if (textLength != stream.text.size()) {
        h.textFlags &= kMarkerFlags;
        *block = MakePlainTextBlock(stream.text, h);
        return TextUpgrade::Kept;
    }
    // Runs are 1-based; a run may reach the text's closing zero.
    for (size_t i = 0; i < section.runs.size(); i++) {
        const txnative::Run &r = section.runs[i];
        if (r.start < 1 || size_t(r.start) - 1 > textLength || size_t(r.start) - 1 + r.length > textLength + 1) {
            section.runs.resize(i);
            break;
        }
    }
    std::vector<uint8_t> table, native;
    txnative::EncodeSection(section, &table);
    txnative::EncodeStream(stream.text, table, &native);
    *block = MakeRichTextBlock(native, h);
    return TextUpgrade::Kept;
}

TextUpgrade UpgradeRevisions(std::vector<uint8_t> *block, uint16_t lowest, uint16_t highest) {
    if (!IsRichBlock(*block))
        return TextUpgrade::NotRead;
    const uint16_t revision = NativeRevision(*block);
    if (revision < lowest || revision > highest)
        return TextUpgrade::NotRead;
    return RewriteRichContent(block);
}

} // namespace

TextUpgrade UpgradeRichTextRuns(std::vector<uint8_t> *block) {
    return UpgradeRevisions(block, kTextNativeRevision, kTextNativeRevision);
}

TextUpgrade UpgradeRichTextBlock(std::vector<uint8_t> *block) {
    return UpgradeRevisions(block, txnative::kVersion211 + 1, txnative::kVersion300);
}

TextUpgrade UpgradeRichTextRunsOld(std::vector<uint8_t> *block) {
    return UpgradeRevisions(block, txnative::kVersion300, txnative::kVersion300);
}

TextUpgrade UpgradeRichTextBlockOld(std::vector<uint8_t> *block) {
    return UpgradeRevisions(block, 0, txnative::kVersion211);
}

bool NormalizeTextBlock(std::vector<uint8_t> *block) {
    if (block->size() < kTextHeaderSize + 1) {
        *block = MakeEmptyTextBlock();
        return false;
    }
    TextBlockHeader h = ReadTextBlockHeader(block->data());
    if (!(h.textFlags & kTextRich)) {
        // Plain: the text ends at its first zero, or at the block's end.
        const auto *text = reinterpret_cast<const char *>(block->data() + kTextHeaderSize);
        const size_t room = block->size() - kTextHeaderSize;
        *block = MakePlainTextBlock(std::string(text, strnlen(text, room)), h);
        return true;
    }
    // The revision number tells the layouts apart; one the control does
    // not read gives an empty text.
    for (auto upgrade : {UpgradeRichTextRuns, UpgradeRichTextRunsOld, UpgradeRichTextBlockOld}) {
        const TextUpgrade result = upgrade(block);
        if (result != TextUpgrade::NotRead)
            return result == TextUpgrade::Kept;
    }
    *block = MakeEmptyTextBlock();
    return false;
}

bool ScaleFontSizesInBlock(std::vector<uint8_t> *native, int32_t numerator, int32_t denominator) {
    if (!native || numerator <= 0 || denominator <= 0)
        return false;
    txnative::Stream stream;
    txnative::Section section;
    if (txnative::DecodeStream(native->data(), native->size(), &stream) != 0 ||
        !txnative::DecodeSection(stream.section.data(), stream.section.size(), stream.version, &section))
        return false;
    for (auto &font : section.fonts) {
        const auto height = int32_t(kst::LoadLE32(font.data() + txnative::kFontHeight));
        const int64_t magnitude =
            (int64_t(height < 0 ? -int64_t(height) : height) * numerator + denominator / 2) / denominator;
        const int64_t scaled = std::clamp<int64_t>(magnitude, 1, INT32_MAX);
        kst::StoreLE32(font.data() + txnative::kFontHeight, uint32_t(int32_t(height < 0 ? -scaled : scaled)));
    }
    std::vector<uint8_t> table;
    txnative::EncodeSection(section, &table);
    native->clear();
    txnative::EncodeStream(stream.text, table, native);
    return true;
}

bool SummarizeTextNative(const std::vector<uint8_t> &native, TextNativeSummary *out) {
    *out = TextNativeSummary{};
    txnative::Stream stream;
    txnative::Section section;
    if (txnative::DecodeStream(native.data(), native.size(), &stream) != 0 ||
        !txnative::DecodeSection(stream.section.data(), stream.section.size(), stream.version, &section))
        return false;
    out->runs = section.runs.size();
    out->fonts = section.fonts.size();
    out->slots = section.slots.size();
    out->paragraphRuns = section.paras.size();
    out->formats = section.formats.size();
    out->hasTab = stream.text.find('\t') != std::string::npos;
    std::vector<uint32_t> colours;
    for (const txnative::Run &r : section.runs)
        if (std::find(colours.begin(), colours.end(), r.color) == colours.end())
            colours.push_back(r.color);
    out->colours = colours.size();
    const uint16_t first = section.formats.empty() ? 0 : kst::LoadLE16(section.formats.front().data());
    for (const auto &f : section.formats)
        out->paragraphSet = out->paragraphSet || !IsDefaultParagraph(f, first);
    return true;
}

void MapTextBlockCodePage(std::vector<uint8_t> *block, bool toStored) {
    if (block->size() <= kTextHeaderSize)
        return;
    const bool rich = ReadTextBlockHeader(block->data()).textFlags & kTextRich;
    const size_t at = rich ? kTextNativeTextOffset : kTextHeaderSize;
    if (block->size() <= at)
        return;
    // The text is mapped in a zero-ended copy of its own, byte for byte.
    const size_t length = rich
                              ? std::min<size_t>(kst::LoadLE32(block->data() + kTextHeaderSize + 2), block->size() - at)
                              : strnlen(reinterpret_cast<const char *>(block->data() + at), block->size() - at);
    std::string text(reinterpret_cast<const char *>(block->data() + at), length);
    if (toStored)
        MapCodePageOnWrite(text.data());
    else
        MapCodePageOnRead(text.data());
    std::memcpy(block->data() + at, text.data(), std::min(length, std::strlen(text.c_str())));
}
