// A second language for the texts the program prints: each Chinese text
// (GB2312, as the program prints it) has one translation.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>

namespace qm {

// One text and its translation, both as UTF-8 source text; `menu`, when not
// null, is the shorter form a lesson's title takes in the menu.
struct CataloguePair {
  const char* zh_utf8;
  const char* translation;
  const char* menu;
};

class TextCatalogue {
 public:
  explicit TextCatalogue(std::span<const CataloguePair> pairs);
  // The translation (GB2312) of a GB2312 text printed whole, if it has one.
  std::optional<std::string_view> Find(std::string_view gb) const;
  // The same for a lesson's title in the menu: its menu form, if it has one.
  std::optional<std::string_view> FindMenuTitle(std::string_view gb) const;
  std::size_t size() const { return texts_.size(); }

 private:
  std::unordered_map<std::string, std::string> texts_;
  std::unordered_map<std::string, std::string> menu_titles_;
};

}  // namespace qm
