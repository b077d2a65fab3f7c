#include "console/text_catalogue.h"

#include "console/glyphs.h"

namespace qm {

namespace {

std::optional<std::string_view> Lookup(const std::unordered_map<std::string, std::string>& map,
                                       std::string_view gb) {
  const auto it = map.find(std::string(gb));
  if (it == map.end()) return std::nullopt;
  return it->second;
}

}  // namespace

TextCatalogue::TextCatalogue(std::span<const CataloguePair> pairs) {
  // Keyed by the very bytes the program prints, so a text is found by what
  // it is on the screen; the translations are printed as GB2312 too.
  for (const CataloguePair& p : pairs) {
    const std::string key = Utf8ToGb2312(p.zh_utf8);
    texts_.emplace(key, Utf8ToGb2312(p.translation));
    if (p.menu != nullptr) menu_titles_.emplace(key, Utf8ToGb2312(p.menu));
  }
}

std::optional<std::string_view> TextCatalogue::Find(std::string_view gb) const {
  return Lookup(texts_, gb);
}

std::optional<std::string_view> TextCatalogue::FindMenuTitle(std::string_view gb) const {
  if (const auto menu = Lookup(menu_titles_, gb)) return menu;
  return Find(gb);
}

}  // namespace qm
