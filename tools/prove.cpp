// wardmatch_prove: plays every authored patient many times with the
// built-in player, at both strengths, and tells how winnable each level is;
// with --soak it plays a given number of levels over all the content,
// checking the board after every frame (meant for the sanitizer build).
//
// Every attempt runs in a process of its own (this executable started again
// with --attempt), as many at once as there are cores: a Session keeps
// process-wide state (the scene context, the matching counters), so two in
// one process would not be independent, and a crash or sanitizer report in
// one attempt is then caught and reported without ending the run.
//
// An attempt starts the patient's level directly, as `wardmatch --headless
// --autoplay --hospital H --patient P --seed S` does, so it goes through the
// objective dialog, the pointer gestures and the won or lost screen like a
// person. The board of a patient is the same for every seed (it is seeded
// with the patient seed); the seed sets the player's tie-breaks, and once
// two attempts play different swaps the refills differ too.
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/lib/auto_player.h"
#include "app/lib/options.h"
#include "app/lib/session.h"
#include "board/board_invariants.h"
#include "content/content.h"
#include "platform/preferences.h"
#include "platform/sdl/asset_paths.h"

// Turns a command line into one of three runs: a single attempt, a finished-store run, both in
// this process, or a queue of attempts handed to child processes. For the queue, the settings and
// a job become a child's arguments, the child prints one JSON line, and the parent reads it back
// through a pipe. The parent adds a fault when the exit status or the output calls for one, then
// groups the records by patient and strength for the table and the JSON file. That JSON line is
// the contract between the two sides, so a key renamed where it is written must also be renamed
// where it is read. The exit status is 0 for a run without faults, 1 for a fault or a failed run,
// and 2 for bad arguments.
extern char** environ;

