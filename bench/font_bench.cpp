// Saving and loading a .rfn font of 256 characters of 32x32 through memory files and through the standard
// file functions, beside one read or one write of the file's bytes through the same reader or writer, and
// beside a bare fopen + fread (or fwrite) + fclose of the same bytes: the bars for the field-by-field loader
// and saver. A save through the stdio provider writes a temporary file, syncs it to the disk and renames it
// over the old one; the sync dominates, so the writer is also timed through a plain fopen without the
// replacement ("NoSync"), beside fwrite without a sync, and the durable save beside fwrite + fsync + rename.
// Also saving a small font of 16 characters of 8x8 to a file on disk.

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench_folder.h"
#include "files/byte_reader.h"
#include "files/memory_file_provider.h"
#include "files/stdio_file_provider.h"
#include "files/stdio_file_stream.h"
#include "fonts/font.h"

namespace {

Font sample_font()
{
    Font font(256, 32, 32);
    for (std::int32_t code = 0; code < 256; ++code) {
        for (std::int32_t y = 0; y < 32; ++y) {
            for (std::int32_t x = 0; x < 32; ++x) {
                font.character(code).set_pixel(
                    x, y, Rgba{std::uint8_t(code), std::uint8_t(x), std::uint8_t(y), 255});
            }
        }
    }
    return font;
}

constexpr std::int64_t file_size = 256 + 256 * (32 + 32 * 32 * 4);

void BM_FontSave(benchmark::State& state)
{
    const Font font = sample_font();
    MemoryFileProvider files;
    for (auto _ : state) {
        if (!font.save("font.rfn", files)) state.SkipWithError("save failed");
    }
    state.SetBytesProcessed(state.iterations() * file_size);
}
BENCHMARK(BM_FontSave);

// Replaces a file of a few kilobytes each time: the cost of reaching the disk, not of the format.
void BM_FontSaveToFile(benchmark::State& state)
{
    Font font(16, 8, 8);
    for (std::int32_t code = 0; code < 16; ++code)
        font.character(code).set_pixel(code % 8, code / 8, Rgba{255, 255, 255, 255});
    const BenchFolder folder("font_save");
    const std::string path = folder.file("small.rfn");
    for (auto _ : state) {
        if (!font.save(path, default_file_provider)) state.SkipWithError("save failed");
    }
    state.SetBytesProcessed(state.iterations() * (256 + 16 * (32 + 8 * 8 * 4)));
}
BENCHMARK(BM_FontSaveToFile)->Unit(benchmark::kMicrosecond)->UseRealTime();

// Into a new font each time: every character image is allocated.
void BM_FontLoadIntoEmptyFont(benchmark::State& state)
{
    MemoryFileProvider files;
    if (!sample_font().save("font.rfn", files)) state.SkipWithError("save failed");
    for (auto _ : state) {
        Font font;
        if (!font.load("font.rfn", files)) state.SkipWithError("load failed");
        benchmark::DoNotOptimize(font.character(255).pixels());
    }
    state.SetBytesProcessed(state.iterations() * file_size);
}
BENCHMARK(BM_FontLoadIntoEmptyFont);

// Into a font of the same sizes: the images are reused and only the pixels are read.
void BM_FontLoadIntoSameSizes(benchmark::State& state)
{
    MemoryFileProvider files;
    if (!sample_font().save("font.rfn", files)) state.SkipWithError("save failed");
    Font font(256, 32, 32);
    for (auto _ : state) {
        if (!font.load("font.rfn", files)) state.SkipWithError("load failed");
        benchmark::DoNotOptimize(font.character(255).pixels());
    }
    state.SetBytesProcessed(state.iterations() * file_size);
}
BENCHMARK(BM_FontLoadIntoSameSizes);

// A version 1 file of the same size: one alpha byte per pixel, expanded to white.
void BM_FontLoadVersion1(benchmark::State& state)
{
    std::vector<std::uint8_t> bytes = {'.', 'r', 'f', 'n', 1, 0, 0, 1};
    bytes.resize(256, 0);
    for (std::int32_t code = 0; code < 256; ++code) {
        const std::uint8_t header[4] = {32, 0, 32, 0};
        bytes.insert(bytes.end(), header, header + 4);
        bytes.resize(bytes.size() + 28, 0);
        bytes.resize(bytes.size() + 32 * 32, std::uint8_t(code));
    }
    const auto size = std::int64_t(bytes.size());
    MemoryFileProvider files;
    files.add("font.rfn", std::move(bytes));
    Font font(256, 32, 32);
    for (auto _ : state) {
        if (!font.load("font.rfn", files)) state.SkipWithError("load failed");
        benchmark::DoNotOptimize(font.character(255).pixels());
    }
    state.SetBytesProcessed(state.iterations() * size);
}
BENCHMARK(BM_FontLoadVersion1);

// The font's bytes read in one piece through a ByteReader: what a load cannot beat.
void read_whole_file(benchmark::State& state, FileProvider& files, const std::string& path)
{
    std::vector<std::uint8_t> bytes(file_size);
    for (auto _ : state) {
        const std::unique_ptr<FileStream> stream = files.open(path, OpenMode::Read);
        ByteReader in(*stream);
        if (!in.bytes(bytes.data(), bytes.size())) state.SkipWithError("read failed");
        benchmark::DoNotOptimize(bytes.data());
    }
    state.SetBytesProcessed(state.iterations() * file_size);
}

// The font's bytes written in one piece through a ByteWriter: what a save cannot beat.
void write_whole_file(benchmark::State& state, FileProvider& files, const std::string& path)
{
    const std::vector<std::uint8_t> bytes(file_size, 7);
    for (auto _ : state) {
        const std::unique_ptr<FileStream> stream = files.open(path, OpenMode::Write);
        ByteWriter out(*stream);
        out.bytes(bytes.data(), bytes.size());
        if (!out.ok() || !stream->close()) state.SkipWithError("write failed");
    }
    state.SetBytesProcessed(state.iterations() * file_size);
}

void BM_ReadWholeFontFile(benchmark::State& state)
{
    MemoryFileProvider files;
    if (!sample_font().save("font.rfn", files)) state.SkipWithError("save failed");
    read_whole_file(state, files, "font.rfn");
}
BENCHMARK(BM_ReadWholeFontFile);

void BM_WriteWholeFontFile(benchmark::State& state)
{
    MemoryFileProvider files;
    write_whole_file(state, files, "font.rfn");
}
BENCHMARK(BM_WriteWholeFontFile);

// A file in a folder of its own for the cases through the standard file functions, removed at the end.
class TemporaryFile
{
public:
    [[nodiscard]] const std::string& path() const { return path_; }

private:
    BenchFolder folder_{"font_stdio"};
    std::string path_ = folder_.file("font.rfn");
};

void BM_FontSaveStdio(benchmark::State& state)
{
    const Font font = sample_font();
    const TemporaryFile file;
    StdioFileProvider files;
    for (auto _ : state) {
        if (!font.save(file.path(), files)) state.SkipWithError("save failed");
    }
    state.SetBytesProcessed(state.iterations() * file_size);
}
BENCHMARK(BM_FontSaveStdio)->UseRealTime();

void BM_FontLoadStdio(benchmark::State& state)
{
    const TemporaryFile file;
    StdioFileProvider files;
    if (!sample_font().save(file.path(), files)) state.SkipWithError("save failed");
    Font font(256, 32, 32);
    for (auto _ : state) {
        if (!font.load(file.path(), files)) state.SkipWithError("load failed");
        benchmark::DoNotOptimize(font.character(255).pixels());
    }
    state.SetBytesProcessed(state.iterations() * file_size);
}
BENCHMARK(BM_FontLoadStdio);

void BM_ReadWholeFontFileStdio(benchmark::State& state)
{
    const TemporaryFile file;
    StdioFileProvider files;
    if (!sample_font().save(file.path(), files)) state.SkipWithError("save failed");
    read_whole_file(state, files, file.path());
}
BENCHMARK(BM_ReadWholeFontFileStdio);

void BM_WriteWholeFontFileStdio(benchmark::State& state)
{
    const TemporaryFile file;
    StdioFileProvider files;
    write_whole_file(state, files, file.path());
}
BENCHMARK(BM_WriteWholeFontFileStdio)->UseRealTime();

// Opens the path with fopen alone: the stdio stream without the provider's checks of the name and without
// the replacement of the file (no temporary file, no sync, no rename).
class PlainStdioProvider final : public FileProvider
{
public:
    std::unique_ptr<FileStream> open(const std::string& path, std::uint32_t mode) override
    {
        std::FILE* file = std::fopen(path.c_str(), (mode & OpenMode::Write) ? "wb" : "rb");
        return file ? std::make_unique<StdioFileStream>(file) : nullptr;
    }
};

void BM_FontSaveStdioNoSync(benchmark::State& state)
{
    const Font font = sample_font();
    const TemporaryFile file;
    PlainStdioProvider files;
    for (auto _ : state) {
        if (!font.save(file.path(), files)) state.SkipWithError("save failed");
    }
    state.SetBytesProcessed(state.iterations() * file_size);
}
BENCHMARK(BM_FontSaveStdioNoSync);

void BM_FontLoadStdioPlainOpen(benchmark::State& state)
{
    const TemporaryFile file;
    PlainStdioProvider files;
    if (!sample_font().save(file.path(), files)) state.SkipWithError("save failed");
    Font font(256, 32, 32);
    for (auto _ : state) {
        if (!font.load(file.path(), files)) state.SkipWithError("load failed");
        benchmark::DoNotOptimize(font.character(255).pixels());
    }
    state.SetBytesProcessed(state.iterations() * file_size);
}
BENCHMARK(BM_FontLoadStdioPlainOpen);

// The reference for a load: fopen, one fread of the whole file into memory read before, fclose.
void BM_FreadFontFile(benchmark::State& state)
{
    const TemporaryFile file;
    PlainStdioProvider files;
    if (!sample_font().save(file.path(), files)) state.SkipWithError("save failed");
    std::vector<std::uint8_t> bytes(file_size);
    for (auto _ : state) {
        std::FILE* in = std::fopen(file.path().c_str(), "rb");
        if (in == nullptr || std::fread(bytes.data(), 1, bytes.size(), in) != bytes.size())
            state.SkipWithError("fread failed");
        if (in != nullptr) std::fclose(in);
        benchmark::DoNotOptimize(bytes.data());
    }
    state.SetBytesProcessed(state.iterations() * file_size);
}
BENCHMARK(BM_FreadFontFile);

// The same into memory allocated for each read, as a load into new images must: the fresh pages cost too.
void BM_FreadFontFileIntoNewMemory(benchmark::State& state)
{
    const TemporaryFile file;
    PlainStdioProvider files;
    if (!sample_font().save(file.path(), files)) state.SkipWithError("save failed");
    for (auto _ : state) {
        const auto bytes = std::make_unique_for_overwrite<std::uint8_t[]>(file_size);
        std::FILE* in = std::fopen(file.path().c_str(), "rb");
        if (in == nullptr || std::fread(bytes.get(), 1, file_size, in) != std::size_t(file_size))
            state.SkipWithError("fread failed");
        if (in != nullptr) std::fclose(in);
        benchmark::DoNotOptimize(bytes.get());
    }
    state.SetBytesProcessed(state.iterations() * file_size);
}
BENCHMARK(BM_FreadFontFileIntoNewMemory);

// The reference for the writer without the sync: fopen, one fwrite, fclose.
void BM_FwriteFontFileNoSync(benchmark::State& state)
{
    const TemporaryFile file;
    const std::vector<std::uint8_t> bytes(file_size, 7);
    for (auto _ : state) {
        std::FILE* out = std::fopen(file.path().c_str(), "wb");
        const bool written =
            out != nullptr && std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
        if (out == nullptr || std::fclose(out) != 0 || !written) state.SkipWithError("fwrite failed");
    }
    state.SetBytesProcessed(state.iterations() * file_size);
}
BENCHMARK(BM_FwriteFontFileNoSync);

// The reference for a durable save: fwrite to a temporary file, fflush, fsync, fclose, rename over the file,
// fsync of the folder (so that the rename itself reaches the disk).
void BM_FwriteFontFileDurably(benchmark::State& state)
{
    const TemporaryFile file;
    const std::string temporary = file.path() + ".new";
    const std::string folder = file.path().substr(0, file.path().rfind('/'));
    const std::vector<std::uint8_t> bytes(file_size, 7);
    for (auto _ : state) {
        std::FILE* out = std::fopen(temporary.c_str(), "wb");
        bool written = out != nullptr && std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
        written = written && std::fflush(out) == 0 && fsync(fileno(out)) == 0;
        if (out == nullptr || std::fclose(out) != 0 || !written ||
            std::rename(temporary.c_str(), file.path().c_str()) != 0)
            state.SkipWithError("fwrite failed");
        const int descriptor = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (descriptor < 0 || fsync(descriptor) != 0) state.SkipWithError("folder sync failed");
        if (descriptor >= 0) close(descriptor);
    }
    state.SetBytesProcessed(state.iterations() * file_size);
}
BENCHMARK(BM_FwriteFontFileDurably)->UseRealTime();

}  // namespace

