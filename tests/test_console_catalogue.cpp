// The Console's second language: a text printed whole is looked up by its
// GB2312 bytes and printed in its translation; anything else prints as it is.
#include <gtest/gtest.h>

#include <string>

#include "console/console.h"
#include "console/glyphs.h"
#include "console/text_catalogue.h"
#include "platform/headless/headless_platform.h"
#include "platform/headless/key_script.h"

namespace qm {
namespace {

constexpr CataloguePair kPairs[] = {
    {"周期 T=", "Period T=", nullptr},
    {"单摆运动", "The simple pendulum", "Pendulum"},
    {"波长λ=", "Wavelength λ=", nullptr},
};

class CatalogueTest : public ::testing::Test {
 protected:
  CatalogueTest() : platform_(ParseKeyScript(""), 10 * 3600 * 1000, 1000), con_(platform_) {
    con_.SetMode(2);
  }
  std::string Row(int row) {
    const std::vector<std::string> lines = con_.TextLines();
    return lines[static_cast<std::size_t>(row - 1)];
  }

  HeadlessPlatform platform_;
  Console con_;
  TextCatalogue catalogue_{kPairs};
};

TEST_F(CatalogueTest, FindsATextByItsPrintedBytesOnly) {
  EXPECT_EQ(catalogue_.size(), 3u);
  EXPECT_EQ(catalogue_.Find("周期 T="_gb), "Period T=");
  // The UTF-8 of the source is not what the program prints.
  EXPECT_FALSE(catalogue_.Find("周期 T="));
  // A part or a longer text is another text.
  EXPECT_FALSE(catalogue_.Find("周期"_gb));
  EXPECT_FALSE(catalogue_.Find("周期 T= "_gb));
  // The menu's form where there is one, the translation elsewhere.
  EXPECT_EQ(catalogue_.FindMenuTitle("单摆运动"_gb), "Pendulum");
  EXPECT_EQ(catalogue_.FindMenuTitle("周期 T="_gb), "Period T=");
  // A translation keeps the Greek letter, as GB2312 like every printed text.
  EXPECT_EQ(catalogue_.Find("波长λ="_gb), "Wavelength λ="_gb);
}

TEST_F(CatalogueTest, PrintsTheTranslationWhereTheTextStands) {
  con_.SetCatalogue(&catalogue_);
  con_.Locate(3, 5);
  con_.PrintText("周期 T="_gb);
  con_.PrintNumber(3.5f);
  EXPECT_EQ(Row(3), "    Period T= 3.5");
  // The cursor follows the translation, as it would the text.
  EXPECT_EQ(con_.CursorColumn(), 5 + 9 + 5);
}

TEST_F(CatalogueTest, LeavesUnknownTextsAndPlainAsciiAlone) {
  con_.SetCatalogue(&catalogue_);
  const struct {
    const char* utf8;
    const char* shown;
  } cases[] = {
      {"摆长", "摆长"},            // Chinese the catalogue does not know
      {"Period T=", "Period T="},  // ASCII is never looked up
      {"", ""},
  };
  int row = 1;
  for (const auto& c : cases) {
    con_.Locate(row, 1);
    con_.PrintText(Utf8ToGb2312(c.utf8));
    EXPECT_EQ(Row(row), c.shown);
    ++row;
  }
}

TEST_F(CatalogueTest, WithoutACatalogueEveryTextIsItsOwn) {
  con_.Locate(1, 1);
  con_.PrintText("周期 T="_gb);
  EXPECT_EQ(Row(1), "周期 T=");
  EXPECT_EQ(con_.Translate("单摆运动"_gb), "单摆运动"_gb);
  con_.SetCatalogue(&catalogue_);
  EXPECT_EQ(con_.Translate("单摆运动"_gb), "The simple pendulum");
  con_.SetCatalogue(nullptr);
  con_.Locate(2, 1);
  con_.PrintText("周期 T="_gb);
  EXPECT_EQ(Row(2), "周期 T=");
}

}  // namespace
}  // namespace qm
