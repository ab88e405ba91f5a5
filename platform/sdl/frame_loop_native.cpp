/*
 * Repeats turns on the calling thread, sleeping between them only when a wait is due.
 */
#include "platform/sdl/frame_loop.h"
#include "platform/sdl/sdl_backend.h"

namespace wm {

void RunFrameLoop(FrameLoop& loop, std::function<void()> done) {
  while (loop.Turn())
    if (loop.WaitMs() > 0) loop.backend().WaitEvents(loop.WaitMs());
  if (done) done();
}

}  // namespace wm
