/*
 * Finds the outermost rows and columns whose alpha passes kSeenAlpha, scales that box to the
 * node's content size and maps two opposite corners to world space.
 */
#include "tests/support/seen_rect.h"

#include <algorithm>
#include <cmath>

tw::Rect seenRect(const tw::Node& node, const tw::Image& image) {
    int minCol = image.width, maxCol = -1, minRow = image.height, maxRow = -1;
    for (int row = 0; row < image.height; ++row) {
        for (int col = 0; col < image.width; ++col) {
            if (image.rgba[(static_cast<size_t>(row) * image.width + col) * 4 + 3] > kSeenAlpha) {
                minCol = std::min(minCol, col);
                maxCol = std::max(maxCol, col);
                minRow = std::min(minRow, row);
                maxRow = std::max(maxRow, row);
            }
        }
    }
    // No pixel passed; a zero-sized image also leaves here, before the divisions below.
    if (maxCol < 0) return {};
    const float kx = node.contentSize().width / static_cast<float>(image.width);
    const float ky = node.contentSize().height / static_cast<float>(image.height);
    const float h = node.contentSize().height;
    // Rows count downwards but node y grows upwards; the + 1 takes in the whole last pixel: height
    // 20 over 10 rows, maxRow 7 gives 20 - 8 * 2 = 4.
    const tw::Vec2 a = node.convertToWorldSpace({minCol * kx, h - (maxRow + 1) * ky});
    const tw::Vec2 b = node.convertToWorldSpace({(maxCol + 1) * kx, h - minRow * ky});
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
}
