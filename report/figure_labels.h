// Value labels of one figure that keep clear of each other. Between
// BeginFigureLabels and EndFigureLabels every label drawn through
// G_FigureLabel remembers the box it covers on the paper; a label that
// would overlap one already drawn moves aside along the direction its
// caller allows (its member) by steps of a text height, and is left out
// when no place within that reach is free. Outside such a figure labels
// are drawn as they come.
//
// Used by the load figure and the result diagrams, whose values collide
// where members meet and where loads stand close together; the values
// themselves stay in the report's tables.
//
// The figure's lines (members, rigid zones, loads' arrows) and marks
// (support glyphs, markers) are obstacles too: a label never stands across
// one where it has another place. Labels are values and names, never
// markup: each byte draws as it is ("$^2m2" reads "$^2m2").
#pragma once
#include <string>
#include <utility>
#include <vector>

#include "report/text_draw.h"

void BeginFigureLabels();
// Ends the figure; returns how many labels were left out for want of room
// (a label whose same text already stands at its place is not counted).
int EndFigureLabels();
bool FigureLabelsActive();
// Inside a figure: the part of the device (pixels) the reader sees. A label
// is placed wholly inside it or not at all (one cut at the edge reads as
// another number); one whose own place is not wholly inside is off the
// view, not counted as left out. Unset, labels may stand anywhere.
void KeepFigureLabelsWithin(double devX0, double devY0, double devX1, double devY1);
// The t for which the world point (x + t ux, y + t uy) comes within
// `reachMm` of the view on the paper, as [tLo, tHi] (empty when tLo > tHi),
// with room to spare for rounding; false when no view is set (every t).
// A label no larger than `reachMm` anchored at any other t lies wholly out
// of the view, where no place is ever free: callers leave such places out
// of their lists instead of offering millions of them.
bool FigureLabelViewSpan(double x, double y, double ux, double uy, double reachMm, double& tLo,
                         double& tHi);
// Inside a figure: a part of the device (pixels) out of the view as well,
// such as the band of a caption drawn over the figure.
void KeepFigureLabelsOff(double devX0, double devY0, double devX1, double devY1);
// Labels left out so far in the current figure.
int FigureLabelsLeftOut();
// The figure's note on values left out ("" when none): the user must be
// able to see that a tick without a number lost its value to a neighbour.
std::string LeftOutNote(int count);

// True when `text` already stands anchored at the world point (x, y) in
// the current figure (the equal end values of two members at a joint).
bool FigureLabelSaid(const std::string& text, double x, double y);

// A governing label (a member's largest value) is never left out: when no
// place within its reach along the member is free it moves along its own
// text, outwards and inwards, and when none of that is free either it
// stands at its own place. Lesser labels may be left out.
// A mark (a node number, a section's text) is never left out either and,
// once placed, is kept clear of like a fixed label.
// An attempt is a lesser label whose caller has another place to try: it
// is not counted as left out.
// A leading label looks round its place as a governing one does, but no
// farther than the figure's look-round limit, and where nothing near is
// free it is left out and counted rather than drawn over what is there: in
// a figure too crowded for every member's largest value, the ones that
// stand must still read.
// A leading attempt looks round as a leading label does but, where nothing
// near is free, is neither drawn nor counted: its caller tries another
// place (the other side of the member) next.
enum class LabelRank { Lesser, Governing, Mark, Attempt, Leading, LeadingAttempt };

// How far (paper mm) a leading label may look round its place; 0 or less
// leaves the governing labels' own reach. Reset by BeginFigureLabels.
void LimitLeadingLookRound(double mm);
// While on (until EndFigureLabels), every label keeps half a blank clear at
// either end of its text, from other labels whichever way they read and
// from lines, and lines keep out of its cells across the text: for a
// crowded figure, where values stand close to members and to each other
// both ways. Off, a label keeps a whole blank from labels along its own
// text only, and a line may graze its cells.
void KeepLabelEndsClear(bool on);

