// Fuzz target: the older-book reader and the converters' reads of older
// records. The input is taken twice: as an older book's container (opened by
// the reader; its binder's tab list names the tables walked in every read
// mode) and as one older record on its own. Every record read goes through
// the bounded record access the converters use: the texts and dates at
// each place a record layout names, the tab list, the address block split.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <unistd.h>

#include "book/convert/addrsplit.h"
#include "book/convert/convert_private.h"

namespace {

constexpr int32_t kMaxRecords = 64; // records of one table walked at most

const std::vector<std::string> kCountries = {"USA", "CANADA"};
const std::vector<std::string> kStates = {"ILLINOIS|IL", "NEW YORK|NY"};

void Exercise(const convert::OldRecord &r) {
    std::string text;
    for (uint32_t at = 0; at < 64; ++at) {
        r.Text(at, &text);
        (void)r.U32(at);
        DATETIME d = r.Date(at);
        (void)d;
    }
    r.TextAt(11, &text);
    (void)r.Id();
    (void)r.HasLinks();
    if (r.Text(20, &text)) {
        convert::AddressParts parts;
        convert::SplitAddress(text, kCountries, kStates, &parts);
    }
    for (const convert::OldTab &tab : convert::ReadTabs(r))
        (void)tab;
}

void Walk(OLDTABLE *table) {
    if (!table)
        return;
    int32_t count = RsCountOldRecords(table);
    READBLOCK *b = RsReadOldRecord(table, RS_OLD_FIRST, 0);
    for (int32_t n = 0; b && b != RS_FAILED_READ && n < kMaxRecords; ++n) {
        convert::OldRecord r(b);
        Exercise(r);
        uint32_t id = r.Id(), next = r.U32(44);
        RsFreeReadBlock(b);
        if (READBLOCK *k = RsReadOldRecord(table, RS_OLD_BY_KEY, id); k && k != RS_FAILED_READ)
            RsFreeReadBlock(k);
        if (READBLOCK *k = RsReadOldRecord(table, RS_OLD_BY_REFERENCE, next); k && k != RS_FAILED_READ)
            RsFreeReadBlock(k);
        b = RsReadOldRecord(table, RS_OLD_NEXT, 0);
    }
    if (b && b != RS_FAILED_READ)
        RsFreeReadBlock(b);
    for (int32_t p = 0; p < count && p < kMaxRecords; ++p)
        if (READBLOCK *k = RsReadOldRecord(table, RS_OLD_BY_POSITION, static_cast<uint32_t>(p));
            k && k != RS_FAILED_READ)
            RsFreeReadBlock(k);
}

std::string Scratch() {
    char path[] = "/tmp/book_oldbook-XXXXXX";
    int fd = mkstemp(path);
    if (fd >= 0)
        close(fd);
    return path;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    READBLOCK raw{data, static_cast<uint32_t>(size), 0, 0};
    Exercise(convert::OldRecord(&raw));

    static const std::string path = Scratch();
    if (FILE *f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    VIRTUALFILE vf{};
    OLDFILE *file = nullptr;
    uint32_t mode = 3;
    if (RsSetFileNameText(&vf, nullptr, path.c_str()) &&
        RsOpenOldFile(HWND(), nullptr, nullptr, &vf, 1, &mode, &file, RS_OLD_MAGIC)) {
        char texts[3][RS_PASSWORD_SIZE + 1];
        uint32_t sizes[3] = {sizeof texts[0], sizeof texts[1], sizeof texts[2]};
        RsGetOldFilePasswords(file, texts[0], &sizes[0], texts[1], &sizes[1], texts[2], &sizes[2]);
        OLDTABLE *binder = RsOpenOldTable(file, nullptr);
        Walk(binder);
        std::vector<convert::OldTab> tabs;
        for (uint32_t m = RS_OLD_FIRST; binder;) {
            READBLOCK *b = RsReadOldRecord(binder, m, 0);
            if (!b || b == RS_FAILED_READ)
                break;
            for (const convert::OldTab &t : convert::ReadTabs(convert::OldRecord(b)))
                tabs.push_back(t);
            RsFreeReadBlock(b);
            m = RS_OLD_NEXT;
            if (tabs.size() > 200)
                break;
        }
        for (const char *name : {"Options", "Links", "PhoneLog"})
            Walk(RsOpenOldTable(file, name));
        for (const convert::OldTab &t : tabs)
            if (!t.name.empty())
                Walk(RsOpenOldTable(file, t.name.c_str()));
        RsCloseOldFile(file);
    }
    RsReleaseFileName(&vf);
    PlClearError();
    return 0;
}
