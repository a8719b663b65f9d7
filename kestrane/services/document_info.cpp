#include "kestrane/services/document_info.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "kestrane/dbcore/docfile/docfile.h"
#include "kestrane/dbcore/docfile/docstream.h"
#include "kestrane/dbcore/join_document.h"
#include "kestrane/dbcore/join_host.h"
#include "kestrane/res/kestrane_ids.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/services/routing_record.h"
#include "kestrane/shell/resources.h"
#include "kstrexpr/kstrexpr.h"
#include "platform/base/byteio.h"
#include "platform/base/codepage.h"
#include "platform/kernel/environment.h"
#include "platform/kernel/time.h"
#include "platform/ole/storage.h"

namespace {

constexpr char kSeparator[] = "\n\n";
constexpr char kEscape = '\x1B';
constexpr int32_t kWriteOrderDocumentInfo = 1000; // after every other writer
constexpr int32_t kTimeStyleHoursMinutes = 3;

// The program's user: the name the program was started with, else the login.
std::string ProgramUserName() {
    const char *cell = AppState().userNameCell;
    if (cell && *cell)
        return cell;
    char name[256];
    for (const char *variable : {"USER", "LOGNAME"}) {
        const DWORD n = GetEnvironmentVariableA(variable, name, sizeof name);
        if (n > 0 && n < sizeof name)
            return std::string(name, n);
    }
    return {};
}

// A text value as stored: line feeds and the escape itself escaped, then in
// the stored code page.
std::string StoredText(const std::string &value) {
    std::string out;
    out.reserve(value.size());
    for (char c : value) {
        if (c == '\n') {
            out += kEscape;
            out += 'n';
        } else if (c == kEscape) {
            out += kEscape;
            out += 'e';
        } else {
            out += c;
        }
    }
    MapCodePageOnWrite(out.data());
    return out;
}

// The reverse of StoredText; an escape followed by anything else stays.
std::string ProgramText(std::string stored) {
    MapCodePageOnRead(stored.data());
    std::string out;
    out.reserve(stored.size());
    for (size_t i = 0; i < stored.size(); ++i) {
        if (stored[i] == kEscape && i + 1 < stored.size() && (stored[i + 1] == 'n' || stored[i + 1] == 'e')) {
            out += stored[i + 1] == 'n' ? '\n' : kEscape;
            ++i;
        } else {
            out += stored[i];
        }
    }
    return out;
}

std::string DateText(uint32_t stamp) {
    char buffer[kInfoValueBuffer] = {};
    int32_t error = 0;
    datetoa(stamp / 1440, int32_t(kInfoValueBuffer), buffer, &error, 0);
    return error ? std::string() : std::string(buffer);
}

std::string TimeText(uint32_t stamp) {
    char buffer[kInfoValueBuffer] = {};
    int32_t error = 0;
    timetoa((stamp % 1440) * 6000, int32_t(kInfoValueBuffer), kTimeStyleHoursMinutes, buffer, &error);
    return error ? std::string() : std::string(buffer);
}

// The INFO text taken apart from its end.
class InfoTaker {
  public:
    InfoTaker(const char *text, size_t length) : text_(text, length) {}

