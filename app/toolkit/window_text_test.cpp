/*
 * Checks WindowTextToCopy against a table of cases, each with a title, labels in stacking order
 * and the exact expected text; EXPECT_EQ lets the remaining rows run after one fails.
 */
#include "app/toolkit/window_text.h"

#include <gtest/gtest.h>

namespace toolkit {
namespace {

TEST(WindowTextToCopy, TitleThenNonEmptyCaptionsInReadingOrder) {
  // For example, labels at (50,5), (10,5) and (0,6) come out as left, right, lower, because y is
  // compared first and x only on a tie.
  struct Case {
    const char* what;
    const char* title;
    std::vector<LabelCaption> labels;  // in stacking order, as a window holds them
    const char* expected;
  } cases[] = {
      {"no labels", "标题", {}, "标题\r\n"},
      {"an empty title keeps its line", "", {{{0, 0}, "甲"}}, "\r\n甲\r\n"},
      {"empty captions are left out",
       "T",
       {{{0, 30}, ""}, {{0, 20}, "b"}, {{0, 10}, ""}},
       "T\r\nb\r\n"},
      {"top to bottom, whatever the stacking order",
       "T",
       {{{272, 352}, "生产日期"}, {{280, 383}, "免责"}, {{272, 40}, "设名"}, {{272, 93}, "序列号"}},
       "T\r\n设名\r\n序列号\r\n生产日期\r\n免责\r\n"},
      {"same height: left to right, not by the bottom edge",
       "T",
       {{{50, 5}, "right"}, {{10, 5}, "left"}, {{0, 6}, "lower"}},
       "T\r\nleft\r\nright\r\nlower\r\n"},
      {"above the client area comes first",
       "T",
       {{{5, 0}, "b"}, {{5, -2}, "a"}},
       "T\r\na\r\nb\r\n"},
      {"same place: stacking order",
       "T",
       {{{1, 1}, "top"}, {{1, 1}, "under"}},
       "T\r\ntop\r\nunder\r\n"},
      {"a caption's own line breaks stay",
       "查询错误！ x",
       {{{23, 16}, "\r\n请输入\r\n\r\nx"}},
       "查询错误！ x\r\n\r\n请输入\r\n\r\nx\r\n"},
  };
  for (const Case& c : cases) {
    // The row's description goes into the failure message and names the case that failed.
    EXPECT_EQ(WindowTextToCopy(c.title, c.labels), c.expected) << c.what;
  }
}

}  // namespace
}  // namespace toolkit
