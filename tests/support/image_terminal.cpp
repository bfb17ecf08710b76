// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers
#include "support/image_terminal.hpp"

#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <charconv>
#include <map>

#include "pc/screen_picture.hpp"

namespace testing_support {

namespace {

// Plays a terminal that shows sixel, kitty and iTerm2 images, and turns them into palette indexes
// that tests can compare. feed cuts the bytes into escape sequences and hands each to csi, sixel,
// kitty or iterm, which place images at the cell where csi last put the cursor. Sixel pixels
// collect in pixels_, while kitty and iTerm2 share the single image_. The first fault is kept and
// ends the reading, and a sequence the terminal does not know is a fault too.
constexpr char ESC = '\x1b';
constexpr int SIXEL_BAND = 6;
// No image of zep's is larger; a reader that meets one stops there.
constexpr int MOST_PX = terminal::MAX_SCREEN_PX;

// Empty text counts as 0, like a parameter left out of a control sequence. Text after the digits
// or a value too large for an int gives nullopt; a minus sign is accepted.
std::optional<int> number(std::string_view text) {
    int value = 0;
    if (text.empty()) return 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// The result has at least one entry, so callers may read the first without a check. "1;;5" gives
// 1, 0, 5, and a field that is no number gives -1.
std::vector<int> numbers(std::string_view text) {
    std::vector<int> values;
    while (true) {
        const size_t end = std::min(text.find(';'), text.size());
        values.push_back(number(text.substr(0, end)).value_or(-1));
        if (end == text.size()) return values;
        text.remove_prefix(end + 1);
    }
}

std::optional<std::string> from_base64(std::string_view text) {
    std::string out;
    uint32_t bits = 0;
    int count = 0;
    for (const char c : text) {
        int value;
        if (c >= 'A' && c <= 'Z') {
            value = c - 'A';
        } else if (c >= 'a' && c <= 'z') {
            value = c - 'a' + 26;
        } else if (c >= '0' && c <= '9') {
            value = c - '0' + 52;
        } else if (c == '+') {
            value = 62;
        } else if (c == '/') {
            value = 63;
        } else if (c == '=') {
            break;
        } else {
            return std::nullopt;
        }
        // Only the low count bits are still waiting; older ones shift out at the top. "TW" brings
        // 19 and 22, twelve bits, of which the upper eight make 0x4D and four wait for the next
        // letter. Bits left over at the end are dropped.
        bits = bits << 6 | static_cast<uint32_t>(value);
        count += 6;
        if (count >= 8) {
            count -= 8;
            out.push_back(static_cast<char>(bits >> count & 0xFF));
        }
    }
    return out;
}

// Exactly one of the 16 colours, or LEFT.
int8_t exact_index(uint8_t r, uint8_t g, uint8_t b) {
    for (size_t i = 0; i < pc::DEFAULT_PALETTE.size(); ++i) {
        const pc::Rgb& c = pc::DEFAULT_PALETTE[i];
        if (c.r == r && c.g == g && c.b == b) return static_cast<int8_t>(i);
    }
    return IndexImage::LEFT;
}

int8_t nearest_of(uint8_t r, uint8_t g, uint8_t b);

// The stride is the bytes of one pixel, not of a row: 3, or 4 where the fourth byte is passed
// over. Rows follow each other without padding. After a fault the pixels are only partly filled,
// so callers look at the fault first.
IndexImage rgb_image(int width, int height, const uint8_t* rgb, int stride, std::string_view what,
                     bool nearest = false) {
    IndexImage image{width, height, std::vector<int8_t>(static_cast<size_t>(width) * height), ""};
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const uint8_t* p = rgb + static_cast<size_t>(y) * width * stride + x * stride;
            const int8_t index =
                nearest ? nearest_of(p[0], p[1], p[2]) : exact_index(p[0], p[1], p[2]);
            if (index == IndexImage::LEFT) {
                image.fault = std::string(what) + ": a pixel of none of the 16 colours";
                return image;
            }
            image.pixels[static_cast<size_t>(y) * width + x] = index;
        }
    }
    return image;
}

int8_t nearest_of(uint8_t r, uint8_t g, uint8_t b) {
    // A picture's pixels come in long runs of one colour.
    thread_local uint32_t last_rgb = 0;
    // The first pair maps colour 0 to index 0 without a search, so the palette's first entry has
    // to be the nearest to black. Each thread has its own pair and needs no lock.
    thread_local int8_t last_index = 0;
    const uint32_t rgb = uint32_t{r} << 16 | uint32_t{g} << 8 | b;
    if (rgb != last_rgb) {
        last_rgb = rgb;
        last_index = nearest_index(rgb);
    }
    return last_index;
}

}  // namespace

