// The pointer-driven figure tools and their drawing and numeric helpers.
#include "figure_tools.h"

#include <cmath>

#include "app_texts.h"
#include "board.h"
#include "engines.h"
#include "format.h"
#include "screen_texts.h"

namespace {

// One phase of a tool: the pointer position it has handled last, and its own wait, so that the
// click that ended the previous phase does not end this one as well.
struct Tracker {
  int x, y;  // what ReadPointer wrote
  int lastX, lastY;
  int button = 0;
  PointerWait wait;

  // dragEnds: the phase also ends where a press held over from the previous phase is released
  // after a drag.
  Tracker(int startX, int startY, bool dragEnds = false)
      : x(startX), y(startY), lastX(startX), lastY(startY), wait(dragEnds) {}
  // One poll; true when the pointer has moved. A pointer that cannot be read ends every phase
  // at once, as a click where the pointer last was; the tools' menu then ends the application.
  bool Poll() {
    button = wait.Poll(&x, &y);
    if (!IsPointerState(button)) {
      button = 1;
      x = lastX;
      y = lastY;
    }
    return x != lastX || y != lastY;
  }
  void Remember() {
    lastX = x;
    lastY = y;
  }
  // The operator leaves the tool: Escape, or the second button where it has no other meaning.
  bool Leaves(bool secondButtonLeaves = true) const {
    return button == kPointerEscape || (secondButtonLeaves && button == 2);
  }
};

// Row 30: the prompt of the phase, after the coordinates when they are shown.
constexpr int kPromptRow = 30;
constexpr int kCoordinateColumn = 1;
constexpr int kPromptAfterCoordinates = 12;
static_assert(sizeof kStartPointPrompt == sizeof kEraseCoordinates &&
                  sizeof kEndPointPrompt == sizeof kEraseCoordinates &&
                  sizeof kCentrePrompt == sizeof kEraseCoordinates &&
                  sizeof kRadiusPrompt == sizeof kEraseCoordinates,
              "a prompt is erased with the ten spaces of the coordinates");

int PromptColumn(int show) {
  return show == 1 ? kPromptAfterCoordinates : kCoordinateColumn;
}

void Prompt(int show, const char* prompt) {
  ShowText(PromptColumn(show), kPromptRow, prompt);
}

// 円調整's hint, one column after its prompt: what the second button switches to (null: erased).
static_assert(sizeof kAdjustToRadiusHint == sizeof kEraseAdjustHint &&
                  sizeof kAdjustToCentreHint == sizeof kEraseAdjustHint,
              "a hint is erased with its own width of spaces");
void AdjustHint(int show, const char* hint) {
  ShowText(PromptColumn(show) + sizeof kEraseCoordinates, kPromptRow,
           hint ? hint : kEraseAdjustHint);
}

// A computed coordinate as a pixel, truncated; one beyond any screen (or not a number) is taken
// as just off it, where nothing is drawn.
int PixelOf(double v) {
  if (!(v > -65536.0)) return -65536;
  if (v > 65536.0) return 65536;
  return static_cast<int>(v);
}

void ShowPosition(int show, int x, int y) {
  if (show != 1) return;
  char text[20];
  FormatString(text, kPositionFormat, x, y);
  ShowText(kCoordinateColumn, kPromptRow, text);
}

void ShowRadius(int show, int r) {
  if (show != 1) return;
  char text[20];
  FormatString(text, kRadiusFormat, r);
  ShowText(kCoordinateColumn, kPromptRow, text);
}

// The end of a tool: row 30 is erased (coordinates and prompt).
void EraseRow30(int show) {
  if (show == 1) ShowText(kCoordinateColumn, kPromptRow, kEraseCoordinates);
  ShowText(PromptColumn(show), kPromptRow, kEraseCoordinates);
}

// The radius phase of the circle tools: the pointer moves along the horizontal through the
// centre; a drag from the centre ends it where it is released. Answers the final button state
// (1 or, with the cross, 2 to switch back) or kPointerEscape; lastX carries the pointer's x.
int RadiusPhase(int cx, int cy, int& lastX, int show, bool withCross) {
  Tracker t(lastX, cy, true);
  Prompt(show, kRadiusPrompt);
  if (withCross) AdjustHint(show, kAdjustToCentreHint);
  for (;;) {
    t.Poll();
    t.y = cy;
    if (t.x != lastX) {
      MoveCursor(t.x, cy);
      if (withCross) CrossMark(cx, cy, 5, 0);
      EraseCircle(cx, cy, AbsInt(lastX - cx));
      if (withCross) CrossMark(cx, cy, 5, 1);
      DrawCircle(cx, cy, AbsInt(t.x - cx));
      lastX = t.x;
      ShowRadius(show, AbsInt(t.x - cx));
    }
    if (t.wait.EndedDrag()) return 1;
    if (t.button == 1 || t.button == kPointerEscape) return t.button;
    if (t.button == 2) {
      if (withCross) return 2;
      return kPointerEscape;  // without a meaning of its own, the second button leaves
    }
  }
}

// The start phase of the line tools: the pointer moves the cursor until the first button picks
// the point. False when the operator leaves instead.
bool PickStart(Tracker& t, int show) {
  for (;;) {
    bool moved = t.Poll();
    if (t.button == 1) return true;
    if (t.Leaves()) return false;
    if (moved) {
      t.Remember();
      ShowPosition(show, t.x, t.y);
      MoveCursor(t.x, t.y);
    }
  }
}

}  // namespace