// Draws `text` anchored at the world point (x, y) in the current font.
// (alongX, alongY) is the direction (world, any length) the label may move
// in: up to `forward` world units along it and `backward` against it. A
// zero direction or zero reach keeps the label where it is. Returns false
// when the label was left out.
bool G_FigureLabel(TextAnchor anchor, double x, double y, const std::string& text,
                   double alongX = 0, double alongY = 0, double forward = 0, double backward = 0,
                   LabelRank rank = LabelRank::Lesser);

// Draws `text` at its own place, as G_TextAnchored does, and (inside a
// figure) keeps the labels drawn after it clear of it: for the figure's
// own marks such as node numbers, which never move and never make a value
// move past them.
// A mark cut by the view's edge is not drawn, as a value is not, unless it
// is a drawing (`drawing`, a support glyph), which may be seen in part.
void G_FixedFigureLabel(TextAnchor anchor, double x, double y, const std::string& text,
                        bool drawing = false);

// A line of the figure (world) that no label placed after it may cross: a
// member, a rigid zone, a load's arrow. Outside a figure it is not kept.
void AddFigureObstacle(double x1, double y1, double x2, double y2);
// A world rectangle no label placed after it may cover (a load's row of
// arrows, a marker).
void AddFigureObstacleBox(double x0, double y0, double x1, double y1);

// A world parallelogram (corners in order round it) no label placed after
// it may cover: a row of load arrows on an inclined member, whose upright
// bounds would cover everything beside the member.
void AddFigureObstacleQuad(const double (&x)[4], const double (&y)[4]);

// While on (inside a figure), every line drawn is an obstacle as well:
// for the loads, whose arrows and rows no later value may cross.
void WatchFigureLines(bool on);
// The member (any number but 0) whose diagram's lines are added and whose
// values are placed from now on; 0 for none. Its values keep `clearHeights`
// text heights from the lines of other members' diagrams (their member
// lines and curves) that run along their text: there a value reads as that
// member's (a column's end value lying level on the beam it meets).
void SetFigureLabelOwner(int owner, double clearHeights = 0);
// While on, the label functions draw and place nothing: a figure may draw
// its lines once unseen, as obstacles, before it places any value.
void SuppressFigureLabels(bool on);

// One line of a group of labels that stands or moves as one (the three
// values at a node, the three texts of a section).
struct LabelLine {
    TextAnchor anchor;
    double x, y;  // world
    std::string text;
};
// World shifts nearest first: (0, 0), then the points of a grid of
// (stepX, stepY) out to `rings` steps either way.
std::vector<std::pair<double, double>> NearbyShifts(double stepX, double stepY, int rings);
// Draws the group at the first of `shifts` where every line is free of
// the labels and lines placed so far. When none is, a lesser group is left
// out (counted once) and any other stands at its first shift. Returns the
// index of the shift used, -1 when left out.
int G_FigureLabelGroup(const std::vector<LabelLine>& lines,
                       const std::vector<std::pair<double, double>>& shifts, LabelRank rank);

// The paper box (mm) a label would cover, as four corners; for tests.
// Corners 0-1 run along the text, 1-2 across it. `along` is the clear
// space (mm) the label keeps before and after itself along its text: one
// blank, so that two values on a line never read as one number.
struct LabelBox {
    double x[4], y[4];
    double along = 0;
};
LabelBox FigureLabelBox(TextAnchor anchor, double xMm, double yMm, const std::string& text);
bool LabelBoxesOverlap(const LabelBox& a, const LabelBox& b);
// For tests: a label looking round its place passes over the places some
// placed label or line surely takes, and tries the others one by one. With
// this off every place is tried; the labels must land the same either way.
// Returns how many places have been found surely taken so far.
long long LookRoundPassesOver(bool on);
// True when the paper segment (mm) runs through the inked part of the box
// (a line that only touches its edge leaves the text readable).
bool SegmentCrossesLabel(const LabelBox& box, double x1, double y1, double x2, double y2);
