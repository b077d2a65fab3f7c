/*
 * Builds the texts for the version, the short usage line and the full help as strings that end in
 * a newline, and leaves printing them to the caller. The full help starts with the same synopsis
 * that the usage function returns, so the two cannot drift apart. Its section on window keys is
 * generated on each call from the host's key table, while the options and lesson keys are fixed
 * text that has to be edited by hand. The build stops if the version macro is not defined.
 */
#include "app/command_help.h"

#include <algorithm>

#include "platform/host/controls.h"

#ifndef QUILLMERE_VERSION
#error "the build sets QUILLMERE_VERSION from the project's version"
#endif

namespace qm {
namespace {

// The window's own keys, from the table the window uses.
std::string ControlKeys() {
  std::string out;
  for (const host::ControlHelp& h : host::ControlKeysHelp()) {
    // The two blanks of indent count towards the width, and they also mean that line is never
    // empty when back() is called below.
    std::string line = std::string("  ") + h.keys;
    // Keys too long for the column stand on a line of their own.
    if (line.size() > 22) line += "\n";
    // Descriptions start after 23 characters. Keys of 10 characters make a line of 12, which is
    // padded to 23. Keys of 30 make 32, which is over 22, so a newline is added and the 33
    // characters grow by 23 blanks that indent the description on the next line. The limit of 22
    // leaves at least one blank between keys and description.
    line.resize(line.back() == '\n' ? line.size() + 23 : 23, ' ');
    out += line + h.what + "\n";
  }
  return out;
}

}  // namespace

// Starting from a std::string makes each + join text; two plain literals cannot be added.
std::string VersionText() { return std::string("quillmere ") + QUILLMERE_VERSION + "\n"; }

// The brackets show what depends on what: --entries stands inside those of --lesson, and --keys to
// --series inside those of --headless. A new option needs an entry here and another in the list in
// HelpText, as neither is derived from the other.
std::string UsageText() {
  return "usage: quillmere [--palette classic|paper] [--speed 1|1/2|1/4|1/8] [--mute]\n"
         "                 [--lang zh|en] [--lesson X [--entries A,B,...]]\n"
         "                 [--headless [--keys SCRIPT | --keys-file FILE] [--screenshot OUT.png]\n"
         "                 [--text OUT.txt] [--record OUT.gif] [--cursor] [--after SECONDS]\n"
         "                 [--clock HH:MM:SS] [--csv OUT.csv] [--series OUT.csv]]\n"
         "       quillmere --help | --version\n";
}

std::string ShortUsageText() {
  return "usage: quillmere [OPTION]... (quillmere --help lists the options and keys)\n";
}

// The order of the option list carries meaning: the sentence after it says that everything from
// --keys to --clock goes only with --headless, so an option added between those two falls under
// that rule. The list keeps the 23-character column of ControlKeys, whose lines are followed
// directly by the fixed one about closing the window.
std::string HelpText() {
  // Neighbouring literals are merged at compile time, before any + runs, so a + is needed only
  // around the two function calls. The guide folder macro is merged in the same way and therefore
  // has to be a string literal; when it is not defined, the guide's lines drop out and the
  // literals on either side still join.
  return UsageText() +
         "\n"
         "A physics course for senior secondary school: 22 lessons of mechanics,\n"
         "oscillations and waves. Without options it opens a window.\n"
         "\n"
         "Options:\n"
         "  --lang zh|en         the course in Chinese (zh, the default whatever the\n"
         "                       locale) or in English (en)\n"
         "  --headless           run without a window, on virtual time\n"
         "  --keys SCRIPT        keys to type: characters as typed, {Enter} {Esc} {Bksp}\n"
         "                       {Tab} {Up} {Down} {Left} {Right} {Home} {End} {Ins}\n"
         "                       {Del} {CtrlLeft} {CtrlRight} {CtrlEnd} {F1}..{F10};\n"
         "                       {{ and }} are braces; {wait S} holds the next keys back\n"
         "                       S seconds (at most a day); {shot F.png} and {text F.txt}\n"
         "                       write the screen or the text grid when reached;\n"
         "                       {chr N} and {scan N} are any key by its code; {wait Nt}\n"
         "                       holds the next key until N clock steps after the read\n"
         "                       of the one before ({wait Nt+}: and a look at the keys\n"
         "                       that found none); {step} lets the clock run one step;\n"
         "                       a first {clock HH:MM:SS.mmm} sets the start (a saved\n"
         "                       session is such a script)\n"
         "  --keys-file FILE     the key script from a file of at most 64 MiB (line\n"
         "                       breaks are ignored)\n"
         "  --screenshot OUT.png write the screen at the end (640x200 PNG)\n"
         "  --text OUT.txt       write the text grid at the end (11 UTF-8 lines)\n"
         "  --record OUT.gif     record the whole run as an animated GIF (640x480),\n"
         "                       playing at the lesson's own pace; it stops, whole,\n"
         "                       before it passes 256 MiB\n"
         "  --csv OUT.csv        write the run table: one row a demonstration run, its\n"
         "                       entries and results in the lesson's symbols and units\n"
         "  --series OUT.csv     write the last run's motion step by step (time first)\n"
         "  --cursor             show the number entry's cursor in the pictures\n"
         "  --after SECONDS      end this long after the last key (default 5, at most\n"
         "                       86400)\n"
         "  --clock HH:MM:SS     the time of day the run starts at (default 10:00:00)\n"
         "  --palette paper      black on white, for print and bright rooms (the\n"
         "                       default is classic); also in the pictures\n"
         "  --speed F            the lesson's clock at F = 1, 1/2, 1/4 or 1/8 of real\n"
         "                       time (headless: the recording plays at that pace)\n"
         "  --mute               no notes and no beep; the timing stays the same\n"
         "  --lesson X           open lesson X (A to V) at once, past the title, the\n"
         "                       menu and the pages before its first prompt\n"
         "  --entries A,B,...    then type these at its number prompts, in order (an\n"
         "                       empty one takes the default); headless, the keys of\n"
         "                       --keys follow\n"
         "  --help               show this help and exit\n"
         "  --version            show the version and exit\n"
         "The options from --keys to --clock go only with --headless.\n"
         "\n"
         "Keys:\n"
         "  menu                 arrows or the letters A to V choose a lesson, Enter\n"
         "                       runs it, Esc ends the program\n"
         "  lessons              type a number and Enter; Enter alone takes the\n"
         "                       default in brackets; any key goes on at a prompt\n"
         "In the window, keys the lessons never see:\n" +
         ControlKeys() +
         "  closing the window   ends the program at once\n"
         "Pictures and recordings go to the pictures folder (XDG_PICTURES_DIR, else\n"
         "~/Pictures, else the current folder), named after the lesson and the time.\n"
#ifdef QUILLMERE_GUIDE_DIR  // where the build installs the teacher's guide
         "The teacher's guide, a page for every lesson (en.html beside it in English):\n"
         "  " QUILLMERE_GUIDE_DIR
         "/zh.html\n"
#endif
         "\n"
         "Exit status: 0 normal end, 1 no display for the window, 2 bad arguments or\n"
         "an output file that cannot be written, 3 after a fatal error.\n";
}

}  // namespace qm
