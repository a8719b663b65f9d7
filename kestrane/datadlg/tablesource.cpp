// Opening, closing and deleting table sources: tables through the drivers of
// the data-access library, plain and compound files through the platform.
#include <cstring>
#include <string>
#include <vector>

#include "kestrane/datadlg/tablesource.h"
#include "kestrane/dbcore/join_servers.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/res/kestrane_ids.h"
#include "kestrane/shell/messages.h"
#include "kestrane/shell/resources.h"
#include "kestrane/shell/textutil.h"
#include "platform/base/codepage.h"
#include "platform/kernel/file.h"
#include "platform/ole/storage.h"
#include "zvsqry01/connect.h"
#include "zvsqry01/driverinfo.h"
#include "zvsqry01/xapi.h"
#include "zvsqry01/xapi_forward.h"

namespace {

constexpr UINT kQuietErrorMode = 0x8001; // no critical-error or open-file boxes
constexpr uint32_t kShareMask = 0x70;
constexpr uint32_t kShareExclusive = 0x10;
constexpr uint32_t kShareDenyWrite = 0x20;
constexpr uint32_t kShareDenyRead = 0x30;
constexpr uint32_t kShareDenyNone = 0x40;
constexpr uint32_t kStorageModeBits = 0x20 | 0x10 | 0x40 | 0x01 | 0x02;
constexpr DWORD kErrorFileNotFound = 2;
constexpr DWORD kErrorPathNotFound = 3;
constexpr uint32_t kConnectionSplitBits = 0x1 | 0x4 | 0x8;
constexpr int32_t kPropertyStripLocation = 24;
constexpr int32_t kPropertyUseStripped = 22;
constexpr uint32_t kDriverTypeServerCopy = 10;
constexpr size_t kCategoryRoom = 1024;
// Library codes passed back to the caller unreported.
constexpr int32_t kPassedBack[] = {-3003, -5006, -5000, -1025};
constexpr int32_t kCodeNoTable1 = -1001;
constexpr int32_t kCodeNoTable2 = -4100;
constexpr int32_t kCodeDeclined = -999;
constexpr int32_t kCodeOwnMessage = -9822;
constexpr int32_t kMessageOpenFailed = -9995;
constexpr int32_t kMessageCompoundFailed = -9998;
// Statuses of the table drivers: a file whose bytes do not add up to a
// table, and a sound table of a kind the driver does not read.
constexpr int32_t kStatusDamaged = -5005;
constexpr int32_t kStatusNotSupported = -5019;
constexpr int32_t kStatusPasswordDamaged = -5021; // a stored table password no check may compute

class QuietErrors {
  public:
    QuietErrors() : old_(SetErrorMode(kQuietErrorMode)) {}
    ~QuietErrors() { SetErrorMode(old_); }

