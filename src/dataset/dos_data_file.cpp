// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

#include "dataset/dos_data_file.hpp"

#include <span>

namespace dataset {

namespace {

// The logo is read in pieces of this size until its loader would stop.
constexpr size_t LOGO_READ_PIECE_BYTES = 64 * 1024;

}  // namespace

DosDataFile::DosDataFile(pc::dos::FileTable& table, const std::filesystem::path& directory,
                         std::string_view name)
    : table_(table), handle_(table.open(directory, name)) {}

DosDataFile::~DosDataFile() {
    if (is_open()) table_.close(handle_);
}

std::vector<uint8_t> DosDataFile::read_at_most(size_t limit) {
    std::vector<uint8_t> bytes(limit);
    bytes.resize(table_.read_block(handle_, bytes));
    return bytes;
}

LogoDecoding DosDataFile::decode_logo() {
    LogoDecoder decoder;
    std::vector<uint8_t> piece(LOGO_READ_PIECE_BYTES);
    while (!decoder.complete()) {
        const size_t got = table_.read_block(handle_, piece);
        if (got == 0) break;
        decoder.feed(std::span(piece).first(got));
    }
    return decoder.finish();
}

}  // namespace dataset
