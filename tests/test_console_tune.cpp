// The music notation: notes, rests, lengths, styles and the title tune.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/console.h"
#include "console/tune.h"

namespace qm {
namespace {

// The caller keeps the state, so it can look at the settings left behind or pass them on to
// another call.
std::vector<Tone> Play(std::string_view music, TuneState& state) {
  std::vector<Tone> out;
  ParseTune(music, state, out);
  return out;
}

// A new state for each call means the defaults apply: tempo 120, octave 4, length 4, normal style.
std::vector<Tone> Play(std::string_view music) {
  TuneState state;
  return Play(music, state);
}

void ExpectTones(const std::vector<Tone>& got, const std::vector<Tone>& want) {
  // A fatal check, since the loop below indexes both lists by the size of one. It leaves only this
  // helper; the calling test goes on.
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t i = 0; i < got.size(); ++i) {
    EXPECT_EQ(got[i].freq_hz, want[i].freq_hz) << "tone " << i;
    EXPECT_NEAR(got[i].duration_s, want[i].duration_s, 1e-12) << "tone " << i;
  }
}

// A normal-style note: 7/8 sounding, 1/8 silent.
void AddNote(std::vector<Tone>& v, double hz, double s) {
  // Frequency 0 stands for silence. With s = 2/27 the pair is 7/108 s of sound and 1/108 s of gap.
  v.push_back({hz, s * 7 / 8});
  v.push_back({0, s / 8});
}

// At tempo 180 a quarter lasts 60/180 = 1/3 s and a whole note 4/3 s, so p2 is 2/3 s, p8 is 1/6 s
// and a note under l18 is 2/27 s. Rests stay in one piece, while each note becomes two tones.
TEST(Tune, TitleTune) {
  TuneState state;
  const std::vector<Tone> got = Play("mbt180o2p2p8l18gggl2e-p24p8l8fffl2d", state);

  std::vector<Tone> want = {{0, 2.0 / 3}, {0, 1.0 / 6}};
  for (int i = 0; i < 3; ++i) AddNote(want, 392, 2.0 / 27);
  AddNote(want, 311, 2.0 / 3);
  want.push_back({0, 1.0 / 18});
  want.push_back({0, 1.0 / 6});
  for (int i = 0; i < 3; ++i) AddNote(want, 349, 1.0 / 6);
  AddNote(want, 294, 2.0 / 3);
  ExpectTones(got, want);

  double total = 0;
  for (const Tone& t : got) total += t.duration_s;
  EXPECT_NEAR(total, 28.0 / 9, 1e-9);  // about 3.1 s

  EXPECT_TRUE(state.background);
  EXPECT_EQ(state.tempo, 180);
  EXPECT_EQ(state.octave, 2);
  // Left by the last "l2"; the lengths given to the rests don't touch it.
  EXPECT_EQ(state.length, 2);
}

TEST(Tune, Frequencies) {
  // The top octave, from C at semitone 0 to B at 11.
  const int top[] = {4186, 4435, 4699, 4978, 5274, 5588, 5920, 6272, 6645, 7040, 7459, 7902};
  for (int s = 0; s < 12; ++s) EXPECT_EQ(NoteFrequency(6, s), top[s]);
  // Each octave halves the top one and rounds once (an octave-by-octave
  // rounding would give E flat 312 in octave 2).
  EXPECT_EQ(NoteFrequency(2, 0), 262);
  EXPECT_EQ(NoteFrequency(2, 2), 294);
  // 4978 / 16 = 311.1, giving 311. Rounding at every halving would run 2489, 1245, 623, 312.
  EXPECT_EQ(NoteFrequency(2, 3), 311);
  EXPECT_EQ(NoteFrequency(2, 5), 349);
  EXPECT_EQ(NoteFrequency(2, 7), 392);
  EXPECT_EQ(NoteFrequency(4, 9), 1760);
  EXPECT_EQ(NoteFrequency(0, 0), 65);
  // Octaves end at 6 and semitones at 11; one past either end throws.
  EXPECT_THROW(NoteFrequency(7, 0), ConsoleError);
  EXPECT_THROW(NoteFrequency(0, 12), ConsoleError);
}

// A length n lasts 4 * 60 / tempo / n seconds, so C8 is 2 / 8 = 0.25 s. ML sounds for all of it
// and gives a single tone, MS for 3/4 and MN, the default, for 7/8.
TEST(Tune, LengthsDotsAndStyles) {
  // Tempo 120, length 4: a quarter note is half a second.
  ExpectTones(Play("ML C"), {{1047, 0.5}});
  ExpectTones(Play("ML C8"), {{1047, 0.25}});
  ExpectTones(Play("ML L2 C"), {{1047, 1.0}});
  ExpectTones(Play("ML C."), {{1047, 0.75}});
  ExpectTones(Play("ML C.."), {{1047, 1.125}});  // each dot: half as long again
  ExpectTones(Play("MS C"), {{1047, 0.375}, {0, 0.125}});
  ExpectTones(Play("C"), {{1047, 0.4375}, {0, 0.0625}});
  ExpectTones(Play("MS MN C"), {{1047, 0.4375}, {0, 0.0625}});
  ExpectTones(Play("P4."), {{0, 0.75}});
  ExpectTones(Play("T240 P1"), {{0, 1.0}});
}

TEST(Tune, PitchSpelling) {
  // The commands before the note produce no tone of their own, so the first tone is the note
  // itself.
  const auto first_hz = [](std::string_view s) { return Play(s).front().freq_hz; };
  EXPECT_EQ(first_hz("O3 C#"), NoteFrequency(3, 1));
  EXPECT_EQ(first_hz("O3 C+"), NoteFrequency(3, 1));
  EXPECT_EQ(first_hz("O3 D-"), NoteFrequency(3, 1));
  EXPECT_EQ(first_hz("O3 E#"), NoteFrequency(3, 5));
  EXPECT_EQ(first_hz("O3 C-"), NoteFrequency(2, 11));  // the B below
  EXPECT_EQ(first_hz("O3 B#"), NoteFrequency(4, 0));
  EXPECT_EQ(first_hz("o3a"), first_hz("O3A"));
  EXPECT_EQ(first_hz("O2 > C"), NoteFrequency(3, 0));
  EXPECT_EQ(first_hz("O2 < C"), NoteFrequency(1, 0));
  EXPECT_EQ(first_hz("O6 > C"), NoteFrequency(6, 0));  // stays in the top octave
  EXPECT_EQ(first_hz("O0 < C"), NoteFrequency(0, 0));
  // N counts notes from 1 at the lowest C: 37 - 1 = 36 = 3 * 12 + 0, which is octave 3, semitone
  // 0. N0 is a rest of the current length.
  EXPECT_EQ(first_hz("N37"), NoteFrequency(3, 0));
  EXPECT_EQ(first_hz("N84"), NoteFrequency(6, 11));
  ExpectTones(Play("ML N0"), {{0, 0.5}});
}

// Blanks may even split a command from its number or a note from its sign, length and dot.
TEST(Tune, BlanksAreIgnored) {
  TuneState a, b;
  ExpectTones(Play(" M B T 180 O 2 L 8 E - 4 . P 2 ", a), Play("MBT180O2L8E-4.P2", b));
}

TEST(Tune, MalformedStringsThrowAndChangeNothing) {
  // "O0C-" and "O6B#" fall just outside the lowest and highest notes and are refused, although "<"
  // and ">" merely stop at the end octaves. The last entry has too many digits for a 64-bit
  // integer.
  const char* bad[] = {"X",   "T31", "T256", "O7",   "L0", "L65",  "P0",
                       "P65", "P",   "T",    "O",    "L",  "M",    "MX",
                       "C0",  "C65", "N85",  "N",    "H",  "C;",   "=x;",
                       "1",   "C#-", "O0C-", "O6B#", "C,", "XA$;", "T99999999999999999999"};
  for (const char* s : bad) {
    TuneState state;
    state.tempo = 150;
    std::vector<Tone> out = {{440, 1}};
    try {
      // The valid beginning sets background, octave and length and plays a note before the bad
      // part is reached, so a parser that stored its results as it went would fail the checks
      // below.
      ParseTune(std::string("MBO3L8CMN") + s, state, out);
      ADD_FAILURE() << s << " was accepted";
    } catch (const ConsoleError& e) {
      EXPECT_STREQ(e.what(), "Illegal function call") << s;
    }
    EXPECT_EQ(out.size(), 1u) << s;
    EXPECT_EQ(state.tempo, 150) << s;
    EXPECT_EQ(state.octave, 4) << s;
    EXPECT_EQ(state.length, 4) << s;
    EXPECT_FALSE(state.background) << s;
  }
}

// Octave, length, tempo and style must all survive: at tempo 60 a half note lasts 2 s, and ML
// leaves it as one tone.
TEST(Tune, StateCarriesOverCalls) {
  TuneState state;
  Play("T60 O1 L2 ML", state);
  ExpectTones(Play("C", state), {{static_cast<double>(NoteFrequency(1, 0)), 2.0}});
}

}  // namespace
}  // namespace qm
