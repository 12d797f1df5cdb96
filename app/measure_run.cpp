// The measurement run: image, averaging, projection, profiles, waveforms, edge pairs, centre,
// result, and the restoring of the screen and the camera.
#include "measure_run.h"

#include <cstring>

#include "app_texts.h"
#include "board.h"
#include "engines.h"
#include "format.h"
#include "screen_texts.h"
#include "settings.h"

std::int32_t rowSums[480];
std::int32_t columnSums[512];
std::int32_t xProfile[512];
std::int32_t yProfile[480];
std::int32_t waveform[512];
ProjectionStats projectionStats;
EdgePairMeasures edgeMeasures;
EdgePairResult edgeResult;
char resultText[70];
MeasureReport measureReport;

namespace {

// Screen row of the waveforms' zero level: a grey level v is drawn at 300 - v.
constexpr int kWaveformBase = 300;

// The X profile as a polyline over the window: entry i at column x0 + 1 + i, row 300 - value.
void DrawXWaveform(int x0, int x1) {
  for (int x = x0 + 1; x <= x1 - 1; ++x) {
    int i = x - x0 - 1;
    waveform[i] = kWaveformBase - xProfile[i];
    if (x > x0 + 1) DrawLine(x - 1, waveform[i - 1], x, waveform[i]);
  }
}

// The Y profile turned through a right angle: entry i at row y0 + 1 + i, column 300 - value.
void DrawYWaveform(int y0, int y1) {
  for (int y = y0 + 1; y <= y1 - 1; ++y) {
    int i = y - y0 - 1;
    waveform[i] = kWaveformBase - yProfile[i];
    if (y > y0 + 1) DrawLine(waveform[i - 1], y - 1, waveform[i], y);
  }
}

void Project(int direction) {
  std::int32_t* rows = direction == 1 ? nullptr : rowSums;
  std::int32_t* columns = direction == 2 ? nullptr : columnSums;
  ProjectWindow(0, rows, columns, &projectionStats, 0);
}

void FormatResult(int direction, double cx, double cy) {
  if (direction == 0) FormatString(resultText, kResultXY, cx, cy);
  if (direction == 1) FormatString(resultText, kResultX, cx);
  if (direction == 2) FormatString(resultText, kResultY, cy);
}

// The mid-point of pair 0 of edgeResult, from 1/16 pixel to pixels.
double PairCentre(const std::int32_t* rise, const std::int32_t* fall) {
  return (rise[0] * 0.0625 + fall[0] * 0.0625) * 0.5;
}

// Records the edge-pair measurement of one axis: engine answer r, pair 0 of edgeResult.
void ReportPairs(AxisReport& axis, int r, const std::int32_t* rise, const std::int32_t* fall) {
  axis.measured = 1;
  axis.pairs = r == 0 ? edgeResult.count : 0;
  axis.rise = axis.pairs > 0 ? rise[0] : 0;
  axis.fall = axis.pairs > 0 ? fall[0] : 0;
  axis.status = r == 0 && edgeResult.count == 1 ? 0 : -1;
  axis.centre = axis.status == 0 ? PairCentre(rise, fall) : 0;
}

// Starts the report of an axis: its window span and the profile as computed.
void ReportProfile(AxisReport& axis, int wanted, int first, int last, const std::int32_t* profile,
                   const std::int32_t* sums, int count) {
  const MeasureSettings& s = settings;
  axis = AxisReport{};
  axis.wanted = wanted;
  axis.first = first;
  axis.last = last;
  axis.slopePercent = s.slopeThreshold;
  axis.levelPercent = s.levelThreshold;
  if (!wanted) return;
  axis.length = last - first + 1;
  for (int i = 0; i < axis.length; ++i) axis.profile[i] = profile[i];
  for (int i = 0; i < axis.length; ++i) axis.sums[i] = sums[first + i];
  axis.count = count;
}

void ReportRun(int status) {
  const MeasureSettings& s = settings;
  MeasureReport& m = measureReport;
  m.runs += 1;
  m.status = status;
  m.direction = s.direction;
  const std::int32_t window[4] = {s.windowX0, s.windowY0, s.windowX1, s.windowY1};
  for (int k = 0; k < 4; ++k) m.window[k] = window[k];
}

}  // namespace

int NearestInteger(double value) {
  return static_cast<int>(value >= 0 ? value + 0.5 : value - 0.5);
}

void StripSpaces(const char* source, char* destination) {
  do {
    if (*source != ' ') *destination++ = *source;
  } while (*source++ != 0);
}

int LoadFixedImage(int display) {
  FreezeVideo(0);
  ShowText(1, 30, kLoadingImage);
  char name[16];
  StripSpaces(settings.imageFileName, name);
  char path[20];
  FormatString(path, kFixedImagePath, name);
  // A board that answers no usable frame size or address gets no load: the file is not loaded.
  int size = static_cast<int>(FrameBytes());
  std::intptr_t address = GetFrameAddress(0);
  // A board without file loading answers NotSupported: nothing was loaded then either.
  int loaded = size > 0 && IsUsableAddress(address) ? LoadImageFile(path, address, size) : 0;
  ShowText(1, 30, kLoadingErase);
  if (loaded == 0 || loaded == NotSupported) {
    ShowMessage(70, 200, kLoadErrorTitle, path);
    NotePointerReleased();
    return -1;
  }
  if (display == 1) ShowFrame(0, 32);
  return 0;
}