    // Drops the separator after the last value.
    bool DropFinalSeparator() {
        const size_t p = text_.rfind('\n');
        if (p == std::string::npos)
            return false;
        text_.resize(p >= 1 ? p - 1 : 0);
        return true;
    }
    // The last value; false when no line feed is left before it.
    bool Take(std::string *value) {
        const size_t p = text_.rfind('\n');
        if (p == std::string::npos)
            return false;
        value->assign(text_, p + 1, std::string::npos);
        text_.resize(p >= 2 ? p - 1 : 0);
        return true;
    }
    // The last value as a decimal number (0 without digits).
    bool TakeNumber(int32_t *number) {
        std::string value;
        if (!Take(&value))
            return false;
        if (value.size() > kInfoValueBuffer - 1)
            value.resize(kInfoValueBuffer - 1);
        size_t i = 0;
        while (i < value.size() && (value[i] == ' ' || value[i] == '\n'))
            ++i;
        bool negative = false;
        if (i < value.size() && (value[i] == '-' || value[i] == '+'))
            negative = value[i++] == '-';
        int64_t n = 0;
        for (; i < value.size() && value[i] >= '0' && value[i] <= '9'; ++i)
            if (n <= INT32_MAX)
                n = n * 10 + (value[i] - '0');
        if (n > INT32_MAX)
            n = INT32_MAX;
        *number = int32_t(negative ? -n : n);
        return true;
    }
    // A date and a time text as one stamp.
    bool TakeStamp(uint32_t *stamp) {
        std::string time, date;
        if (!Take(&time) || !Take(&date))
            return false;
        int32_t error = 0;
        const uint32_t t = time.empty() ? 0 : atotime(time.data(), &error);
        error = 0;
        const uint32_t d = date.empty() ? 0 : atodate(date.data(), &error);
        *stamp = MakeTimeStamp(d, t);
        return true;
    }
    const std::string &Rest() const { return text_; }
    size_t Remaining() const { return text_.size(); }

