// Fuzz target over the engine entries and the library state setters: a random image in frame
// memory 0, then a sequence of calls whose choice and values come from the input.
#include "engines.h"

#include <cstring>
#include <vector>

#include "fuzz_board.h"
#include "fuzz_input.h"
#include "fuzz_targets.h"

namespace {

// A coordinate: mostly near the frame, sometimes anywhere in the 32-bit range.
int Coordinate(FuzzInput& in) {
  // The near range runs past each side of a 512 by 480 frame, so windows that are partly or wholly
  // outside it come up often.
  return in.Bool() ? in.InRange(-40, 560) : in.Integral<int>();
}

// Half the draws stay within 0 to 100; the others take any int, negative and huge ones included.
int Percent(FuzzInput& in) {
  return in.Bool() ? in.InRange(0, 100) : in.Integral<int>();
}

// One byte picks among 20 values: 45 gives 45 % 20 = 5, and -2 + 5 = 3.
int Handle(FuzzInput& in) {
  return in.InRange(-2, 17);
}

// The coordinates and percentages are drawn before the choice, so even the open and close cases
// use up their bytes. Nothing here makes an open come first: a measurement can run before any open
// or after a close.
void EdgePairCall(FuzzInput& in) {
  // Each declarator is evaluated in full before the next, so the input bytes reach x0, y0, x1 and
  // y1 in that order.
  int x0 = Coordinate(in), y0 = Coordinate(in), x1 = Coordinate(in), y1 = Coordinate(in);
  int slope = Percent(in), level = Percent(in);
  EdgePairResult result;
  EdgePairMeasures measures;
  EdgePairMeans means;
  switch (in.InRange(0, 7)) {
    case 0:
      OpenEdgePairEngine();
      break;
    case 1:
      CloseEdgePairEngine();
      break;
    case 2:
      MeasureEdgePairs(x0, y0, x1, y1, slope, level, in.InRange(-1, 4), in.Integral<int>(),
                       in.Integral<int>(), in.Integral<int>(), &measures);
      break;
    case 3:
      LocateEdgePairs(x0, y0, x1, y1, slope, level, &result);
      break;
    case 4:
      MeasureMeanEdgePairs(x0, y0, x1, y1, slope, level, in.InRange(-1, 4), in.Integral<int>(),
                           in.Integral<int>(), &means);
      // Takes the record the measurement above was handed, which is why the two share a case.
      CalibrateLengthFactor(&means, in.Integral<int>(), in.Integral<int>());
      break;
    case 5:
      LocateBandEdgePairs(x0, y0, x1, y1, slope, level, in.InRange(-3, 41), in.InRange(-1, 2),
                          &result);
      break;
    case 6:
      MeasureBandEdgePairs(x0, y0, x1, y1, slope, level, in.InRange(-3, 41), in.Integral<int>(),
                           in.Integral<int>(), in.Integral<int>(), in.InRange(-1, 2), &measures);
      break;
    case 7:
      DrawEdgePairMarks();
      break;
  }
}

void FrameCall(FuzzInput& in) {
  // One entry for each row and column of a 512 by 480 frame. Being static, they keep their
  // contents from one call and input to the next.
  static std::int32_t rows[480], columns[512];
  ProjectionStats stats;
  int x = 0, y = 0;
  switch (in.InRange(0, 8)) {
    case 0:
      SetProcessWindow(Coordinate(in), Coordinate(in), Coordinate(in), Coordinate(in));
      break;
    case 1:
      // The two arrays are dropped independently, so all four mixes of null and real pointers
      // occur.
      ProjectWindow(Handle(in), in.Bool() ? rows : nullptr, in.Bool() ? columns : nullptr, &stats,
                    in.Bool());
      break;
    case 2:
      CopyFrameMasked(Handle(in), Handle(in), in.Integral<unsigned>());
      break;
    case 3:
      (in.Bool() ? AddFramesSaturated : SubtractFramesSaturated)(Handle(in), Handle(in),
                                                                 Handle(in));
      break;
    case 4:
      FilterWindow3x3(Handle(in), Handle(in));
      break;
    case 5:
      SearchLineEdgeMode(Coordinate(in), Coordinate(in), Coordinate(in), Coordinate(in),
                         in.Integral<int>(), in.Integral<int>(), Handle(in), in.Integral<int>(), &x,
                         &y);
      break;
    case 6:
      BinarizeWindow(Handle(in), Handle(in), in.Integral<int>());
      break;
    case 7:
      ClearFrameBits(Handle(in), in.Integral<unsigned>());
      break;
    case 8:
      AllocFrameMemory();
      break;
  }
}

// Both records and the text are drawn for every case, before the choice. When they use up the
// input, the choice falls to its low end, case 0.
void StateCall(FuzzInput& in) {
  int v = in.Integral<int>();
  WindowEntry entry;
  // Raw bytes go straight over the record, so its fields can hold any bit pattern; bytes the input
  // lacks are zero.
  in.Fill(entry);
  SerialConfig serial;
  in.Fill(serial);
  std::string text = in.Text(20);
  int a = 0, b = 0, c = 0, d = 0;
  switch (in.InRange(0, 11)) {
    case 0:
      SetCurrentWindow(v);
      break;
    case 1:
      // The fetch uses the same index, in range or not, and writes back into the same record.
      StoreWindowEntry(v, &entry);
      FetchWindowEntry(v, &entry);
      break;
    case 2:
      SetWindowRect(Coordinate(in), Coordinate(in), Coordinate(in), Coordinate(in));
      GetWindowRect(&a, &b, &c, &d);
      break;
    case 3:
      SetWindowName(text.c_str());
      SetWindowExtraName(text.c_str());
      SetWindowPlaneName(v, text.c_str());
      GetWindowName();
      GetWindowPlaneName(v);
      break;
    case 4:
      SetWindowKind(v);
      GetWindowKind();
      break;
    case 5:
      SetScreenRect(Coordinate(in), Coordinate(in), Coordinate(in), Coordinate(in));
      SetDisplaySourceRect(Coordinate(in), Coordinate(in), Coordinate(in), Coordinate(in));
      break;
    case 6:
      StoreSerialConfig(v, &serial);
      FetchSerialConfig(v, &serial);
      SetSerialPort(v);
      break;
    case 7:
      SetBaudRate(v);
      SetDataBits(v);
      SetParity(v);
      SetStopBits(v);
      break;
    case 8:
      SetInputMode(v);
      SetFlagWord(v);
      break;
    case 9:
      SetStateSlot168(v);
      SetStateSlot15216(v);
      SetStateSlot15820(v);
      // A negative v wraps here: -1 is passed as 4294967295.
      SetStateSlot29660(static_cast<unsigned>(v));
      SetStateSlot108Extended(v);
      break;
    case 10:
      SelectWindowPlanes();
      FindWindowPlane(v);
      break;
    case 11:
      GetCurrentWindow();
      GetWindowExtraName();
      break;
  }
}

}  // namespace

