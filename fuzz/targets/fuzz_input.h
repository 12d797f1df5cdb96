// The bytes of one fuzz input, taken from the front as the values a target needs. Once they run
// out, every value is 0 (or the low end of its range).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

class FuzzInput {
 public:
  FuzzInput(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

  std::size_t Remaining() const { return size_ - at_; }

  template <typename T>
  T Integral() {
    static_assert(std::is_integral_v<T>);
    std::make_unsigned_t<T> v = 0;
    for (std::size_t k = 0; k < sizeof(T) && at_ < size_; ++k) v = (v << 8) | data_[at_++];
    return static_cast<T>(v);
  }
  // A value of [low, high], from as few bytes as the range needs.
  template <typename T = int>
  T InRange(T low, T high) {
    std::uint64_t span = static_cast<std::uint64_t>(high) - static_cast<std::uint64_t>(low);
    std::uint64_t v = 0;
    for (std::uint64_t reach = 0; reach < span && at_ < size_; reach = (reach << 8) | 0xFF)
      v = (v << 8) | data_[at_++];
    if (span != UINT64_MAX) v %= span + 1;
    return static_cast<T>(static_cast<std::uint64_t>(low) + v);
  }
  bool Bool() { return InRange(0, 1) == 1; }
  double Double() {
    std::uint64_t bits = Integral<std::uint64_t>();
    double v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
  }
  // Up to `most` bytes, ended early by a zero byte in the input.
  std::string Text(std::size_t most) {
    std::string out;
    while (out.size() < most && at_ < size_) {
      char c = static_cast<char>(data_[at_++]);
      if (c == 0) break;
      out += c;
    }
    return out;
  }
  std::vector<std::uint8_t> Bytes(std::size_t count) {
    std::size_t n = count < Remaining() ? count : Remaining();
    std::vector<std::uint8_t> out(data_ + at_, data_ + at_ + n);
    at_ += n;
    return out;
  }
  template <typename T>
  void Fill(T& record) {
    std::vector<std::uint8_t> b = Bytes(sizeof record);
    std::memset(&record, 0, sizeof record);
    if (!b.empty()) std::memcpy(&record, b.data(), b.size());
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t at_ = 0;
};