IndexImage read_png_colours(std::string_view png, bool nearest) {
    IndexImage out;
    png_image decoder{};
    decoder.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_memory(&decoder, png.data(), png.size()) == 0) {
        out.fault = "no PNG";
        return out;
    }
    // Set between the two reading steps, this makes libpng convert whatever the PNG holds to three
    // bytes a pixel.
    decoder.format = PNG_FORMAT_RGB;
    // The header alone gives the size, so a huge one is refused before its buffer is allocated.
    // The finishing step, which would release the decoder, is not reached on this path, hence the
    // explicit free.
    if (decoder.width > static_cast<png_uint_32>(MOST_PX) ||
        decoder.height > static_cast<png_uint_32>(MOST_PX)) {
        png_image_free(&decoder);
        out.fault = "a PNG beyond any screen";
        return out;
    }
    std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(decoder));
    if (png_image_finish_read(&decoder, nullptr, rgb.data(), 0, nullptr) == 0) {
        out.fault = "a PNG that libpng cannot read";
        return out;
    }
    return rgb_image(static_cast<int>(decoder.width), static_cast<int>(decoder.height), rgb.data(),
                     3, "PNG", nearest);
}

// Compares squared distances in RGB. The largest possible, 3 * 255 * 255 = 195075, lies well below
// the starting value, so some entry wins, and on a tie the lower index stays.
int8_t nearest_index(uint32_t rgb) {
    int best = 0;
    int best_distance = 1 << 30;
    for (size_t i = 0; i < pc::DEFAULT_PALETTE.size(); ++i) {
        const pc::Rgb& c = pc::DEFAULT_PALETTE[i];
        const int dr = c.r - static_cast<int>(rgb >> 16 & 0xFF);
        const int dg = c.g - static_cast<int>(rgb >> 8 & 0xFF);
        const int db = c.b - static_cast<int>(rgb & 0xFF);
        const int distance = dr * dr + dg * dg + db * db;
        if (distance < best_distance) {
            best_distance = distance;
            best = static_cast<int>(i);
        }
    }
    return static_cast<int8_t>(best);
}

