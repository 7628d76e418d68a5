#pragma once
// The contour labels of the current scene, placed again only when what they
// depend on changed: the contours, the points and their label texts, the
// survey scale, the interval and the index step. Comparing a digest of these
// costs a pass over them, far less than placing the labels.
//
//   korvel::ContourLabelCache cache;
//   const auto& shown = cache.get(scene, korvel::contour_label_settings(project));
//   shown.labels.labels ...; shown.gapped.lines[k] ...
#include <cstdint>

#include "surface/contour_labels.h"

namespace korvel {

class ContourLabelCache {
public:
    struct Entry {
        ContourLabels labels;
        GappedContours gapped;  // the stored lines with the labels' gaps cut out
    };
    const Entry& get(const Scene& scene, const ContourLabelSettings& settings);
    // How often the labels were placed (for tests).
    int placements() const { return placements_; }

private:
    bool valid_ = false;
    std::uint64_t digest_ = 0;
    Entry entry_;
    int placements_ = 0;
};

// The digest of everything the labels depend on.
std::uint64_t contour_label_digest(const Scene& scene, const ContourLabelSettings& settings);

}  // namespace korvel