int AbsInt(int value) {
  return value < 0 ? -value : value;
}
double AbsReal(double value) {
  return value < 0 ? -value : value;
}

int ClassifySector(int sx, int sy, int px, int py) {
  int dx = px - sx, dy = py - sy;
  if (dx == 0 && dy == 0) return 0;
  if (dx > 0 && dx > AbsInt(dy)) return 4;
  if (dx <= 0 && -dx > AbsInt(dy)) return 2;
  return dy < 0 ? 1 : 3;
}

int PickAxisLine(int* sx, int* sy, int* ex, int* ey) {
  *sx = *sy = *ex = *ey = 0;
  Tracker t(255, 240);
  ShowCursor(255, 240);
  Prompt(0, kStartPointPrompt);
  if (!PickStart(t, 0)) {
    EraseRow30(0);
    return -1;
  }
  *sx = *ex = t.x;
  *sy = *ey = t.y;
  ShowCursor(*sx, *sy);
  Prompt(0, kEndPointPrompt);
  Tracker e(t.x, t.y, true);
  bool drawn = false;
  do {
    if (e.Leaves()) {
      if (drawn) EraseLine(*sx, *sy, *ex, *ey);
      *sx = *sy = *ex = *ey = 0;
      EraseRow30(0);
      return -1;
    }
    if (!e.Poll()) continue;
    int sector = ClassifySector(*sx, *sy, e.x, e.y);
    if (sector == 0) continue;
    bool horizontal = sector == 2 || sector == 4;
    int x = horizontal ? e.x : *sx, y = horizontal ? *sy : e.y;
    EraseLine(*sx, *sy, *ex, *ey);
    DrawLine(*sx, *sy, x, y);
    drawn = true;
    MoveCursor(x, y);
    *ex = x;
    *ey = y;
    e.Remember();
  } while (e.button != 1);
  EraseRow30(0);
  return 0;
}

int PickLine(int* sx, int* sy, int* ex, int* ey, int show) {
  *sx = *sy = *ex = *ey = 0;
  Tracker t(255, 240);
  ShowCursor(255, 240);
  Prompt(show, kStartPointPrompt);
  if (!PickStart(t, show)) {
    EraseRow30(show);
    return -1;
  }
  *sx = t.x;
  *sy = t.y;
  ShowCursor(*sx, *sy);
  Prompt(show, kEndPointPrompt);
  Tracker e(t.x, t.y, true);
  do {
    if (e.Poll()) {
      MoveCursor(e.x, e.y);
      EraseLine(*sx, *sy, e.lastX, e.lastY);
      DrawLine(*sx, *sy, e.x, e.y);
      e.Remember();
      ShowPosition(show, e.x, e.y);
    }
    if (e.Leaves()) {
      EraseLine(*sx, *sy, e.lastX, e.lastY);
      *sx = *sy = 0;
      EraseRow30(show);
      return -1;
    }
  } while (e.button != 1);
  *ex = e.x;
  *ey = e.y;
  EraseRow30(show);
  return 0;
}

int PickRectangle(int* x0, int* y0, int* x1, int* y1, int show) {
  Tracker t(255, 240);
  MoveCursor(255, 240);
  Prompt(show, kStartPointPrompt);
  do {
    if (t.Poll()) {
      MoveCursor(t.x, t.y);
      t.Remember();
      ShowPosition(show, t.x, t.y);
    }
    if (t.Leaves()) {
      EraseRow30(show);
      return -1;
    }
  } while (t.button != 1);
  int startX = t.x, startY = t.y;
  MoveCursor(startX, startY);
  Prompt(show, kEndPointPrompt);
  Tracker e(startX, startY, true);
  bool drawn = false;
  do {
    if (e.Poll()) {
      MoveCursor(e.x, e.y);
      DrawRect(startX, startY, e.lastX, e.lastY, 0);
      DrawRect(startX, startY, e.x, e.y, -1);
      drawn = true;
      e.Remember();
      ShowPosition(show, e.x, e.y);
    }
    if (e.Leaves()) {
      if (drawn) DrawRect(startX, startY, e.lastX, e.lastY, 0);
      EraseRow30(show);
      return -1;
    }
  } while (e.button != 1);
  *x0 = startX;
  *y0 = startY;
  *x1 = e.x;
  *y1 = e.y;
  EraseRow30(show);
  return 0;
}

