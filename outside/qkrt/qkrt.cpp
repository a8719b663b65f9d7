// The groupware runtime stand-in (see qkrt.h).
#include "outside/qkrt/qkrt.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <ctime>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace {

struct Item {
    std::string name;
    uint16_t type = 0;
    std::vector<uint8_t> value;    // text, number (8 bytes) or time (8 bytes)
    std::vector<std::string> list; // text-list entries
};
struct Note {
    uint32_t id = 0;
    std::vector<Item> items;
};
struct Database {
    std::string path;
    uint16_t dbClass = 0;
    std::vector<uint8_t> info = std::vector<uint8_t>(kQkInfoSize);
    std::vector<uint8_t> settings = std::vector<uint8_t>(kQkInfoSize);
    std::vector<Note> notes;
};
struct NoteRef {
    std::string db;
    uint32_t id = 0;
};

struct Runtime {
    std::mutex lock;
    bool started = false;
    std::map<std::string, Database> databases; // by path in upper case
    std::map<uint16_t, std::string> open;      // database handles
    std::map<uint16_t, NoteRef> notes;         // note handles
    std::map<uint16_t, std::vector<uint8_t>> blocks;
    std::vector<QkJournalEntry> journal;
    uint16_t nextHandle = 1;
    uint32_t nextNote = 1;
};
Runtime &Rt() {
    static Runtime runtime;
    return runtime;
}

std::string Key(const char *path) {
    std::string k = path ? path : "";
    for (char &c : k)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    return k;
}
uint16_t NewHandle(Runtime &rt) {
    if (rt.nextHandle == 0)
        rt.nextHandle = 1;
    return rt.nextHandle++;
}
template <class T> T *Ptr(QkArg a) { return reinterpret_cast<T *>(a); }
const char *Text(QkArg a) { return Ptr<const char>(a); }

Database *OpenDb(Runtime &rt, QkArg handle) {
    auto it = rt.open.find(uint16_t(handle));
    if (it == rt.open.end() || handle > 0xFFFF)
        return nullptr;
    auto db = rt.databases.find(it->second);
    return db == rt.databases.end() ? nullptr : &db->second;
}
Note *NoteOf(Runtime &rt, QkArg handle) {
    auto it = rt.notes.find(uint16_t(handle));
    if (it == rt.notes.end() || handle > 0xFFFF)
        return nullptr;
    auto db = rt.databases.find(it->second.db);
    if (db == rt.databases.end())
        return nullptr;
    for (Note &n : db->second.notes)
        if (n.id == it->second.id)
            return &n;
    return nullptr;
}
// An item by name (the name's length given, or up to its terminator).
Item *ItemOf(Note *n, const char *name, size_t length = std::string::npos) {
    if (!n || !name)
        return nullptr;
    const std::string wanted = length == std::string::npos ? std::string(name) : std::string(name, length);
    for (Item &i : n->items)
        if (i.name == wanted)
            return &i;
    return nullptr;
}
Item &ItemMade(Note *n, const char *name, uint16_t type) {
    if (Item *i = ItemOf(n, name)) {
        i->type = type;
        return *i;
    }
    n->items.push_back(Item{name, type, {}, {}});
    return n->items.back();
}
// Copies text into a buffer of size bytes, always terminated; its length.
int32_t CopyOut(const std::string &text, char *buffer, QkArg size) {
    if (!buffer || size == 0)
        return 0;
    const size_t n = std::min<size_t>(text.size(), size_t(std::min<QkArg>(size, kQkMaxItemSize)) - 1);
    std::memcpy(buffer, text.data(), n);
    buffer[n] = 0;
    return int32_t(n);
}

// ---- time stamps: word 0 hundredths since midnight, word 1 the day number
// (days since 1 March of year 0, proleptic Gregorian).

