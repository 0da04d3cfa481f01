#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "images/animation.h"
#include "images/rgba.h"
#include "images/rgba_image.h"

class FileProvider;

// One step of an animation: the image of the spriteset's pool that it shows, and for how long. A new frame
// shows image 0 for 8.
struct SpriteFrame
{
    // Index into the spriteset's images; the spriteset never checks or maintains it.
    std::int32_t image_index = 0;
    // How long the frame is shown; stored, never interpreted.
    std::int32_t delay = 8;

    friend bool operator==(const SpriteFrame&, const SpriteFrame&) = default;
};

// One animation: a name (may be empty, need not be unique) and its frames, first frame first.
struct SpriteDirection
{
    std::string name;
    std::vector<SpriteFrame> frames;

    friend bool operator==(const SpriteDirection&, const SpriteDirection&) = default;
};

// A pool of frame images of one size, a list of named directions whose frames name images of the pool by
// index, and a box rectangle in frame coordinates that is stored and handed back but never interpreted.
//
// A new spriteset has frame size 0x0, no images, no directions and the box (0, 0, 0, 0). Every image has the
// frame size after create, resize_frames, rescale_frames, load and the imports (the character import sets
// the frame size of what it appends and leaves the images that were there as they were); get_image gives
// write access and nothing checks the size afterwards. Whatever their sizes, the save and the exports read
// only inside the images.
//
// Indices (image, direction, frame, insert positions) are not checked: the caller passes an existing one,
// or for the inserts 0..count, where count appends. Inserting or deleting an image changes no frame's
// image_index, so a frame may afterwards name another image, or none.
class Spriteset
{
public:
    // Frame size 0x0, nothing else.
    Spriteset() = default;

    // Rebuilds the spriteset to frame size width x height, exactly image_count images and direction_count
    // directions of frames_per_direction frames each; the box is not touched. Images that were there keep
    // their top-left content and blend mode, appended ones are opaque black; nothing is resized when the
    // frame has no area. With frames_per_direction >= 1 every direction is named "unnamed" and every frame
    // becomes (0, 8); with 0 the names are left alone and appended directions have empty names. A negative
    // argument counts as 0.
    void create(std::int32_t width, std::int32_t height, std::int32_t image_count,
                std::int32_t direction_count, std::int32_t frames_per_direction);

    [[nodiscard]] std::int32_t get_frame_width() const { return frame_width_; }
    [[nodiscard]] std::int32_t get_frame_height() const { return frame_height_; }
    // Resizes every image with RgbaImage::resize (top-left content kept, new pixels opaque black, nothing
    // done for a size without area), then sets the frame size. A negative side counts as 0.
    void resize_frames(std::int32_t width, std::int32_t height);
    // Scales every image to width x height with RgbaImage::rescale (nearest neighbour; nothing done for a
    // size without area), then sets the frame size. A negative side counts as 0.
    void rescale_frames(std::int32_t width, std::int32_t height);

    [[nodiscard]] std::int32_t image_count() const { return static_cast<std::int32_t>(images_.size()); }
    [[nodiscard]] RgbaImage& get_image(std::int32_t index) { return images_[std::size_t(index)]; }
    [[nodiscard]] const RgbaImage& get_image(std::int32_t index) const { return images_[std::size_t(index)]; }
    // Inserts before index a frame-size image of transparent black under BlendMode::Blend; an image whose
    // pixels cannot be allocated is inserted empty (0x0).
    void insert_image(std::int32_t index);
    void delete_image(std::int32_t index);

    [[nodiscard]] std::int32_t direction_count() const
    {
        return static_cast<std::int32_t>(directions_.size());
    }
    // Inserts before index a direction "unnamed" with one frame (0, 8).
    void insert_direction(std::int32_t index);
    void delete_direction(std::int32_t index);
    // The name ("" when empty). The reference stays valid until that name is set again or the list of
    // directions changes (create, an insert or delete of a direction, a load or an import).
    [[nodiscard]] const std::string& get_direction_name(std::int32_t direction) const;
    void set_direction_name(std::int32_t direction, std::string_view name);
    // Index of the first direction whose name equals name ignoring ASCII letter case; -1 when none does.
    [[nodiscard]] std::int32_t find_direction(std::string_view name) const;

    // The frame operations. The forms taking a name use the first direction whose name equals it ignoring
    // ASCII letter case, or direction 0 when none does; on a spriteset without directions they answer 0.
    [[nodiscard]] std::int32_t frame_count(std::int32_t direction) const;
    [[nodiscard]] std::int32_t frame_count(std::string_view direction) const;
    // Inserts a frame (0, 8) before position frame.
    void insert_frame(std::int32_t direction, std::int32_t frame);
    void delete_frame(std::int32_t direction, std::int32_t frame);
    [[nodiscard]] std::int32_t get_frame_index(std::int32_t direction, std::int32_t frame) const;
    [[nodiscard]] std::int32_t get_frame_index(std::string_view direction, std::int32_t frame) const;
    // Stores value unchecked.
    void set_frame_index(std::int32_t direction, std::int32_t frame, std::int32_t value);
    [[nodiscard]] std::int32_t get_frame_delay(std::int32_t direction, std::int32_t frame) const;
    [[nodiscard]] std::int32_t get_frame_delay(std::string_view direction, std::int32_t frame) const;
    void set_frame_delay(std::int32_t direction, std::int32_t frame, std::int32_t value);

