/*
 * Adds a contour to the scene as an undoable step: its points go to the completed contours, and a
 * record of their names with a creation time goes to the log. The command keeps both, and undo
 * looks the entries up by value, so other entries may have shifted them meanwhile.
 */
#include "surface/create_contour_command.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>

namespace korvel {

std::string local_iso_timestamp() {
    const auto now = std::chrono::system_clock::now();
    const std::time_t secs = std::chrono::system_clock::to_time_t(now);
    const auto micros = std::chrono::duration_cast<std::chrono::microseconds>(now.time_since_epoch()).count() % 1000000;
    std::tm tm{};
    localtime_r(&secs, &tm);
    char buf[64];
    // Local time with six fractional digits and no zone offset, such as
    // 2001-02-03T04:05:06.000789.
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d.%06lld", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,
                  tm.tm_hour, tm.tm_min, tm.tm_sec, static_cast<long long>(micros));
    return buf;
}

CreateContourCommand::CreateContourCommand(Scene& scene, PointList points, std::function<void()> repaint)
    : SceneCommand("Создать контур поверхности", scene, nullptr, std::move(repaint)), points_(std::move(points)) {}

void CreateContourCommand::execute() {
    scene_.completed_contours.push_back(points_);
    // Rebuilt on each run, so a redo logs a new time and undo searches for that one.
    record_ = {};
    for (const PointRef& p : points_) record_.points.push_back(p ? p->name : std::string());
    record_.creation_time = local_iso_timestamp();
    scene_.surface_contours.push_back(record_);
    has_record_ = true;
    repaint();
}

void CreateContourCommand::undo() {
    if (!points_.empty()) {
        auto& list = scene_.completed_contours;
        auto it = std::find(list.begin(), list.end(), points_);  // element-wise, by identity
        if (it != list.end()) list.erase(it);
    }
    if (has_record_) {
        auto& log = scene_.surface_contours;
        auto it = std::find_if(log.begin(), log.end(), [&](const BoundaryLogRecord& r) {
            // The time tells apart records with the same point names.
            return r.points == record_.points && r.creation_time == record_.creation_time;
        });
        if (it != log.end()) log.erase(it);
        has_record_ = false;
    }
    repaint();
}

}  // namespace korvel