  private:
    UINT old_;
};

const DriverInfo *Driver(int32_t index) {
    const AppStateBlock &app = AppState();
    if (!app.driverTable || index < 0 || index >= app.driverCount)
        return nullptr;
    return &app.driverTable[index];
}

std::u16string Wide(const char *path) {
    std::u16string out;
    int n = MultiByteToWideChar(CP_ACP, 0, path, -1, nullptr, 0);
    if (n <= 0)
        return out;
    std::vector<WCHAR> w(static_cast<size_t>(n));
    MultiByteToWideChar(CP_ACP, 0, path, -1, w.data(), n);
    for (int i = 0; i + 1 < n; ++i)
        out.push_back(static_cast<char16_t>(w[static_cast<size_t>(i)]));
    return out;
}

// Splits "location\table" at its last backslash; no backslash: all table.
void SplitSourceName(const std::string &name, std::string *location, std::string *table) {
    size_t slash = name.rfind('\\');
    if (slash == std::string::npos) {
        location->clear();
        *table = name;
        return;
    }
    *location = name.substr(0, slash);
    *table = name.substr(slash + 1);
}

// The text that says in words what an open's status means (the statuses
// of the data-access library and its drivers a user meets opening a file);
// 0 for one without.
int32_t StatusMeaning(int32_t code) {
    static constexpr struct {
        int32_t code;
        int32_t text;
    } kMeanings[] = {
        {kStatusDamaged, IDS_STATUS_DAMAGED},
        {kStatusNotSupported, IDS_STATUS_NOT_SUPPORTED},
        {kDbBusy, IDS_STATUS_BUSY},
        {kDbNoMemory, IDS_STATUS_NO_MEMORY},
    };
    for (const auto &m : kMeanings)
        if (m.code == code)
            return m.text;
    return 0;
}

// A full name of more than kSourceNameLength characters is refused (and
// reported), never cut into the name of another file.
bool StoreFullName(ATableSource *source, const std::string &name) {
    if (name.size() > kSourceNameLength) {
        DbErrorRecord report;
        report.code = kNameTooLong;
        report.tableName = name.c_str();
        ReportDbError(&report);
        return false;
    }
    std::memcpy(source->fullName, name.c_str(), name.size() + 1);
    return true;
}

bool IsAbsoluteName(const char *name) {
    return (name[0] && name[1] == ':') || (name[0] == '\\' && name[1] == '\\') || (name[0] == '/' && name[1] == '/') ||
           name[0] == '/';
}

} // namespace

int32_t OpenSourceFile(ATableSource *source, int32_t *error, uint32_t flags) {
    int32_t ignored = 0;
    if (!error)
        error = &ignored;
    *error = 0;
    source->file = HANDLE();
    source->storage = nullptr;
    std::u16string wide = Wide(source->fullName);
    const auto *olePath = reinterpret_cast<const OLECHAR *>(wide.c_str());
    if (StgIsStorageFile(olePath) != S_OK) {
        DWORD share = 0;
        switch (flags & kShareMask) {
        case kShareExclusive:
            share = 0;
            break;
        case kShareDenyWrite:
            share = FILE_SHARE_READ;
            break;
        case kShareDenyRead:
            share = FILE_SHARE_WRITE;
            break;
        case kShareDenyNone:
            share = FILE_SHARE_READ | FILE_SHARE_WRITE;
            break;
        default:
            share = FILE_SHARE_READ | FILE_SHARE_WRITE;
            break;
        }
        DWORD attributes = FILE_ATTRIBUTE_NORMAL;
        if (flags & OF_DELETE)
            attributes |= FILE_FLAG_DELETE_ON_CLOSE;
        HANDLE h = CreateFileA(source->fullName, GENERIC_READ | GENERIC_WRITE, share, nullptr, OPEN_EXISTING,
                               attributes, nullptr);
        source->file = h;
        if (h == INVALID_HANDLE_VALUE)
            *error = static_cast<int32_t>(GetLastError());
        return 0;
    }
    IStorage *storage = nullptr;
    HRESULT hr = StgOpenStorage(olePath, nullptr, STGM_DIRECT | (flags & kStorageModeBits), nullptr, 0, &storage);
    if (FAILED(hr) || !storage) {
        source->file = INVALID_HANDLE_VALUE;
        *error = kSourceCompoundFailed;
        return 0;
    }
    source->storage = storage;
    return 1;
}

const char *StripLocationPrefix(const char *fullName, int32_t driverIndex, const char *location) {
    if (!fullName)
        return fullName;
    int32_t value = 0;
    if (XGetPKProperty(driverIndex, 0, kPropertyStripLocation, &value) != 0 || value == 0)
        return fullName;
    if (!location || !location[0])
        return fullName;
    const char *found = nullptr;
    for (const char *p = std::strstr(fullName, location); p; p = std::strstr(p + 1, location))
        found = p;
    if (!found)
        return fullName;
    const char *rest = found + std::strlen(location);
    if (*rest == '\\')
        ++rest;
    return rest;
}

