// The title screen: title and short name, captions, credits, a tiled floor,
// the large title characters placed pair by pair from the centre outwards,
// the title tune, then a scrolling title line and a blinking short name for
// up to 30 s or until a key.
#include "shell/title.h"

#include <algorithm>
#include <string>

#include "console/glyphs.h"
#include "shell/frame.h"

namespace qm {

namespace {

// The short name in full-width capitals with a blank between letters: 26
// columns, started so that it sits centred on the screen (columns 28..53).
constexpr int kShortNameColumn = 28;
constexpr const char* kShortName = "Ｑ Ｕ Ｉ Ｌ Ｌ Ｍ Ｅ Ｒ Ｅ";

// The blinking area: the short name with a 16-pixel margin either side and
// the 4 lines above its text row.
constexpr int kBlinkX1 = 8 * (kShortNameColumn - 1) - 16;  // 200
constexpr int kBlinkY1 = 50;
constexpr int kBlinkX2 = kBlinkX1 + 26 * 8 + 32 - 1;  // 439
constexpr int kBlinkY2 = 71;

// Credits: two groups of three characters, two blanks apart (14 columns).
constexpr const char* kCredits = "物理组  软件组";
constexpr const char* kPublisher = "电化教育中心";
constexpr std::size_t kDateLineBytes = 30;

constexpr const char* kTitleTune = "mbt180o2p2p8l18gggl2e-p24p8l8fffl2d";

constexpr float kScrollStepS = 0.2f;
constexpr float kWaitS = 30.0f;
constexpr float kSecondsPerDay = 86400.0f;

// Seconds from `since` to `now` on the time-of-day clock, across midnight.
float Elapsed(float now, float since) {
  const float d = now - since;
  return d < 0 ? d + kSecondsPerDay : d;
}

void BuildScreen(Console& con, std::string_view english_title,
                 std::span<const ImageArray> captions) {
  con.SetMode(2);
  con.ClearScreen(ClearKind::WholeScreen);
  con.Locate(1, 18);
  con.PrintText(english_title, kNewLine);
  con.Locate(4, kShortNameColumn);
  con.PrintText(Utf8ToGb2312(kShortName));
  con.PutImageXor(290, 75, captions[1]);   // "力学部分", under the short name
  con.PutImageXor(216, 146, captions[3]);  // "程序编制", before the credits

  con.Locate(9, 40);
  const std::string credits(con.Translate(Utf8ToGb2312(kCredits)));
  for (char byte : credits) con.PrintText(std::string(1, byte));

  std::string date = "1992.12. " + std::string(con.Translate(Utf8ToGb2312(kPublisher)));
  date.resize(kDateLineBytes, ' ');
  con.Locate(10, 28);
  con.PrintText(date);
  con.Locate(4, 41);

  // A tiled floor receding to the centre; most fan lines end off screen.
  for (int y = 89; y <= 197; y += 18) con.DrawLine(0, y, 639, y);
  con.DrawLine(320, 90, 320, 199);
  for (int i = 1; i <= 9; ++i) {
    con.DrawLine(320 - 31 * i, 90, 320 - 98 * i, 199);
    con.DrawLine(320 + 31 * i, 90, 320 + 98 * i, 199);
  }
  con.DrawLine(0, 8, 71, 11, -1, LineKind::FilledBox);
  con.DrawLine(559, 8, 639, 11, -1, LineKind::FilledBox);
}

// The ten large characters, two at a time from the centre outwards.
void PlaceTitleGlyphs(Console& con, ImageStream& stream) {
  ImageArray left(kTitleGlyphWords), right(kTitleGlyphWords);
  int xl = 268, xr = 316;
  for (int k = 1; k <= 5; ++k) {
    stream.Read(left, kTitleGlyphWords);
    stream.Read(right, kTitleGlyphWords);
    con.PutImageXor(xl, 23, left);
    con.PutImageXor(xr, 23, right);
    Pause(con, 10);
    xl -= 48;
    xr += 48;
  }
}

}  // namespace

void ShowTitleSequence(Console& con, std::string_view english_title,
                       std::span<const ImageArray> captions, ImageStream& stream,
                       ImageArray& blink) {
  BuildScreen(con, english_title, captions);
  con.CaptureImage(kBlinkX1, kBlinkY1, kBlinkX2, kBlinkY2, blink);

  std::string scroll = std::string(6, ' ') + std::string(english_title) + std::string(6, ' ');
  con.PlayTune(kTitleTune);
  PlaceTitleGlyphs(con, stream);

  // Each step shows the line one column further left and XORs the blink
  // image over the short name, so it is erased and restored in turn.
  const float t0 = con.ReadTimer();
  float t1 = t0;
  for (;;) {
    const std::string key = con.PollKey();
    if (Elapsed(con.ReadTimer(), t1) > kScrollStepS) {
      con.Locate(1, 12);
      con.PrintText(scroll);
      con.Locate(4, 41);
      std::rotate(scroll.begin(), scroll.begin() + 1, scroll.end());
      con.PutImageXor(kBlinkX1, kBlinkY1, blink);
      t1 = con.ReadTimer();
    }
    if (Elapsed(con.ReadTimer(), t0) > kWaitS) break;
    if (!key.empty()) break;  // read, so the menu never sees it
  }
}

}  // namespace qm
