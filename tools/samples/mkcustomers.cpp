// Writes the sample table of invented customers: a dBASE-style table
// (customers.dbf) with its memo file (customers.dbt). Everything is made up
// here from a fixed seed, so every build writes the same bytes.
//
//     mkcustomers DIRECTORY
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int kCustomers = 36;
constexpr uint32_t kSeed = 20261214u;
constexpr uint8_t kVersionWithMemo = 0x83;
constexpr size_t kHeaderSize = 32;
constexpr size_t kFieldDescriptorSize = 32;
constexpr size_t kMemoBlock = 512;
constexpr uint8_t kHeaderEnd = 0x0D;
constexpr uint8_t kFileEnd = 0x1A;

struct Field {
    const char *name;
    char type;
    uint8_t length;
    uint8_t decimals;
};
const Field kFields[] = {
    {"CUSTNO", 'N', 6, 0}, {"NAME", 'C', 28, 0},  {"TOWN", 'C', 20, 0},
    {"SINCE", 'D', 8, 0},  {"ACTIVE", 'L', 1, 0}, {"NOTES", 'M', 10, 0},
};

const char *const kFirst[] = {"Ada",  "Bram",  "Cilla", "Dorin", "Elke", "Fenna", "Gisli", "Hanno",
                              "Ines", "Jorik", "Kaja",  "Lenno", "Mira", "Nils",  "Ottla", "Pim"};
const char *const kLast[] = {"Arnveld", "Brisk",   "Corvane", "Dillmoor", "Espen",  "Fallow",
                             "Grenby",  "Holtzer", "Iverly",  "Jastrow",  "Kettle", "Lindqvar"};
const char *const kTowns[] = {"Ashford Marl", "Brenwick", "Calder Rise", "Dunmere",
                              "Eastholt",     "Fernby",   "Glimmerton",  "Harrowgate Low"};
const char *const kNotes[] = {"Prefers calls in the morning.", "Orders twice a year.",
                              "Asked for the spring catalogue.", "Pays on delivery.",
                              "Moved to a new address last year."};

uint32_t g_state = kSeed;
uint32_t Next() {
    g_state = g_state * 1664525u + 1013904223u;
    return g_state >> 8;
}

void Put16(std::vector<uint8_t> &b, size_t at, uint32_t v) {
    b[at] = static_cast<uint8_t>(v);
    b[at + 1] = static_cast<uint8_t>(v >> 8);
}
void Put32(std::vector<uint8_t> &b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        b[at + static_cast<size_t>(i)] = static_cast<uint8_t>(v >> (8 * i));
}

std::string Pad(const std::string &s, size_t n, bool right) {
    std::string t = s.substr(0, n);
    std::string fill(n - t.size(), ' ');
    return right ? fill + t : t + fill;
}

bool WriteFile(const std::string &path, const std::vector<uint8_t> &bytes) {
    FILE *f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && ok;
}

} // namespace

int main(int argc, char **argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: mkcustomers DIRECTORY\n");
        return 2;
    }
    const std::string dir = argv[1];
    const size_t fieldCount = sizeof kFields / sizeof kFields[0];
    size_t recordLength = 1;
    for (const Field &f : kFields)
        recordLength += f.length;
    const size_t headerLength = kHeaderSize + fieldCount * kFieldDescriptorSize + 1;

    std::vector<uint8_t> dbf(headerLength, 0);
    dbf[0] = kVersionWithMemo;
    dbf[1] = 126; // last change 2026-12-14 (years since 1900)
    dbf[2] = 12;
    dbf[3] = 14;
    Put32(dbf, 4, kCustomers);
    Put16(dbf, 8, static_cast<uint32_t>(headerLength));
    Put16(dbf, 10, static_cast<uint32_t>(recordLength));
    for (size_t i = 0; i < fieldCount; ++i) {
        size_t at = kHeaderSize + i * kFieldDescriptorSize;
        const Field &f = kFields[i];
        for (size_t c = 0; f.name[c] && c < 10; ++c)
            dbf[at + c] = static_cast<uint8_t>(f.name[c]);
        dbf[at + 11] = static_cast<uint8_t>(f.type);
        dbf[at + 16] = f.length;
        dbf[at + 17] = f.decimals;
    }
    dbf[headerLength - 1] = kHeaderEnd;

    std::vector<uint8_t> dbt(kMemoBlock, 0);
    uint32_t nextBlock = 1;
    for (int n = 0; n < kCustomers; ++n) {
        std::string record = " ";
        record += Pad(std::to_string(1001 + n), 6, true);
        // One call after another, in the order the first builds made them
        // (the order of calls within one expression is the compiler's
        // choice, and the sample must be the same bytes from every compiler).
        const uint32_t last = Next() % 12;
        const uint32_t first = Next() % 16;
        std::string name = std::string(kFirst[first]) + " " + kLast[last];
        record += Pad(name, 28, false);
        record += Pad(kTowns[Next() % 8], 20, false);
        char date[9];
        const uint32_t day = 1 + Next() % 28;
        const uint32_t month = 1 + Next() % 12;
        const uint32_t year = 2015 + Next() % 11;
        std::snprintf(date, sizeof date, "%04u%02u%02u", year, month, day);
        record += date;
        record += (Next() % 4) ? "T" : "F";
        std::string memo;
        if (Next() % 3 != 0) {
            std::string text = kNotes[Next() % 5];
            memo = Pad(std::to_string(nextBlock), 10, true);
            std::vector<uint8_t> block(kMemoBlock, 0);
            for (size_t c = 0; c < text.size(); ++c)
                block[c] = static_cast<uint8_t>(text[c]);
            block[text.size()] = kFileEnd;
            block[text.size() + 1] = kFileEnd;
            dbt.insert(dbt.end(), block.begin(), block.end());
            ++nextBlock;
        } else {
            memo = std::string(10, ' ');
        }
        record += memo;
        dbf.insert(dbf.end(), record.begin(), record.end());
    }
    dbf.push_back(kFileEnd);
    Put32(dbt, 0, nextBlock);

    if (!WriteFile(dir + "/customers.dbf", dbf) || !WriteFile(dir + "/customers.dbt", dbt)) {
        std::fprintf(stderr, "mkcustomers: cannot write into %s\n", dir.c_str());
        return 1;
    }
    return 0;
}
