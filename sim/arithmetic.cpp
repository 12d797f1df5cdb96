// The arithmetic services: sine (500), cosine (501), integer square root (502) and the direction
// angle of a vector (503).
//
// The board's angle unit is 1/100 degree, 0 to 35999, counted from the +x axis towards +y (in
// frame coordinates, y runs down, so 9000 is straight down). Sine and cosine answer 32768 for 1,
// rounded to the nearest integer; on the axes (multiples of 9000) they are exactly 32768, 0 or
// -32768. The square root of a negative value answers -1.
#include <cmath>
#include <cstdint>

#include "board_state.h"
#include "dispatch.h"

namespace sim {

namespace {

constexpr int kQuarterTurn = 9000;
constexpr int kFullTurn = 4 * kQuarterTurn;
constexpr double kOne = 32768.0;
constexpr double kPi = 3.14159265358979323846;

struct SineCosine {
  int sine;
  int cosine;
};

// Sine and cosine of an angle in 1/100 degree. The angle is reduced to a quarter turn first, so
// the axes come out exact and the four quadrants are mirror images of each other.
SineCosine SineCosineOf(int angle) {
  int a = angle % kFullTurn;
  if (a < 0) a += kFullTurn;
  int quadrant = a / kQuarterTurn;
  int rest = a % kQuarterTurn;
  double radians = rest * kPi / (2.0 * kQuarterTurn);
  int s = static_cast<int>(std::lround(std::sin(radians) * kOne));
  int c = static_cast<int>(std::lround(std::cos(radians) * kOne));
  switch (quadrant) {
    case 0:
      return {s, c};
    case 1:
      return {c, -s};
    case 2:
      return {-s, -c};
    default:
      return {-c, s};
  }
}

std::int32_t Sine(Board&, Words w) {
  return Answer(w, SineCosineOf(Int(w, 1)).sine);
}

std::int32_t Cosine(Board&, Words w) {
  return Answer(w, SineCosineOf(Int(w, 1)).cosine);
}

// The largest r with r * r <= v (v >= 0).
std::int32_t IntegerRoot(std::int64_t v) {
  auto r = static_cast<std::int64_t>(std::sqrt(static_cast<double>(v)));
  while (r * r > v) --r;
  while ((r + 1) * (r + 1) <= v) ++r;
  return static_cast<std::int32_t>(r);
}

std::int32_t SquareRoot(Board&, Words w) {
  int v = Int(w, 1);
  return Answer(w, v < 0 ? -1 : IntegerRoot(v));
}

// The direction of (dx, dy) in 1/100 degree, rounded; (0, 0) answers 0.
std::int32_t Angle(Board&, Words w) {
  int dx = Int(w, 1);
  int dy = Int(w, 2);
  if (dx == 0 && dy == 0) return Answer(w, 0);
  double degrees = std::atan2(static_cast<double>(dy), static_cast<double>(dx)) * 180.0 / kPi;
  auto a = static_cast<int>(std::lround(degrees * 100.0));
  if (a < 0) a += kFullTurn;
  if (a >= kFullTurn) a -= kFullTurn;
  return Answer(w, a);
}

const CommandHandler kHandlers[] = {
    {Cmd::BoardSine, Sine},
    {Cmd::BoardCosine, Cosine},
    {Cmd::BoardSquareRoot, SquareRoot},
    {Cmd::BoardAngle, Angle},
};

}  // namespace

const CommandTable kArithmeticCommands = kHandlers;

}  // namespace sim
