// The locked-edge pass: restores operator-locked edges that the triangulation
// did not produce by flipping the other diagonal of a convex quadrilateral.
#include <cmath>
#include <map>
#include <unordered_map>
#include <unordered_set>

#include "surface/tin_build.h"

namespace korvel {

namespace {

// Twice the signed area of a, b, c with east as x and north as y: positive when c lies left of the
// line from a to b, zero when the three are in line. (0,0), (1,0), (0,1) give 1.
double orient(const Point& a, const Point& b, const Point& c) {
    return (b.east - a.east) * (c.north - a.north) - (b.north - a.north) * (c.east - a.east);
}

// Two point objects at one position count as the same end; height and name play no part. Both must
// be non-null unless they are the same reference.
bool same_end(const PointRef& p, const PointRef& q) {
    return p == q || (std::fabs(p->east - q->east) <= 1e-9 && std::fabs(p->north - q->north) <= 1e-9);
}

bool same_edge(const PointRef& a0, const PointRef& a1, const PointRef& b0, const PointRef& b1) {
    return (same_end(a0, b0) && same_end(a1, b1)) || (same_end(a0, b1) && same_end(a1, b0));
}

// Compares references, not positions, so e0 and e1 must be the triangle's own corners. Null when
// every corner is one of them. The result points into the triangle and is overwritten with it.
const PointRef* other_corner(const TinTriangle& t, const PointRef& e0, const PointRef& e1) {
    for (int k = 0; k < 3; ++k)
        if (t[k] != e0 && t[k] != e1) return &t[k];
    return nullptr;
}

bool is_complete(const TinTriangle& t) { return t.a && t.b && t.c; }

}  // namespace

// Returns the number of flips. A locked edge is restored only when one flip creates it; one that
// would cross several triangles stays missing.
std::size_t apply_locked_edges(std::vector<TinTriangle>& triangles, const PointList& points,
                               const std::set<LockedEdge>& locked_edges, const std::vector<std::size_t>& area_of) {
    if (locked_edges.empty() || triangles.empty()) return 0;
    // Without exactly one area entry per triangle, areas are ignored and any two triangles may
    // pair.
    const bool by_area = area_of.size() == triangles.size();
    std::size_t flips = 0;
    try {
        std::unordered_set<std::string> names;
        for (const LockedEdge& e : locked_edges) names.insert(e.first), names.insert(e.second);
        std::unordered_set<std::string> present;  // locked names that name a scene point
        for (const PointRef& p : points)
            if (p && names.count(p->name)) present.insert(p->name);

        // A flip for a later pair can form the two triangles an earlier pair was waiting for, so a
        // second sweep tries again.
        for (int sweep = 0; sweep < 2; ++sweep) {
            // Triangles touching each locked name: only they can hold a locked
            // edge or a flip partner whose far corners carry the names.
            std::unordered_map<std::string, std::set<std::size_t>> touching;
            for (std::size_t i = 0; i < triangles.size(); ++i) {
                // Triangles with a null corner never become candidates, so the code below can
                // dereference corners freely.
                if (!is_complete(triangles[i])) continue;
                for (int k = 0; k < 3; ++k)
                    if (names.count(triangles[i][k]->name)) touching[triangles[i][k]->name].insert(i);
            }
            bool changed = false;
            for (const LockedEdge& pair : locked_edges) {
                const std::string& A = pair.first;
                const std::string& B = pair.second;
                if (!present.count(A) || !present.count(B)) continue;
                // A copy, so adding to the touching sets after a flip cannot disturb the loops
                // over it. Being ordered, it makes the lowest fitting positions win.
                std::set<std::size_t> candidates;
                for (const std::string* nm : {&A, &B}) {
                    auto it = touching.find(*nm);
                    if (it != touching.end()) candidates.insert(it->second.begin(), it->second.end());
                }
                bool exists = false;
                for (std::size_t i : candidates) {
                    const TinTriangle& t = triangles[i];
                    for (int k = 0; k < 3 && !exists; ++k) {
                        // Edges are matched by name here, whereas shared edges below are matched
                        // by position.
                        LockedEdge e = make_locked_edge(t[k]->name, t[(k + 1) % 3]->name);
                        exists = e == pair;
                    }
                    if (exists) break;
                }
                if (exists) continue;
                bool done = false;
                for (auto ii = candidates.begin(); ii != candidates.end() && !done; ++ii) {
                    const std::size_t i = *ii;
                    for (auto jj = std::next(ii); jj != candidates.end() && !done; ++jj) {
                        const std::size_t j = *jj;
                        if (by_area && area_of[i] != area_of[j]) continue;
                        const TinTriangle& ti = triangles[i];
                        const TinTriangle& tj = triangles[j];
                        // The first shared edge only.
                        int ei = -1, ej = -1;
                        for (int a = 0; a < 3 && ei < 0; ++a)
                            for (int b = 0; b < 3; ++b)
                                if (same_edge(ti[a], ti[(a + 1) % 3], tj[b], tj[(b + 1) % 3])) {
                                    ei = a, ej = b;
                                    break;
                                }
                        if (ei < 0) continue;
                        // Copied, because ti refers into the list and the flip overwrites it.
                        const PointRef s0 = ti[ei], s1 = ti[(ei + 1) % 3];
                        const PointRef* o1 = other_corner(ti, s0, s1);
                        // Takes tj's own corners, since its shared ends may be different objects
                        // at the same positions as s0 and s1.
                        const PointRef* o2 = other_corner(tj, tj[ej], tj[(ej + 1) % 3]);
                        if (!o1 || !o2) continue;
                        const PointRef opp1 = *o1, opp2 = *o2;
                        const double d1 = orient(*s0, *s1, *opp1), d2 = orient(*s0, *s1, *opp2);
                        const double d3 = orient(*opp1, *opp2, *s0), d4 = orient(*opp1, *opp2, *s1);
                        // Each diagonal must separate the ends of the other, which holds only for
                        // a strictly convex quadrilateral. With s0 (0,0), s1 (2,0), opp1 (1,1),
                        // opp2 (1,-1) both products are -4; with opp2 at (3,-1), s1 falls on the
                        // new diagonal, d4 is 0 and the flip is refused.
                        if (!(d1 * d2 < 0 && d3 * d4 < 0)) continue;
                        if (!((opp1->name == A && opp2->name == B) || (opp1->name == B && opp2->name == A))) continue;
                        // Both results turn the same way as triangle i did. They reuse positions i
                        // and j, so the list's size and the area entries still fit.
                        triangles[i] = {opp1, s0, opp2};
                        triangles[j] = {opp1, opp2, s1};
                        // Keep the touching sets right for the next pairs of this sweep.
                        for (std::size_t idx : {i, j})
                            for (int k = 0; k < 3; ++k)
                                if (names.count(triangles[idx][k]->name)) touching[triangles[idx][k]->name].insert(idx);
                        changed = true;
                        ++flips;
                        done = true;
                    }
                }
            }
            // Another sweep over an unchanged list would find nothing new.
            if (!changed) break;
        }
    } catch (...) {
        // The list stays as far as it got.
    }
    return flips;
}

}  // namespace korvel