// Draws register numbers first and looks up their colours only after the last byte. Definitions
// are written into the caller's registers, where a later image read with the same set finds them,
// even when this one fails.
IndexImage read_sixel(std::string_view image, SixelRegisters& registers) {
    IndexImage out;
    const auto fail = [&](std::string what) {
        out.fault = "sixel: " + what;
        return out;
    };
    // With fewer than 4 bytes the opening and closing pairs would overlap and the size() - 4 below
    // would wrap round.
    if (image.substr(0, 2) != "\x1bP" || image.size() < 4 ||
        image.substr(image.size() - 2) != "\x1b\\") {
        return fail("no image between ESC P and ESC \\");
    }
    image = image.substr(2, image.size() - 4);
    const size_t q = image.find('q');
    if (q == std::string_view::npos) return fail("no q after the parameters");
    const std::vector<int> parameters = numbers(image.substr(0, q));
    const bool transparent = parameters.size() > 1 && parameters[1] == 1;
    std::string_view data = image.substr(q + 1);

    // Register numbers as drawn; -1 where nothing was.
    std::vector<int16_t> drawn;
    int width = 0;
    int height = 0;
    // Enlarges the picture and never shrinks it. Rows are copied one by one because a new width
    // moves the start of each row. Beyond the limit it returns false and leaves the picture as it
    // was.
    const auto grow = [&](int w, int h) {
        if (w <= width && h <= height) return true;
        if (w > MOST_PX || h > MOST_PX) return false;
        const int new_width = std::max(width, w);
        const int new_height = std::max(height, h);
        std::vector<int16_t> grown(static_cast<size_t>(new_width) * new_height, -1);
        for (int y = 0; y < height; ++y) {
            std::copy_n(drawn.begin() + static_cast<ptrdiff_t>(y) * width, width,
                        grown.begin() + static_cast<ptrdiff_t>(y) * new_width);
        }
        drawn.swap(grown);
        width = new_width;
        height = new_height;
        return true;
    };
    int x = 0;
    int band = 0;
    int colour = 0;
    size_t i = 0;
    // Starts just after the introducing character and leaves i on the first byte that is neither
    // digit nor semicolon, so the main loop goes on from there.
    const auto read_number_text = [&] {
        const size_t start = i;
        while (i < data.size() && ((data[i] >= '0' && data[i] <= '9') || data[i] == ';')) ++i;
        return data.substr(start, i - start);
    };
    while (i < data.size()) {
        const char c = data[i++];
        if (c == '"') {
            const std::vector<int> raster = numbers(read_number_text());
            if (raster.size() != 4 || raster[0] != 1 || raster[1] != 1) {
                return fail("raster attributes other than 1:1 pixels and a size");
            }
            // The declared size counts even where the sixels cover less, so undrawn edges belong
            // to the image.
            if (raster[2] < 0 || raster[3] < 0 || !grow(raster[2], raster[3])) {
                return fail("a raster size beyond any screen");
            }
        } else if (c == '#') {
            const std::vector<int> colour_text = numbers(read_number_text());
            if (colour_text[0] < 0 || colour_text[0] > 255) return fail("a register beyond 255");
            colour = colour_text[0];
            // A number alone selects a register; with four more numbers it is defined as well and
            // stays selected.
            if (colour_text.size() == 1) continue;
            if (colour_text.size() != 5 || colour_text[1] != 2) {
                return fail("a colour defined other than in RGB percent");
            }
            uint32_t rgb = 0;
            for (int k = 2; k < 5; ++k) {
                if (colour_text[k] < 0 || colour_text[k] > 100) return fail("a percent beyond 100");
                // Rounds to the nearest level: 67 percent gives (17085 + 50) / 100 = 171. Red
                // comes first and so ends in the top byte.
                rgb = rgb << 8 | static_cast<uint32_t>((colour_text[k] * 255 + 50) / 100);
            }
            registers.colours[static_cast<size_t>(colour)] = rgb;
        } else if (c == '$') {
            // Goes back to the left edge of the same band, so that another colour can be drawn
            // over the same six rows.
            x = 0;
        } else if (c == '-') {
            x = 0;
            band += SIXEL_BAND;
        } else if (c == '!' || (c >= '?' && c <= '~')) {
            int count = 1;
            char sixel = c;
            if (c == '!') {
                // A missing count reads as 0 and is refused with the others below 1. The sixel to
                // repeat has to follow, so the end of the data here is a fault.
                const std::optional<int> repeat = number(read_number_text());
                if (!repeat || *repeat < 1 || i >= data.size())
                    return fail("a repeat without a count or sixel");
                count = *repeat;
                sixel = data[i++];
                if (sixel < '?' || sixel > '~') return fail("a repeat of no sixel");
            }
            // The character less '?' gives six bits, the lowest being the top row: '?' is 0 and
            // draws nothing, 'C' is 4 and draws the third row, '~' is 63 and draws all six.
            const int bits = sixel - '?';
            // The image reaches as far down as its lowest pixel drawn.
            int rows = 0;
            while ((bits >> rows) != 0) ++rows;
            // Growing comes before drawing, since the index below uses the new width. 'C' in the
            // second band reaches 6 + 3 = 9 rows. Blank sixels only move x and do not widen the
            // image.
            if (bits != 0 && !grow(x + count, band + rows)) return fail("sixels beyond any screen");
            for (int k = 0; k < count && bits != 0; ++k) {
                for (int y = 0; y < SIXEL_BAND; ++y) {
                    if ((bits >> y & 1) != 0) {
                        drawn[static_cast<size_t>(band + y) * width + x + k] =
                            static_cast<int16_t>(colour);
                    }
                }
            }
            x += count;
        } else if (c != '\n' && c != '\r') {
            return fail(std::string("a byte it does not know: ") +
                        std::to_string(static_cast<unsigned char>(c)));
        }
    }
    out.width = width;
    out.height = height;
    out.pixels.assign(drawn.size(), IndexImage::LEFT);
    // Each register is resolved once, as it stands at the end of the image, so a late redefinition
    // also colours the pixels drawn before it.
    std::vector<int8_t> shown(registers.colours.size(), IndexImage::LEFT);
    for (size_t r = 0; r < shown.size(); ++r) {
        if (registers.colours[r] != SixelRegisters::NO_COLOUR) {
            // Nearest instead of exact, because whole percents miss some levels: 170 is sent as 67
            // percent and comes back as 171.
            shown[r] = nearest_index(registers.colours[r]);
        }
    }
    for (size_t p = 0; p < drawn.size(); ++p) {
        // In an opaque image an undrawn pixel takes register 0, which must then have been set; in
        // a transparent one it stays LEFT.
        const int reg = drawn[p] >= 0 ? drawn[p] : transparent ? -1 : 0;
        if (reg < 0) continue;
        if (shown[static_cast<size_t>(reg)] == IndexImage::LEFT) {
            return fail("a register used before it was set");
        }
        out.pixels[p] = shown[static_cast<size_t>(reg)];
    }
    return out;
}

