#include "console/tune.h"

#include <array>
#include <cmath>
#include <optional>

#include "console/console.h"

namespace qm {

namespace {

// The top octave; every lower one is derived from it by halving.
constexpr std::array<int, 12> kOctave6Hz = {4186, 4435, 4699, 4978, 5274, 5588,
                                            5920, 6272, 6645, 7040, 7459, 7902};
// Semitones of C D E F G A B, indexed by letter from A.
constexpr std::array<int, 7> kLetterSemitone = {9, 11, 0, 2, 4, 5, 7};

[[noreturn]] void Illegal() { throw ConsoleError("Illegal function call"); }

char Upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

class TuneParser {
 public:
  TuneParser(std::string_view music, TuneState& state, std::vector<Tone>& out)
      : s_(music), state_(state), out_(out) {}

  void Run() {
    while (SkipBlanks(), pos_ < s_.size()) {
      const char c = Upper(s_[pos_++]);
      switch (c) {
        case 'M':
          Mode();
          break;
        case 'T':
          state_.tempo = Required(32, 255);
          break;
        case 'O':
          state_.octave = Required(0, 6);
          break;
        case 'L':
          state_.length = Required(1, 64);
          break;
        case 'P':
          Rest(Required(1, 64));
          break;
        case 'N':
          NoteByNumber();
          break;
        case '<':
          state_.octave = state_.octave > 0 ? state_.octave - 1 : 0;
          break;
        case '>':
          state_.octave = state_.octave < 6 ? state_.octave + 1 : 6;
          break;
        default:
          if (c >= 'A' && c <= 'G') {
            Note(c);
          } else {
            Illegal();
          }
      }
    }
  }

 private:
  void SkipBlanks() {
    while (pos_ < s_.size() && s_[pos_] == ' ') ++pos_;
  }

  // A run of digits, if one follows; long runs saturate (and fail the range).
  std::optional<int> Number() {
    SkipBlanks();
    if (pos_ >= s_.size() || s_[pos_] < '0' || s_[pos_] > '9') return std::nullopt;
    int v = 0;
    for (; pos_ < s_.size() && s_[pos_] >= '0' && s_[pos_] <= '9'; ++pos_) {
      if (v < 100000) v = v * 10 + (s_[pos_] - '0');
    }
    return v;
  }

  int Required(int lo, int hi) {
    const std::optional<int> v = Number();
    if (!v || *v < lo || *v > hi) Illegal();
    return *v;
  }

  // Each dot makes the note half as long again.
  double Dots() {
    double factor = 1;
    while (SkipBlanks(), pos_ < s_.size() && s_[pos_] == '.') {
      factor *= 1.5;
      ++pos_;
    }
    return factor;
  }

  // Dots make a note 1.5 times longer each, so a long run of them would
  // overflow; a note longer than a day is as malformed as a length of 65.
  double Seconds(int length, double factor) const {
    constexpr double kLongestNote_s = 86400;
    const double s = 240.0 / (static_cast<double>(state_.tempo) * length) * factor;
    if (!(s <= kLongestNote_s)) Illegal();
    return s;
  }

  void Mode() {
    SkipBlanks();
    if (pos_ >= s_.size()) Illegal();
    switch (Upper(s_[pos_++])) {
      case 'B':
        state_.background = true;
        break;
      case 'F':
        state_.background = false;
        break;
      case 'N':
        state_.style = 0;
        break;
      case 'L':
        state_.style = 1;
        break;
      case 'S':
        state_.style = 2;
        break;
      default:
        Illegal();
    }
  }

  void Rest(int length) { out_.push_back({0, Seconds(length, Dots())}); }

  void Sound(int octave, int semitone, int length) {
    const double total = Seconds(length, Dots());
    const double sounding = state_.style == 1 ? 1.0 : state_.style == 2 ? 0.75 : 0.875;
    const double freq = NoteFrequency(octave, semitone);
    out_.push_back({freq, total * sounding});
    if (sounding < 1) out_.push_back({0, total * (1 - sounding)});
  }

  void Note(char letter) {
    int octave = state_.octave;
    int semitone = kLetterSemitone[letter - 'A'];
    SkipBlanks();
    if (pos_ < s_.size()) {
      const char c = s_[pos_];
      if (c == '-') {
        --semitone;
        ++pos_;
      } else if (c == '#' || c == '+') {
        ++semitone;
        ++pos_;
      }
    }
    // C flat is the B below it, B sharp the C above.
    if (semitone < 0) {
      semitone += 12;
      --octave;
    } else if (semitone > 11) {
      semitone -= 12;
      ++octave;
    }
    if (octave < 0 || octave > 6) Illegal();
    const std::optional<int> len = Number();
    if (len && (*len < 1 || *len > 64)) Illegal();
    Sound(octave, semitone, len ? *len : state_.length);
  }

  // N 1..84 counts semitones from C of octave 0; N 0 is a rest.
  void NoteByNumber() {
    const int n = Required(0, 84);
    if (n == 0) {
      Rest(state_.length);
    } else {
      Sound((n - 1) / 12, (n - 1) % 12, state_.length);
    }
  }

  std::string_view s_;
  std::size_t pos_ = 0;
  TuneState& state_;
  std::vector<Tone>& out_;
};

}  // namespace

void ParseTune(std::string_view music, TuneState& state, std::vector<Tone>& out) {
  // Work on copies so that a malformed string changes nothing.
  TuneState next = state;
  std::vector<Tone> tones;
  TuneParser(music, next, tones).Run();
  state = next;
  out.insert(out.end(), tones.begin(), tones.end());
}

int NoteFrequency(int octave, int semitone) {
  if (octave < 0 || octave > 6 || semitone < 0 || semitone > 11) Illegal();
  return static_cast<int>(std::lround(kOctave6Hz[semitone] / std::ldexp(1.0, 6 - octave)));
}

}  // namespace qm
