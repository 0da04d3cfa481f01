#pragma once

#include <cstdint>
#include <vector>

#include "images/picture_index.h"
#include "images/rgba_image.h"

// A list of distinct images that grows by new pictures only: a picture equal to one already held (same
// width, height and pixel bytes; the blend mode is not compared) is answered with that image's index
// instead. A PictureIndex finds the equal image, so building a pool of n pictures costs time linear in their
// bytes, and the pool is the same, in the same order, as searching every image in index order for each
// picture.
class ImagePool
{
public:
    struct Placed
    {
        std::int32_t index;  // where the picture's equal now is in the pool
        bool appended;       // the picture was new: it was moved to the end of the pool
    };

    // Finds the image equal to picture, or moves picture to the end of the pool (leaving it empty) when
    // there is none.
    Placed place(RgbaImage& picture);

    [[nodiscard]] std::int32_t size() const { return static_cast<std::int32_t>(images_.size()); }
    // Hands the images over, first placed first, and leaves the pool empty.
    [[nodiscard]] std::vector<RgbaImage> take();

private:
    std::vector<RgbaImage> images_;
    PictureIndex index_;
};
