#include "app/command_help.h"

#ifndef QUILLMERE_VERSION
#error "the build sets QUILLMERE_VERSION from the project's version"
#endif

namespace qm {

std::string VersionText() { return std::string("quillmere ") + QUILLMERE_VERSION + "\n"; }

std::string UsageText() {
  return "usage: quillmere [--headless [--keys SCRIPT | --keys-file FILE] [--screenshot OUT.png]\n"
         "                 [--text OUT.txt] [--after SECONDS] [--clock HH:MM:SS]]\n"
         "       quillmere --help | --version\n";
}

std::string HelpText() {
  return UsageText() +
         "\n"
         "A physics course for senior secondary school: 22 lessons of mechanics,\n"
         "oscillations and waves. Without options it opens a window.\n"
         "\n"
         "Options:\n"
         "  --headless           run without a window, on virtual time\n"
         "  --keys SCRIPT        keys to type: characters as typed, {Enter} {Esc} {Bksp}\n"
         "                       {Tab} {Up} {Down} {Left} {Right} {Home} {End} {Ins}\n"
         "                       {Del} {CtrlLeft} {CtrlRight} {CtrlEnd} {F1}..{F10};\n"
         "                       {{ and }} are braces; {wait S} holds the next keys back\n"
         "                       S seconds; {shot F.png} and {text F.txt} write the\n"
         "                       screen or the text grid when reached\n"
         "  --keys-file FILE     the key script from a file (line breaks are ignored)\n"
         "  --screenshot OUT.png write the screen at the end (640x200 PNG)\n"
         "  --text OUT.txt       write the text grid at the end (11 UTF-8 lines)\n"
         "  --after SECONDS      end this long after the last key (default 5)\n"
         "  --clock HH:MM:SS     the time of day the run starts at (default 10:00:00)\n"
         "  --help               show this help and exit\n"
         "  --version            show the version and exit\n"
         "The options after --headless go only with it.\n"
         "\n"
         "Keys:\n"
         "  menu                 arrows or the letters A to V choose a lesson, Enter\n"
         "                       runs it, Esc ends the program\n"
         "  lessons              type a number and Enter; Enter alone takes the\n"
         "                       default in brackets; any key goes on at a prompt\n"
         "  F11, Alt+Enter       full screen on and off (window)\n"
         "  closing the window   ends the program at once\n"
         "\n"
         "Exit status: 0 normal end, 1 no display for the window, 2 bad arguments or\n"
         "an output file that cannot be written, 3 after a fatal error.\n";
}

}  // namespace qm