int64_t DaysFromCivil(int64_t y, int64_t m, int64_t d) {
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe;
}
void CivilFromDays(int64_t z, int64_t *y, int64_t *m, int64_t *d) {
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t doe = z - era * 146097;
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    *d = doy - (153 * mp + 2) / 5 + 1;
    *m = mp + (mp < 10 ? 3 : -9);
    *y = yoe + era * 400 + (*m <= 2);
}
constexpr int64_t kHundredthsPerDay = 8640000;
void PutStamp(uint8_t *out, int64_t day, int64_t hundredths) {
    const auto w0 = uint32_t(hundredths), w1 = uint32_t(day);
    std::memcpy(out, &w0, 4);
    std::memcpy(out + 4, &w1, 4);
}
void GetStamp(const uint8_t *in, int64_t *day, int64_t *hundredths) {
    uint32_t w0 = 0, w1 = 0;
    std::memcpy(&w0, in, 4);
    std::memcpy(&w1, in + 4, 4);
    *hundredths = w0;
    *day = int32_t(w1);
}
void Now(uint8_t *out) {
    const std::time_t t = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&t, &tm);
    PutStamp(out, DaysFromCivil(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday),
             (int64_t(tm.tm_hour) * 3600 + tm.tm_min * 60 + tm.tm_sec) * 100);
}

// ---- module S

intptr_t Start(Runtime &rt) {
    rt.started = true;
    return kQkOk;
}
intptr_t Stop(Runtime &rt) {
    rt.started = false;
    return kQkOk;
}

// ---- module F: databases

intptr_t CreateDb(Runtime &rt, const QkArg *a) {
    if (!Text(a[0]))
        return kQkBadArgument;
    const std::string k = Key(Text(a[0]));
    if (rt.databases.count(k))
        return kQkExists;
    Database db;
    db.path = Text(a[0]);
    db.dbClass = uint16_t(a[1]);
    rt.databases.emplace(k, std::move(db));
    return kQkOk;
}
intptr_t DeleteDb(Runtime &rt, const QkArg *a) {
    if (!Text(a[0]))
        return kQkBadArgument;
    const std::string k = Key(Text(a[0]));
    if (!rt.databases.erase(k))
        return kQkNotFound;
    for (auto it = rt.open.begin(); it != rt.open.end();)
        it = it->second == k ? rt.open.erase(it) : std::next(it);
    return kQkOk;
}
intptr_t OpenDatabase(Runtime &rt, const QkArg *a) {
    auto *out = Ptr<uint16_t>(a[1]);
    if (!Text(a[0]) || !out)
        return kQkBadArgument;
    const std::string k = Key(Text(a[0]));
    if (!rt.databases.count(k))
        return kQkNotFound;
    const uint16_t h = NewHandle(rt);
    rt.open[h] = k;
    *out = h;
    return kQkOk;
}
intptr_t CloseDb(Runtime &rt, const QkArg *a) { return rt.open.erase(uint16_t(a[0])) ? kQkOk : kQkBadHandle; }
// Copies the notes of one open database into another.
intptr_t CopyDb(Runtime &rt, const QkArg *a) {
    Database *from = OpenDb(rt, a[0]), *to = OpenDb(rt, a[1]);
    if (!from || !to)
        return kQkBadHandle;
    const std::vector<Note> copied = from->notes;
    for (Note n : copied) {
        n.id = rt.nextNote++;
        to->notes.push_back(std::move(n));
    }
    return kQkOk;
}
intptr_t CopyMore(Runtime &rt, const QkArg *a) {
    Database *from = OpenDb(rt, a[0]), *to = OpenDb(rt, a[1]);
    if (!from || !to)
        return kQkBadHandle;
    to->settings = from->settings;
    return kQkOk;
}
intptr_t Block(Runtime &rt, const QkArg *a, bool settings, bool write) {
    Database *db = OpenDb(rt, a[0]);
    auto *block = Ptr<uint8_t>(a[1]);
    if (!db)
        return kQkBadHandle;
    if (!block)
        return kQkBadArgument;
    std::vector<uint8_t> &held = settings ? db->settings : db->info;
    if (write)
        std::memcpy(held.data(), block, kQkInfoSize);
    else
        std::memcpy(block, held.data(), kQkInfoSize);
    return kQkOk;
}

// ---- module F: notes and items

