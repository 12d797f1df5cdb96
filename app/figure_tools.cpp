// The pointer-driven figure tools and their drawing and numeric helpers.
#include "figure_tools.h"

#include <cmath>

#include "app_texts.h"
#include "board.h"
#include "engines.h"
#include "format.h"

namespace {

// The pointer position that a tool has handled last; a poll that reports another one has moved.
struct Tracker {
  int x, y;  // what ReadPointer wrote
  int lastX, lastY;
  int button = 0;

  Tracker(int startX, int startY) : x(startX), y(startY), lastX(startX), lastY(startY) {}
  // One poll; true when the pointer has moved. A pointer that cannot be read ends every phase
  // at once, as a click where the pointer last was; the tools' menu then ends the application.
  bool Poll() {
    button = ReadPointer(&x, &y);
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
};

void ShowPosition(int show, int x, int y) {
  if (show != 1) return;
  char text[20];
  FormatString(text, kPositionFormat, x, y);
  PutText(1, 30, text);
}

void ShowRadius(int show, int r) {
  if (show != 1) return;
  char text[20];
  FormatString(text, kRadiusFormat, r);
  PutText(1, 30, text);
}

void EraseCoordinates(int show) {
  if (show == 1) PutText(1, 30, kEraseCoordinates);
}

// The radius phase of the circle tools: the pointer moves along the horizontal through the
// centre. Answers the final button state; lastX carries the pointer's x across phases.
int RadiusPhase(int cx, int cy, int& lastX, int show, bool withCross) {
  Tracker t(lastX, cy);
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
    if (t.button == 1 || (withCross && t.button == 2)) return t.button;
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

void PickAxisLine(int* sx, int* sy, int* ex, int* ey) {
  *sx = *sy = *ex = *ey = 0;
  Tracker t(255, 240);
  ShowCursor(255, 240);
  PutText(1, 30, kStartPointPrompt);
  for (;;) {
    bool moved = t.Poll();
    if (t.button == 1) break;
    if (moved) {
      MoveCursor(t.x, t.y);
      t.Remember();
    }
  }
  *sx = *ex = t.x;
  *sy = *ey = t.y;
  ShowCursor(*sx, *sy);
  PutText(1, 30, kEndPointPrompt);
  t.Remember();
  do {
    if (!t.Poll()) continue;
    int sector = ClassifySector(*sx, *sy, t.x, t.y);
    if (sector == 0) continue;
    bool horizontal = sector == 2 || sector == 4;
    int x = horizontal ? t.x : *sx, y = horizontal ? *sy : t.y;
    EraseLine(*sx, *sy, *ex, *ey);
    DrawLine(*sx, *sy, x, y);
    MoveCursor(x, y);
    *ex = x;
    *ey = y;
    t.Remember();
  } while (t.button != 1);
  PutText(1, 30, kEraseCoordinates);
}

void PickLine(int* sx, int* sy, int* ex, int* ey, int show) {
  *sx = *sy = *ex = *ey = 0;
  Tracker t(255, 240);
  ShowCursor(255, 240);
  for (;;) {
    bool moved = t.Poll();
    if (t.button == 1) break;
    if (moved) {
      t.Remember();
      ShowPosition(show, t.x, t.y);
      MoveCursor(t.x, t.y);
    }
  }
  *sx = t.x;
  *sy = t.y;
  ShowCursor(*sx, *sy);
  t.Remember();
  do {
    if (t.Poll()) {
      MoveCursor(t.x, t.y);
      EraseLine(*sx, *sy, t.lastX, t.lastY);
      DrawLine(*sx, *sy, t.x, t.y);
      t.Remember();
      ShowPosition(show, t.x, t.y);
    }
  } while (t.button != 1);
  *ex = t.x;
  *ey = t.y;
  EraseCoordinates(show);
}

void PickRectangle(int* x0, int* y0, int* x1, int* y1, int show) {
  Tracker t(255, 240);
  MoveCursor(255, 240);
  do {
    if (t.Poll()) {
      MoveCursor(t.x, t.y);
      t.Remember();
      ShowPosition(show, t.x, t.y);
    }
  } while (t.button != 1);
  *x0 = t.x;
  *y0 = t.y;
  MoveCursor(*x0, *y0);
  t.Remember();
  do {
    if (t.Poll()) {
      MoveCursor(t.x, t.y);
      DrawRect(*x0, *y0, t.lastX, t.lastY, 0);
      DrawRect(*x0, *y0, t.x, t.y, -1);
      t.Remember();
      ShowPosition(show, t.x, t.y);
    }
  } while (t.button != 1);
  *x1 = t.x;
  *y1 = t.y;
  EraseCoordinates(show);
}

void PickCircle(int* cx, int* cy, int* r, int show) {
  Tracker t(*cx, *cy);
  MoveCursor(*cx, *cy);
  DrawCircle(*cx, *cy, *r);
  do {
    if (t.Poll()) {
      MoveCursor(t.x, t.y);
      EraseCircle(t.lastX, t.lastY, *r);
      DrawCircle(t.x, t.y, *r);
      t.Remember();
      ShowPosition(show, t.x, t.y);
    }
  } while (t.button != 1);
  *cx = t.x;
  *cy = t.y;
  int lastX = *cx + *r;
  MoveCursor(lastX, *cy);
  DrawCircle(*cx, *cy, *r);
  RadiusPhase(*cx, *cy, lastX, show, false);
  *r = AbsInt(lastX - *cx);
  EraseCoordinates(show);
}

void AdjustCircle(int* cx, int* cy, int* r, int show) {
  MoveCursor(*cx, *cy);
  CrossMark(*cx, *cy, 5, 1);
  DrawCircle(*cx, *cy, *r);
  for (;;) {
    Tracker t(*cx, *cy);
    for (;;) {
      if (t.Poll()) {
        MoveCursor(t.x, t.y);
        EraseCircle(t.lastX, t.lastY, *r);
        CrossMark(t.lastX, t.lastY, 5, 0);
        DrawCircle(t.x, t.y, *r);
        CrossMark(t.x, t.y, 5, 1);
        t.Remember();
        ShowPosition(show, t.x, t.y);
      }
      if (t.button == 1 || t.button == 2) break;
    }
    *cx = t.x;
    *cy = t.y;
    if (t.button == 1) {
      EraseCoordinates(show);
      return;
    }
    int lastX = *cx + *r;
    MoveCursor(lastX, *cy);
    DrawCircle(*cx, *cy, *r);
    int button = RadiusPhase(*cx, *cy, lastX, show, true);
    *r = AbsInt(lastX - *cx);
    if (button == 1) {
      EraseCoordinates(show);
      return;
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
    int x = static_cast<int>(-4096 * c / a);
    DrawLine(x, 0, x, GetScreenHeight() - 1);
    return;
  }
  DrawSlopeLine(-a / b, -4096 * c / b);
}

void DrawSlopeLine(double m, double k) {
  int width = GetFrameWidth(), height = GetFrameHeight();
  if (m < -1 || m > 1) {
    for (int y = 0; y < height; ++y) DrawPoint(static_cast<int>(y / m - k / m), y, 1);
  } else {
    for (int x = 0; x < width; ++x) DrawPoint(x, static_cast<int>(m * x + k), 1);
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
