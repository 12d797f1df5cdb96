// The SDL2 window front end: the monitor on screen, mouse and keyboard as operator input.
#include "window.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <utility>

#include "lazy_library.h"
#include "memory.h"
#include "monitor.h"
#include "sdl_library.h"
#include "sjis.h"

namespace sim {
namespace {

// SDL2's functions are media's pointers, opened on first use.
#define ZK_SDL_USING(name) using media::name;
ZK_SDL_FUNCTIONS(ZK_SDL_USING)
#undef ZK_SDL_USING
using media::LoadSdl;

constexpr std::uint64_t kRedrawInterval = 16;  // ms: about 60 redraws a second at most
constexpr int kRestWait = 50;  // ms: the longest a poll waits for input while nothing changes

// The board's key for an SDL key (the keypad's Enter is Enter), or nothing.
std::optional<Key> KeyOf(SDL_Keycode sdl) {
  if (sdl == SDLK_KP_ENTER) sdl = SDLK_RETURN;
  switch (sdl) {
#define ZK_KEY_CASE(name, sdlKey) \
  case sdlKey:                    \
    return Key::name;
    ZK_KEYS(ZK_KEY_CASE)
#undef ZK_KEY_CASE
    default:
      return std::nullopt;
  }
}

// SDL falls back to a driver without a screen when no display can be opened; such a window would
// take input from nobody. Those drivers serve only when asked for by name (SDL_VIDEODRIVER).
bool HasScreen() {
  std::string driver = SDL_GetCurrentVideoDriver();
  if (driver != "offscreen" && driver != "dummy") return true;
  const char* asked = SDL_getenv("SDL_VIDEODRIVER");
  return asked && driver == asked;
}

// Twice the monitor where the screen has room for it, else the monitor's own size.
int DefaultScale() {
  SDL_Rect room;
  if (SDL_GetDisplayUsableBounds(0, &room) == 0 &&
      (room.w < 2 * kScreenWidth || room.h < 2 * kScreenHeight))
    return 1;
  return 2;
}

bool SameButton(const ShownButton& a, const ShownButton& b) {
  return a.x == b.x && a.y == b.y && a.sjis == b.sjis;
}

// What the application waits for, in the operator's words; `poppedUp` is the label a pointer
// wait is about, empty for a menu.
std::string WaitingFor(const Waiting& where, const std::string& poppedUp) {
  switch (where.kind) {
    case WaitKind::Pointer:
      return poppedUp.empty() ? "the pointer" : TrimSpaces(poppedUp);
    case WaitKind::MessageBox:
      return "OK (" + where.title + ")";
    case WaitKind::EntryBox:
      return "text entry";
    case WaitKind::Dialog:
      return where.what;
  }
  return where.what;
}

// The camera source by its last path component (a file or folder), or as given (a mark).
std::string CameraName(const Waiting& where) {
  const std::string& source = where.camera.source;
  size_t slash = source.find_last_of('/');
  if (slash == std::string::npos || slash + 1 == source.size()) return source;
  return source.substr(slash + 1);
}

bool Closes(const SDL_Event& e) {
  return e.type == SDL_QUIT ||
         (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_CLOSE);
}

}  // namespace

std::unique_ptr<WindowOperator> WindowOperator::Open(int scale, std::string& error) {
  if (scale < 0 || scale > kMaxScale) {
    error = "the window scale must be 1 to " + std::to_string(kMaxScale);
    return nullptr;
  }
  if (!LoadSdl(error)) {
    error = "cannot open a window: " + error;
    return nullptr;
  }
  // Ctrl-C in the terminal stops the program as usual instead of arriving as a close request.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    error = std::string("cannot open a window: ") + SDL_GetError();
    return nullptr;
  }
  if (!HasScreen()) {
    SDL_Quit();
    error = "cannot open a window: no display (DISPLAY is not set or cannot be opened)";
    return nullptr;
  }
  if (scale == 0) scale = DefaultScale();
  std::unique_ptr<WindowOperator> w(new WindowOperator(scale));
  if (!media::OpenSdlCanvas("zarnekto", kScreenWidth * scale, kScreenHeight * scale, kScreenWidth,
                            kScreenHeight, SDL_PIXELFORMAT_RGB24, w->window_, w->renderer_,
                            w->texture_, error))
    return nullptr;
  SDL_StartTextInput();
  return w;
}

// The window closes; SDL stays initialised until the process ends, as it does when the
// application ends the process from inside a run: SDL_Quit unloads the X libraries with memory
// they still hold, which the leak checker then reports as lost.
WindowOperator::~WindowOperator() {
  if (texture_) SDL_DestroyTexture(texture_);
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (window_) SDL_DestroyWindow(window_);
}

OperatorEvent WindowOperator::Next(const Waiting& where) {
  monitor_ = where.monitor;
  ShowWaiting(where);
  PumpEvents(WaitTime());
  if (changed_ && SDL_GetTicks64() - lastRedraw_ >= kRedrawInterval) Redraw();
  if (!queue_.empty()) {
    OperatorEvent e = std::move(queue_.front());
    queue_.pop_front();
    return e;
  }
  return PointerState();
}