  private:
    std::string text_;
};

// The routing values after EditCount of a document before the routing
// stream. Documents of 0x80000037 or older end with their recipients; the
// later values get their defaults.
int32_t TakeLegacyRouting(InfoTaker *taker, uint32_t version, DocumentInfo *info) {
    int32_t n = 0;
    if (!taker->TakeNumber(&n))
        return kDocInfoDamaged;
    // Every recipient needs at least its separator in what remains.
    if (n < 0 || n > UINT16_MAX || size_t(n) > taker->Remaining() / 2)
        return kDocInfoDamaged;
    RoutingRecord &routing = info->Routing;
    routing.recipients.present = uint32_t(n);
    routing.recipients.count = uint16_t(n);
    routing.oneAfterAnother = uint32_t(n);
    try {
        routing.recipients.entries.assign(size_t(n), RoutingEntry{});
        for (RoutingEntry &entry : routing.recipients.entries) {
            std::string address;
            if (!taker->Take(&address))
                return kDocInfoDamaged;
            entry.present = 1;
            entry.address = std::move(address);
        }
        int32_t number = 0;
        if (version >= kDocInfoVersionCurrentIndex) {
            if (!taker->TakeNumber(&number))
                return kDocInfoDamaged;
            routing.recipients.current = uint16_t(number);
        }
        if (version >= kDocInfoVersionOriginator) {
            // One originator entry; the list's flag and count stay as they are.
            std::string address;
            if (!taker->Take(&address))
                return kDocInfoDamaged;
            RoutingEntry originator;
            originator.present = 1;
            originator.address = std::move(address);
            routing.originators.entries.assign(1, std::move(originator));
            if (!taker->TakeNumber(&number))
                return kDocInfoDamaged;
            routing.returnToOriginator = uint32_t(number);
        } else {
            info->RoutingText.clear();
            routing.returnToOriginator = 0;
        }
        info->SavedMailOptions = 0;
        if (version >= kDocInfoVersionMailOptions) {
            if (!taker->TakeNumber(&number))
                return kDocInfoDamaged;
            info->SavedMailOptions = uint32_t(number);
        }
        routing.textListPresent = 0;
        routing.textListCount = 0;
        routing.textList = {};
        routing.storedText.reset();
        if (version >= kDocInfoVersionListText) {
            std::string stored, list;
            if (!taker->Take(&stored))
                return kDocInfoDamaged;
            routing.storedText = std::move(stored);
            if (!taker->Take(&list))
                return kDocInfoDamaged;
            if (list.empty())
                return kDocInfoNoMemory;
            routing.textListPresent = 1;
            routing.textListCount = 1;
            routing.textList.present = true;
            routing.textList.items.assign(1, std::move(list));
        }
    } catch (const std::bad_alloc &) {
        return kDocInfoNoMemory;
    }
    return kDocInfoOk;
}

// What the writer built during the save, written to "INFO" by the save's
// last step.
struct PendingInfo {
    AJoin *join = nullptr;
    std::string text;
};
PendingInfo &Pending() {
    static PendingInfo pending;
    return pending;
}

std::u16string WideName(const char *name) {
    std::u16string wide;
    for (const char *p = name; *p; ++p)
        wide.push_back(char16_t(static_cast<unsigned char>(*p)));
    return wide;
}

IStream *CreateStreamNamed(IStorage *storage, const char *name) {
    const std::u16string wide = WideName(name);
    IStream *stream = nullptr;
    if (FAILED(storage->CreateStream(reinterpret_cast<const OLECHAR *>(wide.c_str()),
                                     STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, 0, &stream)))
        return nullptr;
    return stream;
}

int32_t WriteStreamWhole(IStorage *storage, const char *name, const void *data, size_t size) {
    IStream *stream = CreateStreamNamed(storage, name);
    if (!stream)
        return kDocInfoCannotWrite;
    ULONG written = 0;
    const HRESULT hr = size ? stream->Write(data, ULONG(size), &written) : S_OK;
    stream->Release();
    return SUCCEEDED(hr) && written == size ? kDocInfoOk : kDocInfoCannotWrite;
}

// A whole stream of storage, at most limit bytes; false when it is missing
// or cannot be read.
bool ReadStreamWhole(IStorage *storage, const char *name, size_t limit, std::string *out) {
    const std::u16string wide = WideName(name);
    IStream *stream = nullptr;
    if (FAILED(storage->OpenStream(reinterpret_cast<const OLECHAR *>(wide.c_str()), nullptr,
                                   STGM_READ | STGM_SHARE_EXCLUSIVE, 0, &stream)))
        return false;
    STATSTG stat{};
    bool ok = SUCCEEDED(stream->Stat(&stat, STATFLAG_NONAME));
    if (ok) {
        const uint64_t size = stat.cbSize.QuadPart < limit ? stat.cbSize.QuadPart : limit;
        try {
            out->assign(size_t(size), '\0');
        } catch (const std::bad_alloc &) {
            ok = false;
        }
        ULONG read = 0;
        if (ok && size)
            ok = SUCCEEDED(stream->Read(out->data(), ULONG(size), &read));
        if (ok)
            out->resize(read);
    }
    stream->Release();
    return ok;
}

int32_t WriteRecord(DocStream *main, AJoin *join) {
    DocumentInfo *info = JoinDocumentInfo(join);
    if (!info)
        return kDocInfoOk;
    if (int32_t rc = StreamBeginRecord(main, 4, kTagDocumentInfo))
        return rc;
    PendingInfo &pending = Pending();
    try {
        pending.text = BuildDocumentInfoText(info);
    } catch (const std::bad_alloc &) {
        return kDocInfoNoMemory;
    }
    pending.join = join;
    return StreamWriteDword(main, uint32_t(pending.text.size() + 1));
}

int32_t WriteStreams(IStorage *storage, AJoin *join) {
    DocumentInfo *info = JoinDocumentInfo(join);
    PendingInfo &pending = Pending();
    if (!info || pending.join != join)
        return kDocInfoOk;
    pending.join = nullptr;
    // The routing record is stored while the document still travels; a
    // failure to make its stream is passed over, a failing write ends the
    // save.
    if (RoutingHasNextRecipient(info->Routing)) {
        if (IStream *stream = CreateStreamNamed(storage, "ROUTEINFO")) {
            const int32_t rc = WriteRoutingRecord(&info->Routing, stream, nullptr);
            stream->Release();
            if (rc) {
                pending.text.clear();
                return rc;
            }
        }
    }
    const int32_t rc = WriteStreamWhole(storage, "INFO", pending.text.data(), pending.text.size());
    pending.text.clear();
    return rc;
}

int32_t WriterOfDocument(DocSaveContext *ctx, void *) {
    if (!ctx->root || !ctx->doc)
        return kDocInfoOk;
    return WriteRecord(ctx->main, ctx->doc->join);
}

int32_t SaveHook(IStorage *root, ADocumentFile *doc) { return doc ? WriteStreams(root, doc->join) : kDocInfoOk; }

int32_t ReaderOfDocument(DocLoadContext *ctx, uint16_t, uint32_t, void *) {
    if (!ctx->root || !ctx->doc)
        return kDocInfoDamaged;
    return LoadDocumentInfo(ctx->root, ctx->main, ctx->doc->join, ctx->version);
}

void *CreateForJoin(AJoin *) { return CreateDocumentInfo(); }
void FreeForJoin(AJoin *, void *info) { FreeDocumentInfo(static_cast<DocumentInfo *>(info)); }

} // namespace

