#include "files/read_file.hpp"

#include <cerrno>
#include <fstream>
#include <iterator>
#include <system_error>

#include "errors/errors.hpp"
#include "files/quoted_text.hpp"

namespace files {

Bytes read_file(const std::filesystem::path& path) {
    std::error_code error;
    if (std::filesystem::is_directory(path, error)) {
        throw errors::InputError(quoted_text(path.string()) + ": is a directory, not a file");
    }
    std::ifstream stream(path, std::ios::binary);
    if (!stream)
        throw errors::InputError(quoted_text(path.string()) +
                                 ": cannot read: " + errors::errno_text(errno));
    Bytes bytes((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
    if (stream.bad())
        throw errors::InputError(quoted_text(path.string()) + ": cannot read: input error");
    return bytes;
}

}  // namespace files
