#include <emscripten.h>

#include <memory>
#include <utility>

#include "platform/sdl/frame_loop.h"

namespace wm {
namespace {

struct Driver {
  FrameLoop* loop;
  std::function<void()> done;
};

void OneTurn(void* arg) {
  auto* driver = static_cast<Driver*>(arg);
  if (driver->loop->Turn()) return;
  emscripten_cancel_main_loop();
  // `done` may free the loop: nothing of it is touched after.
  std::unique_ptr<Driver> own(driver);
  if (own->done) own->done();
}

}  // namespace

void RunFrameLoop(FrameLoop& loop, std::function<void()> done) {
  // The browser's animation frame paces the turns (0: its own rate), and
  // the call gives the stack up to the browser: it does not return.
  emscripten_set_main_loop_arg(OneTurn, new Driver{&loop, std::move(done)}, 0, 1);
}

}  // namespace wm
