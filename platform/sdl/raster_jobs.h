#pragma once
// Rasters made off the main thread: each job reads the raster from the disk
// cache when a sound file is there, else rasterises the SVG (and keeps the
// result on disk when it was slow to make). Finished rasters are handed back
// in the order they finish, so each can be uploaded and freed while the rest
// are still being made; keeping a raster on disk goes on after it is handed
// back. Without worker threads every job runs as it is started, in order,
// and makes the same pixels.
#include <SDL.h>

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>

#include "platform/sdl/raster_folder.h"
#include "platform/sdl/work_pool.h"

namespace wm {

class RasterJobs {
 public:
  struct Request {
    const void* key = nullptr;  // whose raster it is, handed back with it
    std::string spriteName;     // for messages and the cache's file name
    std::string svgPath;
    int width = 0;              // pixels; the height follows the art's aspect
  };
  struct Done {
    const void* key = nullptr;
    int width = 0;
    std::shared_ptr<SDL_Surface> surface;  // null when it could not be made
    std::string error;                     // then why
    bool fromCache = false;
  };

  /// `threads` workers (0: in order on the caller's thread); `cacheDir`
  /// empty keeps no disk cache, else it is tidied here (old, damaged and
  /// foreign files out, held to its bound); rasterising that takes
  /// at least `keepAfterNs` is kept there.
  RasterJobs(int threads, std::string cacheDir, uint64_t keepAfterNs);
  /// Waits for every job, the cache's writes included.
  ~RasterJobs();
  RasterJobs(const RasterJobs&) = delete;
  RasterJobs& operator=(const RasterJobs&) = delete;

  void Start(Request request);
  /// The next finished raster, waiting for one while any is unfinished;
  /// false when every started raster has been handed back.
  bool Next(Done& out);
  /// Rasters started and not yet handed back.
  size_t pending() const { return pending_; }
  /// Waits for every job, the cache's writes included, and forgets what was not handed back.
  void Drain();
  int threads() const { return pool_.threads(); }

 private:
  struct Shared {
    std::mutex mutex;
    std::condition_variable ready;
    std::deque<Done> done;
  };
  static void Make(const Request& r, RasterFolder* folder, uint64_t keepAfterNs, Shared& shared);

  std::unique_ptr<RasterFolder> folder_;
  uint64_t keepAfterNs_;
  std::shared_ptr<Shared> shared_ = std::make_shared<Shared>();
  size_t pending_ = 0;
  WorkPool pool_;  // last: its workers stop before what they use goes
};

}  // namespace wm
