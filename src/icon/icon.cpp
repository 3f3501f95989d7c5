/*
 * Paints the icon pixel by pixel into RGBA bytes. draw goes through the rows and asks pixel_at for
 * each pixel, which measures how far the pixel's centre lies from the tile and from the emblem and
 * turns the two distances into opacity and whiteness. The design is scaled to pixels before
 * anything is measured, so the soft edge is one pixel wide at each size.
 */
#include "icon/icon.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "util/numbers.h"

// Shapes are signed distances in pixels, negative inside, which smooths their edges at any size.
namespace belvora::icon {
namespace {

struct Point {
  float x;
  float y;

  Point operator-(Point other) const { return {x - other.x, y - other.y}; }
  Point operator*(float factor) const { return {x * factor, y * factor}; }
  [[nodiscard]] float dot(Point other) const { return (x * other.x) + (y * other.y); }
  [[nodiscard]] float length() const { return std::sqrt(dot(*this)); }
};

// The design, on a square of 100 units.
constexpr std::array<Point, 7> kCrown{
    {{21, 64}, {21, 38}, {35.5, 53}, {50, 30}, {64.5, 53}, {79, 38}, {79, 64}}};
constexpr std::array<Point, 3> kDots{{{21, 36}, {50, 27}, {79, 36}}};
constexpr float kDotRadius = 6.5;
constexpr Point kBarCentre{50, 72};
constexpr Point kBarHalf{29, 4};
constexpr float kBarRadius = 3;
constexpr float kTileMargin = 3;
constexpr float kTileRadius = 26;

// `offset` is taken from the box's centre. At 100 pixels the middle of the bar gives -4, its half
// height, while the point (29, 4), where a square corner would be, gives about 1.24 and so lies
// outside the rounding.
float rounded_box(Point offset, Point half, float radius) {
  const Point beyond{std::abs(offset.x) - half.x + radius, std::abs(offset.y) - half.y + radius};
  const Point outside{std::max(beyond.x, 0.0F), std::max(beyond.y, 0.0F)};
  return std::min(std::max(beyond.x, beyond.y), 0.0F) + outside.length() - radius;
}

float crown(Point point, float unit) {
  float nearest = (point - kCrown.front() * unit).length();
  bool inside = false;
  Point previous = kCrown.back() * unit;
  for (const Point designed : kCrown) {
    const Point corner = designed * unit;
    const Point edge = previous - corner;
    const Point way = point - corner;
    // Held between 0 and 1 so that the nearest point stays on the edge and not on its extension.
    // Neighbouring corners must differ, or this divides by zero.
    const float along = std::clamp(way.dot(edge) / edge.dot(edge), 0.0F, 1.0F);
    nearest = std::min(nearest, (way - edge * along).length());

    const bool below_corner = point.y >= corner.y;
    const bool above_previous = point.y < previous.y;
    const bool left_of_edge = edge.x * way.y > edge.y * way.x;
    // All three alike mean that a ray to the right crosses this edge, upwards or downwards. An odd
    // number of crossings is inside: at 100 pixels, the ray from (50, 60) crosses only the edge at
    // x = 79.
    if (below_corner == above_previous && above_previous == left_of_edge) inside = !inside;
    previous = corner;
  }
  return inside ? -nearest : nearest;
}

float emblem(Point point, float unit) {
  // The smallest distance joins the shapes into one.
  float distance = std::min(crown(point, unit), rounded_box(point - kBarCentre * unit,
                                                            kBarHalf * unit, kBarRadius * unit));
  for (const Point dot : kDots) {
    distance = std::min(distance, (point - dot * unit).length() - (kDotRadius * unit));
  }
  return distance;
}

// -0.5 gives 1, the edge itself 0.5, and 0.5 gives 0.
float coverage(float distance) {
  return std::clamp(0.5F - distance, 0.0F, 1.0F);
}

std::array<std::uint8_t, 4> pixel_at(Point point, float size, platform::Colour tile) {
  const float unit = size / 100;
  const float half = (size / 2) - (kTileMargin * unit);
  const float alpha =
      coverage(rounded_box(point - Point{size / 2, size / 2}, {half, half}, kTileRadius * unit));
  if (alpha <= 0) return {};

  const float white = coverage(emblem(point, unit));
  const auto blend = [white](float channel) {
    // Where white covers half the pixel, a channel of 21 becomes 127.5 + 10.5 = 138.
    return util::round_to<std::uint8_t>((white * 255) + ((1 - white) * channel));
  };
  return {blend(tile.red), blend(tile.green), blend(tile.blue),
          util::round_to<std::uint8_t>(alpha * 255)};
}

}  // namespace

platform::Colour status_colour(model::Severity severity) {
  constexpr std::array<platform::Colour, 3> kColours{{{21, 128, 61}, {180, 83, 9}, {185, 28, 28}}};
  // The severity is the index, so its values must run from 0 to 2 in the order of these colours.
  return kColours[static_cast<std::size_t>(severity)];
}

platform::Image draw(int size, platform::Colour tile) {
  platform::Image image{.size = std::clamp(size, 8, 256)};
  for (int y = 0; y < image.size; ++y) {
    for (int x = 0; x < image.size; ++x) {
      const Point centre{static_cast<float>(x) + 0.5F, static_cast<float>(y) + 0.5F};
      const auto pixel = pixel_at(centre, static_cast<float>(image.size), tile);
      image.rgba.insert(image.rgba.end(), pixel.begin(), pixel.end());
    }
  }
  return image;
}

}  // namespace belvora::icon
