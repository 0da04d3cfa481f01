// RgbaImage::transform_blit: an affine texture mapping of a source image onto a quadrilateral.
//
// Products of coordinate differences are taken in 128 bits, so that corners anywhere in the 32-bit range
// cannot overflow; all divisions truncate toward zero.

#include <algorithm>
#include <utility>

#include "images/pixel_writers.h"
#include "images/rgba_image.h"

namespace {

__extension__ using Int128 = __int128;

// A position with its texture coordinates in the source.
struct Vertex
{
    std::int64_t x;
    std::int64_t tx;
    std::int64_t ty;
};

struct Corner
{
    std::int64_t x;
    std::int64_t y;
    std::int64_t tx;
    std::int64_t ty;
};

// start + (end - start) * numerator / denominator, truncated toward zero.
std::int64_t interpolate(std::int64_t start, std::int64_t end, std::int64_t numerator,
                         std::int64_t denominator)
{
    return std::int64_t(start + Int128(end - start) * numerator / denominator);
}

// start + (end - start) * i / denominator, truncated toward zero, for i = first, first + 1, ... without a
// division per step: the magnitude's quotient and remainder advance by those of |end - start|.
class Interpolator
{
public:
    Interpolator(std::int64_t start, std::int64_t end, std::int64_t first, std::int64_t denominator)
        : start_(start), negative_(end < start), denominator_(denominator)
    {
        const std::int64_t delta = negative_ ? start - end : end - start;
        const Int128 product = Int128(delta) * first;
        quotient_ = std::int64_t(product / denominator);
        remainder_ = std::int64_t(product % denominator);
        step_quotient_ = delta / denominator;
        step_remainder_ = delta % denominator;
    }

    [[nodiscard]] std::int64_t value() const { return negative_ ? start_ - quotient_ : start_ + quotient_; }

    void advance()
    {
        quotient_ += step_quotient_;
        remainder_ += step_remainder_;
        if (remainder_ >= denominator_) {
            remainder_ -= denominator_;
            ++quotient_;
        }
    }

private:
    std::int64_t start_;
    bool negative_;
    std::int64_t denominator_;
    std::int64_t quotient_ = 0;
    std::int64_t remainder_ = 0;
    std::int64_t step_quotient_ = 0;
    std::int64_t step_remainder_ = 0;
};

template <typename Writer>
void map_quadrilateral(Rgba* pixels, std::int64_t width, std::int64_t height, const Rgba* texture,
                       std::int64_t texture_width, std::int64_t texture_height,
                       const std::array<std::int32_t, 4>& xs, const std::array<std::int32_t, 4>& ys)
{
    const Corner corners[4] = {{xs[0], ys[0], 0, 0},
                               {xs[1], ys[1], texture_width - 1, 0},
                               {xs[2], ys[2], texture_width - 1, texture_height - 1},
                               {xs[3], ys[3], 0, texture_height - 1}};
    std::pair<Corner, Corner> edges[4];
    for (int i = 0; i < 4; ++i) {
        const Corner& a = corners[i];
        const Corner& b = corners[(i + 1) % 4];
        edges[i] = a.y > b.y ? std::pair(b, a) : std::pair(a, b);
    }
    const auto [low, high] = std::minmax_element(ys.begin(), ys.end());
    const std::int64_t first_row = std::clamp<std::int64_t>(*low, 0, height - 1);
    const std::int64_t last_row = std::clamp<std::int64_t>(*high, 0, height - 1);
    const std::int64_t right_column = width - 1;

    for (std::int64_t y = first_row; y <= last_row; ++y) {
        Vertex left{right_column + 1, 0, 0}, right{-1, 0, 0};
        for (const auto& [a, b] : edges) {
            if (y < a.y || y > b.y) continue;
            Vertex v{a.x, a.tx, a.ty};
            if (a.y != b.y) {
                const std::int64_t along = y - a.y, length = b.y - a.y;
                v = Vertex{interpolate(a.x, b.x, along, length), interpolate(a.tx, b.tx, along, length),
                           interpolate(a.ty, b.ty, along, length)};
            }
            if (v.x < left.x) left = v;
            if (v.x > right.x) right = v;
        }
        const std::int64_t from = std::clamp<std::int64_t>(left.x, 0, right_column);
        const std::int64_t to = std::clamp<std::int64_t>(right.x, 0, right_column);
        if (from >= to) continue;
        // Here left.x <= from < to <= right.x, so every texture coordinate lies between those of the two
        // ends, which lie inside the source.
        const std::int64_t span = right.x - left.x;
        Interpolator tx(left.tx, right.tx, from - left.x, span);
        Interpolator ty(left.ty, right.ty, from - left.x, span);
        Rgba* row = pixels + std::size_t(y) * std::size_t(width);
        for (std::int64_t x = from; x <= to; ++x) {
            Writer{}(row[x],
                     texture[std::size_t(ty.value()) * std::size_t(texture_width) + std::size_t(tx.value())]);
            tx.advance();
            ty.advance();
        }
    }
}

}  // namespace

void RgbaImage::transform_blit(const RgbaImage& source, const std::array<std::int32_t, 4>& x,
                               const std::array<std::int32_t, 4>& y)
{
    if (&source == this) {
        const RgbaImage copy(*this);
        transform_blit(copy, x, y);
        return;
    }
    if (width_ <= 0 || height_ <= 0 || source.width_ <= 0 || source.height_ <= 0) return;
    with_blit_writer(blend_mode_, [&](auto write) {
        map_quadrilateral<decltype(write)>(pixels_.data(), width_, height_, source.pixels_.data(),
                                           source.width_, source.height_, x, y);
    });
}

void RgbaImage::transform_blit(const RgbaImage& source, const std::array<std::int32_t, 4>& x,
                               const std::array<std::int32_t, 4>& y, std::int32_t /*ignored*/)
{
    transform_blit(source, x, y);
}
