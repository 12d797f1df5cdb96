// Fuzz target over the formatter: formats built from the input, each directive well formed
// within the caller's limits (width and precision below 100, or "*"), and arguments of the type
// each directive reads.
#include "format.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz_input.h"
#include "fuzz_targets.h"

namespace {

// What a directive reads: an int (also each "*"), a text or a double.
enum class Arg { Int, Text, Double };

constexpr std::size_t kMaxArgs = 5;

struct Plan {
  std::string format;
  std::vector<Arg> args;
  std::vector<int> ints;
  std::vector<double> doubles;
  std::vector<std::string> texts;
};

const char kConversions[] = "dDuUoOxXcCsSfFeEgG%";

Arg ArgOf(char conversion) {
  if (std::strchr("sS", conversion)) return Arg::Text;
  if (std::strchr("fFeEgG", conversion)) return Arg::Double;
  return Arg::Int;
}

// One directive: %[-][#][+][0][width][.precision][l|h]conversion, the flags in their order.
void AddDirective(FuzzInput& in, Plan& plan) {
  std::string d = "%";
  for (const char* flag : {"-", "#", "+", "0"})
    if (in.Bool()) d += flag;
  auto number = [&](bool precision) {
    switch (in.InRange(0, 2)) {
      case 1:
        if (precision) d += '.';
        d += std::to_string(in.InRange(0, 99));
        break;
      case 2:
        if (plan.args.size() + 2 > kMaxArgs) break;
        if (precision) d += '.';
        d += '*';
        plan.args.push_back(Arg::Int);
        plan.ints.push_back(in.InRange(-99, 99));
        break;
    }
  };
  number(false);
  number(true);
  if (int length = in.InRange(0, 2)) d += length == 1 ? 'l' : 'h';
  char conversion = kConversions[in.InRange<std::size_t>(0, sizeof kConversions - 2)];
  d += conversion;
  plan.format += d;
  if (conversion == '%') return;
  Arg a = ArgOf(conversion);
  plan.args.push_back(a);
  if (a == Arg::Int) plan.ints.push_back(in.Integral<int>());
  if (a == Arg::Double) plan.doubles.push_back(in.Double());
  if (a == Arg::Text) plan.texts.push_back(in.Text(40));
}

Plan MakePlan(FuzzInput& in) {
  Plan plan;
  while (in.Remaining() > 0 && plan.args.size() < kMaxArgs && plan.format.size() < 200) {
    if (in.Bool()) {
      char c = static_cast<char>(in.InRange(1, 255));
      if (c != '%') plan.format += c;
    } else {
      AddDirective(in, plan);
    }
  }
  return plan;
}

// Calls FormatString with the plan's arguments, each passed as its own type.
struct Caller {
  const Plan& plan;
  char* buffer;
  std::size_t ints = 0, doubles = 0, texts = 0;

  template <typename... Args>
  int Call(std::size_t k, Args... args) {
    if constexpr (sizeof...(Args) >= kMaxArgs) {
      return FormatString(buffer, plan.format.c_str(), args...);
    } else {
      if (k == plan.args.size()) return FormatString(buffer, plan.format.c_str(), args...);
      switch (plan.args[k]) {
        case Arg::Int:
          return Call(k + 1, args..., plan.ints[ints++]);
        case Arg::Double:
          return Call(k + 1, args..., plan.doubles[doubles++]);
        case Arg::Text:
          return Call(k + 1, args..., plan.texts[texts++].c_str());
      }
      return 0;
    }
  }
};

}  // namespace

int FuzzFormat(const std::uint8_t* data, std::size_t size) {
  FuzzInput in(data, size);
  Plan plan = MakePlan(in);
  // A directive emits at most its width (below 100) or its 80-byte conversion, a literal one.
  std::vector<char> buffer(plan.format.size() * 128 + 1, '\x7F');
  int count = Caller{plan, buffer.data()}.Call(0);
  if (count < 0 || static_cast<std::size_t>(count) >= buffer.size() || buffer[count] != 0)
    std::abort();
  return 0;
}