DocumentInfo *CreateDocumentInfo() {
    auto *info = new (std::nothrow) DocumentInfo;
    if (!info)
        return nullptr;
    try {
        info->Author = ProgramUserName();
    } catch (const std::bad_alloc &) {
        delete info;
        return nullptr;
    }
    info->Created = info->LastRevision = CurrentTimeStamp();
    return info;
}

void FreeDocumentInfo(DocumentInfo *info) { delete info; }

DocumentInfo *JoinDocumentInfo(AJoin *join) {
    JoinDocumentPart *doc = JoinDocument(join);
    return doc ? static_cast<DocumentInfo *>(doc->documentInfo) : nullptr;
}

uint32_t CurrentTimeStamp() {
    SYSTEMTIME now{};
    GetLocalTime(&now);
    const uint32_t date = toDate(now.wYear, now.wMonth, now.wDay);
    const uint32_t time = toTime(now.wHour, now.wMinute, now.wSecond, now.wMilliseconds / 10u);
    return MakeTimeStamp(date, time);
}

uint32_t MakeTimeStamp(uint32_t date, uint32_t time) { return date * 1440u + time / 6000u; }

void StampToBrokenDown(uint32_t stamp, int32_t *parts) {
    if (!parts)
        return;
    uint32_t year = 0, month = 0, day = 0, hours = 0, minutes = 0, seconds = 0, hundredths = 0;
    const uint32_t date = stamp / 1440u;
    convDate(date, &year, &month, &day);
    convTime((stamp % 1440u) * 6000u, &hours, &minutes, &seconds, &hundredths);
    parts[0] = int32_t(seconds);
    parts[1] = int32_t(minutes);
    parts[2] = int32_t(hours);
    parts[3] = int32_t(day);
    parts[4] = int32_t(month);
    parts[5] = int32_t(year) - 1900;
    parts[6] = int32_t(date % 7u) + 1;
}

std::string BuildDocumentInfoText(DocumentInfo *info) {
    std::string text = StoredText(info->Author);
    for (const std::string *value : {&info->SecondText, &info->Subject, &info->Categories})
        text += kSeparator + StoredText(*value);
    text += kSeparator;
    info->LastRevision = CurrentTimeStamp();
    info->EditCount += 1;
    for (uint32_t stamp : {info->Created, info->LastRevision}) {
        text += DateText(stamp) + kSeparator;
        text += TimeText(stamp) + kSeparator;
    }
    char count[16];
    std::snprintf(count, sizeof count, "%d", info->EditCount);
    text += count;
    text += kSeparator;
    return text;
}

int32_t ParseDocumentInfoText(const char *text, size_t length, uint32_t version, DocumentInfo *info) {
    // The text ends at its first zero byte, as the stored length may hold
    // more than was written.
    const void *zero = std::memchr(text, 0, length);
    if (zero)
        length = size_t(static_cast<const char *>(zero) - text);
    try {
        InfoTaker taker(text, length);
        if (version >= kDocInfoVersionRouteStream) {
            if (!taker.DropFinalSeparator())
                return kDocInfoDamaged;
        } else if (int32_t rc = TakeLegacyRouting(&taker, version, info)) {
            return rc;
        }
        if (!taker.TakeNumber(&info->EditCount))
            return kDocInfoDamaged;
        if (!taker.TakeStamp(&info->LastRevision) || !taker.TakeStamp(&info->Created))
            return kDocInfoDamaged;
        std::string categories, subject, second;
        if (!taker.Take(&categories) || !taker.Take(&subject))
            return kDocInfoDamaged;
        info->Categories = ProgramText(categories);
        info->Subject = ProgramText(subject);
        if (version >= kDocInfoVersionSecondText) {
            if (!taker.Take(&second))
                return kDocInfoDamaged;
            info->SecondText = ProgramText(second);
        } else {
            info->SecondText = LoadTextString(IDS_OLD_SECOND_TEXT);
        }
        info->Author = ProgramText(taker.Rest());
    } catch (const std::bad_alloc &) {
        return kDocInfoNoMemory;
    }
    return kDocInfoOk;
}