int AverageImage(int count) {
  for (int pass = 0; pass < count; ++pass) {
    // Without the board's averaging the work frame holds no pass: nothing is copied back.
    if (AverageFilter(0, workFrame) == NotSupported) return -1;
    CopyFrameMasked(workFrame, 0, 255);
  }
  return 0;
}

void ConfirmWaveform() {
  ConfirmButton(430, 0, kConfirmWaveform);
  ClearPlanes(192);
  DrawRect(settings.windowX0, settings.windowY0, settings.windowX1, settings.windowY1, -1);
}

int RunEdgePairs(int draw, int xs, int ys, int xe, int ye, int slope, int level, int lines) {
  if (OpenEdgePairEngine() != 0) return -1;
  if (MeasureEdgePairs(xs, ys, xe, ye, slope, level, lines, 1000, 1000, 256, &edgeMeasures) != 0 ||
      LocateEdgePairs(xs, ys, xe, ye, slope, level, &edgeResult) != 0) {
    CloseEdgePairEngine();
    return -1;
  }
  if (draw == 1) DrawEdgePairMarks();
  CloseEdgePairEngine();
  return 0;
}

int MeasureCentre(int x0, int y0, int x1, int y1, const std::int32_t* xMeans,
                  const std::int32_t* yMeans, int direction, double* cx, double* cy) {
  int pitch = GetScreenWidth();
  std::intptr_t base = GetFrameAddress(0);
  // The profiles are written through the board's answers: without a usable address, or with a
  // line pitch that cannot hold the window's row, nothing is written and nothing measured.
  if (!IsUsableAddress(base) || pitch <= x1 || pitch > kMaxFrameSide) return -1;
  auto* origin = reinterpret_cast<std::uint8_t*>(base) + std::ptrdiff_t{pitch} * y0 + x0;
  int w = x1 - x0 + 1, h = y1 - y0 + 1;
  if (direction != 2) {
    for (int i = 0; i < w; ++i) origin[i] = static_cast<std::uint8_t>(xMeans[i]);
    int r = RunEdgePairs(1, x0, y0, x1, y0, settings.slopeThreshold, settings.levelThreshold, 1);
    ReportPairs(measureReport.x, r, edgeResult.riseX, edgeResult.fallX);
    if (r != 0 || edgeResult.count != 1) return -1;
    *cx = PairCentre(edgeResult.riseX, edgeResult.fallX);
    DrawLine(NearestInteger(*cx), 0, NearestInteger(*cx), 479);
    if (direction == 1) return 0;
  }
  for (int i = 0; i < h; ++i)
    origin[std::ptrdiff_t{i} * pitch] = static_cast<std::uint8_t>(yMeans[i]);
  int r = RunEdgePairs(1, x0, y0, x0, y1, settings.slopeThreshold, settings.levelThreshold, 1);
  ReportPairs(measureReport.y, r, edgeResult.riseY, edgeResult.fallY);
  if (r != 0 || edgeResult.count != 1) return -1;
  *cy = PairCentre(edgeResult.riseY, edgeResult.fallY);
  DrawLine(0, NearestInteger(*cy), 511, NearestInteger(*cy));
  return 0;
}

namespace {

// The image of the run in frame memory 0, averaged; false (the run ends, its message shown) when
// the fixed image did not load or the board cannot average.
bool AcquireImage(const MeasureSettings& s) {
  if (s.fixedImage != 0) {
    if (LoadFixedImage(1) != 0) return false;
  } else {
    FreezeVideo(1);
  }
  if (AverageImage(s.averageCount) == 0) return true;
  ShowErrorMessage(70, 200, kAverageError);
  NotePointerReleased();
  return false;
}

}  // namespace

void MeasureRun() {
  const MeasureSettings& s = settings;
  int x0 = s.windowX0, y0 = s.windowY0, x1 = s.windowX1, y1 = s.windowY1;
  EraseStatusRows();
  MarkRunStart();
  DrawRect(x0, y0, x1, y1, -1);
  int w = x1 - x0 + 1, h = y1 - y0 + 1;
  if (!AcquireImage(s)) {
    FillScreen(192, 0);
    return;
  }
  ShowFrame(0, 32);
  SetProcessWindow(x0, y0, x1, y1);
  Project(s.direction);
  if (s.direction != 2) {
    ProjectionMeans(columnSums + x0, w, h, xProfile);
    if (s.showWaveform == 1) DrawXWaveform(x0, x1);
  }
  if (s.direction != 1) {
    ProjectionMeans(rowSums + y0, h, w, yProfile);
    if (s.showWaveform == 1) DrawYWaveform(y0, y1);
  }
  if (s.showWaveform == 1) ConfirmWaveform();
  ReportProfile(measureReport.x, s.direction != 2, x0, x1, xProfile, columnSums, h);
  ReportProfile(measureReport.y, s.direction != 1, y0, y1, yProfile, rowSums, w);
  double cx = 0, cy = 0;
  int r = MeasureCentre(x0, y0, x1, y1, xProfile, yProfile, s.direction, &cx, &cy);
  ReportRun(r);
  if (r == -1) {
    ShowText(1, 30, kEdgeError);
    std::strcpy(measureReport.text, kEdgeError);
  } else {
    FormatResult(s.direction, cx, cy);
    ShowText(1, 26, resultText);
    std::strcpy(measureReport.text, resultText);
    if (s.showWaveform == 0) ShowRunMark(0, 452);
  }
  ConfirmButton(460, 0, kConfirmResult);
  FillScreen(192, 0);
  SetProcessWindow(0, 0, 511, 479);
  if (s.fixedImage == 0) StartLive();
}
