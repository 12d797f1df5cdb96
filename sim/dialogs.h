// Dialogs of the windowing toolkit.
#pragma once

namespace sim {

struct Picture;
struct Board;

struct Dialogs {};

// Draws the open dialogs onto the monitor picture (called by RenderMonitor).
void DrawDialogs(Picture& picture, const Board& board);

}  // namespace sim