    void get_box(std::int32_t& x1, std::int32_t& y1, std::int32_t& x2, std::int32_t& y2) const;
    // Stores the four values as given: no clamping, no reordering.
    void set_box(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2);

    // The compass number of name, ignoring ASCII letter case: north 0, northeast 1, east 2, southeast 3,
    // south 4, southwest 5, west 6, northwest 7; 8 for any other text, the empty one included.
    [[nodiscard]] static std::int32_t direction_number(std::string_view name);

    // The .rss file (rss_file.cpp). load reads versions 1, 2 and 3; save writes version 3.
    //
    // load replaces everything by the file's contents and answers true, or answers false and leaves the
    // spriteset as it was: for a file that cannot be opened, is shorter than its 128-byte header, has
    // another signature than ".rss", a version other than 1 to 3 or a frame side of 0, ends before what it
    // announces (refused before anything of that size is allocated), or in version 3 holds a direction of 0
    // frames or a name length of 0. The box is clamped into the frame. Images that already existed at an
    // index keep their blend mode in versions 1 and 3; version 2 builds a new pool, all BlendMode::Blend.
    [[nodiscard]] bool load(const std::string& path, FileProvider& provider);
    // Writes version 3. Image indices, delays and box values are written as their low 16 bits. Answers
    // false without opening path (an existing file keeps its content) for what the file cannot hold or
    // load cannot read back: a frame side of 0 or above 65535, more than 65535 images or directions, a
    // direction without frames or with more than 65535, a name of 65535 bytes or more or holding a zero
    // byte. Each image is written as its top-left frame-size part, transparent black where it is smaller.
    // False too when a write or the closing fails.
    [[nodiscard]] bool save(const std::string& path, FileProvider& provider) const;

    // Imports a character file and its 768-byte palette file, both opened directly with the standard file
    // functions (character_import.cpp). Appends the imported pictures to the images and eight directions to
    // the directions, and sets the frame size to the pictures' size; the frame numbers of the file become
    // image indices unchanged, so they name the imported pictures only on a spriteset without images.
    //
    // The first byte chooses the layout: 0 the raw layout (30 pictures of 16x32 palette indices, bytes past
    // the end of the file reading as 255), 2 the paletted run-length layout, anything else (an empty file
    // included) the 16-bit run-length layout. Palette entries a short palette file does not supply are
    // black. Pixels the data does not reach are transparent black, and decoded pixels beyond the last
    // picture are dropped, as is a run that the data length cuts. A script number too large for 32 bits
    // counts as 2147483647.
    //
    // False, with the spriteset unchanged, when either file cannot be opened (the palette is opened first),
    // or a run-length file ends inside its header, starting frames, scripts or pixel data, claims more than
    // 2^28 pixels, or claims more pixels than its data length could encode.
    [[nodiscard]] bool import_character(const std::string& character_path, const std::string& palette_path);
    // The same with both files opened through provider.
    [[nodiscard]] bool import_character(const std::string& character_path, const std::string& palette_path,
                                        FileProvider& provider);

