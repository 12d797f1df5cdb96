// The window front end: SDL events into operator events (in this process, on SDL's dummy video
// driver), and the real binary operated with the mouse in a window on a virtual X server.
#include <SDL.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <png.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "board.h"
#include "fixture.h"
#include "sim.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using sim::OperatorEvent;

sim::Picture ReadPng(const fs::path& path);

// ---- SDL events into operator events --------------------------------------------------------

SDL_Event Motion(int x, int y) {
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.x = x;
  e.motion.y = y;
  return e;
}

SDL_Event Button(bool down, int button, int x, int y) {
  SDL_Event e{};
  e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
  e.button.button = static_cast<Uint8>(button);
  e.button.x = x;
  e.button.y = y;
  return e;
}

SDL_Event Key(SDL_Keycode key) {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.keysym.sym = key;
  return e;
}

SDL_Event Text(const char* utf8) {
  SDL_Event e{};
  e.type = SDL_TEXTINPUT;
  std::strncpy(e.text.text, utf8, sizeof e.text.text - 1);
  return e;
}

// What one poll should give: a pointer state, or a key or text event.
struct Expected {
  OperatorEvent::Kind kind;
  int x = 0, y = 0, buttons = 0;
  std::string text;
};

Expected At(int x, int y, int buttons) {
  return {OperatorEvent::Pointer, x, y, buttons, ""};
}

struct EventCase {
  const char* name;
  std::vector<SDL_Event> events;  // pushed before the first poll
  std::vector<Expected> polls;    // what the successive polls give
};

// A window on SDL's dummy video driver: no screen, events pushed by the test.
std::unique_ptr<sim::WindowOperator> OpenDummyWindow() {
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  std::string error;
  std::unique_ptr<sim::WindowOperator> window = sim::WindowOperator::Open(2, error);
  EXPECT_TRUE(window) << error;
  return window;
}

TEST(WindowEvents, PollsGiveTheMouseAndKeyboardInMonitorTerms) {
  const EventCase cases[] = {
      {"a click shorter than a poll reaches the application",
       {Motion(100, 50), Button(true, SDL_BUTTON_LEFT, 101, 51),
        Button(false, SDL_BUTTON_LEFT, 101, 51)},
       {At(50, 25, 1), At(50, 25, 0), At(50, 25, 0)}},
      {"a held button stays down across polls and moves",
       {Button(true, SDL_BUTTON_RIGHT, 20, 30), Motion(41, 61)},
       {At(10, 15, 2), At(20, 30, 2), At(20, 30, 2)}},
      {"the left button wins while both are down",
       {Button(true, SDL_BUTTON_LEFT, 0, 0), Button(true, SDL_BUTTON_RIGHT, 0, 0),
        Button(false, SDL_BUTTON_LEFT, 0, 0), Button(false, SDL_BUTTON_RIGHT, 0, 0)},
       {At(0, 0, 1), At(0, 0, 1), At(0, 0, 2), At(0, 0, 0)}},
      {"the middle button is no board button",
       {Button(true, SDL_BUTTON_MIDDLE, 8, 8)},
       {At(4, 4, 0)}},
      {"positions outside the window are clamped to the monitor",
       {Motion(5000, -7)},
       {At(511, 0, 0)}},
      {"named keys and text keep their order with the buttons",
       {Button(true, SDL_BUTTON_LEFT, 2, 2), Key(SDLK_RETURN), Key(SDLK_a), Key(SDLK_KP_ENTER),
        Text("ﾍﾙﾌﾟ"), Button(false, SDL_BUTTON_LEFT, 2, 2), Key(SDLK_BACKSPACE), Text("確認")},
       {At(1, 1, 1),
        {OperatorEvent::Key, 0, 0, 0, "Enter"},
        {OperatorEvent::Key, 0, 0, 0, "Enter"},
        {OperatorEvent::Text, 0, 0, 0, "\xCD\xD9\xCC\xDF"},
        At(1, 1, 0),
        {OperatorEvent::Key, 0, 0, 0, "Backspace"},
        {OperatorEvent::Text, 0, 0, 0, "\x8A\x6D\x94\x46"},
        At(1, 1, 0)}},
  };
  for (const EventCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<sim::WindowOperator> window = OpenDummyWindow();  // pointer at (255, 239)
    ASSERT_TRUE(window);
    for (SDL_Event e : c.events) ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    for (size_t i = 0; i < c.polls.size(); ++i) {
      const Expected& want = c.polls[i];
      OperatorEvent got = window->Next({sim::WaitKind::Pointer, "test"});
      SCOPED_TRACE("poll " + std::to_string(i));
      EXPECT_EQ(got.kind, want.kind);
      if (want.kind == OperatorEvent::Pointer) {
        EXPECT_EQ(got.x, want.x);
        EXPECT_EQ(got.y, want.y);
        EXPECT_EQ(got.buttons, want.buttons);
      } else {
        EXPECT_EQ(got.kind == OperatorEvent::Key ? sim::KeyName(got.key) : got.text, want.text);
      }
    }
  }
}