int FuzzEngines(const std::uint8_t* data, std::size_t size) {
  FuzzInput in(data, size);
  sim::Board& b = FreshBoard({});
  // The length takes two bytes and is cut to what the input still holds, so a long image leaves
  // less for the calls.
  std::vector<std::uint8_t> image = in.Bytes(in.InRange<std::size_t>(0, 4096));
  std::uint8_t* frame = b.frames.Gray(0);
  // A short image repeats across the frame: three bytes A B C give A B C A and so on. An empty one
  // leaves the frame as the fresh board set it, and the test also keeps the modulo from dividing
  // by zero.
  for (std::size_t i = 0; !image.empty() && i < sim::kGrayBytes; ++i)
    frame[i] = image[i % image.size()];
  // A call that begins with bytes left runs to its end even if they give out midway, with zeros or
  // low ends for the rest.
  for (int call = 0; call < 24 && in.Remaining() > 0; ++call) {
    switch (in.InRange(0, 2)) {
      case 0:
        EdgePairCall(in);
        break;
      case 1:
        FrameCall(in);
        break;
      case 2:
        StateCall(in);
        break;
    }
  }
  // Must come before the blocks are checked, since one still live there aborts. It also runs when
  // the engine was never opened or is already closed, so closing has to tolerate both.
  CloseEdgePairEngine();
  // No call sequence is cut short here, hence true: a leftover block counts as lost.
  ReclaimBlocks(b, true);
  return 0;
}