namespace {

using nlohmann::json;
using wm::AutoPlayer;

// The defaults named here repeat the initial values in Settings by hand, so a change to one needs
// the same change to the other.
constexpr const char* kUsage =
    "Usage: wardmatch_prove [options]\n"
    "  Plays every patient N times with the built-in player at each strength and\n"
    "  writes the win rates per patient.\n\n"
    "  --attempts N        attempts per patient and strength (default 20)\n"
    "  --strengths LIST    comma-separated: greedy,search (default both)\n"
    "  --hospital I        only this hospital (default all)\n"
    "  --jobs J            attempts run at once (default: the number of cores)\n"
    "  --seed-base S       first seed (default 1); attempt k uses S + k\n"
    "  --out FILE          write the per-patient results as JSON\n"
    "  --soak LEVELS       instead: play LEVELS levels round the whole content,\n"
    "                      both strengths in turn, checking the board every frame\n"
    "  --check-invariants  check the board after every frame (implied by --soak)\n"
    "  --finished-store LEVELS  instead: on a fresh store with three stars for every\n"
    "                      patient, the built-in player plays LEVELS levels from the\n"
    "                      menus (replays of cured patients) and must end\n"
    "  --max-frames F      an attempt without an outcome after F frames is a fault\n"
    "                      (default 40000, about 11 minutes of play)\n"
    "  --content DIR       read the content from DIR\n"
    "  --attempt H P STRENGTH SEED   play one attempt and print its result (used by the runs)\n";

// hospital and patient are positions in the content's lists, counted from 0, not keys or names.
// The four values cross to the child as text and are parsed back into a Job there.
struct Job {
  int hospital = 0;
  int patient = 0;
  AutoPlayer::Strength strength = AutoPlayer::Strength::Greedy;
  int seed = 0;
};

// Some values stand for "not given": hospital below zero means all hospitals, jobs of zero or less
// is replaced by the core count in main, and soak or finishedStore at zero leaves that mode off.
struct Settings {
  int attempts = 20;
  std::vector<AutoPlayer::Strength> strengths{AutoPlayer::Strength::Greedy, AutoPlayer::Strength::Search};
  int hospital = -1;
  int jobs = 0;
  int seedBase = 1;
  std::string out;
  long soak = 0;
  long finishedStore = 0;
  bool checkInvariants = false;
  long maxFrames = 40000;
  std::string contentDir;
};

// Takes the whole text or nothing: "12x" stops at the x and throws, and an empty value throws as
// well. "-3" passes, so limits on the range are left to the caller.
long ToLong(const std::string& opt, const char* v) {
  char* end = nullptr;
  const long n = std::strtol(v, &end, 10);
  if (!*v || *end) throw std::invalid_argument(opt + ": expected a whole number, got \"" + v + "\"");
  return n;
}

// ---- one attempt, in its own process ---------------------------------------

/// Every patient at three stars: nothing left to earn, so the built-in player
/// going round the menus has only replays to choose from. It must play its
/// levels and end, checking the board every frame on the way.
int PlayOnAFinishedStore(const Settings& s, const std::string& assetsDir) {
  // A writable array, because mkdtemp puts the name it chose over the X's in place.
  char dir[] = "/tmp/wardmatch-finished-XXXXXX";
  if (!mkdtemp(dir)) throw std::runtime_error("cannot make a folder for the store");
  const std::string store = std::string(dir) + "/progress.db";
  const std::string contentDir = s.contentDir.empty() ? assetsDir + "/content" : s.contentDir;
  {
    // The block limits both objects to the preparation, so they are gone before the Session below
    // is given the same store. content is declared after prefs and so is destroyed first, while
    // the store it is bound to still exists.
    const auto prefs = wm::OpenSqlitePreferences(store);
    const auto content = wm::LoadContent(contentDir);
    content->BindStore(*prefs);
    for (const wm::Hospital* h : content->hospitalList)
      for (const wm::Patient* p : h->patients) h->SetPatientStars(p, 3);
  }
  wm::Options o;
  o.headless = true;
  o.autoplay = true;
  // Capped before the cast, so a count too large for an int cannot wrap into a small or negative
  // one; 5 stays 5.
  o.levels = static_cast<int>(std::min<long>(s.finishedStore, 1L << 30));
  o.prefsPath = store;
  o.contentDir = s.contentDir;
  const auto start = std::chrono::steady_clock::now();
  std::string fault;
  long frame = 0;
  {
    wm::Session session(o, assetsDir);
    // The frame allowance is per level, so 3 levels at the default 40000 may take 120000 frames
    // together.
    const long bound = s.maxFrames * s.finishedStore;
    int loads = session.engine().sceneLoadCount();
    for (; frame < bound && !session.done(); ++frame) {
      session.Frame(wm::kFixedStep);
      wm::Engine& e = session.engine();
      // A scene loaded at the end of this frame fills its board in the next.
      if (e.sceneLoadCount() != loads) {
        // Remembers the new count so that just this one frame goes unchecked. The continue still
        // runs ++frame, so skipped frames count towards the bound.
        loads = e.sceneLoadCount();
        continue;
      }
      // An empty string means the board passed. The last argument tells the check whether the
      // board is at rest in this frame.
      fault = wm::CheckBoardInvariants(e, wm::BoardAtRestForInvariants(e));
      if (!fault.empty()) {
        fault = "frame " + std::to_string(frame) + ": " + fault;
        break;
      }
    }
    // Reached without a fault, an unfinished session means that the bound ran out. A broken board
    // keeps its own message, which says more than the early end it caused.
    if (fault.empty() && !session.done())
      fault = "ended " + std::to_string(session.levels().size()) + " of " + std::to_string(s.finishedStore) +
              " levels in " + std::to_string(frame) + " frames";
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("finished store: %zu levels in %ld frames, %.0f s%s%s\n", session.levels().size(), frame, seconds,
                fault.empty() ? "" : "; fault: ", fault.c_str());
  }
  // The Session has gone out of scope by now, so the store is not removed under it. With an
  // error_code a failed removal does not throw, and the run's result stands.
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
  return fault.empty() ? 0 : 1;
}

// Returns 0 even when it found a fault, which travels in the printed record. The parent can
// therefore read a nonzero status or a signal as the process itself having failed.
int RunAttempt(const Job& job, const Settings& s, const std::string& assetsDir) {
  // None of the options set below carries the strength, so it goes in through this process-wide
  // default, before the Session exists.
  AutoPlayer::SetDefaultStrength(job.strength);
  wm::Options o;
  o.headless = true;
  o.autoplay = true;
  o.hospital = job.hospital;
  o.patient = job.patient;
  o.seed = job.seed;
  o.contentDir = s.contentDir;
  wm::Session session(o, assetsDir);

  // These fields say which attempt the record belongs to. Summarise groups by the first three, and
  // Finish knows a result line by its "strength" key.
  json r = {{"hospital", job.hospital},
            {"patient", job.patient},
            {"strength", AutoPlayer::StrengthName(job.strength)},
            {"seed", job.seed}};
  std::string fault;
  long frame = 0;
  for (; frame < s.maxFrames && !session.done(); ++frame) {
    session.Frame(wm::kFixedStep);
    if (s.checkInvariants) {
      wm::Engine& e = session.engine();
      fault = wm::CheckBoardInvariants(e, wm::BoardAtRestForInvariants(e));
      if (!fault.empty()) {
        fault = "frame " + std::to_string(frame) + ": " + fault;
        break;
      }
    }
  }
  // Only set when the frames ran out; a fault from the board check is kept as it is.
  if (fault.empty() && !session.done()) fault = "no outcome after " + std::to_string(frame) + " frames";
  const auto& levels = session.levels();
  // Without a finished level the outcome keys stay out of the record, and the readers fall back on
  // defaults for them.
  if (!levels.empty()) {
    const wm::LevelRecord& l = levels.back();
    r["key"] = l.patientKey;
    r["outcome"] = l.outcome;
    r["stars"] = l.stars;
    r["movesLeft"] = l.movesLeft;
    r["score"] = l.score;
    r["frames"] = l.frames;
  }
  // The key exists only when there is a fault; later code tests for its presence, so an empty one
  // would count as a fault too.
  if (!fault.empty()) r["fault"] = fault;
  // dump without an indent keeps the record on one line that begins with {" as Finish expects.
  // Pretty printing here would make every result unreadable to the parent.
  std::cout << r.dump() << "\n";
  return 0;
}

// ---- the runs: many attempts in child processes ----------------------------

struct Child {
  // One running attempt. fd is the read end of its pipe, and output gathers what it has printed so
  // far; RunAll closes the one and reaps the process when the pipe ends.
  pid_t pid = -1;
  int fd = -1;
  Job job;
  std::string output;
};

// The reverse of main's parsing: hospital, patient, strength and seed must follow --attempt in
// just this order. Hospital 2, patient 5, greedy, seed 7 becomes "--attempt 2 5 greedy 7
// --max-frames 40000". A setting that changes how an attempt plays has to be passed on here, or
// the children run with its default.
std::vector<std::string> AttemptArgs(const std::string& self, const Job& j, const Settings& s) {
  std::vector<std::string> a{self, "--attempt", std::to_string(j.hospital), std::to_string(j.patient),
                             AutoPlayer::StrengthName(j.strength), std::to_string(j.seed),
                             "--max-frames", std::to_string(s.maxFrames)};
  if (s.checkInvariants) a.push_back("--check-invariants");
  if (!s.contentDir.empty()) {
    a.push_back("--content");
    a.push_back(s.contentDir);
  }
  return a;
}

// On success the caller owns the open read end and a process that must be waited for; on failure
// both pipe ends are closed before the throw.
Child Start(const std::string& self, const Job& job, const Settings& s) {
  int fds[2];
  if (pipe(fds) != 0) throw std::runtime_error("pipe failed");
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addclose(&fa, fds[0]);
  // Standard output and error both come back: a sanitizer report goes to
  // standard error and belongs with the attempt it came from.
  posix_spawn_file_actions_adddup2(&fa, fds[1], 1);
  posix_spawn_file_actions_adddup2(&fa, fds[1], 2);
  // The actions run in the order they were added, so the original write end is closed only after
  // both copies have been made.
  posix_spawn_file_actions_addclose(&fa, fds[1]);
  // argv holds pointers into these strings, so args must stay alive and unchanged until
  // posix_spawn has returned.
  const auto args = AttemptArgs(self, job, s);
  std::vector<char*> argv;
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  Child c;
  c.job = job;
  // posix_spawn returns the error number itself, which is why the message below uses rc and not
  // errno.
  const int rc = posix_spawn(&c.pid, self.c_str(), &fa, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&fa);
  // The parent must give up its copy of the write end. While it stays open, read gives no end of
  // file, and RunAll would wait for this attempt for good.
  close(fds[1]);
  if (rc != 0) {
    close(fds[0]);
    throw std::runtime_error(std::string("cannot start an attempt: ") + std::strerror(rc));
  }
  c.fd = fds[0];
  return c;
}

/// The attempt's result line, or a fault record when it crashed, reported a
/// sanitizer finding or printed nothing usable.
json Finish(Child& c, int status) {
  // Starts as JSON null, which below still means that no result line was found.
  json result;
  std::istringstream lines(c.output);
  for (std::string line; std::getline(lines, line);) {
    // The output mixes log lines with the result. Only lines that look like a JSON object are
    // parsed, and text that merely starts like one is dropped by the catch.
    if (line.rfind("{\"", 0) != 0) continue;
    try {
      json j = json::parse(line);
      // When several lines qualify the last one counts.
      if (j.contains("strength")) result = j;
    } catch (const json::exception&) {
    }
  }
  const bool clean = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  // Rebuilds the identity from the job, because Summarise reads hospital, patient and strength
  // without a default and has to count this attempt under the right patient.
  if (result.is_null()) {
    result = {{"hospital", c.job.hospital},
              {"patient", c.job.patient},
              {"strength", AutoPlayer::StrengthName(c.job.strength)},
              {"seed", c.job.seed}};
  }
  // The text is searched as well as the status, since a sanitizer can report an error and let the
  // program go on to exit with 0.
  if (!clean || c.output.find("Sanitizer") != std::string::npos || c.output.find("runtime error") != std::string::npos) {
    std::string why = WIFSIGNALED(status) ? "killed by signal " + std::to_string(WTERMSIG(status))
                                          : "exit status " + std::to_string(WEXITSTATUS(status));
    // Keeps the end of the output, where the last messages before a crash stand: of 10000
    // characters the final 4000.
    const size_t keep = 4000;
    const std::string tail = c.output.size() > keep ? c.output.substr(c.output.size() - keep) : c.output;
    // A fault the attempt reported itself is kept behind the reason, as in "exit status 1; frame
    // 12: ...", and the output follows on a new line.
    result["fault"] = why + (result.contains("fault") ? "; " + result["fault"].get<std::string>() : std::string()) +
                      "\n" + tail;
  }
  return result;
}

// Keeps up to s.jobs children running and collects their records in the order they finish, not the
// order of the queue. s.jobs must be at least 1, which main sees to; with 0 no child would start
// and the loop would not end.
std::vector<json> RunAll(const std::string& self, std::deque<Job> queue, const Settings& s) {
  const size_t total = queue.size();
  std::vector<json> results;
  std::vector<Child> running;
  size_t faults = 0;
  const auto start = std::chrono::steady_clock::now();
  // Set one second back, so a terminal shows progress on the first pass, while a log gets its
  // first line after about nine seconds.
  auto lastShown = start - std::chrono::seconds(1);
  // On a terminal one line redrawn in place; into a log a line now and then.
  const bool terminal = isatty(2);
  const auto every = terminal ? std::chrono::milliseconds(250) : std::chrono::milliseconds(10000);
  auto show = [&](bool last) {
    const auto now = std::chrono::steady_clock::now();
    if (!last && now - lastShown < every) return;
    lastShown = now;
    const double secs = std::chrono::duration<double>(now - start).count();
    // Wall-clock time per finished attempt, so the gain from running several at once is already in
    // it: 100 done in 50 s with 300 left gives 0.5 x 300 = 150 s to go.
    const double rate = results.empty() ? 0 : secs / static_cast<double>(results.size());
    std::fprintf(stderr, "%sprove: %zu/%zu attempts, %zu faults, %.0f s elapsed, about %.0f s to go%s",
                 terminal ? "\r" : "", results.size(), total, faults, secs,
                 rate * static_cast<double>(total - results.size()), terminal && !last ? "   " : "\n");
    std::fflush(stderr);
  };
  while (!queue.empty() || !running.empty()) {
    while (!queue.empty() && running.size() < static_cast<size_t>(s.jobs)) {
      running.push_back(Start(self, queue.front(), s));
      queue.pop_front();
    }
    std::vector<pollfd> fds;
    // Built anew each round in the order of running, so fds[i] belongs to running[i] in the loop
    // below.
    for (const Child& c : running) fds.push_back({c.fd, POLLIN, 0});
    // The timeout lets the progress line move on while the attempts are silent. After an
    // interrupted poll revents are still the zeros set above, so nothing is read in that round.
    if (poll(fds.data(), fds.size(), 1000) < 0 && errno != EINTR) throw std::runtime_error("poll failed");
    // Goes backwards because a finished child is erased on the way: that shifts only entries
    // already visited, and the remaining indexes still match fds.
    for (size_t i = running.size(); i-- > 0;) {
      // POLLHUP counts as ready too: a child that ends with nothing left to read may raise only
      // that, and the read then returns 0.
      if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
      Child& c = running[i];
      char buf[8192];
      // One read per child and round, so an attempt that prints a lot does not hold up the others;
      // what is left makes the next poll return at once.
      const ssize_t n = read(c.fd, buf, sizeof buf);
      if (n > 0) {
        c.output.append(buf, static_cast<size_t>(n));
        continue;
      }
      if (n < 0 && errno == EINTR) continue;
      // Here the pipe has ended or failed. The wait comes only after reading to the end, since a
      // child blocked on a full pipe could not exit.
      close(c.fd);
      int status = 0;
      waitpid(c.pid, &status, 0);
      json r = Finish(c, status);
      if (r.contains("fault")) {
        ++faults;
        std::fprintf(stderr, "\nprove: fault in hospital %d patient %d %s seed %d: %s\n", c.job.hospital,
                     c.job.patient, AutoPlayer::StrengthName(c.job.strength), c.job.seed,
                     r["fault"].get<std::string>().c_str());
      }
      results.push_back(std::move(r));
      // c refers into running, so the erase has to come after its last use.
      running.erase(running.begin() + static_cast<long>(i));
    }
    show(false);
  }
  // Ignores the interval, so the final counts are shown, and ends the redrawn line with a newline.
  show(true);
  return results;
}

// ---- summaries ----------------------------------------------------------------

struct Tally {
  int attempts = 0, wins = 0, faults = 0;
  // Sums over the won attempts only; Summarise divides them by wins, not by attempts.
  double stars = 0, movesLeft = 0;
  std::set<std::tuple<std::string, int, int, long>> distinct;  // outcome, moves left, score, frames
};

// Groups the records first, then walks the content, so the rows follow the content's order however
// the attempts happened to finish.
json Summarise(const std::vector<json>& results, const wm::Content& content, const Settings& s, double seconds) {
  std::map<std::tuple<int, int, std::string>, Tally> tallies;
  for (const json& r : results) {
    Tally& t = tallies[{r["hospital"].get<int>(), r["patient"].get<int>(), r["strength"].get<std::string>()}];
    ++t.attempts;
    if (r.contains("fault")) ++t.faults;
    // A record without an outcome, such as one from a crash, counts as an attempt but not as a
    // win, so faults lower the win rate.
    if (r.value("outcome", "") == "Won") {
      ++t.wins;
      t.stars += r.value("stars", 0);
      t.movesLeft += r.value("movesLeft", 0);
    }
    // Attempts that agree in all four values count as one game, so 20 seeds that played alike give
    // distinctGames 1. Records without an outcome share a single entry of defaults.
    t.distinct.insert({r.value("outcome", ""), r.value("movesLeft", 0), r.value("score", 0), r.value("frames", 0L)});
  }
  json patients = json::array();
  for (size_t h = 0; h < content.hospitalList.size(); ++h) {
    if (s.hospital >= 0 && static_cast<int>(h) != s.hospital) continue;
    const wm::Hospital& hospital = *content.hospitalList[h];
    for (size_t p = 0; p < hospital.patients.size(); ++p) {
      const wm::Patient& patient = *hospital.patients[p];
      // moves is worked out here and not read from a record: a patient with 3 sicknesses gets 6 x
      // 3 + 8 = 26.
      json row = {{"hospital", h},
                  {"hospitalName", hospital.hospitalName},
                  {"index", p},
                  {"name", patient.name},
                  {"sicknesses", patient.sicknesses.size()},
                  {"moves", 6 * static_cast<int>(patient.sicknesses.size()) + 8}};
      for (const AutoPlayer::Strength st : s.strengths) {
        const std::string name = AutoPlayer::StrengthName(st);
        // Looked up with find, so a patient that was not played, as in a short soak, gets no empty
        // tally; its row simply lacks that strength.
        const auto it = tallies.find({static_cast<int>(h), static_cast<int>(p), name});
        if (it == tallies.end()) continue;
        const Tally& t = it->second;
        // 7 wins in 20 attempts give a winRate of 0.35. With no wins the averages are 0 instead of
        // a division by zero.
        row[name] = {{"attempts", t.attempts},
                     {"wins", t.wins},
                     {"winRate", t.attempts ? static_cast<double>(t.wins) / t.attempts : 0.0},
                     {"avgStars", t.wins ? t.stars / t.wins : 0.0},
                     {"avgMovesLeft", t.wins ? t.movesLeft / t.wins : 0.0},
                     {"distinctGames", t.distinct.size()},
                     {"faults", t.faults}};
      }
      patients.push_back(row);
    }
  }
  // Holds the full records, with the output tails; main takes the exit status of a normal run from
  // whether this array is empty.
  json faults = json::array();
  for (const json& r : results)
    if (r.contains("fault")) faults.push_back(r);
  json strengths = json::array();
  for (const AutoPlayer::Strength st : s.strengths) strengths.push_back(AutoPlayer::StrengthName(st));
  return {{"attemptsPerStrength", s.attempts}, {"strengths", strengths}, {"seedBase", s.seedBase},
          {"jobs", s.jobs},  {"seconds", seconds},  {"patients", patients}, {"faults", faults}};
}

void PrintTable(const json& summary) {
  std::printf("%-18s %-8s %3s %5s", "hospital", "patient", "ill", "moves");
  for (const auto& st : summary["strengths"]) std::printf(" | %-6s win%%  stars  left", st.get<std::string>().c_str());
  std::printf("\n");
  for (const json& row : summary["patients"]) {
    std::printf("%-18s %-8s %3d %5d", row["hospitalName"].get<std::string>().c_str(),
                row["name"].get<std::string>().c_str(), row["sicknesses"].get<int>(), row["moves"].get<int>());
    for (const auto& st : summary["strengths"]) {
      const std::string name = st.get<std::string>();
      // The row is const, and indexing a const JSON object with a key it lacks is undefined, so
      // the test has to come first.
      if (!row.contains(name)) continue;
      const json& t = row[name];
      // winRate is a fraction, so 0.35 is shown as 35.
      std::printf(" | %6d %5.0f %6.2f %5.1f", t["attempts"].get<int>(), 100.0 * t["winRate"].get<double>(),
                  t["avgStars"].get<double>(), t["avgMovesLeft"].get<double>());
    }
    std::printf("\n");
  }
}

// One job for each patient, strength and seed: 10 patients, 2 strengths and 20 attempts make 400.
// Both strengths get the same seeds, 1 to 20 by default.
std::deque<Job> ProveJobs(const wm::Content& content, const Settings& s) {
  std::deque<Job> jobs;
  for (size_t h = 0; h < content.hospitalList.size(); ++h) {
    if (s.hospital >= 0 && static_cast<int>(h) != s.hospital) continue;
    for (size_t p = 0; p < content.hospitalList[h]->patients.size(); ++p)
      for (const AutoPlayer::Strength st : s.strengths)
        for (int k = 0; k < s.attempts; ++k)
          jobs.push_back({static_cast<int>(h), static_cast<int>(p), st, s.seedBase + k});
  }
  return jobs;
}

std::deque<Job> SoakJobs(const wm::Content& content, const Settings& s) {
  // Round after round over every patient, the strengths taking turns, a new
  // seed each round.
  std::vector<std::pair<int, int>> all;
  for (size_t h = 0; h < content.hospitalList.size(); ++h)
    for (size_t p = 0; p < content.hospitalList[h]->patients.size(); ++p)
      all.emplace_back(static_cast<int>(h), static_cast<int>(p));
  std::deque<Job> jobs;
  // The test for an empty list also guards the division and remainder below, which need at least
  // one patient.
  for (long k = 0; k < s.soak && !all.empty(); ++k) {
    const auto [h, p] = all[static_cast<size_t>(k) % all.size()];
    // With 10 patients, k = 23 is entry 3 in round 2, and its seed is the base plus 2.
    const long round = k / static_cast<long>(all.size());
    jobs.push_back({h, p, s.strengths[static_cast<size_t>(k + round) % s.strengths.size()],
                    s.seedBase + static_cast<int>(round)});
  }
  return jobs;
}

}  // namespace

