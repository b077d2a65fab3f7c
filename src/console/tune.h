// The music notation of PlayTune, turned into tones for the tone generator.
#pragma once

#include <string_view>
#include <vector>

#include "platform/platform.h"

namespace qm {

struct TuneState {
  int tempo = 120;  // quarter notes a minute, 32..255
  int octave = 4;   // 0..6; octave 2 starts at middle C
  int length = 4;   // default note length 1..64
  int style = 0;    // 0 normal (7/8), 1 legato (full), 2 staccato (3/4)
  bool background = false;
};

// Parses `music`, updating `state` and appending the tones it plays (a note
// becomes its sounding part and, unless legato, a silent remainder; a rest
// is one silent tone). Throws ConsoleError("Illegal function call") on a
// malformed string or a value out of range; nothing is appended then.
void ParseTune(std::string_view music, TuneState& state, std::vector<Tone>& out);

// Equal-temperament frequency of note 0..11 (C..B) in octave 0..6, whole Hz.
int NoteFrequency(int octave, int semitone);

}  // namespace qm
