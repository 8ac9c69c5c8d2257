// An RC check record built in code for the report tests: member 1 of a
// small frame with its points, one check case.
#pragma once
#include <string>

#include "model/text_helpers.h"
#include "platform/sjis_literal.h"
#include "rccheck/rc_records.h"
#include "report_body_util.h"
#include "tests/model/model_builder.h"

struct RcFixture {
    ModelBuilder b;
    RcCheckData* rc = NewRcCheckData();
    ~RcFixture() { FreeRcCheckData(rc); }

    // Member 1 of a 6 m beam with `points` regular points (0.4 m apart) and
    // the M-max / M-min rows at the i end, which the check order drops.
    explicit RcFixture(int points) {
        b.Node(1, 0, 0).Node(2, 6, 0).Material(1, 2.5e7).Section(1, 0.25, 0.005).Member(1, 1, 2);
        b.Support(1, 1, kSupportFixed).NodalLoad(1, 2, 0, -10);
        b.Combination(1, 1.0, {{1, 1.0}});
        SetFixedText(b.model().combinations[1].name, kNameSize, "組合せ1"_sj.c_str());
        PrepareMemberLoads(b.model());
        rc->memberCount = 1;
        rc->checkCaseCount = 1;
        rc->checkCases[1] = RcCheckCase{1, 1, {}};
        RcMemberChecks& m = rc->memberChecks[1];
        m.memberNo = 1;
        SetRcText(m.name, kRcNameSize, "梁"_sj);
        m.length = 6;
        m.pointCount = points + 2;
        for (int k = 1; k <= points + 2; ++k) {
            RcPointCheck& p = m.points[k];
            SetRcText(p.name, kRcPointNameSize, FormatName(k));
            p.set1 = RcDepths{600, 60, 70};
            p.set2 = RcDepths{600, 60, 70};
            p.outer = RcBars{19, 4, 0, 0};
            p.inner = RcBars{22, 3, 0, 0};
            p.as1 = 1146.0f;
            p.as2 = 1161.3f;
            p.stirrupD = 13;
            p.stirrupLegs = 2;
            p.stirrupPitch = 200;
            p.aw = 253.4f;
            RcCaseCheck& c = p.cases[1];
            c.bend.x = k <= points ? 0.4f * static_cast<float>(k) : 0.0f;
            c.bend.m = -30.0f;
            c.shear = c.bend;
        }
    }
    static std::string FormatName(int k) { return "P" + std::to_string(k); }
    RcPointCheck& Point(int k) { return rc->memberChecks[1].points[k]; }

    std::string Compose() {
        const int pages = ComposeReport(b.model(), nullptr, rc);
        return Joined(AllBodyLines(pages));
    }
};