ImageTerminal::ImageTerminal(int columns, int rows, terminal::CellSize cell)
    : columns_(columns), rows_(rows), cell_(cell) {}

// Names only the first pixel that differs: on a screen 640 pixels wide, index 1285 is reported as
// 5,2. pixels_ is empty until a sixel image arrives, so for screens of one size unequal lengths
// mean that one got none. Cursor and registers are not compared.
std::string ImageTerminal::difference(const ImageTerminal& other) const {
    if (pixels_ != other.pixels_) {
        if (pixels_.size() != other.pixels_.size()) return "one screen has sixel pixels, one none";
        const int width = columns_ * cell_.width_px;
        for (size_t i = 0; i < pixels_.size(); ++i) {
            if (pixels_[i] != other.pixels_[i]) {
                return "pixel " + std::to_string(i % width) + "," + std::to_string(i / width) +
                       " is colour " + std::to_string(pixels_[i]) + ", not " +
                       std::to_string(other.pixels_[i]);
            }
        }
    }
    if (image_ != other.image_) return "the kitty or iTerm2 image differs";
    return "";
}

void ImageTerminal::fail(std::string what) {
    // Later faults may only follow from the first, so they do not replace it.
    if (fault_.empty()) fault_ = std::move(what);
}

// Each call has to bring whole sequences, as the rest of a cut one is not kept. A kitty image may
// still spread over several calls, because its chunks are whole sequences themselves.
void ImageTerminal::feed(std::string_view bytes) {
    size_t i = 0;
    while (i < bytes.size() && fault_.empty()) {
        if (bytes[i] != ESC || i + 1 >= bytes.size()) {
            fail("a byte outside any sequence: " +
                 std::to_string(static_cast<unsigned char>(bytes[i])));
            return;
        }
        const char kind = bytes[i + 1];
        if (kind == '[') {
            // The parameters end at the first byte from 0x40 to 0x7E, which tells the kind of
            // sequence: "3;7H" splits into "3;7" and H.
            size_t end = i + 2;
            while (end < bytes.size() && !(bytes[end] >= 0x40 && bytes[end] <= 0x7E)) ++end;
            if (end == bytes.size()) return fail("an unfinished CSI");
            csi(bytes.substr(i + 2, end - i - 2), bytes[end]);
            i = end + 1;
        } else if (kind == 'P' || kind == '_') {
            const size_t end = bytes.find("\x1b\\", i + 2);
            if (end == std::string_view::npos) return fail("an unfinished image");
            // The sixel reader checks the enclosing escapes itself and gets them too; the kitty
            // reader gets only what lies between.
            if (kind == 'P') {
                sixel(bytes.substr(i, end + 2 - i));
            } else {
                kitty(bytes.substr(i + 2, end - i - 2));
            }
            i = end + 2;
        } else if (kind == ']') {
            // Ended by BEL or by ESC \.
            const size_t bell = bytes.find('\a', i + 2);
            const size_t st = bytes.find("\x1b\\", i + 2);
            // A terminator not found is npos, the largest value, so the minimum picks the one that
            // is there, or the earlier of two.
            const size_t end = std::min(bell, st);
            if (end == std::string_view::npos) return fail("an unfinished OSC");
            iterm(bytes.substr(i + 2, end - i - 2));
            i = end + (end == bell ? 1 : 2);
        } else {
            return fail(std::string("an escape it does not know: ESC ") + kind);
        }
    }
}

