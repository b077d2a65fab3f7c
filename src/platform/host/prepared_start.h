// A prepared start: the program opens a lesson with its entries typed, as a
// person at the keyboard would type them. The typist watches what the
// program shows (the procedure running, the display mode, the number
// entry's cursor, the bell) and, when the backend says a key may come, gives
// the next one: a key past the title, the lesson's letter and Enter in the
// menu, a key at each page before the first number prompt, then each entry
// and Enter at each prompt. It stops once the entries are typed, when the
// lesson rings its bell at an entry (a refused value: the prompt is the
// person's), or when the program waits for a key anywhere else. Pure, so the
// headless backend, the window and the page share it and tests drive it.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/platform.h"

namespace qm::host {

struct PreparedStart {
  char letter = 0;          // the menu letter, 'A'..'V'
  std::string lesson_mark;  // the lesson's procedure, as SetScene names it
  // Whether the lesson asks for numbers: a lesson that does not has only
  // its first page passed over, its later pages being the demonstration.
  bool asks_numbers = true;
  std::vector<std::string> entries;  // typed in order; "" is Enter alone
};

// The address query and the command line that open a prepared start, in
// English when the course was.
std::string PreparedQuery(char letter, const std::vector<std::string>& entries,
                          bool english = false);
std::string PreparedCommandLine(char letter, const std::vector<std::string>& entries,
                                bool english = false);

class PreparedTypist {
 public:
  explicit PreparedTypist(PreparedStart start);

  void SetScene(std::string_view mark);
  void SetMode(int mode) { mode_ = mode; }
  void SetEntryCursor(const std::optional<EntryCursor>& cursor) { cursor_ = cursor.has_value(); }
  void Bell();

  // A poll before the program reads `reading`. When `may_type` (the key
  // typed before has been read and a person's pause has passed), returns the
  // key to type now, if the program is where it takes one.
  std::optional<std::string> Poll(Reading reading, bool may_type);

  bool Done() const { return state_ == State::Done; }

 private:
  enum class State { Title, MenuLetter, MenuEnter, Lesson, Done };

  PreparedStart start_;
  State state_ = State::Title;
  std::string scene_;
  int mode_ = 0;
  bool cursor_ = false;
  bool in_lesson_ = false;
  std::size_t entry_ = 0;   // the entry being typed
  std::size_t typed_ = 0;   // its characters typed so far
  bool any_entry_ = false;  // an entry key has been typed
};

}  // namespace qm::host
