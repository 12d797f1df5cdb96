// The figure tools' own menu: a menu bar of two rows whose buttons start each tool; the tool's
// result is printed at column 1 of row 26.
#include <cstring>

#include "app_texts.h"
#include "board.h"
#include "figure_tools.h"
#include "format.h"
#include "menu.h"

namespace {

enum class Tool { None, AxisLine, Line, Rectangle, Circle, Adjust, Edge, Help, Quit };

const char* const kToolLabels[8] = {kToolAxisLabel,   kToolLineLabel,   kToolRectLabel,
                                    kToolCircleLabel, kToolAdjustLabel, kToolEdgeLabel,
                                    nullptr,          nullptr};

int DrawToolsMenu() {
  return DrawMenuBar2x4(kToolLabels);
}

// The circle that the circle tools start from and leave behind.
int circleX = 255, circleY = 240, circleR = 50;

// The same strict regions as the main menu: row 0 and row 1 of four columns, Help and Quit.
Tool ToolAt(int x, int y) {
  static constexpr Tool kGrid[2][4] = {{Tool::AxisLine, Tool::Line, Tool::Rectangle, Tool::Circle},
                                       {Tool::Adjust, Tool::Edge, Tool::None, Tool::None}};
  int row = (0 < y && y < 22) ? 0 : (22 < y && y < 44) ? 1 : -1;
  if (row < 0) return Tool::None;
  for (int c = 0; c < 4; ++c)
    if (95 * c < x && x < 95 * (c + 1)) return kGrid[row][c];
  if (row == 0 && 380 < x && x < 445) return Tool::Help;
  if (row == 0 && 445 < x && x < 511) return Tool::Quit;
  return Tool::None;
}

void ShowResult(const char* text) {
  static const char kBlank[] = "                                                              ";
  PutText(1, 26, kBlank);
  PutText(1, 26, text);
}

void RunTool(Tool tool) {
  char text[70];
  int a = 0, b = 0, c = 0, d = 0;
  switch (tool) {
    case Tool::AxisLine:
      PickAxisLine(&a, &b, &c, &d);
      FormatString(text, kToolAxisResult, a, b, c, d);
      break;
    case Tool::Line:
      PickLine(&a, &b, &c, &d, 1);
      FormatString(text, kToolLineResult, a, b, c, d);
      break;
    case Tool::Rectangle:
      PickRectangle(&a, &b, &c, &d, 1);
      FormatString(text, kToolRectResult, a, b, c, d);
      break;
    case Tool::Circle:
    case Tool::Adjust:
      if (tool == Tool::Circle) PickCircle(&circleX, &circleY, &circleR, 1);
      if (tool == Tool::Adjust) AdjustCircle(&circleX, &circleY, &circleR, 1);
      FormatString(text, kToolCircleResult, circleX, circleY, circleR);
      break;
    case Tool::Edge: {
      PickLine(&a, &b, &c, &d, 1);
      double ex = 0, ey = 0, length = 0;
      if (FindLineEdge(a, b, c, d, 0, 10, &ex, &ey) != 0) {
        std::strcpy(text, kToolEdgeError);
        break;
      }
      CrossMark(static_cast<int>(ex + 0.5), static_cast<int>(ey + 0.5), 5, 1);
      Distance(a, b, ex, ey, &length);
      FormatString(text, kToolEdgeResult, ex, ey, length);
      break;
    }
    default:
      return;
  }
  ShowResult(text);
}

}  // namespace

int FigureToolsMain(int, char**) {
  StartLive();  // the camera image on the monitor, to point at
  PrepareMenuMonitor(DrawToolsMenu);
  MenuPointer pointer;
  for (;;) {
    int button = pointer.Poll();
    if (!IsPointerState(button)) return ReportLostPointer();
    if (button != 1) continue;
    Tool tool = ToolAt(pointer.x, pointer.y);
    if (tool == Tool::Quit) return 0;
    if (tool == Tool::None) continue;
    if (tool == Tool::Help) {
      PutText(10, 8, kToolsHeading);
      continue;
    }
    ClearPlanes(192);
    RunTool(tool);
    DrawToolsMenu();
  }
}