intptr_t CreateNote(Runtime &rt, const QkArg *a) {
    auto *out = Ptr<uint16_t>(a[1]);
    auto it = rt.open.find(uint16_t(a[0]));
    if (it == rt.open.end() || a[0] > 0xFFFF)
        return kQkBadHandle;
    if (!out)
        return kQkBadArgument;
    Note n;
    n.id = rt.nextNote++;
    rt.databases[it->second].notes.push_back(n);
    const uint16_t h = NewHandle(rt);
    rt.notes[h] = NoteRef{it->second, n.id};
    *out = h;
    return kQkOk;
}
// note, flags, name, name length, type, value, value length
intptr_t AppendItem(Runtime &rt, const QkArg *a) {
    Note *n = NoteOf(rt, a[0]);
    if (!n)
        return kQkBadHandle;
    if (!Text(a[2]) || a[3] > kQkPathSize || a[6] > kQkMaxItemSize || (a[6] && !a[5]))
        return kQkBadArgument;
    Item item;
    item.name.assign(Text(a[2]), a[3]);
    item.type = uint16_t(a[4]);
    const auto *value = Ptr<const uint8_t>(a[5]);
    item.value.assign(value, value + a[6]);
    n->items.push_back(std::move(item));
    return kQkOk;
}
// note, name, buffer, size: the text's length copied.
intptr_t ReadText(Runtime &rt, const QkArg *a) {
    Item *i = ItemOf(NoteOf(rt, a[0]), Text(a[1]));
    if (!i)
        return 0;
    return CopyOut(std::string(i->value.begin(), i->value.end()), Ptr<char>(a[2]), a[3]);
}
// note, name, name length, type out, value handle out, offset out, length out
intptr_t ItemInfo(Runtime &rt, const QkArg *a) {
    Note *n = NoteOf(rt, a[0]);
    if (!n)
        return kQkBadHandle;
    if (!Text(a[1]) || a[2] > kQkPathSize)
        return kQkBadArgument;
    Item *i = ItemOf(n, Text(a[1]), a[2]);
    if (!i)
        return kQkNotFound;
    if (auto *type = Ptr<uint32_t>(a[3]))
        *type = i->type;
    if (auto *handle = Ptr<uint32_t>(a[4])) {
        const uint16_t h = NewHandle(rt);
        rt.blocks[h] = i->value;
        *handle = h;
    }
    if (auto *offset = Ptr<uint32_t>(a[5]))
        *offset = 0;
    if (auto *length = Ptr<uint32_t>(a[6]))
        *length = uint32_t(i->value.size());
    return kQkOk;
}
intptr_t WriteNumber(Runtime &rt, const QkArg *a) {
    Note *n = NoteOf(rt, a[0]);
    if (!n)
        return kQkBadHandle;
    if (!Text(a[1]) || !a[2])
        return kQkBadArgument;
    Item &i = ItemMade(n, Text(a[1]), kQkNumber);
    const auto *v = Ptr<const uint8_t>(a[2]);
    i.value.assign(v, v + 8);
    return kQkOk;
}
// note, name, out (8 bytes): 1 when found and read.
intptr_t ReadEight(Runtime &rt, const QkArg *a, uint16_t type) {
    Item *i = ItemOf(NoteOf(rt, a[0]), Text(a[1]));
    auto *out = Ptr<uint8_t>(a[2]);
    if (!i || !out || i->type != type || i->value.size() != 8)
        return 0;
    std::memcpy(out, i->value.data(), 8);
    return 1;
}
intptr_t NumberAsInteger(Runtime &rt, const QkArg *a) {
    Item *i = ItemOf(NoteOf(rt, a[0]), Text(a[1]));
    if (!i || i->type != kQkNumber || i->value.size() != 8)
        return intptr_t(int32_t(a[2]));
    double v = 0;
    std::memcpy(&v, i->value.data(), 8);
    return intptr_t(int32_t(v));
}
intptr_t ListCount(Runtime &rt, const QkArg *a) {
    Item *i = ItemOf(NoteOf(rt, a[0]), Text(a[1]));
    return i && i->type == kQkTextList ? intptr_t(i->list.size()) : 0;
}
// note, name, n, buffer, size: entry n's length copied.
intptr_t ListEntry(Runtime &rt, const QkArg *a) {
    Item *i = ItemOf(NoteOf(rt, a[0]), Text(a[1]));
    if (!i || i->type != kQkTextList || a[2] >= i->list.size())
        return 0;
    return CopyOut(i->list[a[2]], Ptr<char>(a[3]), a[4]);
}
// note, name, entry, length[, flag]: a new list (create) or one more entry.
intptr_t ListAdd(Runtime &rt, const QkArg *a, bool create) {
    Note *n = NoteOf(rt, a[0]);
    if (!n)
        return kQkBadHandle;
    if (!Text(a[1]) || !Text(a[2]) || a[3] > kQkMaxItemSize)
        return kQkBadArgument;
    Item *i = ItemOf(n, Text(a[1]));
    if (create || !i) {
        i = &ItemMade(n, Text(a[1]), kQkTextList);
        i->list.clear();
    }
    i->list.emplace_back(Text(a[2]), a[3]);
    return kQkOk;
}
// database, ..., callback (7th), user value (8th): once per note.
intptr_t Search(Runtime &rt, const QkArg *a, std::unique_lock<std::mutex> &held) {
    Database *db = OpenDb(rt, a[0]);
    if (!db)
        return kQkBadHandle;
    auto callback = reinterpret_cast<QkSearchCallback>(a[6]);
    if (!callback)
        return kQkBadArgument;
    std::vector<uint32_t> ids;
    for (const Note &n : db->notes)
        ids.push_back(n.id);
    const std::string dbKey = Key(db->path.c_str());
    for (uint32_t id : ids) {
        const uint16_t h = NewHandle(rt);
        rt.notes[h] = NoteRef{dbKey, id};
        QkSearchMatch match{id, h};
        // The callback may call the runtime again.
        held.unlock();
        const int32_t answer = callback(a[7], &match, nullptr);
        held.lock();
        rt.notes.erase(h);
        if (answer != 0)
            return answer;
    }
    return kQkOk;
}
intptr_t ServerList(Runtime &rt, const QkArg *a) {
    auto *out = Ptr<uint16_t>(a[1]);
    if (!out)
        return kQkBadArgument;
    // A count, then the names, each terminated: this stand-in knows none.
    const uint16_t h = NewHandle(rt);
    rt.blocks[h] = std::vector<uint8_t>{0, 0};
    *out = h;
    return kQkOk;
}