// Loading 1,000 small fonts (16 characters of 8x8, 4.4 KB each) from files on disk, one Font each: the C++
// side of bench/python_module.py, which loads the same files through the Python module. Ten files a folder,
// since the reader lists a file's folder to check the letter case of its name.
void BM_SmallFontLoads(benchmark::State& state)
{
    const BenchFolder folder("small_fonts");
    Font font(16, 8, 8);
    for (std::int32_t code = 0; code < 16; ++code)
        font.character(code).fill_rectangle(0, 0, 7, 7, Rgba{std::uint8_t(code * 16), 128, 64, 255});
    std::vector<std::string> paths;
    for (int i = 0; i < 1000; ++i) {
        const std::string subfolder = folder.file(std::to_string(i / 10));
        std::filesystem::create_directories(subfolder);
        paths.push_back(subfolder + "/font" + std::to_string(i % 10) + ".rfn");
        if (!font.save(paths.back(), default_file_provider)) state.SkipWithError("save failed");
    }
    for (auto _ : state) {
        for (const std::string& path : paths) {
            Font loaded;
            if (!loaded.load(path, default_file_provider)) state.SkipWithError("load failed");
            benchmark::DoNotOptimize(loaded);
        }
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_SmallFontLoads)->Unit(benchmark::kMillisecond);
