// zarnekto-accuracy: how exactly the measurement run finds the centre of synthetic register marks
// with known sub-pixel centres. For each condition (bar thickness, contrast, blur, noise) a grid
// of centres is measured with the application's own run (the batch measurement of the command
// line) and the mean and largest error in pixels are printed for X and Y, with the share of
// marks measured.
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "cli.h"

namespace {

struct Condition {
  const char* name;
  int bar, background, foreground;
  double blur, noise;
};

const Condition kConditions[] = {
    {"bar 24, contrast 160, sharp", 24, 40, 200, 0, 0},
    {"bar 24, contrast 160, blur 1", 24, 40, 200, 1, 0},
    {"bar 24, contrast 160, blur 1, noise 2", 24, 40, 200, 1, 2},
    {"bar 24, contrast 160, blur 2, noise 8", 24, 40, 200, 2, 8},
    {"bar 12, contrast 160, blur 1, noise 2", 12, 40, 200, 1, 2},
    {"bar 40, contrast 160, blur 1, noise 2", 40, 40, 200, 1, 2},
    {"bar 24, contrast 40, blur 1, noise 2", 24, 90, 130, 1, 2},
    {"bar 24, contrast 40, blur 2, noise 8", 24, 90, 130, 2, 8},
};

// A grid of centres whose fractional parts cover the pixel evenly.
std::vector<std::pair<double, double>> Centres() {
  std::vector<std::pair<double, double>> out;
  for (int i = 0; i < 8; ++i)
    for (int j = 0; j < 8; ++j) out.push_back({180 + 19.125 * i, 160 + 21.0625 * j});
  return out;
}

struct Errors {
  int measured = 0;
  double sumX = 0, maxX = 0, sumY = 0, maxY = 0;
};

Errors Measure(const Condition& c, unsigned seed) {
  std::vector<std::pair<double, double>> centres = Centres();
  std::vector<std::string> sources;
  for (auto [x, y] : centres) {
    char source[200];
    std::snprintf(source, sizeof source,
                  "mark:%.4f,%.4f,bar=%d,background=%d,foreground=%d,blur=%g,noise=%g,seed=%u", x,
                  y, c.bar, c.background, c.foreground, c.blur, c.noise, seed++);
    sources.push_back(source);
  }
  int status = 0;
  std::vector<BatchResult> results = MeasureBatch(BatchSettings{}, sources, RunOptions{}, status);
  Errors e;
  for (size_t k = 0; k < results.size(); ++k) {
    if (results[k].status != BatchStatus::Ok) continue;
    double dx = std::fabs(results[k].x - centres[k].first);
    double dy = std::fabs(results[k].y - centres[k].second);
    ++e.measured;
    e.sumX += dx;
    e.sumY += dy;
    e.maxX = std::fmax(e.maxX, dx);
    e.maxY = std::fmax(e.maxY, dy);
  }
  return e;
}

}  // namespace

int main() {
  int marks = static_cast<int>(Centres().size());
  std::printf("%d marks per condition (arm 150, whole-image window, default settings)\n\n", marks);
  std::printf("| condition | measured | mean X | max X | mean Y | max Y |\n");
  std::printf("|---|---|---|---|---|---|\n");
  unsigned seed = 1;
  for (const Condition& c : kConditions) {
    Errors e = Measure(c, seed);
    seed += marks;
    double n = e.measured > 0 ? e.measured : 1;
    std::printf("| %s | %d%% | %.3f | %.3f | %.3f | %.3f |\n", c.name, 100 * e.measured / marks,
                e.sumX / n, e.maxX, e.sumY / n, e.maxY);
  }
  return 0;
}
