#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "file_format.h"
#include "files/file_provider.h"

// The files of a command. Its input is opened once: its format is told from the first bytes of that
// stream, and the library's readers get the same stream again, from its start, when they open the input's
// name through this provider. "-" opened for writing is standard output, written directly and in one pass
// (as every format gamedata writes is). Every other name (a companion tileset or palette, an output file)
// goes to the default file provider.
//
// "-" as the input is standard input. A stream whose size is unknown (a pipe, standard input from a pipe, a
// process substitution) cannot go back to its start, and the library's readers need the size: it is read into
// memory whole, up to max_piped_bytes, and read from there.
class CommandFiles final : public FileProvider
{
public:
    // The most bytes read from a stream of unknown size: 1 GiB, as much as the largest picture gamedata
    // draws, far more than a game file of these formats holds.
    static constexpr std::int64_t max_piped_bytes = std::int64_t(1) << 30;

    // Opens path and tells its format. False, with a message (report.h), when it cannot be opened or a
    // stream of unknown size holds more than max_piped_bytes.
    [[nodiscard]] bool open_input(const std::string& path);
    [[nodiscard]] FileFormat format() const { return format_; }
    // Every path opened for reading so far (the input, its companions, the files it names), each once.
    [[nodiscard]] const std::vector<std::string>& read_paths() const { return read_paths_; }

    [[nodiscard]] std::unique_ptr<FileStream> open(const std::string& path, std::uint32_t mode) override;
    // The failure of standard output when it was opened last, else the default provider's.
    [[nodiscard]] std::error_code last_error() const override;

private:
    // Standard output, as a stream of its own.
    std::unique_ptr<FileStream> open_standard_output();

    bool standard_output_ = false;
    std::shared_ptr<std::error_code> output_error_ = std::make_shared<std::error_code>();
    std::string path_;
    std::unique_ptr<FileStream> stream_;
    FileFormat format_ = FileFormat::Other;
    std::vector<std::string> read_paths_;
};
