// Frames whose stiffnesses lie far apart: very short rigid zones beside
// ordinary members are solved as exactly as long ones, and a frame that
// can slide away on its supports is refused, however stiff its members.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "model/analysis_driver.h"
#include "model/frame_model.h"
#include "model/frame_results.h"
#include "model_builder.h"
#include "platform/sjis_literal.h"
#include "zoned_frame.h"

// A portal 6 m wide and 3 m high on fixed bases under 10 kN at a knee,
// with rigid zones of 1 mm to 0.5 m at both ends of its beam and the tops
// of its columns (100 times as stiff as the member): the sway and the
// rotation of the knee are those of an independent solution, for ordinary
// and very stiff sections alike; no case is refused.
TEST(EngineConditioning, ShortRigidZonesAreAsExactAsLongOnes) {
    const double e = 2.5e7, area = 0.36;
    for (const double inertia : {0.0108, 0.7}) {
        for (const double zone : {0.001, 0.002, 0.01, 0.05, 0.3, 0.5}) {
            ModelBuilder b;
            b.Material(1, e).Section(1, area, inertia);
            b.Node(1, 0, 0).Node(2, 0, 3).Node(3, 6, 3).Node(4, 6, 0);
            b.Member(1, 1, 2).Member(2, 2, 3).Member(3, 4, 3);
            b.Support(1, 1, kSupportFixed).Support(1, 4, kSupportFixed);
            b.NodalLoad(1, 2, 10, 0);
            FrameModel& m = b.model();
            m.rigidZoneSwitch = 1;
            m.members[1].rigidJ = m.members[3].rigidJ = static_cast<float>(zone);
            m.members[2].rigidI = m.members[2].rigidJ = static_cast<float>(zone);
            PrepareMemberLoads(m);
            const Solved run = AnalyseAll(m);
            const std::string what =
                "I " + std::to_string(inertia) + ", zones of " + std::to_string(zone) + " m";
            ASSERT_EQ("", run.warnings) << what;

            ZonedFrame f;
            f.x = {0, 0, 6, 6};
            f.y = {0, 3, 3, 0};
            f.fixed = {true, false, false, true};
            const double z = static_cast<float>(zone);
            f.bars = {{0, 1, e * area, e * inertia, 0, z},
                      {1, 2, e * area, e * inertia, z, z},
                      {3, 2, e * area, e * inertia, 0, z}};
            std::vector<long double> load(12, 0);
            load[3] = 10;
            const std::vector<long double> u = f.Solve(load);
            const NodeResult& knee = run.r->block[1].nodes[2];
            const double sway = static_cast<double>(u[3]) * 1000;  // mm
            EXPECT_NEAR(knee.dx, sway, 1e-6 * sway) << what;
            const double turn = static_cast<double>(u[5]) * 1000;  // rad x 1000
            EXPECT_NEAR(knee.dt, turn, 1e-6 * std::fabs(turn)) << what;
        }
    }
}

// A portal whose bases are both rollers (held only vertically) slides away
// under any horizontal load: it is refused as singular with no result,
// whether its beam is as stiff as its columns or 1e9 times stiffer. With
// one roller made a pin it stands, however stiff the beam, and statics
// alone fixes what the supports take: the whole 10 kN across at the pin,
// and vertically the moment 10 kN x 3 m over the 6.03 m between them.
// (Random frames on rollers, whose sliding pivot passed for stiffness, are
// among the mechanisms of the engine's property tests.)
TEST(EngineConditioning, AFrameFreeToSlideIsRefusedHoweverStiffItsMembers) {
    for (const double contrast : {1.0, 1e3, 1e6, 1e9}) {
        for (const bool pinned : {false, true}) {
            ModelBuilder b;
            b.Material(1, 2.5e7).Section(1, 0.36, 0.0108).Section(2, 0.36 * contrast, 0.0108);
            b.Node(1, 0, 0).Node(2, 0.05, 3).Node(3, 6, 3.02).Node(4, 6.03, 0);
            b.Member(1, 1, 2, 0, 0, 1).Member(2, 2, 3, 0, 0, 2).Member(3, 4, 3, 0, 0, 1);
            b.Support(1, 1, pinned ? kSupportPin : kSupportRollerY);
            b.Support(1, 4, kSupportRollerY);
            b.NodalLoad(1, 2, 10, 0);
            PrepareMemberLoads(b.model());
            const Solved run = AnalyseAll(b.model());
            const std::string what = "beam " + std::to_string(contrast) + " times as stiff, " +
                                     (pinned ? "on a pin and a roller" : "on two rollers");
            if (!pinned) {
                EXPECT_NE(run.warnings.find("特異"_sj), std::string::npos) << what;
                EXPECT_EQ(0.0, run.r->block[1].nodes[2].dx) << what;
                continue;
            }
            ASSERT_EQ("", run.warnings) << what;
            const ReactionRow* pin = ReactionOf(*run.r, 1, 1);
            const ReactionRow* roller = ReactionOf(*run.r, 1, 4);
            ASSERT_NE(pin, nullptr);
            ASSERT_NE(roller, nullptr);
            // A beam 1e9 times as stiff holds the knees together through
            // float geometry good to 1e-7, which leaves some 2e-5.
            EXPECT_NEAR(pin->rx, -10, 1e-3) << what;
            // Moments about the pin: 10 x 3 (the load at y = 3) against
            // the roller's Ry at x = 6.03.
            EXPECT_NEAR(roller->ry, 10 * 3 / 6.03, 1e-3) << what;
            EXPECT_NEAR(pin->ry, -10 * 3 / 6.03, 1e-3) << what;
        }
    }
}