int32_t SaveDocumentInfo(IStorage *storage, DocStream *main, AJoin *join) {
    if (!storage || !main || !JoinDocumentInfo(join))
        return kDocInfoOk;
    if (int32_t rc = WriteRecord(main, join))
        return rc;
    return WriteStreams(storage, join);
}

int32_t ReadDocumentInfoStreams(IStorage *storage, uint32_t length, uint32_t version, DocumentInfo *info) {
    std::string text;
    // The stream bounds what is read; the stored length only shortens it.
    if (!storage || !ReadStreamWhole(storage, "INFO", length, &text))
        return kDocInfoDamaged;
    if (version >= kDocInfoVersionRouteStream) {
        const std::u16string wide = WideName("ROUTEINFO");
        IStream *stream = nullptr;
        if (SUCCEEDED(storage->OpenStream(reinterpret_cast<const OLECHAR *>(wide.c_str()), nullptr,
                                          STGM_READ | STGM_SHARE_EXCLUSIVE, 0, &stream))) {
            RoutingRecord *read = nullptr;
            const int32_t rc = ReadRoutingRecord(&read, stream, nullptr);
            stream->Release();
            if (rc)
                return rc;
            if (read) {
                try {
                    CopyRoutingRecord(&info->Routing, read);
                } catch (const std::bad_alloc &) {
                    FreeRoutingRecord(read);
                    return kDocInfoNoMemory;
                }
                FreeRoutingRecord(read);
            }
        }
    }
    return ParseDocumentInfoText(text.data(), text.size(), version, info);
}

int32_t LoadDocumentInfo(IStorage *storage, DocStream *main, AJoin *join, uint32_t version) {
    uint32_t length = 0;
    if (int32_t rc = StreamReadDword(main, &length))
        return rc;
    JoinDocumentPart *doc = JoinDocument(join);
    if (!doc)
        return kDocInfoDamaged;
    if (!doc->documentInfo) {
        doc->documentInfo = CreateDocumentInfo();
        if (!doc->documentInfo)
            return kDocInfoNoMemory;
    }
    return ReadDocumentInfoStreams(storage, length, version, static_cast<DocumentInfo *>(doc->documentInfo));
}

bool ReadDocumentInfoStream(const char *path, std::string *text) {
    text->clear();
    if (!path || !*path)
        return false;
    const int n = MultiByteToWideChar(CP_ACP, 0, path, -1, nullptr, 0);
    if (n <= 0)
        return false;
    std::vector<WCHAR> wide(size_t(n), 0);
    MultiByteToWideChar(CP_ACP, 0, path, -1, wide.data(), n);
    IStorage *root = nullptr;
    if (FAILED(StgOpenStorage(reinterpret_cast<const OLECHAR *>(wide.data()), nullptr,
                              STGM_READ | STGM_SHARE_DENY_WRITE, nullptr, 0, &root)))
        return false;
    const bool ok = ReadStreamWhole(root, "INFO", kInfoStreamReadMax, text);
    root->Release();
    if (!ok) {
        text->clear();
        return false;
    }
    // The text ends at its first zero byte.
    text->resize(std::strlen(text->c_str()));
    for (size_t p = text->find(kSeparator); p != std::string::npos; p = text->find(kSeparator, p + 1))
        (*text)[p] = '\r';
    MapCodePageOnRead(text->data());
    return true;
}

void InstallDocumentInfo() {
    JoinHooks().createDocumentInfo = CreateForJoin;
    JoinHooks().freeDocumentInfo = FreeForJoin;
    RegisterDocumentWriter(kWriteOrderDocumentInfo, WriterOfDocument, nullptr);
    RegisterDocumentReader(kTagDocumentInfo, ReaderOfDocument, nullptr);
    DocumentFileHooks files = DocumentHooks();
    files.saveDocumentInfo = SaveHook;
    SetDocumentFileHooks(&files);
}
