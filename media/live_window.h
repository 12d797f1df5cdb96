// The live view's window (SDL2, opened on first use): shows the live picture at its own size and
// answers what the person did: keys (space, s, w, q, Escape), a rectangle dragged over the frame
// with the left button, or the window closed.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;

namespace media {

struct LiveWindowEvent {
  enum Kind { Quit, Pause, Snapshot, WriteSettings, Window } kind;
  int window[4] = {0, 0, 0, 0};  // Window: the rectangle dragged, frame pixels x0, y0, x1, y1
};

class LiveWindow {
 public:
  // Opens the window with its title; null with the reason (no display, no SDL2).
  static std::unique_ptr<LiveWindow> Open(const std::string& title, std::string& error);
  ~LiveWindow();
  LiveWindow(const LiveWindow&) = delete;
  LiveWindow& operator=(const LiveWindow&) = delete;

  // Shows xRGB pixels of the live picture's size.
  void Show(const std::vector<std::uint32_t>& pixels);
  void SetTitle(const std::string& title);
  // Waits up to waitMs for the first event, then takes every event there is; answers those that
  // mean something to the view.
  std::vector<LiveWindowEvent> Poll(int waitMs);
  // The rectangle being dragged (frame pixels), while the left button is held.
  bool Dragging(int rect[4]) const;

 private:
  LiveWindow() = default;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  bool dragging_ = false;
  int drag_[4] = {0, 0, 0, 0};
};

}  // namespace media
