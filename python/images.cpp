// Rgba colours, blend modes, RgbaImage with its operations and picture files, and the Pillow interchange.

#include <array>
#include <string>

#include "binding.h"
#include "files/stdio_file_provider.h"
#include "images/color_matrix.h"
#include "images/pixel_transforms.h"
#include "images/rgba_image.h"

namespace {

using Table = std::array<std::uint8_t, 256>;

// RgbaImage.save hands this text to write_to as the reason for a picture that cannot be written.
// The two limits work together: 16384 x 16384 is exactly 2^28 pixels and keeps to both, while
// 65535 x 65535 keeps to the side limit but is far above the total. The numbers are plain text, so
// a change of the limits has to be repeated here by hand.
constexpr const char* picture_cannot_hold =
    "the picture has no pixels, or more than 65535 a side or 2^28 in all, which a PNG picture here holds at "
    "most";
// The reason given to read_into for a file whose content RgbaImage::load rejects; load and
// from_file share it, as both run through load_image.
constexpr const char* picture_unreadable =
    "not a picture the codec reads: damaged, truncated or of another format";

// Shows the image's own memory as bytes with rows first, so NumPy indexes it [y, x, channel]. For
// an image 3 wide and 2 high the shape is (2, 3, 4), and the red of pixel (2, 1) is item [1, 2,
// 0], byte (1 * 3 + 2) * 4 = 20 of 24. The owner goes along because the view points into memory
// that belongs to it.
py::object pixels_of(py::handle owner, RgbaImage& image)
{
    // The cast relies on Rgba being exactly four bytes in the order red, green, blue, alpha;
    // padding or another order would shift the channels that NumPy and Pillow see.
    return view_of(owner, reinterpret_cast<std::uint8_t*>(image.pixels()),
                   {image.height(), image.width(), 4});
}

// Serves RgbaImage.load directly and RgbaImage.from_file as a template argument of read_new, so
// both read a file and report failure in the same way.
void load_image(RgbaImage& image, py::handle path)
{
    // The lambda only reads and returns the result of RgbaImage::load; the path and the reason for
    // a failure go to read_into beside it.
    read_into(image, "RgbaImage.load", path, picture_unreadable,
              [](RgbaImage& i, const std::string& name, FileProvider& files) { return i.load(name, files); });
}

// Gives text such as RgbaImage 640x480 BLEND, in angle brackets. The name of the mode is fetched
// from the Python enum, so BlendMode must be registered and the GIL held when this runs.
std::string repr_of(const RgbaImage& image)
{
    return "<RgbaImage " + std::to_string(image.width()) + "x" + std::to_string(image.height()) + " " +
           std::string(py::str(py::cast(image.blend_mode()).attr("name"))) + ">";
}

}  // namespace