TEST(WindowEvents, F12WritesTheMonitorIntoTheFirstFreeName) {
  char pattern[] = "/tmp/zarnekto-f12-XXXXXX";
  ASSERT_TRUE(mkdtemp(pattern));
  fs::path here = fs::current_path();
  fs::current_path(pattern);
  std::unique_ptr<sim::WindowOperator> window = OpenDummyWindow();
  ASSERT_TRUE(window);
  sim::ResetBoard({});
  sim::BoardMonitor monitor(sim::TheBoard());
  sim::Waiting where;
  where.monitor = &monitor;
  for (int k = 0; k < 2; ++k) {
    SDL_Event f12 = Key(SDLK_F12);
    ASSERT_EQ(SDL_PushEvent(&f12), 1) << SDL_GetError();
    OperatorEvent e = window->Next(where);
    EXPECT_EQ(e.kind, OperatorEvent::Pointer) << "F12 is no input of the board";
  }
  EXPECT_EQ(ReadPng("zarnekto-window-1.png").width, 512);
  EXPECT_EQ(ReadPng("zarnekto-window-2.png").width, 512);
  fs::current_path(here);
  fs::remove_all(pattern);
}

// The title names the button a pointer wait is about, wherever the application puts it: the one
// button that appeared, until the buttons change again.
TEST(WindowEvents, TheTitleNamesTheButtonThatAppearedWhereverItLies) {
  std::unique_ptr<sim::WindowOperator> window = OpenDummyWindow();
  ASSERT_TRUE(window);
  // The buttons as the board shows them: labels in Shift-JIS.
  auto Button = [](int x, int y, int w, int h, const char* utf8) {
    return sim::ShownButton{x, y, w, h, Sjis(utf8)};
  };
  const std::vector<sim::ShownButton> menu = {
      Button(1, 0, 94, 22, "設定"), Button(96, 0, 94, 22, "実行"), Button(381, 0, 64, 22, "ﾍﾙﾌﾟ"),
      Button(446, 0, 64, 22, "終了")};
  auto with = [&](std::vector<sim::ShownButton> extra) {
    std::vector<sim::ShownButton> all = menu;
    all.insert(all.end(), extra.begin(), extra.end());
    return all;
  };
  struct Step {
    const char* what;
    std::vector<sim::ShownButton> buttons;
    const char* waitingFor;
  } steps[] = {
      {"the menu", menu, "the pointer"},
      {"a confirm button apart from the menu", with({Button(200, 100, 80, 22, "  確認  ")}),
       "確認"},
      {"the same again", with({Button(200, 100, 80, 22, "  確認  ")}), "確認"},
      {"another in its place, over Quit", with({Button(460, 0, 48, 22, "確認")}), "確認"},
      {"the menu alone again", menu, "the pointer"},
      {"a menu elsewhere",
       {Button(1, 200, 94, 22, "設定"), Button(96, 200, 94, 22, "実行")},
       "the pointer"},
  };
  for (const Step& s : steps) {
    sim::Waiting where{sim::WaitKind::Pointer, "ReadPointer"};
    where.buttons = s.buttons;
    where.camera.source = "mark";
    window->Next(where);
    EXPECT_EQ(window->Title(), std::string("zarnekto - mark - waiting for ") + s.waitingFor)
        << s.what;
  }
}

TEST(WindowEvents, ClosingTheWindowEndsTheRunWithStatusZero) {
  std::unique_ptr<sim::WindowOperator> window = OpenDummyWindow();
  ASSERT_TRUE(window);
  SDL_Event quit{};
  quit.type = SDL_QUIT;  // what closing the last window sends
  ASSERT_EQ(SDL_PushEvent(&quit), 1) << SDL_GetError();
  try {
    window->Next({});
    ADD_FAILURE() << "the run went on after the window was closed";
  } catch (const sim::RunEnded& ended) {
    EXPECT_EQ(ended.status, 0);
    EXPECT_EQ(ended.message, "window closed");
  }
}

// ---- the binary in a window ------------------------------------------------------------------

constexpr auto kStepLimit = std::chrono::seconds(30);  // bounds every wait on another process

bool OnPath(const std::string& program) {
  const char* path = std::getenv("PATH");
  std::string dirs = path ? path : "";
  for (size_t from = 0; from <= dirs.size();) {
    size_t to = dirs.find(':', from);
    if (to == std::string::npos) to = dirs.size();
    if (access((dirs.substr(from, to - from) + "/" + program).c_str(), X_OK) == 0) return true;
    from = to + 1;
  }
  return false;
}