int32_t OpenTableSource(const char *name, int32_t driverNumber, ConnectionRecord **connection, OpenOptions *openInfo,
                        ATableSource *source, int32_t readOnlyRequest) {
    if (!name || !source)
        return kSourceReported;
    source->driverIndex = driverNumber >= 1 ? driverNumber - 1 : -1;
    const DriverInfo *driver = Driver(source->driverIndex);
    if (driverNumber >= 1 && !driver)
        return kSourceReported;
    void *login = nullptr;

    // The full name.
    if (driver && driver->options && connection && *connection) {
        std::string location, table;
        SplitSourceName(name, &location, &table);
        if (location.empty()) {
            std::vector<char> category(kCategoryRoom, 0);
            XGetCurrentCat(source->driverIndex, reinterpret_cast<DrvArg>((*connection)->login),
                           reinterpret_cast<DrvArg>(category.data()), static_cast<DrvArg>(category.size()));
            category.back() = 0;
            location = category.data();
        } else if (XOpenCategory(source->driverIndex, (*connection)->login, 0, location.c_str()) != 0) {
            return kSourcePathNotFound;
        }
        std::string full =
            (location.empty() || table.find(location) != std::string::npos) ? table : location + "\\" + table;
        if (!StoreFullName(source, full))
            return kSourceReported;
    } else if ((driver && driver->options) || IsAbsoluteName(name)) {
        if (!StoreFullName(source, name))
            return kSourceReported;
    } else {
        char directory[kSourceNameLength + 1] = {};
        {
            QuietErrors quiet;
            GetDataDirectory(directory, sizeof directory);
        }
        std::string full(directory);
        if (!full.empty() && full.back() != '\\' && full.back() != '/')
            full += '\\';
        if (!StoreFullName(source, full + name))
            return kSourceReported;
    }

    // A file source.
    if (driverNumber < 1) {
        int32_t error = 0;
        {
            QuietErrors quiet;
            OpenSourceFile(source, &error, kShareDenyWrite);
        }
        if (source->file != INVALID_HANDLE_VALUE) {
            source->readOnly = readOnlyRequest & 1;
            source->connection = connection ? *connection : nullptr;
            return 0;
        }
        source->file = HANDLE();
        if (error == static_cast<int32_t>(kErrorFileNotFound) || error == static_cast<int32_t>(kErrorPathNotFound))
            return error;
        DbErrorRecord report;
        report.code = error;
        report.messageId = error == kSourceCompoundFailed ? kMessageCompoundFailed : 0;
        report.tableName = source->fullName;
        ReportDbError(&report);
        return kSourceReported;
    }

    // A table source.
    ConnectDefaults(source->driverIndex);
    OpenOptions options{};
    if (openInfo)
        options = *openInfo;
    if (driver->textOptionsKind != 1 && driver->textOptionsKind != 2 && (readOnlyRequest & 1)) {
        source->readOnly = 1;
        options.word[0] |= kOpenReadOnly;
    }
    int32_t driverIndex = source->driverIndex;
    if (driver->options) {
        if (!connection || !*connection || !(*connection)->login) {
            ConnectionRecord *made =
                connection ? OpenConnection(connection ? *connection : nullptr, driverIndex) : nullptr;
            if (!made) {
                ShowMessageById(kMsgNoConnection, MB_ICONEXCLAMATION);
                return kSourceReported;
            }
            *connection = made;
        }
        driverIndex = (*connection)->driver;
        source->driverIndex = driverIndex;
        login = (*connection)->login;
    }

    std::string driverName;
    int32_t useStripped = 0;
    if (XGetPKProperty(driverIndex, reinterpret_cast<DrvArg>(login), kPropertyUseStripped, &useStripped) == 0 &&
        useStripped) {
        std::string location, table;
        SplitSourceName(source->fullName, &location, &table);
        driverName = StripLocationPrefix(source->fullName, driverIndex, location.c_str());
    } else if (driver->options & kConnectionSplitBits) {
        std::string location;
        SplitSourceName(source->fullName, &location, &driverName);
    } else {
        driverName = source->fullName;
    }

    TableHandle *table = nullptr;
    int32_t code = XOpenTable(driverIndex, login, driverName.c_str(), &table, &options);
    // A password record no check may compute keeps the table shut until the
    // user agrees to open it without its passwords (new ones are set on the
    // Passwords page); the record is not tried, only removed.
    if (code == kStatusPasswordDamaged &&
        ShowMessageById(IDS_PASSWORD_DAMAGED_RESET, MB_YESNO | MB_ICONEXCLAMATION | MB_DEFBUTTON2, source->fullName) ==
            IDYES) {
        options.word[0] |= kOpenDropDamagedPasswords;
        code = XOpenTable(driverIndex, login, driverName.c_str(), &table, &options);
        options.word[0] &= ~uint32_t(kOpenDropDamagedPasswords);
        if (code == kStatusPasswordDamaged) {
            ShowMessageById(IDS_PASSWORD_DAMAGED, MB_ICONEXCLAMATION, source->fullName);
            return kSourceReported;
        }
    } else if (code == kStatusPasswordDamaged) {
        return kSourceReported;
    }
    if (code == 0) {
        source->table = table;
        source->openInfo = options;
        if (openInfo)
            *openInfo = options;
        source->connection = connection ? *connection : nullptr;
        if (source->connection)
            UseConnection(source->connection);
        return 0;
    }
    source->table = nullptr;
    if (code == kCodeDeclined)
        return kSourceReported;
    if (code == kCodeNoTable1 || code == kCodeNoTable2)
        return kSourceNotFound;
    for (int32_t passed : kPassedBack)
        if (code == passed)
            return code;
    // A status the language module has no message of its own for would be
    // shown as a bare number: the user is told which file and, where the
    // status is known, what is wrong with it.
    if (code != kCodeOwnMessage && code < 0 && LoadTextString(int32_t(uint16_t(code))).empty()) {
        const int32_t meaning = StatusMeaning(code);
        if (meaning)
            ShowMessageById(IDS_TABLE_OPEN_FAILED, MB_ICONEXCLAMATION, source->fullName,
                            LoadTextString(meaning).c_str());
        else
            ShowMessageById(IDS_TABLE_OPEN_FAILED_CODE, MB_ICONEXCLAMATION, source->fullName, code);
        return kSourceReported;
    }
    DbErrorRecord report;
    report.code = code;
    report.messageId = code == kCodeOwnMessage ? kCodeOwnMessage : kMessageOpenFailed;
    report.tableName = source->fullName;
    report.texts[0] = driver->displayName;
    report.driverIndex = driverIndex;
    ReportDbError(&report);
    return kSourceReported;
}