// ---- module L

intptr_t Lock(Runtime &rt, const QkArg *a) {
    auto it = rt.blocks.find(uint16_t(a[0]));
    return it == rt.blocks.end() || a[0] > 0xFFFF ? 0 : intptr_t(it->second.data());
}
intptr_t Unlock(Runtime &rt, const QkArg *a) { return rt.blocks.count(uint16_t(a[0])) ? 0 : kQkBadHandle; }
intptr_t Free(Runtime &rt, const QkArg *a) { return rt.blocks.erase(uint16_t(a[0])) ? kQkOk : kQkBadHandle; }
intptr_t Stamp(const QkArg *a) {
    if (!a[0])
        return kQkBadArgument;
    Now(Ptr<uint8_t>(a[0]));
    return kQkOk;
}
intptr_t LocalTimeSettings(const QkArg *a) {
    const std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    if (auto *zone = Ptr<int32_t>(a[0]))
        *zone = int32_t(-tm.tm_gmtoff / 3600);
    if (auto *dst = Ptr<int32_t>(a[1]))
        *dst = tm.tm_isdst > 0 ? 1 : 0;
    return kQkOk;
}
// status, unused, buffer, size
intptr_t StatusText(const QkArg *a) {
    std::string text;
    switch (int32_t(a[0])) {
    case kQkOk:
        text = "No error";
        break;
    case kQkNotSupported:
        text = "The groupware link does not offer this operation";
        break;
    case kQkNotFound:
        text = "Not found";
        break;
    case kQkExists:
        text = "The database exists already";
        break;
    case kQkBadHandle:
        text = "Not open";
        break;
    case kQkNotStarted:
        text = "The groupware link is not started";
        break;
    default:
        text = "Groupware status " + std::to_string(int32_t(a[0]));
        break;
    }
    CopyOut(text, Ptr<char>(a[2]), a[3]);
    return kQkOk;
}
// direction, text, length, buffer, size: the stand-in's character set is
// the program's, so the text is copied; its copied length.
intptr_t Convert(const QkArg *a) {
    auto *out = Ptr<char>(a[3]);
    if (!Text(a[1]) || !out || a[4] == 0)
        return 0;
    const size_t n = std::min<size_t>({size_t(a[2]), size_t(a[4]) - 1, kQkMaxItemSize});
    std::memcpy(out, Text(a[1]), n);
    out[n] = 0;
    return intptr_t(n);
}
// 0, server, file, buffer (kQkPathSize)
intptr_t ComposePath(const QkArg *a) {
    const std::string server = Text(a[1]) ? Text(a[1]) : "", file = Text(a[2]) ? Text(a[2]) : "";
    if (!a[3])
        return kQkBadArgument;
    CopyOut(server.empty() ? file : server + "!!" + file, Ptr<char>(a[3]), kQkPathSize);
    return kQkOk;
}
intptr_t BaseDirectory(const QkArg *a) {
    if (!a[0])
        return kQkBadArgument;
    CopyOut("", Ptr<char>(a[0]), kQkPathSize);
    return kQkOk;
}
// which, out: 0 the earliest stamp, 1 the latest, 2 the first of our days.
intptr_t FixedStamp(const QkArg *a) {
    auto *out = Ptr<uint8_t>(a[1]);
    if (!out)
        return kQkBadArgument;
    switch (a[0]) {
    case 0:
        PutStamp(out, 0, 0);
        return kQkOk;
    case 1:
        PutStamp(out, 0x7FFFFFFF, kHundredthsPerDay - 1);
        return kQkOk;
    case 2:
        PutStamp(out, 1, 0);
        return kQkOk;
    default:
        return kQkBadArgument;
    }
}
// stamp, seconds, minutes, hours, days, months, years (signed amounts).
intptr_t MoveStamp(const QkArg *a) {
    auto *stamp = Ptr<uint8_t>(a[0]);
    if (!stamp)
        return 0;
    int64_t day = 0, hundredths = 0;
    GetStamp(stamp, &day, &hundredths);
    int64_t y = 0, m = 0, d = 0;
    CivilFromDays(day, &y, &m, &d);
    m += int32_t(a[5]);
    y += int32_t(a[6]) + (m > 0 ? (m - 1) / 12 : (m - 12) / 12);
    m = ((m - 1) % 12 + 12) % 12 + 1;
    day = DaysFromCivil(y, m, d) + int32_t(a[4]);
    int64_t t =
        hundredths + (int64_t(int32_t(a[1])) + int64_t(int32_t(a[2])) * 60 + int64_t(int32_t(a[3])) * 3600) * 100;
    day += t >= 0 ? t / kHundredthsPerDay : (t - kHundredthsPerDay + 1) / kHundredthsPerDay;
    t = ((t % kHundredthsPerDay) + kHundredthsPerDay) % kHundredthsPerDay;
    PutStamp(stamp, day, t);
    return 0;
}
intptr_t DeriveStamp(const QkArg *a) {
    if (!a[0] || !a[2])
        return kQkBadArgument;
    std::memmove(Ptr<uint8_t>(a[2]), Ptr<const uint8_t>(a[0]), 8);
    return kQkOk;
}
// The time record: ten integers (year, month, day, weekday, hour, minute,
// second, hundredths, zone, daylight saving), then the 8-byte stamp.
intptr_t RecordToStamp(const QkArg *a) {
    auto *r = Ptr<int32_t>(a[0]);
    if (!r)
        return kQkBadArgument;
    const int64_t day = DaysFromCivil(r[0], r[1], r[2]);
    const int64_t t = ((int64_t(r[4]) * 60 + r[5]) * 60 + r[6]) * 100 + r[7];
    if (r[1] < 1 || r[1] > 12 || r[2] < 1 || r[2] > 31 || t < 0 || t >= kHundredthsPerDay)
        return kQkBadArgument;
    PutStamp(reinterpret_cast<uint8_t *>(r + 10), day, t);
    return kQkOk;
}
intptr_t StampToRecord(const QkArg *a) {
    auto *r = Ptr<int32_t>(a[0]);
    if (!r)
        return kQkBadArgument;
    int64_t day = 0, t = 0, y = 0, m = 0, d = 0;
    GetStamp(reinterpret_cast<const uint8_t *>(r + 10), &day, &t);
    CivilFromDays(day, &y, &m, &d);
    r[0] = int32_t(y);
    r[1] = int32_t(m);
    r[2] = int32_t(d);
    // Day 0 (1 March of year 0) was a Wednesday; Sunday is 1.
    r[3] = int32_t(((day + 3) % 7 + 7) % 7 + 1);
    r[4] = int32_t(t / 360000);
    r[5] = int32_t(t / 6000 % 60);
    r[6] = int32_t(t / 100 % 60);
    r[7] = int32_t(t % 100);
    return kQkOk;
}