    // Sprite sheets through the default file provider (sprite_sheets.cpp).
    //
    // Cuts the picture at path into frame_width x frame_height frames: row r becomes direction r, column c
    // its frame c, showing image r * columns + c with delay 8. Pixels whose red, green and blue equal those
    // of transparent turn transparent (alpha 0). The spriteset ends with exactly columns * rows images of
    // the frame size and exactly rows directions; directions that existed keep their names, added ones have
    // empty names, images that existed keep their blend mode; the box is not touched. False, with the
    // spriteset unchanged, when a frame side is below 1, the picture cannot be loaded, its width or height
    // is not a multiple of the frame's, or it holds more than max_cut_images frames (known from the sizes,
    // before anything is cut).
    [[nodiscard]] bool import_from_image(const std::string& path, std::int32_t frame_width,
                                         std::int32_t frame_height, Rgba transparent);
    // The same for a sheet already in memory (moved in where the caller no longer needs it).
    [[nodiscard]] bool import_from_image(RgbaImage sheet, std::int32_t frame_width, std::int32_t frame_height,
                                         Rgba transparent);
    // The most frames import_from_image cuts: sixteen times what a spriteset file holds (65535 images),
    // and few enough that their bookkeeping stays within a few hundred megabytes (a sheet of 2^28 pixels
    // cut into 1 x 1 frames would otherwise make 2^28 images).
    static constexpr std::int64_t max_cut_images = std::int64_t(1) << 20;
    // The images in one column on opaque white, each framed by one white pixel: a picture of
    // (frame_width + 2) x (count * (frame_height + 1) + 1), image i copied (all four channels, no blending)
    // with its top-left pixel at (1, 1 + i * (frame_height + 1)). Saved as PNG.
    [[nodiscard]] bool export_images_column(const std::string& path) const;
    // The same in one row: (count * (frame_width + 1) + 1) x (frame_height + 2), image i at
    // (1 + i * (frame_width + 1), 1).
    [[nodiscard]] bool export_images_row(const std::string& path) const;
    // One row per direction on transparent black, frame l of direction k blitted under BlendMode::Blend at
    // (l * frame_width, k * frame_height): a picture of (frame_width * most frames) x (frame_height *
    // directions). A frame naming no image draws nothing. Saved as PNG.
    //
    // Every export copies the top-left frame-size part of each image, transparent black where the image is
    // smaller. It answers false, without opening path, when the picture would have no pixel or more than
    // fit a 32-bit side or memory; otherwise it answers what RgbaImage::save answers.
    [[nodiscard]] bool export_directions_sheet(const std::string& path) const;
    // The three exports saved through provider instead of the default file provider.
    [[nodiscard]] bool export_images_column(const std::string& path, FileProvider& provider) const;
    [[nodiscard]] bool export_images_row(const std::string& path, FileProvider& provider) const;
    [[nodiscard]] bool export_directions_sheet(const std::string& path, FileProvider& provider) const;
    // The picture export_directions_sheet saves, drawn into picture (in BlendMode::Blend). False, with
    // picture unchanged, when it would have no pixel, more than max_pixels or than fit a 32-bit side, or
    // cannot be allocated.
    [[nodiscard]] bool draw_directions_sheet(std::int64_t max_pixels, RgbaImage& picture) const;

    // Animated pictures (sprite_animation.cpp).
    //
    // Writes the frames of direction as an animation that plays for ever: frame l shows the frame-size part
    // of the image it names (transparent black where it names none, or where the image is smaller) for its
    // delay times milliseconds_per_delay milliseconds, a negative delay counting as 0. False, without
    // opening path, when the direction has no frames or the frame size is no picture the codec writes; else
    // what save_animation answers.
    [[nodiscard]] bool export_animation(const std::string& path, FileProvider& provider,
                                        std::int32_t direction, AnimationFormat format,
                                        std::int32_t milliseconds_per_delay) const;

    // Why import_animation failed.
    enum class AnimationProblem
    {
        None,
        Unreadable,     // not a picture the codec reads, damaged, truncated, or frames outside the canvas
        TooManyFrames,  // more than a direction of the .rss file holds (65535)
        TooLarge,       // more distinct frames, or more pixels in all, than a spriteset is allowed (2^28)
        TooLong,        // frames of more than 2^30 pixels in all, each counted as the whole canvas
    };

    // Replaces the spriteset by the animation at path (an animated PNG or GIF; any other picture is one
    // frame): the frame size becomes the canvas size, and one direction named name holds the frames in
    // order, equal frames showing one image; a frame's delay is its time divided by milliseconds_per_delay
    // (at least 1), rounded to the nearest and held to 0..65535. The box becomes (0, 0, 0, 0). False, with
    // the spriteset unchanged and problem (when given) saying why, when the file cannot be read as above or
    // holds too much; reading stops at the first frame too many, so a file of a million frames costs little,
    // and at the frame that brings the canvases read past 2^30 pixels, so tiny frames on a large canvas do
    // too.
    [[nodiscard]] bool import_animation(const std::string& path, FileProvider& provider,
                                        std::int32_t milliseconds_per_delay, std::string_view name,
                                        AnimationProblem* problem = nullptr);

private:
    // The direction that the by-name forms use; null when there are no directions.
    [[nodiscard]] const SpriteDirection* direction_by_name(std::string_view name) const;
    // The frame at position frame of that direction; (0, 0) when there are no directions.
    [[nodiscard]] SpriteFrame frame_by_name(std::string_view direction, std::int32_t frame) const;
    // Neither index is checked.
    [[nodiscard]] const SpriteFrame& frame_at(std::int32_t direction, std::int32_t frame) const;
    [[nodiscard]] SpriteFrame& frame_at(std::int32_t direction, std::int32_t frame);

    std::int32_t frame_width_ = 0;
    std::int32_t frame_height_ = 0;
    std::vector<RgbaImage> images_;
    std::vector<SpriteDirection> directions_;
    std::int32_t box_x1_ = 0;
    std::int32_t box_y1_ = 0;
    std::int32_t box_x2_ = 0;
    std::int32_t box_y2_ = 0;
};
