// The text of a number entry being typed, and what each editing key does
// to it. The Console draws it; this knows nothing of the screen.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace qm {

class EntryEditor {
 public:
  // At most this many characters, in overwrite and insert mode alike.
  static constexpr std::size_t kMaxLength = 255;

  // Applies one key string (not Enter, which ends the entry). Returns false
  // when the key does nothing here or the text is full: the caller beeps.
  bool Apply(std::string_view key);

  const std::string& text() const { return text_; }
  std::size_t cursor() const { return pos_; }
  bool inserting() const { return insert_; }

 private:
  bool Type(char ch);
  bool ApplyExtended(int scan_code);
  void Left();
  bool Right();
  void WordLeft();
  void WordRight();
  void Backspace();
  void Clear();
  bool Tab();

  std::string text_;
  std::size_t pos_ = 0;
  bool insert_ = false;
};

}  // namespace qm