intptr_t Dispatch(Runtime &rt, int32_t module, int32_t ordinal, const QkArg *a, std::unique_lock<std::mutex> &held) {
    if (module == kQkS) {
        if (ordinal == 1)
            return Start(rt);
        if (ordinal == 3)
            return Stop(rt);
        return kQkNotSupported;
    }
    if (module == kQkF) {
        switch (ordinal) {
        case 1:
            return CloseDb(rt, a);
        case 2:
            return CreateDb(rt, a);
        case 3:
            return CopyDb(rt, a);
        case 5:
            return OpenDatabase(rt, a);
        case 6:
            return AppendItem(rt, a);
        case 39:
            return DeleteDb(rt, a);
        case 62:
            return ItemInfo(rt, a);
        case 87:
            return Block(rt, a, false, false);
        case 88:
            return Block(rt, a, false, true);
        case 89:
            return Block(rt, a, true, false);
        case 90:
            return Block(rt, a, true, true);
        case 154:
            return CreateNote(rt, a);
        case 194:
            return ReadText(rt, a);
        case 195:
            return ListCount(rt, a);
        case 196:
            return ListEntry(rt, a);
        case 197:
            return ReadEight(rt, a, kQkTime);
        case 198:
            return ReadEight(rt, a, kQkNumber);
        case 199:
            return NumberAsInteger(rt, a);
        case 202:
            return WriteNumber(rt, a);
        case 203:
            return ListAdd(rt, a, true);
        case 204:
            return ListAdd(rt, a, false);
        case 208:
            return CopyMore(rt, a);
        case 212:
            return Search(rt, a, held);
        case 355:
            return ServerList(rt, a);
        default:
            return kQkNotSupported;
        }
    }
    if (module == kQkL) {
        switch (ordinal) {
        case 41:
            return Free(rt, a);
        case 63:
            return Stamp(a);
        case 65:
            return LocalTimeSettings(a);
        case 80:
            return Lock(rt, a);
        case 81:
            return Unlock(rt, a);
        case 88:
            return ComposePath(a);
        case 108:
            return MoveStamp(a);
        case 131:
            return RecordToStamp(a);
        case 132:
            return StampToRecord(a);
        case 198:
            return BaseDirectory(a);
        case 310:
            return Convert(a);
        case 317:
            return DeriveStamp(a);
        case 371:
            return FixedStamp(a);
        case 614:
            return StatusText(a);
        default:
            return kQkNotSupported;
        }
    }
    return kQkNotSupported;
}

