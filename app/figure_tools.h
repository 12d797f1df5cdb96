// Pointer-driven figure tools: lines, rectangles and circles picked with the pointer, with rubber
// bands on the overlay and coordinate read-outs at column 1, row 30; small drawing operations and
// numeric helpers. Each tool holds the operator until the final click.
#pragma once

// Every tool takes its points with clicks (a press that begins in the phase) or with a drag from
// its first point to its last; row 30 shows what it waits for next, after the coordinates when
// show is 1. Escape, or the second button where it has no meaning of its own, leaves the tool:
// what it drew is erased, and it answers -1 (0 when the figure was picked).
//
// A start point, then an end point snapped to the horizontal or vertical through it.
int PickAxisLine(int* sx, int* sy, int* ex, int* ey);
// A free line; show 1 writes the coordinates while the pointer moves.
int PickLine(int* sx, int* sy, int* ex, int* ey, int show);
// Two opposite corners, returned as picked (x1 < x0 or y1 < y0 is possible).
int PickRectangle(int* x0, int* y0, int* x1, int* y1, int show);
// Centre, then radius along the horizontal through the centre; starts from the given circle.
int PickCircle(int* cx, int* cy, int* r, int show);
// Centre and radius adjusted in turn; the second button switches phases, the first ends, and
// only Escape leaves.
int AdjustCircle(int* cx, int* cy, int* r, int show);
// 0 at the start point, else 1 up, 2 left, 3 down, 4 right (sectors bounded by the diagonals).
int ClassifySector(int sx, int sy, int px, int py);
// A cross (DiagonalMark: an X) of half size h at (x, y); draw 1 draws, any other value erases.
void CrossMark(int x, int y, int h, int draw);
void DiagonalMark(int x, int y, int h, int draw);
// The line A x + B y + 4096 C = 0.
void DrawLineCoefficients(double a, double b, double c);
// y = m x + k, one point per column (|m| <= 1) or per row (steep).
void DrawSlopeLine(double m, double k);
double* Distance(double x1, double y1, double x2, double y2, double* d);
// The strongest edge along the line in pixels; -1 when the search fails.
int FindLineEdge(int x0, int y0, int x1, int y1, int rawProfile, int minContrast, double* ex,
                 double* ey);
int AbsInt(int value);
double AbsReal(double value);

// The figure tools' own menu: buttons that start each tool and print its result on row 26.
int FigureToolsMain(int argc, char** argv);
