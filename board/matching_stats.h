#pragma once
// Run-wide counters of match resolution, read by the report and benchmarks.
namespace wm {

struct MatchingStats {
  static inline long bombsExploded = 0;  // bombs that went off, chains included
  static inline long groupsResolved = 0; // CheckForMatches calls that started matched animations
};

}  // namespace wm
