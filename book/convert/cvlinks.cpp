// Links between converted entries and the notepad's conversion.
//
// A link of the older book joins an entry to a partner entry of some
// section. The first of the two to be converted waits in the pending list
// (grouped by the partner's section); the second finds it there and the
// link is made then, once. Links whose partner never comes (an included
// section) are dropped at the end.
//
// A notepad page's text goes straight into one hidden rich-text object and
// out of it into the page's text field: never through the clipboard, which
// belongs to the user. (The rich-text object here holds text only: a page
// whose content is a bitmap or a picture keeps its title and style, and no
// content.)
#include <cstring>

#include "alm32b/globals.h"
#include "alm32b/richtext.h"
#include "book/convert/convert_private.h"
#include "platform/user/controls/controls.h"
#include "platform/user/messages.h"
#include "platform/user/window.h"

namespace convert {
namespace {

// Bytes of an older link record.
constexpr uint32_t kLinkFrom = 6, kLinkSection = 10, kLinkPartner = 14, kLinkType = 18, kLinkPath = 20, kLinkText = 22;
constexpr uint16_t kFileLink = 3;
constexpr uint32_t kIdSize = 8;

// Bytes of an older notepad page.
constexpr uint32_t kPageKind = 12, kPageLink = 14, kPageStyle4 = 16, kPageConvertLinked = 20, kPageTitle = 24,
                   kPageStyle2 = 34, kPageContent = 36, kPageContentSize = 38, kPageHeader = 42;
constexpr uint16_t kContentText = 0, kContentText1 = 1, kContentBitmap = 2, kContentPicture = 3;
constexpr uint16_t kLinkEmbedded = 0, kLinkFile = 1, kLinkEmbedded2 = 2;
constexpr uint32_t kBitmapFileHeader = 14, kBitmapMinimum = 17;
constexpr uint16_t kBitmapSignature = 0x4D42; // "BM"
// The notepad's new fields.
constexpr uint32_t kNoteTitle = 6, kNoteText = 7, kNotePage = 8, kNoteColour = 9, kNoteStyle = 10, kNoteChanged = 11;
constexpr uint32_t kNoteColourWhite = 0xFFFFFF;
constexpr UINT kHiddenControlId = 0x7F30;

bool FindLink(ConvertInfo &state, uint32_t id, std::list<LinkGroup>::iterator *group,
              std::list<PendingLink>::iterator *link) {
    for (auto g = state.pending.begin(); g != state.pending.end(); ++g) {
        if (g->section != state.section)
            continue;
        for (auto l = g->links.begin(); l != g->links.end(); ++l)
            if (l->partner == id) {
                *group = g;
                *link = l;
                return true;
            }
    }
    return false;
}

bool CreateNewLink(ConvertInfo &state, MEMREC *entry, std::list<LinkGroup>::iterator group,
                   std::list<PendingLink>::iterator link) {
    MEMTABLE *table = RsOpenTable(state.target, link->table.c_str());
    if (table == RS_FAILED_TABLE)
        return false;
    if (!table)
        return PlReportError(kErrFailed, link->table.c_str()) != 0;
    MEMREC *partner = RsFindRecord(table, 0, link->id.data(), kIdSize);
    bool ok = partner && partner != RS_FAILED_RECORD;
    if (!partner)
        PlReportError(kErrFailed);
    ok = ok && RsLinkRecords(partner, entry, RS_LINK_ENTRY, 0);
    if (partner && partner != RS_FAILED_RECORD)
        RsReleaseRecord(partner, 0);
    RsCloseTable(table, 0);
    group->links.erase(link);
    if (group->links.empty())
        state.pending.erase(group);
    return ok;
}

bool KeepLink(ConvertInfo &state, MEMREC *entry, const OldRecord &link) {
    PendingLink pending;
    char name[kNameSize] = "";
    if (RsGetTableName(RsGetRecordTable(entry), name, sizeof name) < 0)
        return PlReportError(PL_ERROR_TOO_LONG, static_cast<uint32_t>(kNameSize)) != 0;
    pending.table = name;
    const auto *id = static_cast<const uint8_t *>(RsGetField(entry, 0));
    if (!id || RsGetFieldSize(entry, 0) != static_cast<int32_t>(kIdSize))
        return PlReportError(kErrFailed) != 0;
    pending.id.assign(id, id + kIdSize);
    pending.partner = link.U32(kLinkPartner);
    uint32_t section = link.U32(kLinkSection);
    for (LinkGroup &g : state.pending)
        if (g.section == section) {
            g.links.push_back(std::move(pending));
            return true;
        }
    state.pending.push_back(LinkGroup{section, {}});
    state.pending.back().links.push_back(std::move(pending));
    return true;
}

bool FileLink(ConvertInfo &state, MEMREC *entry, const OldRecord &link) {
    std::string path, text;
    if (!link.Text(kLinkPath, &path) || path.empty() || path.size() >= RS_PATH_SIZE)
        return true; // no readable path that fits a name: nothing to link
    link.Text(kLinkText, &text);
    if (text.size() >= RS_LINK_TEXT_SIZE)
        text.resize(RS_LINK_TEXT_SIZE - 1);
    MEMREC *record = RsCreateFileLink(state.target, text.c_str(), path.c_str(), nullptr);
    if (!record || record == RS_FAILED_RECORD)
        return record ? false : PlReportError(kErrFailed) != 0;
    bool ok = RsLinkRecords(entry, record, RS_LINK_ENTRY, 0);
    RsReleaseRecord(record, 0);
    return ok;
}

// The text content of a page, bounded by the record; empty for none.
std::string PageText(const OldRecord &old) {
    std::string text;
    old.TextAt(old.U16(kPageContent), &text);
    if (text.size() > kMaxText)
        text.resize(kMaxText);
    return text;
}

// Whether a bitmap page's content is a bitmap file image inside the record.
bool SoundBitmap(const OldRecord &old) {
    uint32_t offset = old.U16(kPageContent), size = old.U32(kPageContentSize);
    if (offset < kPageHeader || offset > old.Size() || size > old.Size() - offset || size <= kBitmapMinimum)
        return false;
    uint32_t header = old.U32(offset + kBitmapFileHeader);
    return old.U16(offset) == kBitmapSignature && (header == 40 || header == 12);
}

struct Notepad {
    CTsyRichEdit *control = nullptr;
    uint32_t page = 0;
};

bool ConvertPage(ConvertInfo &state, MEMTABLE *table, const OldRecord &old, Notepad &notes) {
    uint16_t kind = old.U16(kPageKind), link = old.U16(kPageLink);
    if (kind > kContentPicture)
        return PlReportError(kErrFailed) != 0;
    MEMREC *entry = RsNewRecord(table);
    if (!entry || entry == RS_FAILED_RECORD)
        return entry ? false : PlReportError(kErrFailed) != 0;
    uint16_t style = static_cast<uint16_t>((old.U16(kPageStyle4) ? 4 : 0) | (old.U16(kPageStyle2) ? 2 : 0));
    bool convert =
        link == kLinkEmbedded || link == kLinkEmbedded2 || (link == kLinkFile && old.U16(kPageConvertLinked));
    // Content that claims more than the record holds is none.
    if (old.Size() < kPageHeader || old.Size() - kPageHeader < old.U32(kPageContentSize))
        convert = false;
    bool ok = Alm10_to_Alm20_StringField(entry, kNoteTitle, old, kPageTitle);
    if (ok && convert && (kind == kContentText || kind == kContentText1)) {
        std::string text = PageText(old);
        HWND w = RTF_ControlWindow(notes.control);
        SetWindowTextA(w, text.c_str());
        SendMessageA(w, EM_SETMODIFY, 1, 0);
        ok = RTF_SaveToDatabase(notes.control, entry, kNoteText, FALSE) != 0;
        SetWindowTextA(w, "");
        SendMessageA(w, EM_SETMODIFY, 0, 0);
    } else if (ok && convert && kind == kContentBitmap) {
        (void)SoundBitmap(old); // (no content either way; see the top of the file)
    }
    DATETIME now{};
    PlGetNow(&now);
    const uint32_t colour = kNoteColourWhite, page = notes.page;
    ok = ok && RsSetField(entry, kNoteStyle, &style, 1) && SetConfidential(entry, old) &&
         RsSetField(entry, kNoteColour, &colour, 1) && RsSetField(entry, kNotePage, &page, 1) &&
         RsSetField(entry, kNoteChanged, &now, 1) && ConverterCommitRecord(state, entry) &&
         HandleLinks(state, old, entry);
    RsReleaseRecord(entry, 0);
    return ok;
}

} // namespace

bool HandleLinks(ConvertInfo &state, const OldRecord &old, MEMREC *entry) {
    if (!old.HasLinks() || !state.links)
        return true;
    uint32_t id = old.Id();
    for (uint32_t mode = RS_OLD_BY_KEY;; mode = RS_OLD_NEXT) {
        READBLOCK *block = RsReadOldRecord(state.links, mode, id);
        if (!block)
            return true;
        if (block == RS_FAILED_READ)
            return PlIsErrorPending() ? false : PlReportError(kErrFailed) != 0;
        OldRecord link(block);
        bool mine = link.U32(kLinkFrom) == id;
        bool ok = true;
        if (mine && link.U16(kLinkType) == kFileLink) {
            ok = FileLink(state, entry, link);
        } else if (mine) {
            std::list<LinkGroup>::iterator group;
            std::list<PendingLink>::iterator pending;
            ok = FindLink(state, id, &group, &pending) ? CreateNewLink(state, entry, group, pending)
                                                       : KeepLink(state, entry, link);
        }
        RsFreeReadBlock(block);
        if (!mine || !ok)
            return ok;
    }
}

bool ClearUnusedLinks(ConvertInfo &state) {
    state.pending.clear();
    return true;
}

bool ConvertNotepadSection(ConvertInfo &state, const char *name, OLDTABLE *older) {
    if (!state.creators.notepad(state.window, state.target, state.sections, name, &state.position))
        return false;
    MEMTABLE *table = OpenNewTable(state, name);
    if (!table)
        return false;
    // A new notepad starts with a first page of its own: the converted
    // pages take its place.
    for (MEMREC *seed; (seed = RsFetchRecord(table, 0, RS_FETCH_FIRST)) && seed != RS_FAILED_RECORD;) {
        bool gone = RsLockRecord(seed) == 1 && RsDeleteRecord(seed);
        RsReleaseRecord(seed, 0);
        if (!gone) {
            RsCloseTable(table, 0);
            return false;
        }
    }
    const RECT none{};
    const COLORREF white = kNoteColourWhite;
    Notepad notes;
    notes.control = RTF_ObjectCreate(state.window, HWND(), 0, &none, kHiddenControlId, nullptr, 0, 0, nullptr, &white);
    if (!notes.control) {
        PlClearError();
        RsCloseTable(table, 0);
        return true; // nothing can be converted without the object
    }
    bool ok = true;
    for (uint32_t mode = RS_OLD_FIRST; ok; mode = RS_OLD_NEXT) {
        READBLOCK *block = RsReadOldRecord(older, mode, 1);
        if (!block)
            break;
        if (block == RS_FAILED_READ) {
            ok = PlIsErrorPending() ? false : PlReportError(kErrFailed) != 0;
            break;
        }
        ++notes.page;
        OldRecord old(block);
        {
            QuietErrors quiet({RS_ERROR_NO_FILE, 90});
            ok = WithRetry(state, true, [&] { return ConvertPage(state, table, old, notes); });
        }
        RsFreeReadBlock(block);
        ok = ok && ProgressStep(state);
    }
    RTF_ObjectDestroy(notes.control, nullptr);
    RsCloseTable(table, 0);
    return ok;
}

} // namespace convert