// How long a poll waits for input: not at all while input is queued, until the next redraw is
// due while the monitor has changed, else kRestWait. An application that polls the pointer at
// rest so takes next to no processor time, and input ends the wait at once.
int WindowOperator::WaitTime() const {
  if (!queue_.empty()) return 0;
  if (!changed_) return kRestWait;
  std::uint64_t since = SDL_GetTicks64() - lastRedraw_;
  return since >= kRedrawInterval ? 0 : static_cast<int>(kRedrawInterval - since);
}

void WindowOperator::PumpEvents(int waitMs) {
  SDL_Event e;
  bool got = waitMs > 0 ? SDL_WaitEventTimeout(&e, waitMs) : SDL_PollEvent(&e);
  for (; got; got = SDL_PollEvent(&e)) {
    if (Closes(e)) throw RunEnded{0, "window closed"};
    Translate(e);
  }
}

// One SDL event into the pointer state or the queue.
void WindowOperator::Translate(const SDL_Event& e) {
  switch (e.type) {
    case SDL_MOUSEMOTION:
      MovePointer(e.motion.x, e.motion.y);
      return;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      MovePointer(e.button.x, e.button.y);
      SetButton(e.button.button, e.type == SDL_MOUSEBUTTONDOWN);
      return;
    case SDL_KEYDOWN:
      if (e.key.keysym.sym == SDLK_F12) {
        WriteSnapshot();
        return;
      }
      if (std::optional<Key> named = KeyOf(e.key.keysym.sym)) {
        OperatorEvent key;
        key.kind = OperatorEvent::Key;
        key.key = *named;
        queue_.push_back(key);
      }
      return;
    case SDL_TEXTINPUT: {
      OperatorEvent text;
      text.kind = OperatorEvent::Text;
      text.text = Utf8ToSjis(e.text.text);
      queue_.push_back(text);
      return;
    }
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_EXPOSED) changed_ = true;
      return;
    default:
      return;
  }
}

void WindowOperator::MovePointer(int windowX, int windowY) {
  x_ = std::clamp(windowX / scale_, 0, kScreenWidth - 1);
  y_ = std::clamp(windowY / scale_, 0, kScreenHeight - 1);
}

// A press or release of the left or right button, queued with the position where it happened.
void WindowOperator::SetButton(int button, bool down) {
  if (button == SDL_BUTTON_LEFT) {
    left_ = down;
  } else if (button == SDL_BUTTON_RIGHT) {
    right_ = down;
  } else {
    return;
  }
  queue_.push_back(PointerState());
}

OperatorEvent WindowOperator::PointerState() const {
  OperatorEvent e;
  e.kind = OperatorEvent::Pointer;
  e.x = x_;
  e.y = y_;
  e.buttons = left_ ? 1 : right_ ? 2 : 0;
  return e;
}

// The title names where the application waits; the host's arrow gives way to the board's own
// cursor while the application polls the pointer with its cursor shown.
// A pointer wait is about a button of its own (a confirm button) when the buttons changed by that
// one button appearing; when they change otherwise (a menu drawn, the button gone) it is about
// the pointer. Wherever the application draws its buttons.
void WindowOperator::FollowButtons(const Waiting& where) {
  if (where.kind != WaitKind::Pointer) return;
  const std::vector<ShownButton>& now = where.buttons;
  bool same = now.size() == buttons_.size() &&
              std::equal(now.begin(), now.end(), buttons_.begin(), SameButton);
  if (same) return;
  std::vector<const ShownButton*> appeared;
  for (const ShownButton& b : now)
    if (std::none_of(buttons_.begin(), buttons_.end(),
                     [&](const ShownButton& old) { return SameButton(old, b); }))
      appeared.push_back(&b);
  poppedUp_ = appeared.size() == 1 ? appeared[0]->Label() : std::string();
  buttons_ = now;
}

void WindowOperator::ShowWaiting(const Waiting& where) {
  FollowButtons(where);
  std::string title =
      "zarnekto - " + CameraName(where) + " - waiting for " + WaitingFor(where, poppedUp_);
  if (title != title_) {
    title_ = title;
    SDL_SetWindowTitle(window_, title_.c_str());
  }
  bool hostCursor = !(where.kind == WaitKind::Pointer && where.cursorShown);
  if (hostCursor != hostCursorShown_) {
    hostCursorShown_ = hostCursor;
    SDL_ShowCursor(hostCursor ? SDL_ENABLE : SDL_DISABLE);
  }
}

void WindowOperator::Redraw() {
  if (!monitor_) return;
  Picture p = monitor_->Render();
  SDL_UpdateTexture(texture_, nullptr, p.rgb.data(), p.width * 3);
  SDL_RenderClear(renderer_);
  SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
  SDL_RenderPresent(renderer_);
  changed_ = false;
  lastRedraw_ = SDL_GetTicks64();
}

// F12: the monitor as it is now, into the first zarnekto-window-N.png not taken.
void WindowOperator::WriteSnapshot() {
  std::string path;
  std::error_code ec;
  for (int n = 1; path.empty() || std::filesystem::exists(path, ec); ++n)
    path = "zarnekto-window-" + std::to_string(n) + ".png";
  std::string error = "the board shows no monitor";
  if (monitor_ && WritePng(monitor_->Render(), path, error))
    std::fprintf(stderr, "zarnekto: wrote %s\n", path.c_str());
  else
    std::fprintf(stderr, "zarnekto: %s\n", error.c_str());
}

}  // namespace sim
