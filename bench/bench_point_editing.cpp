// Point deletion in a rectangle and the finishing of a structural line on a
// generated survey of 100,000 points: each step on its own (finding the
// points, the deletion command, its undo; the densification with the
// creation command).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>

#include "canvas/view_transform.h"
#include "model/scene.h"
#include "surface/point_commands.h"
#include "surface/point_tools.h"
#include "surface/structural_line_editing.h"
#include "survey_generator.h"

namespace {

constexpr std::size_t kPoints = 100000;

// A survey with a rectangle over its full north range and the western half of its east range. The
// split is by width, not by number of points, so the share of points inside may differ from one
// half.
struct Plan {
    korvel::Scene scene;
    korvel::ProjectState project;
    double n0 = 0, n1 = 0, e0 = 0, e_mid = 0;  // the western half of the survey
    explicit Plan(korvel::survey::Order order) {
        scene.points = korvel::survey::generate_hilly_survey(kPoints, 7, order);
        // Dereferenced without a test, which relies on the survey having points.
        const auto extent = *korvel::points_extent(scene.points);
        n0 = extent.min_n, n1 = extent.max_n, e0 = extent.min_e;
        e_mid = (extent.min_e + extent.max_e) / 2;
        project.survey_scale = "500";
    }
    // The corners are passed north first: (n0, e0), then (n1, e_mid).
    korvel::PointList in_rect() const { return korvel::points_in_world_rect(scene.points, n0, e0, n1, e_mid); }
};

// The first call builds both plans, whichever order is asked for. They are shared and not const,
// so a benchmark that changes a scene must undo its change before it returns, or the later ones
// measure a different plan.
Plan& plan(korvel::survey::Order order) {
    static Plan spatial(korvel::survey::Order::Spatial);
    static Plan random(korvel::survey::Order::Random);
    return order == korvel::survey::Order::Spatial ? spatial : random;
}

// Argument 0 is the spatial order and 1 the random one, as registered at the end under the name
// random_order.
korvel::survey::Order order_of(const benchmark::State& state) {
    return state.range(0) ? korvel::survey::Order::Random : korvel::survey::Order::Spatial;
}

void BM_RectDeletion_Find(benchmark::State& state) {
    Plan& p = plan(order_of(state));
    std::size_t found = 0;
    for (auto _ : state) {
        auto inside = p.in_rect();
        found = inside.size();
        benchmark::DoNotOptimize(inside.data());
    }
    state.counters["points_found"] = static_cast<double>(found);
}

// Only execute() is meant to be timed; the undo in the pause puts the points back so that the next
// pass deletes the same ones. The command itself is destroyed after the timer resumes, so that
// cost is included.
void BM_RectDeletion_Execute(benchmark::State& state) {
    Plan& p = plan(order_of(state));
    const korvel::PointList found = p.in_rect();
    for (auto _ : state) {
        state.PauseTiming();
        korvel::DeletePointsInRectCommand command(p.scene, found);
        state.ResumeTiming();
        command.execute();
        state.PauseTiming();
        command.undo();
        state.ResumeTiming();
    }
    state.counters["points_deleted"] = static_cast<double>(found.size());
}

void BM_RectDeletion_Undo(benchmark::State& state) {
    Plan& p = plan(order_of(state));
    const korvel::PointList found = p.in_rect();
    // A copy of the list for the check after the loop, which compares entry by entry and so also
    // notices a point put back at the wrong place.
    const korvel::PointList before = p.scene.points;
    for (auto _ : state) {
        state.PauseTiming();
        korvel::DeletePointsInRectCommand command(p.scene, found);
        command.execute();
        state.ResumeTiming();
        command.undo();
    }
    if (p.scene.points != before) state.SkipWithError("undo did not restore the list");
}

// 1,000 base points a few metres apart along the survey's walking order
// (every third point): segments of about 9 m, 1 m spacing at 1:500.
korvel::PointList base_line(const Plan& p) {
    korvel::PointList base;
    // Takes indices 0, 3, 6 up to 2997; the second condition ends the line early if the survey is
    // too short.
    for (std::size_t i = 0; base.size() < 1000 && i < p.scene.points.size(); i += 3) base.push_back(p.scene.points[i]);
    return base;
}

void BM_StructuralLine_Finish1000(benchmark::State& state) {
    Plan& p = plan(korvel::survey::Order::Spatial);
    const korvel::PointList base = base_line(p);
    std::size_t generated = 0;
    for (auto _ : state) {
        auto finished = korvel::finish_structural_line(p.scene, p.project, base);
        if (!finished.command) {
            state.SkipWithError("no line");
            // Leaves the loop because the code below dereferences the command.
            break;
        }
        generated = finished.command->line().generated.size();
        finished.command->execute();
        // Takes the line out again untimed, so that each pass starts from the same scene.
        state.PauseTiming();
        finished.command->undo();
        state.ResumeTiming();
    }
    state.counters["generated_points"] = static_cast<double>(generated);
}

void BM_StructuralLine_DeleteAndUndo(benchmark::State& state) {
    Plan& p = plan(korvel::survey::Order::Spatial);
    // The line is made once, outside the timing, and the loop then deletes and restores it.
    auto finished = korvel::finish_structural_line(p.scene, p.project, base_line(p));
    finished.command->execute();
    for (auto _ : state) {
        // Takes the last line in the list, so the undo has to put it back at the end for the next
        // pass to find it.
        korvel::DeleteStructuralLineCommand command(p.scene, p.project, p.scene.structural_lines.size() - 1);
        command.execute();
        command.undo();
    }
    // Removes the line from the shared plan, once the last deletion has been undone.
    finished.command->undo();
}

}  // namespace

BENCHMARK(BM_RectDeletion_Find)->Arg(0)->Arg(1)->ArgName("random_order")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RectDeletion_Execute)->Arg(0)->Arg(1)->ArgName("random_order")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RectDeletion_Undo)->Arg(0)->Arg(1)->ArgName("random_order")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StructuralLine_Finish1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StructuralLine_DeleteAndUndo)->Unit(benchmark::kMillisecond);