int main(int argc, char** argv) {
  Settings s;
  // Set only by --attempt. The attempt starts after the whole line is parsed, so options that
  // follow it, as in AttemptArgs, still take effect.
  std::optional<Job> attempt;
  try {
    for (int i = 1; i < argc; ++i) {
      const std::string a = argv[i];
      // Moves i past the value it returns, so repeated calls take successive arguments; --attempt
      // relies on this for its four.
      auto value = [&]() -> const char* {
        if (i + 1 >= argc) throw std::invalid_argument(a + ": missing value");
        return argv[++i];
      };
      if (a == "--attempts") s.attempts = static_cast<int>(ToLong(a, value()));
      else if (a == "--strengths") {
        // The list replaces the default pair instead of adding to it.
        s.strengths.clear();
        std::stringstream list(value());
        for (std::string name; std::getline(list, name, ',');) {
          AutoPlayer::Strength st;
          if (!AutoPlayer::ParseStrength(name, st)) throw std::invalid_argument("--strengths: unknown strength \"" + name + "\"");
          s.strengths.push_back(st);
        }
        if (s.strengths.empty()) throw std::invalid_argument("--strengths: name at least one");
      } else if (a == "--hospital") s.hospital = static_cast<int>(ToLong(a, value()));
      else if (a == "--jobs") s.jobs = static_cast<int>(ToLong(a, value()));
      else if (a == "--seed-base") s.seedBase = static_cast<int>(ToLong(a, value()));
      else if (a == "--out") s.out = value();
      else if (a == "--soak") s.soak = ToLong(a, value());
      else if (a == "--finished-store") s.finishedStore = ToLong(a, value());
      else if (a == "--check-invariants") s.checkInvariants = true;
      else if (a == "--max-frames") s.maxFrames = ToLong(a, value());
      else if (a == "--content") s.contentDir = value();
      else if (a == "--attempt") {
        Job j;
        j.hospital = static_cast<int>(ToLong(a, value()));
        j.patient = static_cast<int>(ToLong(a, value()));
        const std::string st = value();
        if (!AutoPlayer::ParseStrength(st, j.strength)) throw std::invalid_argument("--attempt: unknown strength \"" + st + "\"");
        j.seed = static_cast<int>(ToLong(a, value()));
        attempt = j;
      } else if (a == "--help" || a == "-h") {
        std::cout << kUsage;
        return 0;
      } else throw std::invalid_argument("unknown option \"" + a + "\" (see --help)");
    }
    if (s.attempts < 1 || s.maxFrames < 1) throw std::invalid_argument("--attempts and --max-frames must be 1 or more");
  } catch (const std::exception& e) {
    std::cerr << "wardmatch_prove: " << e.what() << "\n";
    return 2;
  }
  // Attempts need no display or sound device.
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  // The final 0 keeps a value that is already set, so a caller can choose another driver. The
  // children inherit both variables through environ.
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  const std::string assetsDir = wm::FindAssetsDir(argc > 0 ? argv[0] : "wardmatch_prove");
  try {
    // A child process leaves here, before the code that would start attempts of its own.
    if (attempt) return RunAttempt(*attempt, s, assetsDir);
    if (s.finishedStore > 0) return PlayOnAFinishedStore(s, assetsDir);

    // Has to be set before the jobs run, because AttemptArgs hands the flag to each child.
    if (s.soak > 0) s.checkInvariants = true;
    // hardware_concurrency may return 0 when the count is unknown, hence the floor of 1.
    if (s.jobs <= 0) s.jobs = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    const auto content = wm::LoadContent(s.contentDir.empty() ? assetsDir + "/content" : s.contentDir);
    // Can only be checked once the content is loaded. A negative number passes and means all
    // hospitals.
    if (s.hospital >= static_cast<int>(content->hospitalList.size())) throw std::invalid_argument("--hospital: no such hospital");
    // The attempts are this same program, started again.
    char self[4096];
    // readlink does not terminate the text it writes, so one byte is held back for the terminator
    // set below.
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0) throw std::runtime_error("cannot find this program's own path");
    self[n] = '\0';

    // Taken after the content is loaded, so the reported seconds cover the attempts alone.
    const auto start = std::chrono::steady_clock::now();
    const auto jobs = s.soak > 0 ? SoakJobs(*content, s) : ProveJobs(*content, s);
    const auto results = RunAll(self, jobs, s);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

    if (s.soak > 0) {
      std::map<std::string, int> outcomes;
      size_t faults = 0;
      for (const json& r : results) {
        // Attempts that ended without a finished level are counted under "none".
        ++outcomes[r.value("outcome", "none")];
        faults += r.contains("fault");
      }
      std::printf("soak: %zu levels in %.0f s on %d jobs, %zu faults;", results.size(), seconds, s.jobs, faults);
      for (const auto& [o, k] : outcomes) std::printf(" %s %d", o.c_str(), k);
      std::printf("\n");
      if (!s.out.empty()) {
        std::ofstream f(s.out);
        f << Summarise(results, *content, s, seconds).dump(1) << "\n";
      }
      return faults == 0 ? 0 : 1;
    }
    const json summary = Summarise(results, *content, s, seconds);
    PrintTable(summary);
    if (!s.out.empty()) {
      std::ofstream f(s.out);
      f << summary.dump(1) << "\n";
      if (!f) throw std::runtime_error("cannot write " + s.out);
    }
    return summary["faults"].empty() ? 0 : 1;
  } catch (const wm::ContentError& e) {
    // Handlers are tried in order, so this one stands before the general one to give damaged
    // content its own wording.
    std::cerr << "wardmatch_prove: damaged content: " << e.what() << "\n";
    return 1;
  } catch (const std::exception& e) {
    std::cerr << "wardmatch_prove: " << e.what() << "\n";
    return 1;
  }
}
