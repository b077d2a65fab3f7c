// Every lesson that opens with an explanation page: the page in mode 1, its
// title, its reference data (wrapped where the line does not fit after the
// indent) and the prompt to go on, as the lesson leaves it waiting for a key.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "scenario.h"

namespace qm {
namespace {

using test::Row;
using test::RunFromMenu;

constexpr char kCourse[] = "       高中物理力学微机演示";
constexpr char kGoOn[] = "按任意键继续.";

struct Page {
  char letter;
  std::vector<std::pair<int, std::string>> rows;  // 1-based row, its text
};

const Page kPages[] = {
    {'A', {{3, kCourse}, {8, " (2)匀加速运动:V0=12(m/S),a=4(m/S^2)"}, {10, kGoOn}}},
    {'B', {{3, "       高中物理力学演示实验"}, {5, "       V-t曲线和S-t曲线"}, {10, kGoOn}}},
    {'D', {{3, kCourse}, {5, "       真空上抛运动"}, {6, "       参考数据:V0=40"}, {10, kGoOn}}},
    // The long line starts a row of its own and wraps.
    {'E',
     {{3, kCourse},
      {5, "       真空及介质中的斜抛运动"},
      {6, ""},
      {7, "参考数据:初速V0=70;抛射角C=45;质量M=1;阻"},
      {8, "力系数K=0.2"}}},
    {'F',
     {{3, kCourse},
      {5, "       安全抛物线"},
      {7, "       参考数据:发射速度V0=40～50"},
      {10, kGoOn}}},
    {'G',
     {{3, kCourse},
      {5, "       百发百中实验"},
      {7, ""},
      {8, "参考数据:子弹速度V0=80;发射角c=45;目标距"},
      {9, "离X0=500"},
      {10, kGoOn}}},
    {'M', {{3, kCourse}, {5, "       阿特武德机"}, {7, "       参考数据:M1=2;M2=1"}, {10, kGoOn}}},
    // The reference line does not fit after column 8 and starts a new row.
    {'N', {{5, "       小球的弹跳碰撞"}, {7, ""}, {8, "参考数据:初速V0=40;恢复系数e=0.8-1"}}},
    // Both reference lines are too long for the rest of their rows.
    {'P',
     {{5, "       人爬梯子的平衡问题"},
      {6, ""},
      {7, "参考数据:梯长L=4;梯重W1=30;人重W2=70"},
      {8, "梯与墙、地摩擦系数uA=.1;uB=.2;梯子倾角B="},
      {9, "70"},
      {10, kGoOn}}},
    {'Q', {{3, kCourse}, {5, "       平动和转动"}, {10, kGoOn}}},
    {'R', {{3, kCourse}, {5, "       小孔出流"}, {10, kGoOn}}},
    {'S',
     {{3, kCourse},
      {5, "       超音速飞行"},
      {7, "       参考数据:马赫数M=0;0.5;1;2"},
      {10, kGoOn}}},
    {'T',
     {{3, kCourse},
      {5, "       谐振和拍"},
      {6, ""},
      {7, "参考数据:谐振:N1,N2=200,300;拍:N1,N2=800"},
      {8, ",860"},
      {10, kGoOn}}},
    // The reference line is too long for the rest of row 6: it starts on row 7
    // and wraps onto row 8.
    {'U',
     {{3, kCourse},
      {5, "       简谐波的波形"},
      {6, ""},
      {7, "参考数据:振幅A=30;频率N=200;周期P=0.1;位"},
      {8, "相角B=0,90,180"},
      {10, kGoOn}}},
    {'V',
     {{3, kCourse},
      {5, "       驻波"},
      {6, ""},
      {7, "参考数据:振幅A=30;频率N=200;周期P=0.1"},
      {10, kGoOn}}},
};

TEST(LessonExplanationPages, EachLessonOpensWithItsPage) {
  for (const Page& page : kPages) {
    SCOPED_TRACE(std::string("lesson ") + page.letter);
    const RunResult r = RunFromMenu(std::string(1, page.letter) + "{Enter}{wait 1}", 1);
    ASSERT_EQ(r.exit_code, 0) << r.fatal_message;
    EXPECT_EQ(r.mode, 1);
    for (const auto& [row, text] : page.rows) EXPECT_EQ(Row(r, row), text) << "row " << row;
  }
}

}  // namespace
}  // namespace qm
