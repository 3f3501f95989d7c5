/*
 * Renders the amber icon at 32 pixels and samples single pixels by coordinate, then checks that a
 * requested size below 8 or above 256 is brought to the nearer bound.
 */
#include "icon/icon.h"

#include "support/testing.h"

namespace belvora::icon {
namespace {

using testing::ElementsAre;

TEST(Icon, IsAWhiteCrownOnATileOfTheStatusColour) {
  const platform::Image image = draw(32, status_colour(model::Severity::kAmber));
  ASSERT_EQ(image.rgba.size(), 32U * 32 * 4);
  // Rows follow one another with four bytes to a pixel, so (16, 8) starts at byte (8 * 32 + 16) *
  // 4 = 1088.
  const auto pixel = [&](int x, int y) {
    const auto first = image.rgba.begin() + ((y * 32 + x) * 4);
    return std::vector<int>(first, first + 4);
  };
  EXPECT_THAT(pixel(0, 0), ElementsAre(0, 0, 0, 0));
  EXPECT_THAT(pixel(31, 31), ElementsAre(0, 0, 0, 0));
  EXPECT_THAT(pixel(0, 16), ElementsAre(180, 83, 9, 10)) << "the tile's smooth edge";
  EXPECT_THAT(pixel(3, 16), ElementsAre(180, 83, 9, 255));
  EXPECT_THAT(pixel(11, 12), ElementsAre(180, 83, 9, 255)) << "between two points";
  EXPECT_THAT(pixel(16, 8), ElementsAre(255, 255, 255, 255)) << "the middle dot";
  EXPECT_THAT(pixel(16, 17), ElementsAre(255, 255, 255, 255)) << "the crown";
  EXPECT_THAT(pixel(16, 23), ElementsAre(255, 255, 255, 255)) << "the bar";

  EXPECT_EQ(draw(0, {}).size, 8);
  EXPECT_EQ(draw(300, {}).size, 256);
}

}  // namespace
}  // namespace belvora::icon