// Routines that work before the runtime is started.
bool WorksUnstarted(int32_t module, int32_t ordinal) { return module == kQkS || (module == kQkL && ordinal == 614); }

} // namespace

KST_API intptr_t QkCall(int32_t module, int32_t ordinal, const QkArg *args, int32_t count) {
    Runtime &rt = Rt();
    std::unique_lock<std::mutex> held(rt.lock);
    QkJournalEntry entry{};
    entry.module = module;
    entry.ordinal = ordinal;
    entry.count = std::clamp(count, 0, kQkMaxArgs);
    // Routines read up to the largest argument count; missing ones are 0.
    QkArg a[kQkMaxArgs] = {};
    for (int32_t i = 0; i < entry.count && args; ++i)
        a[i] = entry.args[i] = args[i];
    const size_t at = rt.journal.size();
    rt.journal.push_back(entry);
    const intptr_t result =
        !rt.started && !WorksUnstarted(module, ordinal) ? kQkNotStarted : Dispatch(rt, module, ordinal, a, held);
    rt.journal[at].result = result;
    return result;
}

KST_API int32_t QkJournalCount() {
    std::lock_guard<std::mutex> held(Rt().lock);
    return int32_t(Rt().journal.size());
}

KST_API const QkJournalEntry *QkJournalAt(int32_t index) {
    std::lock_guard<std::mutex> held(Rt().lock);
    if (index < 0 || size_t(index) >= Rt().journal.size())
        return nullptr;
    return &Rt().journal[size_t(index)];
}

KST_API void QkReset() {
    Runtime &rt = Rt();
    std::lock_guard<std::mutex> held(rt.lock);
    rt.started = false;
    rt.databases.clear();
    rt.open.clear();
    rt.notes.clear();
    rt.blocks.clear();
    rt.journal.clear();
    rt.nextHandle = 1;
    rt.nextNote = 1;
}