int PickCircle(int* cx, int* cy, int* r, int show) {
  Tracker t(*cx, *cy);
  MoveCursor(*cx, *cy);
  DrawCircle(*cx, *cy, *r);
  Prompt(show, kCentrePrompt);
  do {
    if (t.Poll()) {
      MoveCursor(t.x, t.y);
      EraseCircle(t.lastX, t.lastY, *r);
      DrawCircle(t.x, t.y, *r);
      t.Remember();
      ShowPosition(show, t.x, t.y);
    }
    if (t.Leaves()) {
      EraseCircle(t.lastX, t.lastY, *r);
      EraseRow30(show);
      return -1;
    }
  } while (t.button != 1);
  int x = t.x, y = t.y;
  int lastX = x + *r;
  MoveCursor(lastX, y);
  DrawCircle(x, y, *r);
  if (RadiusPhase(x, y, lastX, show, false) != 1) {
    EraseCircle(x, y, AbsInt(lastX - x));
    EraseRow30(show);
    return -1;
  }
  *cx = x;
  *cy = y;
  *r = AbsInt(lastX - x);
  EraseRow30(show);
  return 0;
}

int AdjustCircle(int* cx, int* cy, int* r, int show) {
  int x = *cx, y = *cy, radius = *r;
  MoveCursor(x, y);
  CrossMark(x, y, 5, 1);
  DrawCircle(x, y, radius);
  for (;;) {
    Tracker t(x, y);
    Prompt(show, kCentrePrompt);
    AdjustHint(show, kAdjustToRadiusHint);
    for (;;) {
      if (t.Poll()) {
        MoveCursor(t.x, t.y);
        EraseCircle(t.lastX, t.lastY, radius);
        CrossMark(t.lastX, t.lastY, 5, 0);
        DrawCircle(t.x, t.y, radius);
        CrossMark(t.x, t.y, 5, 1);
        t.Remember();
        ShowPosition(show, t.x, t.y);
      }
      if (t.button == 1 || t.button == 2 || t.button == kPointerEscape) break;
    }
    x = t.x;
    y = t.y;
    int button = t.button;
    if (button == 2) {
      int lastX = x + radius;
      MoveCursor(lastX, y);
      DrawCircle(x, y, radius);
      button = RadiusPhase(x, y, lastX, show, true);
      radius = AbsInt(lastX - x);
    }
    if (button == kPointerEscape) {  // the second button switches phases: only Escape leaves
      EraseCircle(x, y, radius);
      CrossMark(x, y, 5, 0);
      EraseRow30(show);
      AdjustHint(show, nullptr);
      return -1;
    }
    if (button == 1) {
      *cx = x;
      *cy = y;
      *r = radius;
      EraseRow30(show);
      AdjustHint(show, nullptr);
      return 0;
    }
  }
}

void CrossMark(int x, int y, int h, int draw) {
  auto line = draw == 1 ? DrawLine : EraseLine;
  line(x - h, y, x + h, y);
  line(x, y - h, x, y + h);
}

void DiagonalMark(int x, int y, int h, int draw) {
  auto line = draw == 1 ? DrawLine : EraseLine;
  line(x - h, y - h, x + h, y + h);
  line(x - h, y + h, x + h, y - h);
}

void DrawLineCoefficients(double a, double b, double c) {
  if (b == 0) {
    // With A 0 as well the equation describes no line: nothing is drawn.
    if (a == 0) return;
    int x = PixelOf(-4096 * c / a);
    DrawLine(x, 0, x, GetScreenHeight() - 1);
    return;
  }
  DrawSlopeLine(-a / b, -4096 * c / b);
}

void DrawSlopeLine(double m, double k) {
  int width = 0, height = 0;
  if (!GetFrameSize(&width, &height)) return;
  if (m < -1 || m > 1) {
    for (int y = 0; y < height; ++y) DrawPoint(PixelOf(y / m - k / m), y, 1);
  } else {
    for (int x = 0; x < width; ++x) DrawPoint(x, PixelOf(m * x + k), 1);
  }
}

double* Distance(double x1, double y1, double x2, double y2, double* d) {
  *d = std::sqrt((x2 - x1) * (x2 - x1) + (y2 - y1) * (y2 - y1));
  return d;
}

int FindLineEdge(int x0, int y0, int x1, int y1, int rawProfile, int minContrast, double* ex,
                 double* ey) {
  int edgeX = 0, edgeY = 0;
  if (SearchLineEdge(x0, y0, x1, y1, rawProfile, minContrast, -1, &edgeX, &edgeY) != 0) return -1;
  *ex = edgeX * 0.0625;
  *ey = edgeY * 0.0625;
  return 0;
}