// A style reset and mode 2026 are accepted without effect, as neither changes a pixel or the
// cursor here.
void ImageTerminal::csi(std::string_view parameters, char final_byte) {
    if (final_byte == 'H') {
        const std::vector<int> p = numbers(parameters);
        // Positions count from 1 on the wire and from 0 here, and a 0 or a missing number means 1:
        // "3;7" gives row 2, column 6.
        row_ = std::max(p[0], 1) - 1;
        column_ = p.size() > 1 ? std::max(p[1], 1) - 1 : 0;
        if (row_ >= rows_ || column_ >= columns_) fail("the cursor moved off the screen");
    } else if (final_byte == 'J' && parameters == "2") {
        std::fill(pixels_.begin(), pixels_.end(), BACKGROUND);
        // Cleared text takes iTerm2's images with it; kitty's stay.
        if (image_ && !kitty_image_shown_) image_.reset();
    } else if (final_byte == 'm' && parameters == "0") {
    } else if ((final_byte == 'h' || final_byte == 'l') && parameters == "?1070") {
        // With mode 1070 set, each sixel image starts with registers of its own; reset,
        // definitions carry over to the next image.
        shared_registers_ = final_byte == 'l';
    } else if ((final_byte == 'h' || final_byte == 'l') && parameters == "?2026") {
    } else {
        fail("a CSI it does not know: " + std::string(parameters) + final_byte);
    }
}

void ImageTerminal::sixel(std::string_view bytes) {
    // Numbers start at 0 and count refused images too. The bytes are kept before they are decoded,
    // so a faulty image can still be looked at.
    const size_t number = sixel_images_++;
    if (keep_sixel_images_) kept_.emplace_back(bytes);
    IndexImage image;
    if (sixel_reader_) {
        image = sixel_reader_(bytes, number);
    } else if (shared_registers_) {
        image = read_sixel(bytes, registers_);
    } else {
        // Starting empty, these registers make an image fail that relies on colours an earlier one
        // defined.
        SixelRegisters own;
        image = read_sixel(bytes, own);
    }
    if (!image.fault.empty()) return fail(image.fault);
    const int screen_width = columns_ * cell_.width_px;
    if (pixels_.empty()) {
        pixels_.assign(static_cast<size_t>(screen_width) * rows_ * cell_.height_px, BACKGROUND);
    }
    const int left = column_ * cell_.width_px;
    const int top = row_ * cell_.height_px;
    // The image may not reach the last row (the terminal would scroll),
    // unless it has no other.
    const int usable_rows = std::max(rows_ - 1, 1);
    // Tested before any pixel is written, so a refused image leaves the screen as it was. With 25
    // rows of 16 pixels an image may reach down to pixel row 384.
    if (left + image.width > screen_width || top + image.height > usable_rows * cell_.height_px) {
        return fail("a sixel image beyond the screen or on its last row");
    }
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            const int8_t pixel = image.pixels[static_cast<size_t>(y) * image.width + x];
            // Skipping these lets an image change part of the screen and keep the earlier pixels
            // around it.
            if (pixel != IndexImage::LEFT) {
                pixels_[static_cast<size_t>(top + y) * screen_width + left + x] = pixel;
            }
        }
    }
}

