// The child of the preferences crash tests: stores star records through the
// game's own path (Hospital::SetPatientStars on the SQLite store) in a loop,
// and after each call returns writes the step number on a line to stdout.
// The test kills it with SIGKILL at some instant and checks that every step
// it reported is in the store.
//
//   wardmatch_star_writer STORE WRITERS WRITER SEED BASE STEPS
#include <unistd.h>

#include <cstdio>
#include <exception>
#include <string>

#include "platform/preferences.h"
#include "tests/support/star_writer_plan.h"

int main(int argc, char** argv) {
  if (argc != 7) {
    std::fprintf(stderr, "usage: %s STORE WRITERS WRITER SEED BASE STEPS\n", argv[0]);
    return 64;
  }
  try {
    const std::string path = argv[1];
    const int writers = std::stoi(argv[2]);
    const int writer = std::stoi(argv[3]);
    const uint64_t seed = std::stoull(argv[4]);
    const int32_t base = std::stoi(argv[5]);
    const int64_t steps = std::stoll(argv[6]);

    auto store = wm::OpenSqlitePreferences(path);
    wm::test::StarCatalog catalog(writers);
    catalog.Bind(store.get());
    for (int64_t step = 0; step < steps; ++step) {
      const wm::test::StarWrite w = wm::test::PlanStep(seed, writer, base, step);
      catalog.hospital(w.hospital).SetPatientStars(catalog.patient(w.hospital, w.patient), w.stars);
      // A line shorter than PIPE_BUF reaches the pipe whole or not at all.
      const std::string line = std::to_string(step) + "\n";
      if (write(STDOUT_FILENO, line.data(), line.size()) != static_cast<ssize_t>(line.size())) return 3;
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "wardmatch_star_writer: %s\n", e.what());
    return 2;
  }
  return 0;
}