int32_t CloseTableSource(ATableSource *source) {
    if (!source)
        return 0;
    int32_t result = 0;
    if (source->driverIndex < 0) {
        if (source->storage) {
            result = static_cast<int32_t>(source->storage->Release());
            source->storage = nullptr;
        }
        if (source->file != HANDLE() && source->file != INVALID_HANDLE_VALUE)
            result = CloseHandle(source->file) ? 0 : static_cast<int32_t>(GetLastError());
        source->file = HANDLE();
        return result;
    }
    if (source->table) {
        result = XCloseTable(source->table);
        source->table = nullptr;
    }
    UnuseConnection(source->connection);
    return result;
}

int32_t DeleteTableSource(ATableSource *source) {
    if (!source)
        return 0;
    const DriverInfo *driver = Driver(source->driverIndex);
    if (source->driverIndex >= 0 && driver && driver->kind != kDriverTypeServerCopy) {
        int32_t result = 0;
        if (source->table) {
            result = XDeleteTable(source->table);
            source->table = nullptr;
        }
        UnuseConnection(source->connection);
        return result;
    }
    CloseTableSource(source);
    QuietErrors quiet;
    OFSTRUCT result{};
    if (OpenFile(source->fullName, &result, OF_DELETE) == HFILE_ERROR)
        return result.nErrCode;
    return 0;
}
