// What a recorded report page shows, read from its drawing records: the
// upright glyphs of the body font (table cells and text lines, not figure
// labels), the runs of glyphs that read as one word, and the vertical lines
// (table rules and any other), all in pixels of the 10 px/mm page.
#pragma once
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "report/page_pool.h"
#include "report_body_util.h"

struct PageGlyph {
    double x, y, w, h;  // the glyph's cells: w = cell width x bytes
    double cell;        // one half-width cell
    std::string text;
};

struct PageRule {
    double x, y1, y2;
};

struct PageMarks {
    std::vector<PageGlyph> glyphs;
    std::vector<PageRule> rules;
};

// A run of glyphs on one line, each starting where the one before ends.
struct GlyphRun {
    std::string text;
    double x1, x2, y, h, cell;
};

inline PageMarks ReadPageMarks(int poolPage) {
    PageMarks m;
    double h = 36, cell = 18, angle = 0, style = 1, fromX = 0, fromY = 0;
    for (const std::string& rec : DumpPoolPage(poolPage)) {
        const std::vector<std::string> w = Words(rec);
        if (w.empty()) continue;
        if (w[0] == "font" && w.size() >= 5) {
            h = std::atof(w[1].c_str());
            cell = std::atof(w[2].c_str());
            angle = std::atof(w[3].c_str());
            style = std::atof(w[4].c_str());
        } else if (w[0] == "move" && w.size() >= 3) {
            fromX = std::atof(w[1].c_str());
            fromY = std::atof(w[2].c_str());
        } else if (w[0] == "line" && w.size() >= 3) {
            const double x = std::atof(w[1].c_str()), y = std::atof(w[2].c_str());
            if (std::fabs(x - fromX) < 0.5 && std::fabs(y - fromY) > 0.5)
                m.rules.push_back({x, std::min(y, fromY), std::max(y, fromY)});
            fromX = x;
            fromY = y;
        } else if (w[0] == "text" && w.size() >= 4 && angle == 0 && style == 1) {
            const std::string& t = w[3];
            m.glyphs.push_back({std::atof(w[1].c_str()), std::atof(w[2].c_str()),
                                cell * static_cast<double>(t.size()), h, cell, t});
        }
    }
    return m;
}

inline std::vector<GlyphRun> GlyphRuns(const PageMarks& m) {
    std::vector<PageGlyph> g = m.glyphs;
    std::stable_sort(g.begin(), g.end(), [](const PageGlyph& a, const PageGlyph& b) {
        return a.y != b.y ? a.y < b.y : a.x < b.x;
    });
    std::vector<GlyphRun> runs;
    for (const PageGlyph& c : g) {
        GlyphRun* last = runs.empty() ? nullptr : &runs.back();
        if (last && std::fabs(last->y - c.y) < 0.5 && std::fabs(c.x - last->x2) < 0.3 * c.cell) {
            last->text += c.text;
            last->x2 = c.x + c.w;
        } else {
            runs.push_back({c.text, c.x, c.x + c.w, c.y, c.h, c.cell});
        }
    }
    return runs;
}

// True when a vertical line passes through the run or less than three
// quarters of a cell beside it, within the run's height: the glyphs of a
// printed font reach beyond their cells, and a number closer to a rule
// than that reads as touching it.
inline bool RunOnARule(const GlyphRun& r, const PageMarks& m) {
    const double clear = 0.75 * r.cell;
    for (const PageRule& rule : m.rules)
        if (rule.y1 < r.y + r.h && rule.y2 > r.y && rule.x > r.x1 - clear && rule.x < r.x2 + clear)
            return true;
    return false;
}

// Glyphs of different characters in one font drawn over each other on one
// line (letters the markup draws larger, such as α, may reach into their
// neighbours' cells).
inline std::string OverprintedGlyphs(const PageMarks& m) {
    std::string out;
    for (std::size_t i = 0; i < m.glyphs.size(); ++i)
        for (std::size_t j = i + 1; j < m.glyphs.size(); ++j) {
            const PageGlyph &a = m.glyphs[i], &b = m.glyphs[j];
            if (a.text == b.text || a.h != b.h || std::fabs(a.y - b.y) > 0.5 * a.h) continue;
            const double overlap = std::min(a.x + a.w, b.x + b.w) - std::max(a.x, b.x);
            if (overlap > 0.25 * std::min(a.cell, b.cell)) out += a.text + b.text + " ";
        }
    return out;
}