std::string NameOf(const std::string& entry) {
  return entry.substr(0, entry.find('='));
}

// The environment of this process with some variables set (NAME=VALUE) or removed (NAME).
std::vector<std::string> Environment(const std::vector<std::string>& changes) {
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    bool changed = false;
    for (const std::string& c : changes) changed = changed || NameOf(c) == NameOf(*e);
    if (!changed) env.emplace_back(*e);
  }
  for (const std::string& c : changes)
    if (c.find('=') != std::string::npos) env.push_back(c);
  return env;
}

std::vector<char*> Pointers(std::vector<std::string>& strings) {
  std::vector<char*> p;
  for (std::string& s : strings) p.push_back(s.data());
  p.push_back(nullptr);
  return p;
}

// Starts a program with its output into a file (descriptors without close-on-exec stay open).
pid_t Start(std::vector<std::string> argv, std::vector<std::string> env, const fs::path& output) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  pid_t pid = -1;
  std::vector<char*> args = Pointers(argv), vars = Pointers(env);
  if (posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), vars.data()) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

// The exit status of a child, or nothing when it did not start, cannot be waited for, or did
// not end in time (it is then killed). A pid that is not a child's is never waited for or
// signalled: waitpid(-1) and kill(-1) would reach every process.
std::optional<int> Finish(pid_t pid) {
  if (pid <= 0) return std::nullopt;
  auto deadline = std::chrono::steady_clock::now() + kStepLimit;
  int status = 0;
  for (;;) {
    pid_t ended = waitpid(pid, &status, WNOHANG);
    if (ended == pid) break;
    if (ended < 0 && errno != EINTR) return std::nullopt;
    if (std::chrono::steady_clock::now() > deadline) {
      kill(pid, SIGKILL);
      while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
      }
      return std::nullopt;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  if (!WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

sim::Picture ReadPng(const fs::path& path) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return sim::Picture(0, 0);
  image.format = PNG_FORMAT_RGB;
  sim::Picture p(static_cast<int>(image.width), static_cast<int>(image.height));
  if (!png_image_finish_read(&image, nullptr, p.rgb.data(), 0, nullptr)) return sim::Picture(0, 0);
  return p;
}

std::uint32_t Word(const std::string& data, size_t offset, bool bigEndian) {
  std::uint32_t v = 0;
  for (int i = 0; i < 4; ++i) {
    auto byte = static_cast<unsigned char>(data[offset + (bigEndian ? i : 3 - i)]);
    v = v << 8 | byte;
  }
  return v;
}

// A rectangle of the X server's screen, from its frame buffer (a 32-bit XWD dump that the server
// keeps current); an empty picture when it cannot be read.
sim::Picture ScreenArea(const fs::path& frameBuffer, int x0, int y0, int w, int h) {
  std::string xwd = ReadFile(frameBuffer);
  if (xwd.size() < 100) return sim::Picture(0, 0);
  std::uint32_t headerSize = Word(xwd, 0, true), width = Word(xwd, 16, true);
  std::uint32_t height = Word(xwd, 20, true), lsbFirst = Word(xwd, 28, true) == 0;
  std::uint32_t bitsPerPixel = Word(xwd, 44, true), bytesPerLine = Word(xwd, 48, true);
  std::uint32_t colours = Word(xwd, 76, true);
  size_t pixels = headerSize + size_t(colours) * 12;
  if (bitsPerPixel != 32 || x0 < 0 || y0 < 0 || x0 + w > int(width) || y0 + h > int(height) ||
      pixels + size_t(height) * bytesPerLine > xwd.size())
    return sim::Picture(0, 0);
  sim::Picture p(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      std::uint32_t v =
          Word(xwd, pixels + size_t(y0 + y) * bytesPerLine + 4 * size_t(x0 + x), !lsbFirst);
      p.Set(x, y, {std::uint8_t(v >> 16), std::uint8_t(v >> 8), std::uint8_t(v)});
    }
  return p;
}

bool ShowsScaled(const sim::Picture& window, const sim::Picture& monitor, int scale) {
  if (window.width != monitor.width * scale || window.height != monitor.height * scale)
    return false;
  for (int y = 0; y < window.height; ++y)
    for (int x = 0; x < window.width; ++x) {
      sim::Rgb a = window.At(x, y), b = monitor.At(x / scale, y / scale);
      if (a.r != b.r || a.g != b.g || a.b != b.b) return false;
    }
  return true;
}

// The monitor picture of a window picture (every kScale-th pixel).
sim::Picture Unscaled(const sim::Picture& window, int scale) {
  sim::Picture p(window.width / scale, window.height / scale);
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x) p.Set(x, y, window.At(x * scale, y * scale));
  return p;
}

// A button as the board draws it, alone on a blank monitor.
sim::Picture ButtonAlone(int x, int y, const char* utf8) {
  sim::ResetBoard({});
  StartBoardSystem();
  std::string label = sim::Utf8ToSjis(utf8);
  DrawMenuButton(x, y, label.c_str(), 1);
  return sim::RenderMonitor(sim::TheBoard());
}

class WindowRun : public ::testing::Test {
 protected:
  static constexpr int kScale = 2;
  static constexpr int kHelpX = 412, kQuitX = 478, kMenuY = 11;  // inside the two buttons

  void SetUp() override {
    for (const char* tool : {"Xvfb", "xdotool"})
      if (!OnPath(tool)) GTEST_SKIP() << tool << " is not installed (Debian: xvfb, xdotool)";
    char pattern[] = "/tmp/zarnekto-window-XXXXXX";
    ASSERT_TRUE(mkdtemp(pattern));
    dir_ = pattern;
    // A black camera image keeps the monitor the same in every run.
    std::ofstream(dir_ / "black.raw", std::ios::binary) << std::string(512 * 480, '\0');
    StartServer();
  }

  void TearDown() override {
    if (app_ > 0) {
      kill(app_, SIGKILL);
      waitpid(app_, nullptr, 0);
    }
    if (server_ > 0) {
      kill(server_, SIGTERM);
      if (!Finish(server_)) ADD_FAILURE() << "the X server did not stop";
    }
    if (!dir_.empty() && !HasFailure()) fs::remove_all(dir_);
  }

  // A virtual X server on a display number it finds free itself and reports through a pipe.
  void StartServer() {
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    server_ = Start({"Xvfb", "-displayfd", std::to_string(ready[1]), "-screen", "0", "1280x1024x24",
                     "-fbdir", dir_.string(), "-nolisten", "tcp"},
                    Environment({}), dir_ / "xvfb.log");
    close(ready[1]);
    std::string number;
    pollfd wait{ready[0], POLLIN, 0};
    char c = 0;
    while (poll(&wait, 1, 30000) == 1 && read(ready[0], &c, 1) == 1 && c != '\n') number += c;
    close(ready[0]);
    ASSERT_FALSE(number.empty()) << "Xvfb did not start: " << ReadFile(dir_ / "xvfb.log");
    display_ = ":" + number;
  }

  // Runs xdotool on the virtual display and answers what it printed.
  std::string Xdotool(const std::string& args) {
    std::string command = "DISPLAY=" + display_ + " timeout 30 xdotool " + args + " 2>&1";
    std::string out;
    if (FILE* p = popen(command.c_str(), "r")) {
      char buffer[256];
      while (fgets(buffer, sizeof buffer, p)) out += buffer;
      pclose(p);
    }
    while (!out.empty() && out.back() == '\n') out.pop_back();
    return out;
  }

  void Click(int monitorX, int monitorY) {
    Xdotool("mousemove --window " + window_ + " " + std::to_string(monitorX * kScale + 1) + " " +
            std::to_string(monitorY * kScale + 1) + " click 1");
  }

  // One of the window's geometry values (X, Y, WIDTH, HEIGHT).
  int Geometry(const std::string& name) {
    std::string shell = Xdotool("getwindowgeometry --shell " + window_);
    size_t at = shell.find(name + "=");
    return at == std::string::npos ? -1 : std::atoi(shell.c_str() + at + name.size() + 1);
  }

  std::vector<std::string> CommonOptions() {
    return {"--board", "language=0", "--camera", (dir_ / "black.raw").string()};
  }

  // A click as a person gives it: the button down for a tenth of a second, at the scaled position.
  void PersonClick(int monitorX, int monitorY, int button = 1) {
    std::string b = std::to_string(button);
    Xdotool("mousemove --window " + window_ + " " + Scaled(monitorX, monitorY) + " mousedown " + b +
            " sleep 0.1 mouseup " + b);
  }

  // A drag: down at (x0, y0), moved in steps with the button held, up at (x1, y1).
  void PersonDrag(int x0, int y0, int x1, int y1, int button = 1) {
    std::string b = std::to_string(button);
    std::string steps;
    for (int k = 1; k <= 4; ++k)
      steps += " mousemove --window " + window_ + " " +
               Scaled(x0 + (x1 - x0) * k / 4, y0 + (y1 - y0) * k / 4) + " sleep 0.05";
    Xdotool("mousemove --window " + window_ + " " + Scaled(x0, y0) + " mousedown " + b +
            " sleep 0.1" + steps + " mouseup " + b);
  }

  void MoveTo(int monitorX, int monitorY) {
    Xdotool("mousemove --window " + window_ + " " + Scaled(monitorX, monitorY));
  }

  std::string Scaled(int monitorX, int monitorY) {
    return std::to_string(monitorX * kScale + 1) + " " + std::to_string(monitorY * kScale + 1);
  }

  // Runs the binary with an operator script; answers its status (nothing when it did not end).
  std::optional<int> RunScripted(const std::string& command, const std::string& script,
                                 const std::vector<std::string>& options) {
    std::ofstream(dir_ / (command + ".txt")) << script;
    std::vector<std::string> argv = {ZARNEKTO_BINARY, command, "--script",
                                     (dir_ / (command + ".txt")).string()};
    argv.insert(argv.end(), options.begin(), options.end());
    return Finish(Start(argv, Environment({}), dir_ / (command + "-script.log")));
  }

  // Starts the binary in a window on the virtual display and finds the window.
  void OpenWindow(const std::string& command, const std::vector<std::string>& options) {
    std::vector<std::string> argv = {ZARNEKTO_BINARY, command, "--window"};
    argv.insert(argv.end(), options.begin(), options.end());
    // In a sanitizer build: the D-Bus library loses a buffer when SDL finds no session bus.
    std::ofstream(dir_ / "lsan.supp") << "leak:libdbus-1.so\n";
    app_ = Start(argv,
                 Environment({"DISPLAY=" + display_, "SDL_VIDEODRIVER=x11", "WAYLAND_DISPLAY",
                              "LSAN_OPTIONS=suppressions=" + (dir_ / "lsan.supp").string()}),
                 dir_ / "window.log");
    ASSERT_GT(app_, 0);
    window_ = Xdotool("search --sync --onlyvisible --name '^zarnekto'");
    ASSERT_FALSE(window_.empty() || window_.find_first_not_of("0123456789") != std::string::npos)
        << window_ << "\n"
        << ReadFile(dir_ / "window.log");
    x_ = Geometry("X");
    y_ = Geometry("Y");
    ASSERT_EQ(Geometry("WIDTH"), 512 * kScale);
    ASSERT_EQ(Geometry("HEIGHT"), 480 * kScale);
  }

  sim::Picture Screen() {
    return ScreenArea(dir_ / "Xvfb_screen0", x_, y_, 512 * kScale, 480 * kScale);
  }

  // Waits, within bounds, until the window shows the picture; answers what it showed last.
  sim::Picture WaitForScreen(const sim::Picture& expected, bool& same) {
    auto deadline = std::chrono::steady_clock::now() + kStepLimit;
    sim::Picture shown(0, 0);
    same = false;
    while (!same && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      shown = Screen();
      same = ShowsScaled(shown, expected, kScale);
    }
    return shown;
  }

  // Waits, within bounds, until the title reads as given, the window has stopped changing and
  // its monitor picture shows what `shows` looks for; answers the window's picture then.
  sim::Picture WaitForTitle(const std::string& title,
                            const std::function<bool(const sim::Picture&)>& shows = nullptr) {
    auto deadline = std::chrono::steady_clock::now() + kStepLimit;
    sim::Picture last(0, 0);
    while (std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      sim::Picture now = Screen();
      bool steady = now.width > 0 && now.rgb == last.rgb;
      last = now;
      if (steady && Xdotool("getwindowname " + window_) == title &&
          (!shows || shows(Unscaled(last, kScale))))
        return last;
    }
    ADD_FAILURE() << "the title never read '" << title << "' but '"
                  << Xdotool("getwindowname " + window_) << "'";
    return last;
  }

  // Looks without reaping, so that Ended() still finds the exit status.
  bool Running() {
    siginfo_t info{};
    return app_ > 0 && waitid(P_PID, app_, &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
           info.si_pid == 0;
  }

  // Ends with the application's own exit; answers its status.
  std::optional<int> Ended() {
    std::optional<int> status = Finish(app_);
    app_ = -1;
    return status;
  }

  fs::path dir_;
  std::string display_, window_;
  pid_t server_ = -1, app_ = -1;
  int x_ = 0, y_ = 0;  // the window's position on the screen
};

// Keeps a window picture for the README when ZARNEKTO_DOCS_SHOTS names a folder.
void KeepForDocs(const sim::Picture& window, int scale, const std::string& name) {
  const char* folder = std::getenv("ZARNEKTO_DOCS_SHOTS");
  if (!folder) return;
  std::string error;
  EXPECT_TRUE(sim::WritePng(Unscaled(window, scale), std::string(folder) + "/" + name, error))
      << error;
}

TEST_F(WindowRun, HelpAndQuitWithTheMouse) {
  // The monitor after the Help click, and the exit status, from the same steps as a script.
  std::string script = "click " + std::to_string(kHelpX) + " " + std::to_string(kMenuY) +
                       "\nsnapshot " + (dir_ / "help.png").string() + "\nclick " +
                       std::to_string(kQuitX) + " " + std::to_string(kMenuY) + "\n";
  std::optional<int> scriptStatus = RunScripted("run", script, CommonOptions());
  ASSERT_TRUE(scriptStatus) << "the scripted run did not end";
  sim::Picture expected = ReadPng(dir_ / "help.png");
  ASSERT_EQ(expected.width, 512) << ReadFile(dir_ / "run-script.log");

  OpenWindow("run", CommonOptions());
  WaitForTitle("zarnekto - black.raw - waiting for the pointer");  // the menu polls
  Click(kHelpX, kMenuY);
  // The window catches up with the board within a few redraws; wait for it, within bounds.
  bool same = false;
  sim::Picture shown = WaitForScreen(expected, same);
  std::string error;
  if (const char* keep = std::getenv("ZARNEKTO_WINDOW_SHOT")) sim::WritePng(shown, keep, error);
  sim::WritePng(shown, (dir_ / "window.png").string(), error);
  EXPECT_TRUE(same) << "the window does not show the monitor after Help (see " << dir_ << ")";
  EXPECT_EQ(Xdotool("getwindowname " + window_), "zarnekto - black.raw - waiting for the pointer");

  Click(kQuitX, kMenuY);
  std::optional<int> windowStatus = Ended();
  ASSERT_TRUE(windowStatus) << "the application did not end on Quit";
  EXPECT_EQ(*windowStatus, *scriptStatus) << ReadFile(dir_ / "window.log");
}

// Execute, the waveform check, the result check, Execute again, both checks, Quit: clicked as a
// person clicks, each press lasting many polls. The confirm buttons lie over Help and Quit; the
// run must show each one's own label and end only at Quit.
TEST_F(WindowRun, TwoRunsClickedAsAPersonClicks) {
  const std::string camera = "mark:261.25,228.75";
  std::optional<int> scriptStatus = RunScripted(
      "run", "click 100 10\nclick 500 10\nclick 480 10\nclick 470 10\n", {"--camera", camera});
  ASSERT_TRUE(scriptStatus);
  const std::string waiting = "zarnekto - " + camera + " - waiting for ";
  sim::Picture waveformCheck = ButtonAlone(430, 0, "  確認  ");
  sim::Picture resultCheck = ButtonAlone(460, 0, "確認");

  OpenWindow("run", {"--camera", camera});
  KeepForDocs(WaitForTitle(waiting + "the pointer"), kScale, "window-menu.png");
  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE("run " + std::to_string(run + 1));
    PersonClick(100, 10);  // Execute
    MoveTo(300, 400);      // the cursor away from the buttons, for the pictures
    auto showsWaveformCheck = [&](const sim::Picture& p) {
      return PictureArea(p, 430, 0, 509, 22) == PictureArea(waveformCheck, 430, 0, 509, 22);
    };
    sim::Picture shown = WaitForTitle(waiting + "確認", showsWaveformCheck);
    if (run == 0) KeepForDocs(shown, kScale, "window-waveforms.png");
    EXPECT_TRUE(showsWaveformCheck(Unscaled(shown, kScale)))
        << "the waveform check shows its own label (see " << dir_ << ")";
    PersonClick(500, 10);  // its right half, over Quit
    MoveTo(300, 400);
    auto showsResultCheck = [&](const sim::Picture& p) {
      return PictureArea(p, 460, 0, 507, 22) == PictureArea(resultCheck, 460, 0, 507, 22);
    };
    shown = WaitForTitle(waiting + "確認", showsResultCheck);
    if (run == 0) KeepForDocs(shown, kScale, "window-result.png");
    EXPECT_TRUE(showsResultCheck(Unscaled(shown, kScale))) << "the result check's own label";
    PersonClick(480, 10);  // over Quit as well
    WaitForTitle(waiting + "the pointer");
    ASSERT_TRUE(Running()) << "confirming the result ended the application";
  }
  PersonClick(470, 10);  // Quit
  std::optional<int> status = Ended();
  ASSERT_TRUE(status) << "the application did not end on Quit";
  EXPECT_EQ(*status, *scriptStatus) << ReadFile(dir_ / "window.log");
}

// Each figure tool drawn with a drag gives what the drag described: the window shows what the
// same drags in a script give (the figure on the overlay and its result on row 26).
TEST_F(WindowRun, FigureToolsDrawnWithDrags) {
  struct Drag {
    const char* tool;
    int buttonX, buttonY;  // the tool's button on the menu
    int x0, y0, x1, y1, button;
    int figureX, figureY;  // a pixel of the figure
  } drags[] = {
      {"axis line", 30, 10, 100, 100, 200, 110, 1, 150, 100},
      {"line", 125, 10, 100, 150, 220, 210, 1, 160, 180},
      {"rectangle", 220, 10, 300, 100, 400, 180, 1, 400, 140},
      {"circle", 315, 10, 250, 300, 300, 300, 1, 250, 250},
      {"circle adjustment", 30, 32, 400, 300, 430, 300, 3, 400, 270},
  };
  std::string script;
  for (const Drag& d : drags) {
    std::string from = std::to_string(d.x0) + " " + std::to_string(d.y0);
    std::string to = std::to_string(d.x1) + " " + std::to_string(d.y1);
    std::string button = d.button == 3 ? " 2" : "";
    script += "click " + std::to_string(d.buttonX) + " " + std::to_string(d.buttonY) + "\nmove " +
              from + "\npress " + from + button + "\nmove " + to + "\nrelease\nmove " + to +
              "\nsnapshot " + (dir_ / (std::string(d.tool) + ".png")).string() + "\n";
  }
  script += "click 470 10\n";
  std::optional<int> scriptStatus = RunScripted("tools", script, CommonOptions());
  ASSERT_TRUE(scriptStatus);
  ASSERT_EQ(*scriptStatus, 0) << ReadFile(dir_ / "tools-script.log");

  OpenWindow("tools", CommonOptions());
  WaitForTitle("zarnekto - black.raw - waiting for the pointer");
  for (const Drag& d : drags) {
    SCOPED_TRACE(d.tool);
    PersonClick(d.buttonX, d.buttonY);
    PersonDrag(d.x0, d.y0, d.x1, d.y1, d.button);
    sim::Picture expected = ReadPng(dir_ / (std::string(d.tool) + ".png"));
    ASSERT_EQ(expected.width, 512);
    sim::Rgb figure = expected.At(d.figureX, d.figureY);
    EXPECT_TRUE(figure.r != figure.g || figure.g != figure.b)
        << "the scripted drag drew the figure in the overlay through " << d.figureX << ","
        << d.figureY;
    bool same = false;
    sim::Picture shown = WaitForScreen(expected, same);
    std::string error;
    sim::WritePng(shown, (dir_ / (std::string(d.tool) + "-window.png")).string(), error);
    if (std::string(d.tool) == "rectangle") KeepForDocs(shown, kScale, "window-tools.png");
    EXPECT_TRUE(same) << "the window after the drag differs from the script (see " << dir_ << ")";
  }
  PersonClick(470, 10);
  std::optional<int> status = Ended();
  ASSERT_TRUE(status);
  EXPECT_EQ(*status, 0) << ReadFile(dir_ / "window.log");
}

// The lines of a file of JSON records, each record as its text.
std::vector<std::string> RecordLines(const fs::path& path) {
  std::vector<std::string> lines;
  std::stringstream text(ReadFile(path));
  for (std::string line; std::getline(text, line);)
    if (!line.empty() && line.back() == '}') lines.push_back(line);
  return lines;
}

TEST_F(WindowRun, TheLiveViewOfAWatchTakesADragAsTheWindowPausesAndQuits) {
  // A mark moving slowly at 50 frames a second, watched with limits, the records in a file; the
  // program runs in the test's folder, where its snapshots and settings go.
  std::string command = "cd " + dir_.string() +
                        " && exec " ZARNEKTO_BINARY
                        " watch --view --format json --output rec.json --target 255.5,239.5 "
                        "--tolerance 2 mark:252,238,drift=0.01,0.005,jitter=0.2,fps=50";
  std::ofstream(dir_ / "lsan.supp") << "leak:libdbus-1.so\n";
  app_ = Start({"sh", "-c", command},
               Environment({"DISPLAY=" + display_, "SDL_VIDEODRIVER=x11", "WAYLAND_DISPLAY",
                            "LSAN_OPTIONS=suppressions=" + (dir_ / "lsan.supp").string()}),
               dir_ / "watch.log");
  ASSERT_GT(app_, 0);
  window_ = Xdotool("search --sync --onlyvisible --name '^zarnekto watch'");
  ASSERT_EQ(window_.find_first_not_of("0123456789"), std::string::npos)
      << window_ << "\n"
      << ReadFile(dir_ / "watch.log");
  ASSERT_EQ(Geometry("WIDTH"), 512);
  ASSERT_EQ(Geometry("HEIGHT"), 654);  // the frame, the trend and the status line
  auto waitFor = [&](const std::function<bool()>& done) {
    auto deadline = std::chrono::steady_clock::now() + kStepLimit;
    while (!done() && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    return done();
  };
  ASSERT_TRUE(waitFor([&] { return RecordLines(dir_ / "rec.json").size() >= 5; }));
  EXPECT_NE(RecordLines(dir_ / "rec.json")[0].find("\"window\": [0, 0, 511, 479]"),
            std::string::npos);

  // A drag over the frame, as a person drags: the records from the next frame on carry it.
  Xdotool("mousemove --window " + window_ + " 150 120 mousedown 1 sleep 0.1 mousemove --window " +
          window_ + " 250 200 sleep 0.05 mousemove --window " + window_ +
          " 380 360 sleep 0.05 mouseup 1");
  const std::string dragged = "\"window\": [150, 120, 380, 360]";
  ASSERT_TRUE(waitFor([&] {
    std::vector<std::string> r = RecordLines(dir_ / "rec.json");
    return r.back().find(dragged) != std::string::npos;
  })) << RecordLines(dir_ / "rec.json").back();
  std::vector<std::string> records = RecordLines(dir_ / "rec.json");
  size_t first = 0;
  while (records[first].find(dragged) == std::string::npos) ++first;
  for (size_t k = first; k < records.size(); ++k) {
    EXPECT_NE(records[k].find(dragged), std::string::npos) << k;
    EXPECT_NE(records[k].find("\"status\": \"ok\""), std::string::npos) << records[k];
  }

  // Space pauses: no record is added while paused. s and w write the picture and the settings.
  Xdotool("key --window " + window_ + " space");
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  size_t paused = RecordLines(dir_ / "rec.json").size();
  Xdotool("key --window " + window_ + " s key --window " + window_ + " w");
  ASSERT_TRUE(waitFor([&] {
    return fs::exists(dir_ / "zarnekto-watch-1.png") &&
           fs::exists(dir_ / "zarnekto-settings-1.json");
  })) << ReadFile(dir_ / "watch.log");
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_EQ(RecordLines(dir_ / "rec.json").size(), paused);
  sim::Picture snapshot = ReadPng(dir_ / "zarnekto-watch-1.png");
  ASSERT_EQ(snapshot.width, 512);
  ASSERT_EQ(snapshot.height, 654);
  EXPECT_TRUE(ShowsScaled(ScreenArea(dir_ / "Xvfb_screen0", Geometry("X"), Geometry("Y"), 512, 654),
                          snapshot, 1))
      << "the window shows what the snapshot holds";
  // The processing window in green where it was dragged.
  sim::Rgb edge = snapshot.At(150, 240);
  EXPECT_TRUE(edge.g > 150 && edge.r < 100) << int(edge.r) << "," << int(edge.g);
  KeepForDocs(snapshot, 1, "watch-live-view.png");
  std::string settings = ReadFile(dir_ / "zarnekto-settings-1.json");
  EXPECT_NE(settings.find("\"window\": [150, 120, 380, 360]"), std::string::npos) << settings;
  EXPECT_NE(settings.find("\"tolerance\": 2.0"), std::string::npos) << settings;

  // Space goes on; q quits with the summary.
  Xdotool("key --window " + window_ + " space");
  ASSERT_TRUE(waitFor([&] { return RecordLines(dir_ / "rec.json").size() > paused + 3; }));
  Xdotool("key --window " + window_ + " q");
  std::optional<int> status = Ended();
  ASSERT_TRUE(status) << ReadFile(dir_ / "watch.log");
  EXPECT_NE(ReadFile(dir_ / "watch.log").find("zarnekto watch: "), std::string::npos);
}

TEST(WindowWithoutDisplay, IsAUsageErrorWithTheReason) {
  char pattern[] = "/tmp/zarnekto-nodisplay-XXXXXX";
  ASSERT_TRUE(mkdtemp(pattern));
  fs::path dir = pattern;
  // No X display, no Wayland socket: asked for X, or left to SDL's choice of driver.
  const std::vector<std::string> cases[] = {
      {"DISPLAY", "WAYLAND_DISPLAY", "XDG_RUNTIME_DIR=" + dir.string(), "SDL_VIDEODRIVER=x11"},
      {"DISPLAY", "WAYLAND_DISPLAY", "XDG_RUNTIME_DIR=" + dir.string(), "SDL_VIDEODRIVER"},
  };
  for (const auto& env : cases) {
    SCOPED_TRACE(env.back());
    std::optional<int> status =
        Finish(Start({ZARNEKTO_BINARY, "run", "--window"}, Environment(env), dir / "out.log"));
    ASSERT_TRUE(status) << "the run did not end";
    EXPECT_EQ(*status, 2);
    EXPECT_NE(ReadFile(dir / "out.log").find("zarnekto run: cannot open a window"),
              std::string::npos)
        << ReadFile(dir / "out.log");
  }
  fs::remove_all(dir);
}

}  // namespace
