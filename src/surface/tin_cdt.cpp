// The constrained Delaunay triangulation of one boundary's vertices and segments.
#include <CGAL/Constrained_Delaunay_triangulation_2.h>
#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Triangulation_face_base_with_info_2.h>
#include <CGAL/Triangulation_vertex_base_with_info_2.h>

#include "surface/tin_build.h"

namespace korvel {

namespace {

using K = CGAL::Exact_predicates_inexact_constructions_kernel;
using Vb = CGAL::Triangulation_vertex_base_with_info_2<std::uint32_t, K>;
using Fb = CGAL::Triangulation_face_base_with_info_2<char, K, CGAL::Constrained_triangulation_face_base_2<K>>;
using Tds = CGAL::Triangulation_data_structure_2<Vb, Fb>;
// Segments may meet at vertices, but never where a new vertex would be needed.
using Itag = CGAL::No_constraint_intersection_requiring_constructions_tag;
using CDT = CGAL::Constrained_Delaunay_triangulation_2<K, Tds, Itag>;

const char* const kCrossingSegments =
    "constraint segments cross; the triangulation would need a vertex that is not a survey point";

// Loads the vertices, then the segments. Each vertex carries its index in `vertices` as info, so
// that a face can later be written as three input indices. On false, `error` holds the reason and
// `cdt` may be partly filled.
bool insert_all(CDT& cdt, const std::vector<EastNorth>& vertices,
                const std::vector<std::pair<std::uint32_t, std::uint32_t>>& segments, std::string& error,
                bool all_vertices_kept = true) {
    std::vector<std::pair<K::Point_2, std::uint32_t>> input;
    input.reserve(vertices.size());
    for (std::uint32_t i = 0; i < vertices.size(); ++i)
        input.emplace_back(K::Point_2(vertices[i].east, vertices[i].north), i);
    // The range insertion may reorder the points, and equal positions share one vertex, so handles
    // are looked up through info() afterwards. An index merged away keeps a null handle.
    cdt.insert(input.begin(), input.end());
    std::vector<CDT::Vertex_handle> handle(vertices.size());
    for (auto v = cdt.finite_vertices_begin(); v != cdt.finite_vertices_end(); ++v) handle[v->info()] = v;
    for (const auto& s : segments) {
        // Indices out of range and segments from a vertex to itself are skipped without an error.
        if (s.first >= vertices.size() || s.second >= vertices.size() || s.first == s.second) continue;
        if (handle[s.first] == CDT::Vertex_handle() || handle[s.second] == CDT::Vertex_handle()) {
            error = "a segment refers to a vertex the triangulation lost";
            return false;
        }
        try {
            cdt.insert_constraint(handle[s.first], handle[s.second]);
        } catch (const CDT::Intersection_of_constraints_exception&) {
            error = kCrossingSegments;
            return false;
        }
    }
    if (all_vertices_kept && cdt.number_of_vertices() != vertices.size()) {
        error = kCrossingSegments;
        return false;
    }
    return true;
}

}  // namespace

ConstrainedTriangulation constrained_triangulation(
    const std::vector<EastNorth>& vertices, const std::vector<std::pair<std::uint32_t, std::uint32_t>>& segments) {
    ConstrainedTriangulation out;
    try {
        CDT cdt;
        if (!insert_all(cdt, vertices, segments, out.error)) return out;
        out.ok = true;
        // Fewer than three vertices, or all on one line, give success with no triangles. The walk
        // around the infinite vertex below needs faces to go round, so this return must come
        // first.
        if (cdt.dimension() < 2) return out;
        // Remove everything reachable from outside without crossing a segment.
        for (auto f = cdt.all_faces_begin(); f != cdt.all_faces_end(); ++f) f->info() = 0;
        std::vector<CDT::Face_handle> stack;
        auto start = cdt.incident_faces(cdt.infinite_vertex()), done = start;
        // The faces around the infinite vertex are the seeds of the flood, so no infinite face
        // keeps info 0.
        do {
            start->info() = 1;
            stack.push_back(start);
        } while (++start != done);
        // Neighbour i lies across edge i, and a face is marked when pushed, so none is pushed
        // twice. With all four sides of a square as segments, the flood stops at the hull and both
        // triangles stay; with one side missing, it enters there, crosses the unconstrained
        // diagonal and removes both.
        while (!stack.empty()) {
            CDT::Face_handle f = stack.back();
            stack.pop_back();
            for (int i = 0; i < 3; ++i) {
                if (f->is_constrained(i)) continue;
                CDT::Face_handle g = f->neighbor(i);
                if (g->info() == 0) {
                    g->info() = 1;
                    stack.push_back(g);
                }
            }
        }
        out.triangles.reserve(cdt.number_of_faces());
        for (auto f = cdt.finite_faces_begin(); f != cdt.finite_faces_end(); ++f)
            if (f->info() == 0)
                out.triangles.push_back({f->vertex(0)->info(), f->vertex(1)->info(), f->vertex(2)->info()});
    } catch (const std::exception& e) {
        // `ok` was set before the flood, so the whole result is reset; otherwise a late exception
        // would leave a success with partial triangles.
        out = {};
        out.error = std::string("constrained triangulation failed: ") + e.what();
    }
    return out;
}

// Returns 0 when the insertion fails. No flood runs here, so faces outside the segments count too.
std::size_t constrained_triangulation_bare(const std::vector<EastNorth>& vertices,
                                           const std::vector<std::pair<std::uint32_t, std::uint32_t>>& segments) {
    CDT cdt;
    std::string error;
    if (!insert_all(cdt, vertices, segments, error, false)) return 0;
    return cdt.number_of_faces();
}

}  // namespace korvel
