// Properties of the analysis over many random frames, each checked against
// mechanics rather than against earlier output.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <string>

#include "model/analysis_driver.h"
#include "model/frame_model.h"
#include "model/frame_results.h"
#include "model_builder.h"
#include "random_frame.h"

namespace {

struct Solved {
    bool ok = false;
    std::string warnings;
    FrameResults* r = nullptr;
};

// Analyses the model through the whole driver into results record `slot`
// (0 or 1, so that two analyses can be compared).
Solved AnalyseAll(FrameModel& model, int slot) {
    static FrameResults* records[2] = {
        static_cast<FrameResults*>(std::calloc(1, sizeof(FrameResults))),
        static_cast<FrameResults*>(std::calloc(1, sizeof(FrameResults)))};
    Solved run;
    run.r = records[slot];
    AnalysisReport report;
    run.ok = RunFrameAnalysis(*run.r, model, false, false, 999, &report);
    run.warnings = report.caseWarnings;
    return run;
}

}  // namespace

// Every stiffness and every load times 2^-20 .. 2^-80 (E of 24 kN/m2 down
// to 1e-17 kN/m2): a frame is as stable as before and moves as before, to
// round-off; a very soft frame is neither refused nor solved less exactly,
// and its soil is not taken for none.
TEST(EngineProperties, SofterFramesMoveTheSame) {
    for (unsigned seed = 1; seed <= 60; ++seed) {
        const RandomFrame frame(seed);
        std::unique_ptr<FrameModel> a = frame.Copy();
        const Solved base = AnalyseAll(*a, 0);
        for (int k : {20, 40, 60, 80}) {
            std::unique_ptr<FrameModel> b = frame.Copy();
            ScaleStiffnessAndLoads(*b, std::ldexp(1.0, -k));
            const Solved soft = AnalyseAll(*b, 1);
            const std::string what = "frame " + std::to_string(seed) + ", 2^-" + std::to_string(k);
            EXPECT_EQ(base.warnings.empty(), soft.warnings.empty()) << what;
            if (!base.warnings.empty() || !soft.warnings.empty()) continue;
            for (int c = 1; c <= base.r->caseCount; ++c) {
                double big = 0, miss = 0;
                for (int n = 1; n <= base.r->nodeCount; ++n) {
                    const NodeResult& x = base.r->block[c].nodes[n];
                    const NodeResult& y = soft.r->block[c].nodes[n];
                    big = std::max({big, std::fabs(x.dx), std::fabs(x.dy)});
                    miss = std::max({miss, std::fabs(x.dx - y.dx), std::fabs(x.dy - y.dy)});
                }
                // Round-off differs with the scaling; rigid zones beside
                // soft springs leave some 1e-5 of it.
                EXPECT_LE(miss, 1e-4 * big) << what << ", case " << c;
            }
        }
    }
}