// Registers the types in order of use: BlendMode and ColorMatrix come before RgbaImage, whose
// signatures and repr need them. The bound operations follow one rule that new ones must keep:
// what may change the size or move the pixel memory calls check_unshared first, because NumPy and
// Pillow may hold views of that memory, while what only rewrites pixels in place does without it.
void bind_images(py::module_& module)
{
    // With s = (10, 20, 30, 40) written over d = (1, 2, 3, 4), REPLACE leaves (10, 20, 30, 40),
    // RGB_ONLY leaves (10, 20, 30, 4) and ALPHA_ONLY leaves (1, 2, 3, 40).
    py::enum_<BlendMode>(
        module, "BlendMode",
        "How pixel writes, fills, shapes and blits combine a colour s with the pixel d there.")
        .value("REPLACE", BlendMode::Replace, "all four channels become those of s")
        .value("BLEND", BlendMode::Blend, "red, green and blue mixed by the alpha of s")
        .value("RGB_ONLY", BlendMode::RgbOnly, "red, green and blue become those of s; d keeps its alpha")
        .value("ALPHA_ONLY", BlendMode::AlphaOnly, "alpha becomes that of s; d keeps its colour");

    // Field names put the channel that is written first and the one that is read second:
    // red_from_green is the share of the old green in the new red. The scale depends on the
    // operation that uses the matrix: 255 stands for x1 in apply_color_matrix but 256 in
    // apply_color_matrix_gradient, so one matrix does not mean quite the same in both.
    py::class_<ColorMatrix> matrix_type(
        module, "ColorMatrix",
        "Twelve weights and offsets that recolour red, green and blue from the old ones.");
    // The fields are bound without setters of their own, so a weight or offset is stored without a
    // range check; the clamp to 0..255 applies to the resulting channels, not to the matrix.
    matrix_type.def(py::init<>())
        .def_readwrite("red_offset", &ColorMatrix::red_offset)
        .def_readwrite("red_from_red", &ColorMatrix::red_from_red)
        .def_readwrite("red_from_green", &ColorMatrix::red_from_green)
        .def_readwrite("red_from_blue", &ColorMatrix::red_from_blue)
        .def_readwrite("green_offset", &ColorMatrix::green_offset)
        .def_readwrite("green_from_red", &ColorMatrix::green_from_red)
        .def_readwrite("green_from_green", &ColorMatrix::green_from_green)
        .def_readwrite("green_from_blue", &ColorMatrix::green_from_blue)
        .def_readwrite("blue_offset", &ColorMatrix::blue_offset)
        .def_readwrite("blue_from_red", &ColorMatrix::blue_from_red)
        .def_readwrite("blue_from_green", &ColorMatrix::blue_from_green)
        .def_readwrite("blue_from_blue", &ColorMatrix::blue_from_blue);

    // For a byte of 100 in a and 200 in b with weights 1 and 2, the mean is (100 + 400) / 3 =
    // 166.67, stored as 166. Two weights of 0 would divide by zero, hence the fixed result for
    // them.
    module.def("mix_colors", &mix_colors, py::arg("a"), py::arg("b"), py::arg("weight_a"),
               py::arg("weight_b"),
               "The weighted mean of two colours, each byte truncated; both weights 0 give opaque black.");

    using Image = RgbaImage;
    // pybind11 converts the arguments before this guard drops the GIL and converts the result
    // after taking it back, so it suits functions that touch no Python object. Lambdas that call
    // check_unshared release the GIL in their own body instead, after that call, since the guard
    // would drop it before their first line.
    const auto release = py::call_guard<py::gil_scoped_release>();
    py::class_<Image> image_type(
        module, "RgbaImage",
        "A rectangle of RGBA pixels, row-major with the top row first, and the blend mode by which pixel "
        "writes, fills, shapes and blits combine a colour with the pixel already there.");
    image_type.def(py::init<>(), "0x0, no pixels, BlendMode.BLEND.")
        .def(py::init([](std::int32_t width, std::int32_t height, Rgba colour) {
                 // The parentheses matter to the meaning of the three values: they are a size and
                 // a fill colour, whereas from_array and from_pil pass a pointer to pixels as the
                 // third argument and get a copy of them.
                 return Image(width, height, colour);
             }),
             py::arg("width"), py::arg("height"), py::arg("colour") = opaque_black,
             "width x height pixels of colour (opaque black by default); negative sides count as 0.")
        .def_static("from_file", &read_new<Image, load_image>, py::arg("path"),
                    "A new image of the picture file at path (any format the codec reads).")
        .def_static(
            "from_array",
            [](py::array_t<std::uint8_t, py::array::c_style | py::array::forcecast> array) {
                // The array type has already turned the input into packed row-major uint8, so only
                // the shape is left to check. Because of forcecast, other number types are
                // converted rather than refused: an integer 256 arrives as 0.
                if (array.ndim() != 3 || array.shape(2) != 4)
                    throw py::value_error("an image is made of an array of shape (height, width, 4)");
                // NumPy sides are 64 bits wide. Without this test the casts below could cut a huge
                // side down to a small or negative one that no longer matches the data.
                if (array.shape(0) > INT32_MAX || array.shape(1) > INT32_MAX)
                    throw py::value_error("an image's sides are at most 2147483647");
                const auto height = std::int32_t(array.shape(0));
                const auto width = std::int32_t(array.shape(1));
                // Four consecutive bytes become one Rgba: shape (2, 3, 4) is 24 bytes, read as 6
                // pixels for an image 3 wide and 2 high.
                const auto* source = reinterpret_cast<const Rgba*>(array.data());
                // From here on only raw memory is read. The array parameter still holds its
                // reference, so the source stays alive while other Python threads run.
                py::gil_scoped_release release;
                return Image(width, height, source);
            },
            py::arg("array"), "A new image holding a copy of a (height, width, 4) array of uint8 RGBA.")
        .def_static(
            "from_pil",
            [](py::object picture) {
                // Conversion gives four bytes a pixel whatever the picture held before, for
                // instance a palette or grey picture; one that is RGBA already skips the extra
                // copy.
                if (std::string(py::str(picture.attr("mode"))) != "RGBA")
                    picture = picture.attr("convert")("RGBA");
                // Pillow gives (width, height), the reverse of a NumPy shape, so first is the
                // width here.
                const auto size = picture.attr("size").cast<std::pair<std::int32_t, std::int32_t>>();
                // Pillow's tobytes packs the rows without padding, top row first, which is the
                // layout the constructor reads. The bytes object needs a name of its own: data
                // only points into it and must not outlive it.
                const py::bytes bytes = picture.attr("tobytes")();
                const std::string_view data(bytes);
                return Image(size.first, size.second, reinterpret_cast<const Rgba*>(data.data()));
            },
            py::arg("picture"), "A new image of a copy of a Pillow image's pixels, converted to RGBA first.")
        .def(
            "to_pil",
            [](py::object self) {
                Image& image = self.cast<Image&>();
                // Without pixels there is no memory to share, so this raises ValueError before
                // Pillow is imported.
                if (!image.pixels()) throw py::value_error("Pillow has no image of 0 pixels");
                // The last two arguments are those of Pillow's raw decoder: stride 0 means rows
                // without padding, and orientation 1 means the top row comes first. The view from
                // pixels_of is the buffer, which is what lets Pillow show the image's memory
                // without a copy.
                return py::module_::import("PIL.Image")
                    .attr("frombuffer")("RGBA", py::make_tuple(image.width(), image.height()),
                                        pixels_of(self, image), "raw", "RGBA", 0, 1);
            },
            "A Pillow image over this image's pixels, without a copy: it shows later changes of the pixels, "
            "and Pillow copies them before it changes them itself (Pillow marks such an image read-only).")
        .def_property_readonly("width", &Image::width)
        .def_property_readonly("height", &Image::height)
        .def_property_readonly(
            "size", [](const Image& image) { return py::make_tuple(image.width(), image.height()); },
            "(width, height)")
        .def_property(
            "blend_mode", &Image::blend_mode, &Image::set_blend_mode,
            "How writes combine with the pixels; any other value makes the image ignore every write.")
        .def_property_readonly(
            "pixels", [](py::object self) { return pixels_of(self, self.cast<Image&>()); },
            "The pixels as a writable (height, width, 4) uint8 NumPy view of the image's own memory, no "
            "copy. The view keeps the image alive; while it exists, operations that change the size raise "
            "BufferError.")
        .def(
            "__eq__", [](const Image& a, const Image& b) { return a.equals(b); }, py::arg("other"),
            "Same width, height and pixel bytes; the blend mode is not compared.")
        .def("__repr__", &repr_of)
        .def(
            "create",
            [](Image& image, std::int32_t width, std::int32_t height) {
                // Must come before any change, while the GIL is still held: a view made earlier
                // would go on pointing at pixel memory that create may replace.
                check_unshared(image, "RgbaImage.create");
                py::gil_scoped_release release;
                image.create(width, height);
            },
            py::arg("width"), py::arg("height"), "Sets the size and makes every pixel opaque black.")
        .def("clear", &Image::clear, release, "Makes every pixel opaque black.")
        .def(
            "resize",
            [](Image& image, std::int32_t width, std::int32_t height) {
                // Applies even when the call would change nothing, such as a resize to an area of
                // 0, because the check comes before the size is looked at.
                check_unshared(image, "RgbaImage.resize");
                py::gil_scoped_release release;
                image.resize(width, height);
            },
            py::arg("width"), py::arg("height"),
            "Changes the size keeping the top-left content; new area is opaque black. Nothing changes for an "
            "area of 0 or less.")
        .def("load", &load_image, py::arg("path"),
             "Replaces size and pixels with the picture at path and keeps the blend mode. Raises LoadError, "
             "the image unchanged, when the file cannot be read as a picture.")
        .def(
            "save",
            [](const Image& image, py::handle path) {
                // The image is saved under the name that write_to passes in, not under path
                // itself, so write_to decides where the bytes go. The lambda returns the result of
                // save, and a failure is reported with picture_cannot_hold.
                write_to(path, picture_cannot_hold, [&](const std::string& name, FileProvider& files) {
                    return image.save(name, files);
                });
            },
            py::arg("path"),
            "Writes the image as PNG. Raises SaveError when it cannot be written (an image without pixels "
            "included); an existing file then stays as it was.")
        .def(
            "get_pixel",
            [](const Image& image, std::int32_t x, std::int32_t y) {
                // Reading outside raises, unlike set_pixel, which ignores such positions. On a 0x0
                // image each position fails this test, so the pixel pointer is not used there.
                if (x < 0 || y < 0 || x >= image.width() || y >= image.height())
                    throw py::index_error("pixel outside the image");
                // The index is computed in size_t because the product can exceed 32 bits: row
                // 40000 of an image 60000 wide starts at 2400000000, above the int32 limit of
                // 2147483647.
                return image.pixels()[std::size_t(y) * std::size_t(image.width()) + std::size_t(x)];
            },
            py::arg("x"), py::arg("y"), "The colour of pixel (x, y); IndexError outside the image.")
        .def("set_pixel", &Image::set_pixel, release, py::arg("x"), py::arg("y"), py::arg("colour"),
             "Writes one pixel with the shape writer; positions outside the image are ignored.")
        .def("fill_rectangle", &Image::fill_rectangle, release, py::arg("x1"), py::arg("y1"), py::arg("x2"),
             py::arg("y2"), py::arg("colour"), py::arg("clip_left") = 0, py::arg("clip_top") = 0,
             py::arg("clip_right") = -1, py::arg("clip_bottom") = -1,
             "Fills the rectangle between the corner pixels (x1, y1) and (x2, y2) with the shape writer, "
             "within the clip (left and top inclusive, right and bottom exclusive, -1 for the image's side).")
        .def("blit", py::overload_cast<const Image&, std::int32_t, std::int32_t>(&Image::blit), release,
             py::arg("source"), py::arg("x"), py::arg("y"),
             "Draws source unscaled with its top-left pixel at (x, y) with the blit writer, clipped.")
        .def("flip_horizontally", &Image::flip_horizontally, release, "Mirrors every row.")
        .def("flip_vertically", &Image::flip_vertically, release, "Mirrors every column.")
        .def("translate", &Image::translate, release, py::arg("dx"), py::arg("dy"),
             "Moves the content right and down with wrap-around.")
        .def(
            "rotate_clockwise",
            [](Image& image) {
                // Width and height exchange, so even a turn that keeps the number of pixels would
                // leave an existing view with the wrong shape.
                check_unshared(image, "RgbaImage.rotate_clockwise");
                py::gil_scoped_release release;
                // A false result is raised as std::bad_alloc, which pybind11 turns into
                // MemoryError. Leaving the scope by the exception also takes the GIL back first.
                if (!image.rotate_clockwise()) throw std::bad_alloc();
            },
            "A quarter turn clockwise; width and height exchange.")
        .def(
            "rotate_counter_clockwise",
            [](Image& image) {
                check_unshared(image, "RgbaImage.rotate_counter_clockwise");
                py::gil_scoped_release release;
                if (!image.rotate_counter_clockwise()) throw std::bad_alloc();
            },
            "A quarter turn counter-clockwise; width and height exchange.")
        .def(
            "rotate",
            [](Image& image, double angle, bool expand) {
                // Checked for both values of expand, so a view blocks the turn even when the size
                // would stay the same.
                check_unshared(image, "RgbaImage.rotate");
                py::gil_scoped_release release;
                image.rotate(angle, expand);
            },
            py::arg("angle"), py::arg("expand") = false,
            "Turns the picture by angle radians about its centre (nearest pixel); with expand the size grows "
            "to hold the turned picture.")
        .def(
            "rescale",
            [](Image& image, std::int32_t width, std::int32_t height) {
                check_unshared(image, "RgbaImage.rescale");
                py::gil_scoped_release release;
                image.rescale(width, height);
            },
            py::arg("width"), py::arg("height"), "Scales to width x height, nearest neighbour.")
        .def(
            "rescale_filtered",
            [](Image& image, std::int32_t width, std::int32_t height, bool use_spacing) {
                // The same order as in rescale: the check with the GIL held, then the release,
                // then the work on the pixels.
                check_unshared(image, "RgbaImage.rescale_filtered");
                py::gil_scoped_release release;
                image.rescale_filtered(width, height, use_spacing);
            },
            py::arg("width"), py::arg("height"), py::arg("use_spacing") = false,
            "Scales to width x height with a 2 x 2 average.")
        .def(
            "draw_line",
            [](Image& image, std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2, Rgba colour,
               std::optional<std::array<std::int32_t, 4>> clip) {
                // The clip of a line includes its right and bottom edge, while that of
                // fill_rectangle excludes them. For a whole image of 100 x 50 it is (0, 0, 99, 49)
                // here and 0, 0, 100, 50 there. None selects the overload that clips to the image.
                py::gil_scoped_release release;
                if (clip)
                    image.draw_line(x1, y1, x2, y2, colour, (*clip)[0], (*clip)[1], (*clip)[2], (*clip)[3]);
                else
                    image.draw_line(x1, y1, x2, y2, colour);
            },
            py::arg("x1"), py::arg("y1"), py::arg("x2"), py::arg("y2"), py::arg("colour"),
            py::arg("clip") = py::none(),
            "A line from (x1, y1) to (x2, y2), clipped to the image or to clip (left, top, right, bottom, "
            "inclusive).")
        .def("draw_circle", &Image::draw_circle, release, py::arg("x"), py::arg("y"), py::arg("radius"),
             py::arg("colour"), "A regular 20-sided polygon about (x, y).")
        .def("draw_ellipse", &Image::draw_ellipse, release, py::arg("cx"), py::arg("cy"), py::arg("rx"),
             py::arg("ry"), py::arg("colour"), py::arg("filled") = false,
             "The ellipse about (cx, cy) with radii rx and ry, outlined or filled.")
        .def("fill_triangle", &Image::fill_triangle, release, py::arg("x1"), py::arg("y1"), py::arg("x2"),
             py::arg("y2"), py::arg("x3"), py::arg("y3"), py::arg("colour"),
             "Fills the triangle row by row with half-open rows.")
        .def(
            "transform_blit",
            [](Image& image, const Image& source, const std::array<std::int32_t, 4>& x,
               const std::array<std::int32_t, 4>& y) { image.transform_blit(source, x, y); },
            release, py::arg("source"), py::arg("x"), py::arg("y"),
            "Maps source onto the quadrilateral whose corners x[i], y[i] receive its top-left, top-right, "
            "bottom-right and bottom-left pixels.")
        .def("set_alpha", &Image::set_alpha, release, py::arg("alpha"), "Every pixel's alpha becomes alpha.")
        .def(
            "set_alpha_where",
            [](Image& image, Rgba colour, std::uint8_t alpha,
               std::optional<std::array<std::int32_t, 4>> rect) {
                // The four numbers are a position and a size, not two corners as in the clip of
                // draw_line: (10, 20, 5, 5) covers x 10 to 14 and y 20 to 24.
                if (rect)
                    image.set_alpha_where((*rect)[0], (*rect)[1], (*rect)[2], (*rect)[3], colour, alpha);
                else
                    image.set_alpha_where(colour, alpha);
            },
            release, py::arg("colour"), py::arg("alpha"), py::arg("rect") = py::none(),
            "Every pixel of colour's red, green and blue gets alpha, within rect (x, y, w, h) when given.")
        .def("replace_color", &Image::replace_color, release, py::arg("old"), py::arg("new"),
             "Every pixel equal to old in all four bytes becomes new.")
        .def("apply_lookup", &Image::apply_lookup, release, py::arg("x"), py::arg("y"), py::arg("w"),
             py::arg("h"), py::arg("red"), py::arg("green"), py::arg("blue"), py::arg("alpha"),
             "In the rectangle, each channel value v becomes entry v of its table of 256.")
        .def("apply_color_matrix", &Image::apply_color_matrix, release, py::arg("x"), py::arg("y"),
             py::arg("w"), py::arg("h"), py::arg("matrix"),
             "In the rectangle, recolours with the matrix (255 means x1), clamped to 0..255.")
        .def("apply_color_matrix_gradient", &Image::apply_color_matrix_gradient, release, py::arg("x"),
             py::arg("y"), py::arg("w"), py::arg("h"), py::arg("top_left"), py::arg("top_right"),
             py::arg("bottom_left"), py::arg("bottom_right"),
             "As apply_color_matrix with a matrix interpolated over the rectangle (256 means x1).")
        .def(
            "blur",
            [](Image& image, std::int32_t kernel_width, std::int32_t kernel_height) {
                // This and the operations below call free functions that get the size and the raw
                // pixels only. They therefore cannot see the blend mode, and cannot change the
                // size or move the memory, so views stay valid and show the result.
                blur_pixels(image.width(), image.height(), image.pixels(), kernel_width, kernel_height);
            },
            release, py::arg("kernel_width"), py::arg("kernel_height"), "Box blur with wrap-around.")
        .def(
            "add_noise", [](Image& image) { add_noise(image.width(), image.height(), image.pixels()); },
            release, "Moves red, green and blue by -16..16 drawn from the C library's rand.")
        .def(
            "invert_channels",
            [](Image& image, bool red, bool green, bool blue, bool alpha) {
                // The pixel pointer comes last here and in solarize, but straight after the size
                // in blur, add_noise, adjust_channels and apply_gamma. A value of 200 becomes 55,
                // and a second call with the same flags brings 200 back.
                invert_channels(image.width(), image.height(), red, green, blue, alpha, image.pixels());
            },
            release, py::arg("red") = true, py::arg("green") = true, py::arg("blue") = true,
            py::arg("alpha") = false, "Every selected channel v becomes 255 - v.")
        .def(
            "solarize",
            [](Image& image, std::int32_t threshold) {
                // With threshold 128 a value of 200 becomes 55 while 128 itself stays; threshold
                // 255 changes nothing and a negative one inverts all three colours.
                solarize(image.width(), image.height(), threshold, image.pixels());
            },
            release, py::arg("threshold"), "Red, green and blue above threshold become 255 - v.")
        .def(
            "blend_pixels",
            [](Image& image, const Image& source) {
                // Both sizes are passed since the pictures may differ: the image's width and
                // height first, then those of source, and the two pixel pointers in the same
                // order.
                blend_pixels(image.width(), image.height(), source.width(), source.height(), image.pixels(),
                             source.pixels());
            },
            release, py::arg("source"),
            "Draws source over the image, both anchored at the top left, mixing alpha too.")
        .def(
            "adjust_channels",
            [](Image& image, std::int32_t red, std::int32_t green, std::int32_t blue, std::int32_t alpha) {
                // Offsets are signed and may exceed a byte: +100 on 200 gives 255, and -50 on 30
                // gives 0.
                adjust_channels(image.width(), image.height(), image.pixels(), red, green, blue, alpha);
            },
            release, py::arg("red"), py::arg("green"), py::arg("blue"), py::arg("alpha"),
            "Every channel moves by its offset, clamped to 0..255.")
        .def(
            "apply_gamma",
            [](Image& image, double red, double green, double blue, double alpha) {
                apply_gamma(image.width(), image.height(), image.pixels(), red, green, blue, alpha);
            },
            release, py::arg("red"), py::arg("green"), py::arg("blue"), py::arg("alpha"),
            "Replaces each channel through the table of its gamma.");
    def_value_type(image_type);
}
