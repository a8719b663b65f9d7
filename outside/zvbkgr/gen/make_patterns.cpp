// Writes ZVBKGR's resource script and its pattern bitmaps: for every fill
// pattern with a bitmap of its own and every resolution class, the 8x8
// screen picture scaled to the class, as a 1-bit BMP (black ink on white).
//
//   zvbkgr_gen <output directory>
#include <cstdio>
#include <string>
#include <vector>

#include "outside/zvbkgr/zvbkgr_patterns.h"

namespace {

void Put16(std::vector<uint8_t> &b, uint32_t v) {
    b.push_back(static_cast<uint8_t>(v));
    b.push_back(static_cast<uint8_t>(v >> 8));
}
void Put32(std::vector<uint8_t> &b, uint32_t v) {
    Put16(b, v & 0xFFFF);
    Put16(b, v >> 16);
}

constexpr uint32_t kFileHeader = 14, kInfoHeader = 40, kPaletteBytes = 8, kPixelsPerMetre = 2835;

// A square 1-bit BMP of the pattern scaled by k; ink is palette index 0 (black).
std::vector<uint8_t> Bmp(const uint8_t rows[zvbkgr::kPatternSize], int k) {
    const uint32_t side = static_cast<uint32_t>(zvbkgr::kPatternSize * k);
    const uint32_t stride = (side + 31) / 32 * 4;
    const uint32_t image = stride * side;
    std::vector<uint8_t> b;
    Put16(b, 0x4D42);
    Put32(b, kFileHeader + kInfoHeader + kPaletteBytes + image);
    Put32(b, 0);
    Put32(b, kFileHeader + kInfoHeader + kPaletteBytes);
    Put32(b, kInfoHeader);
    Put32(b, side);
    Put32(b, side);
    Put16(b, 1);
    Put16(b, 1);
    Put32(b, 0);
    Put32(b, image);
    Put32(b, kPixelsPerMetre);
    Put32(b, kPixelsPerMetre);
    Put32(b, 2);
    Put32(b, 0);
    Put32(b, 0x00000000);               // index 0: black
    Put32(b, 0x00FFFFFF);               // index 1: white
    for (uint32_t y = side; y-- > 0;) { // bottom-up rows
        std::vector<uint8_t> row(stride, 0);
        for (uint32_t x = 0; x < side; ++x) {
            const bool ink = rows[y / k] & (0x80 >> (x / k));
            if (!ink)
                row[x / 8] = static_cast<uint8_t>(row[x / 8] | (0x80 >> (x % 8)));
        }
        b.insert(b.end(), row.begin(), row.end());
    }
    return b;
}

bool Write(const std::string &path, const std::vector<uint8_t> &bytes) {
    std::FILE *f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && ok;
}

} // namespace

int main(int argc, char **argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: zvbkgr_gen <output directory>\n");
        return 2;
    }
    const std::string dir = argv[1];
    std::string script = "// ZVBKGR: the monochrome pattern bitmaps of fills on high-resolution devices,\n"
                         "// written by zvbkgr_gen; resource number = bitmap number x 10 + resolution class.\n";
    for (int p = zvbkgr::kFirstPattern; p <= zvbkgr::kLastPattern; ++p) {
        bool turned = false;
        zvbkgr::BitmapNumber(p, &turned);
        if (turned)
            continue; // drawn from another pattern's bitmap
        uint8_t rows[zvbkgr::kPatternSize];
        zvbkgr::BasePattern(p, rows);
        for (int c = 0; c < zvbkgr::kClassCount; ++c) {
            const int id = zvbkgr::ResourceNumber(p, c);
            char file[32];
            std::snprintf(file, sizeof file, "p%d.bmp", id);
            const std::string name = file;
            if (!Write(dir + "/" + name, Bmp(rows, zvbkgr::kClassScale[c]))) {
                std::fprintf(stderr, "zvbkgr_gen: cannot write %s\n", name.c_str());
                return 1;
            }
            script += std::to_string(id) + " BITMAP \"" + name + "\"\n";
        }
    }
    if (!Write(dir + "/zvbkgr.rc", std::vector<uint8_t>(script.begin(), script.end()))) {
        std::fprintf(stderr, "zvbkgr_gen: cannot write the script\n");
        return 1;
    }
    return 0;
}
