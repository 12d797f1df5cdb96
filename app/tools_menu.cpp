// The figure tools' own menu: a menu bar of two rows whose buttons start each tool; the tool's
// result is printed at column 1 of row 26.
#include <cstring>

#include "app_texts.h"
#include "board.h"
#include "figure_tools.h"
#include "format.h"
#include "menu.h"
#include "screen_texts.h"

namespace {

enum class Tool { None, AxisLine, Line, Rectangle, Circle, Adjust, Edge, Help, Quit };

// The tools by slot of DrawMenuBar2x4: row 0 and row 1 of four columns at x = 0, 95, 190, 285.
constexpr int kColumns = 4, kSlots = 8;
const char* const kToolLabels[kSlots] = {kToolAxisLabel,   kToolLineLabel,   kToolRectLabel,
                                         kToolCircleLabel, kToolAdjustLabel, kToolEdgeLabel,
                                         nullptr,          nullptr};
constexpr Tool kSlotTools[kSlots] = {Tool::AxisLine, Tool::Line, Tool::Rectangle, Tool::Circle,
                                     Tool::Adjust,   Tool::Edge, Tool::None,      Tool::None};

// One line of help per tool, then how tools are operated.
const char* const kHelpLines[] = {kToolsHelpAxis,   kToolsHelpLine,   kToolsHelpRect,
                                  kToolsHelpCircle, kToolsHelpAdjust, kToolsHelpEdge,
                                  kToolsHelpUse};

int DrawToolsMenu() {
  return DrawMenuBar2x4(kToolLabels);
}

// The circle that the circle tools start from and leave behind.
int circleX = 255, circleY = 240, circleR = 50;

bool Inside(int x, int y, int left, int top, int width) {
  return left < x && x < left + width && top < y && y < top + kMenuRowHeight;
}

// Each tool's button is selected inside the button as drawn (strict bounds, as the main menu's);
// Help and Quit have the main menu's regions.
Tool ToolAt(int x, int y) {
  for (int slot = 0; slot < kSlots; ++slot) {
    if (!kToolLabels[slot]) continue;
    int width = 0, height = 0;
    GetButtonSize(static_cast<int>(std::strlen(kToolLabels[slot])), &width, &height);
    if (Inside(x, y, kMenuSlotX[slot % kColumns], kMenuRowHeight * (slot / kColumns), width))
      return kSlotTools[slot];
  }
  if (OnHelpButton(x, y)) return Tool::Help;
  if (OnQuitButton(x, y)) return Tool::Quit;
  return Tool::None;
}

// The heading on row 8, the lines from row 10 on every other row (as the main menu's Help), so
// that lines of full-height glyphs do not touch; the last ends on row 22, before the status rows.
void ShowToolsHelp() {
  ShowText(10, 8, kToolsHeading);
  int row = 10;
  for (const char* line : kHelpLines) {
    ShowText(11, row, line);
    row += 2;
  }
}

// Runs one tool; false when the operator left it. text receives the result line.
bool PickFigure(Tool tool, char* text) {
  int a = 0, b = 0, c = 0, d = 0;
  switch (tool) {
    case Tool::AxisLine:
      if (PickAxisLine(&a, &b, &c, &d) != 0) return false;
      FormatString(text, kToolAxisResult, a, b, c, d);
      return true;
    case Tool::Line:
      if (PickLine(&a, &b, &c, &d, 1) != 0) return false;
      FormatString(text, kToolLineResult, a, b, c, d);
      return true;
    case Tool::Rectangle:
      if (PickRectangle(&a, &b, &c, &d, 1) != 0) return false;
      FormatString(text, kToolRectResult, a, b, c, d);
      return true;
    case Tool::Circle:
    case Tool::Adjust: {
      int picked = tool == Tool::Circle ? PickCircle(&circleX, &circleY, &circleR, 1)
                                        : AdjustCircle(&circleX, &circleY, &circleR, 1);
      if (picked != 0) return false;
      FormatString(text, kToolCircleResult, circleX, circleY, circleR);
      return true;
    }
    case Tool::Edge: {
      if (PickLine(&a, &b, &c, &d, 1) != 0) return false;
      double ex = 0, ey = 0, length = 0;
      if (FindLineEdge(a, b, c, d, 0, 10, &ex, &ey) != 0) {
        std::strcpy(text, kToolEdgeError);
        return true;
      }
      CrossMark(static_cast<int>(ex + 0.5), static_cast<int>(ey + 0.5), 5, 1);
      Distance(a, b, ex, ey, &length);
      FormatString(text, kToolEdgeResult, ex, ey, length);
      return true;
    }
    default:
      return false;
  }
}

}  // namespace

int FigureToolsMain(int, char**) {
  ForgetShownTexts();
  NotePointerReleased();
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
    if (tool == Tool::Help) {  // held over Help, the lines are written at every poll
      EraseStatusRows();
      ShowToolsHelp();
      continue;
    }
    ClearPlanes(192);
    EraseShownTexts();
    char text[70];
    if (PickFigure(tool, text)) ShowText(1, 26, text);
    pointer.Restart();
    DrawToolsMenu();
  }
}
