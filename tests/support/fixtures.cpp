#include "support/fixtures.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "pc/graphics.hpp"
#include "pc/machine.hpp"
#include "video/primitives.hpp"

namespace testing_support {

TempDir::TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "zep-test-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

TempDir::~TempDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

void write_file(const std::filesystem::path& path, const files::Bytes& bytes) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    if (!file) throw std::runtime_error("cannot write " + path.string());
}

files::Bytes read_file(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) throw std::runtime_error("cannot read " + path.string());
    return files::Bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

files::Bytes font_file(const std::vector<GlyphSpec>& glyphs) {
    files::Bytes bytes{'Z', 'F', 'N', 'T'};
    for (size_t g = 0; g < 64; ++g) {
        if (g >= glyphs.size()) {
            bytes.push_back(0);
            bytes.push_back(0);
            continue;
        }
        const GlyphSpec& glyph = glyphs[g];
        bytes.push_back(static_cast<uint8_t>(glyph.points.size()));
        for (const auto& [x, y] : glyph.points) {
            bytes.push_back(static_cast<uint8_t>(x + 15));
            bytes.push_back(static_cast<uint8_t>(y + 15));
        }
        bytes.push_back(static_cast<uint8_t>(glyph.segments.size()));
        for (const auto& [first, second] : glyph.segments) {
            bytes.push_back(static_cast<uint8_t>(first));
            bytes.push_back(static_cast<uint8_t>(second));
        }
    }
    return bytes;
}

files::Bytes rotation_file() {
    files::Bytes bytes{'S', 'I', 'N', 'E'};
    const auto put_word = [&bytes](long value) {
        const auto word = static_cast<uint16_t>(static_cast<int16_t>(value));
        bytes.push_back(static_cast<uint8_t>(word & 0xFF));
        bytes.push_back(static_cast<uint8_t>(word >> 8));
    };
    for (int d = 0; d < 360; ++d) {
        const double radians = d * 3.14159265358979323846 / 180.0;
        put_word(std::lround(1000.0 * std::sin(radians)));
        put_word(std::lround(1000.0 * std::cos(radians)));
    }
    return bytes;
}

files::Bytes solid_logo_file(uint8_t colour) {
    files::Bytes bytes;
    for (int plane = 3; plane >= 0; --plane) {
        const uint8_t value = ((colour >> plane) & 1) ? 0xFF : 0x00;
        int left = 8000;
        while (left > 0) {
            const int run = left > 255 ? 255 : left;
            bytes.insert(bytes.end(), {0x01, static_cast<uint8_t>(run), value});
            left -= run;
        }
    }
    return bytes;
}

void write_data_set(const std::filesystem::path& dir, const DataSet& data) {
    write_file(dir / "ZEP.QX1", data.font);
    write_file(dir / "ZEP.QX2", data.rotation);
    for (int i = 0; i < 4; ++i) {
        write_file(dir / ("ZEP.QX" + std::to_string(3 + i)), data.logos[static_cast<size_t>(i)]);
    }
}

Recording record(const std::filesystem::path& data_dir, int frames,
                 const std::vector<run::ScriptedKey>& keys, const std::vector<uint8_t>* text) {
    Recording recording;
    run::HeadlessRun run;
    run.data_dir = data_dir;
    run.frames = frames;
    run.keys = keys;
    if (text != nullptr) {
        run.text = *text;
        if (run.text->empty() || run.text->back() != 0) run.text->push_back(0);
    }
    run.console = [&recording](std::string_view chunk) { recording.console += chunk; };
    recording.outcome = run::run_headless(run, [&recording](int, const pc::Picture& picture) {
        recording.frames.push_back(picture);
    });
    return recording;
}

void prepare_drawing_page() {
    pc::machine().reset();
    pc::graphics::set_video_mode(pc::graphics::MODE_16_COLOUR_320X200);
    zep::reset_video_state();
    for (uint16_t y = 0; y < 200; ++y) zep::row_table[y] = static_cast<uint16_t>(y * 40);
    zep::set_video_segment(0xA000);
}

int colour_at(int x, int y, uint16_t page_offset) {
    const auto offset = static_cast<uint16_t>(page_offset + y * 40 + x / 8);
    int colour = 0;
    for (int plane = 0; plane < 4; ++plane) {
        colour |= ((pc::machine().adapter.plane_byte(plane, offset) >> (7 - x % 8)) & 1) << plane;
    }
    return colour;
}

Pixels lit_pixels(uint16_t page_offset) {
    Pixels lit;
    for (int y = 0; y < 200; ++y) {
        for (int x = 0; x < 320; ++x) {
            if (colour_at(x, y, page_offset) != 0) lit.insert({x, y});
        }
    }
    return lit;
}

pc::Picture pattern(int seed) {
    pc::Picture picture{};
    for (int y = 0; y < pc::SCREEN_HEIGHT; ++y) {
        for (int x = 0; x < pc::SCREEN_WIDTH; ++x) {
            picture[static_cast<size_t>(y * pc::SCREEN_WIDTH + x)] =
                static_cast<uint8_t>(((x * 3 + y * 5) / 7 + seed) & 0x0F);
        }
    }
    return picture;
}

int count_colour(const pc::Picture& picture, uint8_t colour) {
    int count = 0;
    for (uint8_t pixel : picture) count += pixel == colour ? 1 : 0;
    return count;
}

std::vector<std::string> names_in(const std::filesystem::path& dir) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace testing_support
