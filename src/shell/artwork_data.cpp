// Placeholder pictures (blank, correct sizes) until the artwork is generated
// from data/ by tools/make_artwork.py, which overwrites this file.
#include <vector>

#include "shell/artwork.h"

namespace qm {

namespace {
constexpr const char* kBlank40 = "0000000000000000000000000000000000000000";
}

const std::array<const char*, 71> kKeyBarHex = [] {
  std::array<const char*, 71> a{};
  a.fill(kBlank40);
  return a;
}();

std::span<const std::uint16_t> BuiltinImageStream() {
  static const std::vector<std::uint16_t> stream = [] {
    std::vector<std::uint16_t> s;
    auto add = [&s](int w, int h, std::size_t words) {
      s.push_back(static_cast<std::uint16_t>(w));
      s.push_back(static_cast<std::uint16_t>(h));
      s.resize(s.size() + words - 2, 0);
    };
    add(32, 12, 26);
    for (int i = 0; i < 4; ++i) add(64, 12, 50);
    for (int i = 0; i < 10; ++i) add(48, 24, 74);
    add(481, 12, 368);
    return s;
  }();
  return stream;
}

}  // namespace qm
