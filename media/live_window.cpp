// The live view's SDL2 window: the picture on screen, keys and drags as the view's events.
#include "live_window.h"

#include <algorithm>

#include "live_picture.h"
#include "sdl_library.h"

namespace media {
namespace {

// A point of the window in frame pixels, clamped to the frame.
void FramePoint(int x, int y, int& fx, int& fy) {
  // The picture is shown at its own size with the frame at its top left, so window and frame
  // pixels agree. A drag that leaves the frame sticks to its border: x = -5 becomes 0.
  fx = std::clamp(x, 0, kFrameWidth - 1);
  fy = std::clamp(y, 0, kFrameHeight - 1);
}

}  // namespace

std::unique_ptr<LiveWindow> LiveWindow::Open(const std::string& title, std::string& error) {
  if (!LoadSdl(error)) return nullptr;
  // This must come before SDL_Init, which otherwise handles SIGINT and SIGTERM itself and turns
  // them into quit events.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    error = std::string("cannot open a window: ") + SDL_GetError();
    return nullptr;
  }
  // SDL_Init can succeed on a driver that has no screen, so its success alone does not prove there
  // is a display.
  std::string driver = SDL_GetCurrentVideoDriver();
  if (driver == "offscreen" || driver == "dummy") {
    error = "cannot open a window: no display (video driver " + driver + ")";
    SDL_Quit();
    return nullptr;
  }
  std::unique_ptr<LiveWindow> w(new LiveWindow);
  if (!OpenSdlCanvas(title, kLiveWidth, kLiveHeight, kLiveWidth, kLiveHeight,
                     SDL_PIXELFORMAT_RGB888, w->window_, w->renderer_, w->texture_, error))
    return nullptr;
  return w;
}

LiveWindow::~LiveWindow() {
  // The texture belongs to the renderer and the renderer to the window, hence this order. After a
  // failed Open some handles may still be null.
  if (texture_) SDL_DestroyTexture(texture_);
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (window_) SDL_DestroyWindow(window_);
}

void LiveWindow::Show(const std::vector<std::uint32_t>& pixels) {
  SDL_UpdateTexture(texture_, nullptr, pixels.data(), kLiveWidth * 4);
  SDL_RenderClear(renderer_);
  SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
  SDL_RenderPresent(renderer_);
}

void LiveWindow::SetTitle(const std::string& title) {
  SDL_SetWindowTitle(window_, title.c_str());
}

bool LiveWindow::Dragging(int rect[4]) const {
  // Without a drag rect stays untouched. The corners are the press point, then the pointer, not
  // sorted as in a Window event.
  if (dragging_) std::copy_n(drag_, 4, rect);
  return dragging_;
}

std::vector<LiveWindowEvent> LiveWindow::Poll(int waitMs) {
  std::vector<LiveWindowEvent> events;
  SDL_Event e;
  // Only this first call may wait; the loop then empties the queue without waiting. A drag can
  // span several calls because its state is kept in members.
  bool got = waitMs > 0 ? SDL_WaitEventTimeout(&e, waitMs) : SDL_PollEvent(&e);
  for (; got; got = SDL_PollEvent(&e)) {
    // Closing the last window makes SDL send both events, so one close can answer Quit twice.
    if (e.type == SDL_QUIT ||
        (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_CLOSE)) {
      events.push_back({LiveWindowEvent::Quit});
    } else if (e.type == SDL_KEYDOWN) {
      SDL_Keycode key = e.key.keysym.sym;
      if (key == SDLK_q || key == SDLK_ESCAPE) events.push_back({LiveWindowEvent::Quit});
      if (key == SDLK_SPACE) events.push_back({LiveWindowEvent::Pause});
      if (key == SDLK_s) events.push_back({LiveWindowEvent::Snapshot});
      if (key == SDLK_w) events.push_back({LiveWindowEvent::WriteSettings});
    } else if (e.type == SDL_MOUSEBUTTONDOWN && e.button.button == SDL_BUTTON_LEFT &&
               e.button.y < kFrameHeight) {
      dragging_ = true;
      FramePoint(e.button.x, e.button.y, drag_[0], drag_[1]);
      drag_[2] = drag_[0], drag_[3] = drag_[1];
    } else if (e.type == SDL_MOUSEMOTION && dragging_) {
      FramePoint(e.motion.x, e.motion.y, drag_[2], drag_[3]);
    } else if (e.type == SDL_MOUSEBUTTONUP && e.button.button == SDL_BUTTON_LEFT && dragging_) {
      dragging_ = false;
      FramePoint(e.button.x, e.button.y, drag_[2], drag_[3]);
      LiveWindowEvent w{LiveWindowEvent::Window};
      // The corners are sorted, so a drag from (300, 200) up to (100, 50) gives 100, 50, 300, 200.
      w.window[0] = std::min(drag_[0], drag_[2]), w.window[2] = std::max(drag_[0], drag_[2]);
      w.window[1] = std::min(drag_[1], drag_[3]), w.window[3] = std::max(drag_[1], drag_[3]);
      // A click without a drag sets no window.
      if (w.window[2] - w.window[0] >= 4 && w.window[3] - w.window[1] >= 4) events.push_back(w);
    }
  }
  return events;
}

}  // namespace media
