// ParseTune on arbitrary music strings, from a state picked by the first
// bytes. Only ConsoleError("Illegal function call") may escape; a rejected
// string changes nothing; every tone is a finite, non-negative duration of
// silence or of an equal-temperament note; the state stays in its ranges.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "console/tune.h"

namespace {

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "tune: %s\n", what);
  std::abort();
}

const std::set<double>& NoteFrequencies() {
  static const std::set<double> all = [] {
    std::set<double> s;
    for (int o = 0; o <= 6; ++o)
      for (int n = 0; n < 12; ++n) s.insert(qm::NoteFrequency(o, n));
    return s;
  }();
  return all;
}

bool SameState(const qm::TuneState& a, const qm::TuneState& b) {
  return a.tempo == b.tempo && a.octave == b.octave && a.length == b.length && a.style == b.style &&
         a.background == b.background;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  qm::TuneState state;
  if (size >= 4) {  // any state a well-formed string can leave behind
    state.tempo = 32 + data[0] % 224;
    state.octave = data[1] % 7;
    state.length = 1 + data[2] % 64;
    state.style = data[3] % 3;
    state.background = (data[3] / 3) & 1;
    data += 4;
    size -= 4;
  }
  const std::string_view music(reinterpret_cast<const char*>(data), size);
  const qm::TuneState before = state;
  std::vector<qm::Tone> tones = {{440, 1}};  // appended to, never replaced
  try {
    qm::ParseTune(music, state, tones);
  } catch (const qm::ConsoleError& e) {
    if (std::strcmp(e.what(), "Illegal function call") != 0) Fail("unexpected message");
    if (!SameState(state, before)) Fail("a rejected string changed the state");
    if (tones.size() != 1) Fail("a rejected string queued tones");
    return 0;
  }
  if (tones.empty() || tones[0].freq_hz != 440 || tones[0].duration_s != 1)
    Fail("earlier tones were touched");
  // Every byte yields at most one note, and a note at most two tones.
  if (tones.size() - 1 > 2 * music.size()) Fail("more tones than the string can hold");
  for (std::size_t i = 1; i < tones.size(); ++i) {
    const qm::Tone& t = tones[i];
    if (!std::isfinite(t.duration_s) || t.duration_s < 0) Fail("duration not finite or negative");
    if (t.freq_hz != 0 && !NoteFrequencies().count(t.freq_hz)) Fail("not a note's frequency");
  }
  if (state.tempo < 32 || state.tempo > 255 || state.octave < 0 || state.octave > 6 ||
      state.length < 1 || state.length > 64 || state.style < 0 || state.style > 2)
    Fail("state out of range");
  return 0;
}
