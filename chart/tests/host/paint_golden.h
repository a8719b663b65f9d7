// Golden files of the paint tests (tests/data/README.md lists them).
//
// A paint's geometry is its DC journal as text, one line per shape or text
// run: the journal kind, the points, the text in quotes. ExpectGoldenPaint()
// compares it with `name`.geometry under the test data and the device with
// `name`.png; ExpectGoldenGeometry() only the geometry. With
// KESTRANE_UPDATE_GOLDENS=1 the geometry file is first written again, the
// test's header (whole comment lines, each "# ...\n") on top, and the picture
// by testkit::MatchesGolden.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/gdi/gdi_hooks.h"
#include "platform/testkit/golden.h"

namespace charttest {

// The geometry of journal entries, one line each.
inline std::vector<std::string> GeometryLines(const std::vector<KstJournalEntry> &entries) {
    std::vector<std::string> lines;
    for (const KstJournalEntry &e : entries) {
        std::ostringstream s;
        s << int(e.kind);
        for (const POINT &p : e.points)
            s << ' ' << p.x << ',' << p.y;
        if (!e.text.empty())
            s << " \"" << e.text << '"';
        lines.push_back(s.str());
    }
    return lines;
}

// The lines of a geometry file, without its comments and empty lines.
inline std::vector<std::string> ReadGeometryFile(const std::string &path) {
    std::vector<std::string> lines;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);)
        if (!line.empty() && line[0] != '#')
            lines.push_back(line);
    return lines;
}

// The path of a file in the chart tests' data directory.
inline std::string ChartTestData(const std::string &file) { return std::string(KESTRANE_CHART_TEST_DATA) + "/" + file; }

// The entries' geometry against `name`.geometry (written first when goldens
// are updated).
inline void ExpectGoldenGeometry(const std::vector<KstJournalEntry> &entries, const std::string &name,
                                 const std::string &header) {
    const std::vector<std::string> geometry = GeometryLines(entries);
    const std::string path = ChartTestData(name + ".geometry");
    if (testkit::UpdatingGoldens()) {
        std::ofstream out(path);
        out << header;
        for (const std::string &line : geometry)
            out << line << '\n';
    }
    EXPECT_EQ(geometry, ReadGeometryFile(path)) << name;
}

// The geometry as above, and the device `dc` against `name`.png.
inline void ExpectGoldenPaint(HDC dc, const std::vector<KstJournalEntry> &entries, const std::string &name,
                              const std::string &header) {
    ExpectGoldenGeometry(entries, name, header);
    EXPECT_TRUE(testkit::MatchesGolden(dc, ChartTestData(name + ".png"), {16, 40})) << name;
}

} // namespace charttest
