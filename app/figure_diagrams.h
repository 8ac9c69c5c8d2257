// Result diagrams over the structure figure: M, S and N along the members
// with value labels and the M-max/M-min marks, the deformed shape with the
// displacements, and the support reactions. Geometry comes from the
// results' own node and member tables, so the diagrams stay on the members
// they were computed for even when the input tables were re-sorted since.
#pragma once
#include <string>
#include <vector>

struct FrameModel;
struct FrameResults;

// Same rule as SetFigureTextSize.
void SetDiagramTextSize(double& heightMm, double& widthMm, double& worldHeight, double& worldWidth);

// World length the largest diagram ordinate is drawn at (scale factor 1).
double DiagramScaleLength(const FrameResults& results);
// The same from the model's members, before any results exist.
double DiagramScaleLength(const FrameModel& model);

// One member's points for DrawDiagramCurve: base line from (xi, yi) to
// (xj, yj), positions from the i end (m), values and value texts per point.
struct DiagramPoints {
    double xi = 0, yi = 0, xj = 0, yj = 0;
    std::vector<double> pos, value;
    std::vector<std::string> text;
};
// factor: world length per unit value, signed (negative draws a positive
// value on the member's right-hand side).
void DrawDiagramCurve(const DiagramPoints& pts, double factor, bool closeStart, bool closeEnd);

// quantity: 1 M, 2 S, 3 N. maximum 0 finds the largest value itself.
// flags & 3: value labels on. flags & kDiagramThinLabels: for a page, which
// cannot be zoomed: only the figure's largest value is drawn come what may;
// each member's largest stands where it is legible near its member, largest
// first, and is left out (counted) where not.
constexpr int kDiagramThinLabels = 4;
// flags & kDiagramThinWhenCrowded: for the screen, which can be zoomed: the
// same where a usual member is shorter in the figure than a value (a large
// frame fitted to the window), where members' largest values forced in
// stood over each other and far from their members; elsewhere each
// member's largest is drawn come what may.
constexpr int kDiagramThinWhenCrowded = 8;
void DrawMSNDiagram(const FrameResults& results, const FrameModel& model, int caseIndex,
                    int quantity, double maximum, double scale, int flags);
// The diagram's lines registered with the figure's labels, undrawn: so
// that the texts placed before the diagram (node and member numbers) keep
// off its curves as well.
void AddMSNDiagramObstacles(const FrameResults& results, int caseIndex, int quantity,
                            double maximum, double scale, int flags);
void AddDisplacementObstacles(const FrameResults& results, int caseIndex, double scale);
void DrawDisplacements(const FrameResults& results, const FrameModel& model, int caseIndex,
                       double scale, int flags);
void DrawReactions(const FrameResults& results, const FrameModel& model, int caseIndex);