// Collects the chunks of one command. The first chunk's keys are the ones that count, and the
// command runs when a chunk comes without m=1.
void ImageTerminal::kitty(std::string_view command) {
    if (command.empty() || command[0] != 'G') return fail("an APC that is no kitty graphics");
    command.remove_prefix(1);
    const size_t semicolon = command.find(';');
    const std::string_view keys = command.substr(0, semicolon);
    const std::string_view data =
        semicolon == std::string_view::npos ? std::string_view() : command.substr(semicolon + 1);
    std::map<std::string, std::string> values;
    for (std::string_view rest = keys; !rest.empty();) {
        const size_t comma = std::min(rest.find(','), rest.size());
        const std::string_view pair = rest.substr(0, comma);
        const size_t equals = pair.find('=');
        if (equals == std::string_view::npos) return fail("a kitty key without a value");
        values[std::string(pair.substr(0, equals))] = std::string(pair.substr(equals + 1));
        // No comma follows the last pair, so without the minimum this would remove one character
        // more than is left.
        rest.remove_prefix(std::min(comma + 1, rest.size()));
    }
    const bool more = values.count("m") != 0 && values["m"] == "1";
    // m may differ between the chunks of one command, so it is taken out before the keys are
    // compared.
    std::map<std::string, std::string> without_m = values;
    without_m.erase("m");
    if (!kitty_open_) {
        kitty_keys_ = std::string(keys);
        kitty_payload_.clear();
        kitty_first_ = without_m;
        kitty_edit_ = values.count("a") != 0 && values["a"] == "f";
    } else if (values.count("m") == 0) {
        return fail("a kitty chunk after the first without m");
    } else if (kitty_edit_) {
        // kitty 0.26 reads a follow-on chunk of an edit that carries only m
        // (and q) as an edit of its own: each carries the edit's keys.
        if (without_m != kitty_first_) {
            return fail("a follow-on chunk of a kitty frame edit without the edit's keys");
        }
    } else if (values.size() > 1 + values.count("q")) {
        return fail("a kitty chunk after the first with keys other than m and q");
    }
    // Chunks are joined as base64 text and decoded together, so a chunk may end in the middle of a
    // group of four letters.
    kitty_payload_.append(data);
    kitty_open_ = more;
    if (!more) run_kitty(kitty_keys_, kitty_payload_);
}

void ImageTerminal::run_kitty(std::string_view keys, const std::string& payload) {
    std::map<std::string, std::string> values;
    for (std::string_view rest = keys; !rest.empty();) {
        const size_t comma = std::min(rest.find(','), rest.size());
        const std::string_view pair = rest.substr(0, comma);
        // No test for a missing equals sign is needed: kitty has gone through these same keys and
        // refused such a pair.
        const size_t equals = pair.find('=');
        values[std::string(pair.substr(0, equals))] = std::string(pair.substr(equals + 1));
        rest.remove_prefix(std::min(comma + 1, rest.size()));
    }
    // A missing key gives the default, while one that is no number gives -1, so a bad size or
    // offset fails the range checks below.
    const auto value = [&](const char* key, int otherwise) {
        const auto found = values.find(key);
        return found == values.end() ? otherwise : number(found->second).value_or(-1);
    };
    const std::string action = values.count("a") ? values["a"] : "t";
    if (action == "d") {
        // Removes the shown image whatever other keys the command has, including one that came by
        // the iTerm2 protocol.
        image_.reset();
        kitty_image_shown_ = false;
        return;
    }
    if (action != "T" && action != "f") return fail("a kitty action it does not know: " + action);
    const int width = value("s", 0);
    const int height = value("v", 0);
    const int format = value("f", 32);
    if (width < 1 || height < 1 || width > MOST_PX || height > MOST_PX) {
        return fail("a kitty image of no size or beyond any screen");
    }
    if (format != 24 && format != 32) return fail("a kitty pixel format it does not know");
    const size_t stride = format == 24 ? 3 : 4;
    const std::optional<std::string> decoded = from_base64(payload);
    if (!decoded) return fail("a kitty payload that is no base64");
    std::string data = *decoded;
    if (values.count("o") != 0) {
        if (values["o"] != "z") return fail("a kitty compression it does not know");
        // The buffer has exactly the expected size, so zlib fails on data that inflates to more.
        // Data that inflates to less is cut to its real length and fails the size check after it.
        std::string inflated(static_cast<size_t>(width) * height * stride, '\0');
        uLongf size = static_cast<uLongf>(inflated.size());
        if (uncompress(reinterpret_cast<Bytef*>(inflated.data()), &size,
                       reinterpret_cast<const Bytef*>(data.data()),
                       static_cast<uLong>(data.size())) != Z_OK) {
            return fail("a kitty payload that zlib cannot inflate to its size");
        }
        inflated.resize(size);
        data = std::move(inflated);
    }
    if (data.size() != static_cast<size_t>(width) * height * stride) {
        return fail("a kitty payload of other than its size's bytes");
    }
    IndexImage pixels = rgb_image(width, height, reinterpret_cast<const uint8_t*>(data.data()),
                                  static_cast<int>(stride), "kitty");
    if (!pixels.fault.empty()) return fail(pixels.fault);
    if (action == "T") {
        // Replaces any earlier image and takes the cursor's cell as its corner; c and r are kept
        // as 0 when left out.
        image_ = PlacedImage{row_, column_, value("c", 0), value("r", 0), std::move(pixels)};
        kitty_image_shown_ = true;
        return;
    }
    // An edit of the root frame, replacing its pixels.
    if (!image_ || !kitty_image_shown_) return fail("a kitty edit with no image");
    // Without r a new frame would be made; with alpha, X=1 replaces
    // rather than blends (without alpha the two are alike).
    if (value("r", 0) != 1 || (format == 32 && value("X", 0) != 1)) {
        return fail("a kitty edit other than a replacement of the image's pixels");
    }
    const int left = value("x", 0);
    const int top = value("y", 0);
    IndexImage& target = image_->image;
    if (left < 0 || top < 0 || left + width > target.width || top + height > target.height) {
        return fail("a kitty edit beyond its image");
    }
    for (int y = 0; y < height; ++y) {
        // Row by row, as the edit may be narrower than its image: with left 8 and top 2 in an
        // image 320 wide, the first row goes to index 648.
        std::copy_n(pixels.pixels.begin() + static_cast<ptrdiff_t>(y) * width, width,
                    target.pixels.begin() + static_cast<ptrdiff_t>(top + y) * target.width + left);
    }
}

