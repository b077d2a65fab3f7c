#include "console/entry_editor.h"

#include "platform/keys.h"

namespace qm {

namespace {

// Ctrl+Left and Ctrl+Right jump over runs of letters and digits.
bool IsWordChar(char ch) {
  return (ch >= '0' && ch <= '9') || (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z');
}

}  // namespace

bool EntryEditor::Apply(std::string_view key) {
  if (key.empty()) return true;
  if (const int scan_code = ScanCodeOf(key); scan_code >= 0) return ApplyExtended(scan_code);
  const unsigned char ch = static_cast<unsigned char>(key[0]);
  switch (ch) {
    case kBackspaceChar:
      Backspace();
      return true;
    case kEscChar:
      Clear();
      return true;
    case kTabChar:
      return Tab();
    default:
      if (ch < 0x20 || ch == 0x7F) return false;
      return Type(static_cast<char>(ch));
  }
}

bool EntryEditor::ApplyExtended(int scan_code) {
  switch (scan_code) {
    case scan::kLeft:
      Left();
      return true;
    case scan::kRight:
      return Right();
    case scan::kHome:
      pos_ = 0;
      insert_ = false;
      return true;
    case scan::kEnd:
      pos_ = text_.size();
      insert_ = false;
      return true;
    case scan::kDelete:
      if (pos_ < text_.size()) text_.erase(pos_, 1);
      return true;
    case scan::kInsert:
      insert_ = !insert_;
      return true;
    case scan::kCtrlLeft:
      WordLeft();
      return true;
    case scan::kCtrlRight:
      WordRight();
      return true;
    case scan::kCtrlEnd:
      text_.erase(pos_);
      insert_ = false;
      return true;
    default:
      return false;
  }
}

// Overwrites the character under the cursor, or inserts before it in insert
// mode; at the end of the text it appends. The cursor moves on.
bool EntryEditor::Type(char ch) {
  if (insert_) {
    if (text_.size() >= kMaxLength) return false;
    text_.insert(text_.begin() + static_cast<std::ptrdiff_t>(pos_), ch);
  } else if (pos_ < text_.size()) {
    text_[pos_] = ch;
  } else {
    if (text_.size() >= kMaxLength) return false;
    text_.push_back(ch);
  }
  ++pos_;
  return true;
}

void EntryEditor::Left() {
  if (pos_ > 0) --pos_;
  insert_ = false;
}

// At the end of the text Right types a blank.
bool EntryEditor::Right() {
  bool ok = true;
  if (pos_ < text_.size())
    ++pos_;
  else
    ok = Type(' ');
  insert_ = false;
  return ok;
}

// To the start of this word, or of the one before when already there.
void EntryEditor::WordLeft() {
  while (pos_ > 0 && !IsWordChar(text_[pos_ - 1])) --pos_;
  while (pos_ > 0 && IsWordChar(text_[pos_ - 1])) --pos_;
  insert_ = false;
}

// To the start of the next word.
void EntryEditor::WordRight() {
  while (pos_ < text_.size() && IsWordChar(text_[pos_])) ++pos_;
  while (pos_ < text_.size() && !IsWordChar(text_[pos_])) ++pos_;
  insert_ = false;
}

void EntryEditor::Backspace() {
  if (pos_ > 0) {
    text_.erase(pos_ - 1, 1);
    --pos_;
  }
}

// Esc empties the entry.
void EntryEditor::Clear() {
  text_.clear();
  pos_ = 0;
  insert_ = false;
}

// Blanks typed up to the next multiple of 8 characters.
bool EntryEditor::Tab() {
  bool ok = true;
  do {
    ok = Type(' ');
  } while (ok && pos_ % 8 != 0);
  return ok;
}

}  // namespace qm
