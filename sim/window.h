// The window front end of the simulated board: an SDL2 window that shows the monitor and feeds the
// mouse and keyboard to the board as operator input.
//
//   Open(scale, error)  opens the window (the monitor scaled by a whole factor; 0: 2 where the
//                       screen has room for it, else 1), or answers null with the reason (no
//                       display, no video driver)
//   Next(where)         the next key or text event, else the pointer state for this poll; closing
//                       the window throws RunEnded{0, "window closed"}
//
// Mouse: position in monitor pixels (clamped to the monitor), buttons 1 (left) or 2 (right) held
// across polls; the left button wins while both are down. Every press and release is queued as a
// pointer event of its own, so a click shorter than one poll still reaches the application.
// Keys: Enter, Escape, Backspace, Delete, Tab, Left, Right, Up, Down, Home and End as named keys;
// typed text as Shift-JIS. Events that do not fit the wait are dropped. F12 writes the monitor as
// zarnekto-window-N.png (the first N not taken) in the current folder.
// Title: the program, the camera source and what the application waits for in the operator's
// words, for example "zarnekto - mark:261.25,228.75 - waiting for 確認".
// The window redraws at most about 60 times a second after the board reports a change. A poll
// waits for input: up to 50 ms while nothing changes, until the next redraw is due while the
// monitor changes, so the application's polling loops take next to no processor time at rest.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "operator.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
union SDL_Event;

namespace sim {

class WindowOperator : public Operator {
 public:
  static constexpr int kMaxScale = 8;

  static std::unique_ptr<WindowOperator> Open(int scale, std::string& error);
  ~WindowOperator() override;
  WindowOperator(const WindowOperator&) = delete;
  WindowOperator& operator=(const WindowOperator&) = delete;

  OperatorEvent Next(const Waiting& where) override;
  void Changed() override { changed_ = true; }
  void Reject(const OperatorEvent&, const Waiting&) override {}
  // The window's title: the camera and what the application waits for.
  const std::string& Title() const { return title_; }

 private:
  explicit WindowOperator(int scale) : scale_(scale) {}

  int WaitTime() const;         // ms
  void PumpEvents(int waitMs);  // waits up to waitMs for the first; RunEnded when closed
  void Translate(const SDL_Event& event);
  void MovePointer(int windowX, int windowY);
  void SetButton(int button, bool down);
  OperatorEvent PointerState() const;
  void FollowButtons(const Waiting& where);
  void ShowWaiting(const Waiting& where);
  void Redraw();
  void WriteSnapshot();

  int scale_;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;

  std::deque<OperatorEvent> queue_;  // keys, text and button changes not yet delivered
  int x_ = 255, y_ = 239;            // the pointer in monitor pixels
  bool left_ = false, right_ = false;
  bool changed_ = true;                   // the monitor changed since the last redraw
  std::uint64_t lastRedraw_ = 0;          // SDL ticks (ms) of the last redraw
  std::string title_;                     // what the title shows now
  const MonitorView* monitor_ = nullptr;  // the monitor of the wait under way
  std::vector<ShownButton> buttons_;      // the buttons of the last pointer wait
  std::string poppedUp_;                  // the label that wait is about; empty: the pointer
  bool hostCursorShown_ = true;
};

}  // namespace sim