void ImageTerminal::iterm(std::string_view command) {
    constexpr std::string_view PREFIX = "1337;File=";
    if (command.substr(0, PREFIX.size()) != PREFIX) return fail("an OSC that is no iTerm2 image");
    // The first colon ends the arguments; the prefix holds none, so the length computed below
    // cannot go negative.
    const size_t colon = command.find(':');
    if (colon == std::string_view::npos) return fail("an iTerm2 image without its data");
    std::map<std::string, std::string> values;
    for (std::string_view rest = command.substr(PREFIX.size(), colon - PREFIX.size());
         !rest.empty();) {
        const size_t end = std::min(rest.find(';'), rest.size());
        const std::string_view pair = rest.substr(0, end);
        const size_t equals = pair.find('=');
        // An argument without an equals sign is passed over here, unlike in a kitty command.
        if (equals != std::string_view::npos) {
            values[std::string(pair.substr(0, equals))] = std::string(pair.substr(equals + 1));
        }
        rest.remove_prefix(std::min(end + 1, rest.size()));
    }
    const std::optional<std::string> png = from_base64(command.substr(colon + 1));
    if (!png) return fail("an iTerm2 image that is no base64");
    // A missing size reads as 0, so it passes only for empty data, which then fails as a PNG.
    if (values["inline"] != "1" ||
        number(values["size"]).value_or(-1) != static_cast<int>(png->size())) {
        return fail("an iTerm2 image not inline or not of its size");
    }
    IndexImage pixels = read_png_colours(*png, false);
    if (!pixels.fault.empty()) return fail("iTerm2: " + pixels.fault);
    // Width and height have to be plain counts of cells: "auto" or "320px" is no number, becomes
    // -1 and is refused below.
    const int columns = number(values["width"]).value_or(-1);
    const int rows = number(values["height"]).value_or(-1);
    if (columns < 1 || rows < 1 || column_ + columns > columns_ ||
        row_ + rows > std::max(rows_ - 1, 1)) {
        return fail("an iTerm2 image beyond the screen or on its last row");
    }
    image_ = PlacedImage{row_, column_, columns, rows, std::move(pixels)};
    // With this cleared, a later screen clear removes the image and a kitty edit finds nothing to
    // change.
    kitty_image_shown_ = false;
}

}  // namespace testing_support
