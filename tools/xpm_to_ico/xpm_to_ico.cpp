// Builds a Windows icon of 16-colour images from hand-drawn XPM pictures, one image per picture.
// Usage: xpm_to_ico OUTPUT.ico INPUT.xpm...
#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

struct Colour {
  std::uint8_t red;
  std::uint8_t green;
  std::uint8_t blue;
  bool operator==(const Colour&) const = default;
};

// A picture: each pixel a colour, or none where it is transparent.
struct Picture {
  int width = 0;
  int height = 0;
  std::vector<std::optional<Colour>> pixels;
};

constexpr int kPaletteSize = 16;

[[noreturn]] void Fail(const std::string& why) { throw std::runtime_error(why); }

// The C string literals of the file, in order: XPM keeps every datum in one.
std::vector<std::string> StringLiterals(const std::string& text) {
  std::vector<std::string> literals;
  std::size_t at = 0;
  while (at < text.size()) {
    if (text.compare(at, 2, "/*") == 0) {
      const std::size_t end = text.find("*/", at + 2);
      at = end == std::string::npos ? text.size() : end + 2;
    } else if (text[at] == '"') {
      std::string literal;
      for (++at; at < text.size() && text[at] != '"'; ++at) {
        if (text[at] == '\\' && at + 1 < text.size()) {
          ++at;
        }
        literal += text[at];
      }
      ++at;
      literals.push_back(literal);
    } else {
      ++at;
    }
  }
  return literals;
}

std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

std::uint8_t Channel(const std::string& hex, std::size_t digits, std::size_t index) {
  const unsigned long value = std::stoul(hex.substr(index * digits, digits), nullptr, 16);
  const unsigned long largest = (1UL << (4 * digits)) - 1;
  return static_cast<std::uint8_t>((value * 255 + largest / 2) / largest);
}

std::optional<Colour> ParseColour(const std::string& spelled) {
  const std::string name = Lower(spelled);
  if (name == "none") {
    return std::nullopt;
  }
  if (!name.empty() && name[0] == '#') {
    const std::string hex = name.substr(1);
    if (hex.empty() || hex.size() % 3 != 0 || hex.size() > 12 ||
        hex.find_first_not_of("0123456789abcdef") != std::string::npos) {
      Fail("bad colour " + spelled);
    }
    const std::size_t digits = hex.size() / 3;
    return Colour{Channel(hex, digits, 0), Channel(hex, digits, 1), Channel(hex, digits, 2)};
  }
  static const std::map<std::string, Colour> kNamed{
      {"black", {0, 0, 0}},           {"white", {255, 255, 255}},    {"red", {255, 0, 0}},
      {"green", {0, 255, 0}},         {"blue", {0, 0, 255}},         {"yellow", {255, 255, 0}},
      {"cyan", {0, 255, 255}},        {"magenta", {255, 0, 255}},    {"gray", {190, 190, 190}},
      {"grey", {190, 190, 190}},      {"darkgray", {169, 169, 169}}, {"darkgrey", {169, 169, 169}},
      {"lightgray", {211, 211, 211}}, {"lightgrey", {211, 211, 211}}};
  std::string joined;
  std::copy_if(name.begin(), name.end(), std::back_inserter(joined),
               [](char c) { return c != ' '; });
  if (const auto found = kNamed.find(joined); found != kNamed.end()) {
    return found->second;
  }
  // X11's grey ramp: gray0 (black) to gray100 (white).
  for (const std::string prefix : {"gray", "grey"}) {
    if (joined.rfind(prefix, 0) == 0 && joined.size() > prefix.size() &&
        joined.find_first_not_of("0123456789", prefix.size()) == std::string::npos) {
      const int percent = std::stoi(joined.substr(prefix.size()));
      if (percent <= 100) {
        const auto level = static_cast<std::uint8_t>((percent * 255 + 50) / 100);
        return Colour{level, level, level};
      }
    }
  }
  Fail("unknown colour name " + spelled);
}

// The value of the colour key "c" in an XPM colour line such as "c #808080" or "s x c gray 50".
std::string ColourValue(const std::string& definition) {
  std::istringstream words(definition);
  std::vector<std::string> tokens{std::istream_iterator<std::string>(words), {}};
  static const std::array<std::string, 5> kKeys{"c", "m", "s", "g", "g4"};
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    if (tokens[i] != "c") {
      continue;
    }
    std::string value;
    for (std::size_t j = i + 1; j < tokens.size(); ++j) {
      if (std::find(kKeys.begin(), kKeys.end(), tokens[j]) != kKeys.end()) {
        break;
      }
      value += (value.empty() ? "" : " ") + tokens[j];
    }
    return value;
  }
  Fail("colour line without a c key: " + definition);
}

Picture ReadXpm(const std::string& path) {
  std::ifstream in(path);
  if (!in) {
    Fail("cannot read " + path);
  }
  const std::string text{std::istreambuf_iterator<char>(in), {}};
  const std::vector<std::string> literals = StringLiterals(text);
  if (literals.empty()) {
    Fail(path + ": no XPM data");
  }
  std::istringstream header(literals[0]);
  Picture picture;
  int colours = 0;
  int perPixel = 0;
  if (!(header >> picture.width >> picture.height >> colours >> perPixel) || picture.width <= 0 ||
      picture.height <= 0 || picture.width > 256 || picture.height > 256 || perPixel <= 0) {
    Fail(path + ": bad XPM header");
  }
  const auto count = static_cast<std::size_t>(colours);
  const auto cpp = static_cast<std::size_t>(perPixel);
  if (literals.size() < 1 + count + static_cast<std::size_t>(picture.height)) {
    Fail(path + ": the XPM data is cut short");
  }
  std::map<std::string, std::optional<Colour>> table;
  for (std::size_t i = 1; i <= count; ++i) {
    const std::string& line = literals[i];
    if (line.size() < cpp) {
      Fail(path + ": bad colour line");
    }
    table[line.substr(0, cpp)] = ParseColour(ColourValue(line.substr(cpp)));
  }
  for (int row = 0; row < picture.height; ++row) {
    const std::string& line = literals[1 + count + static_cast<std::size_t>(row)];
    if (line.size() < cpp * static_cast<std::size_t>(picture.width)) {
      Fail(path + ": row " + std::to_string(row) + " is too short");
    }
    for (int column = 0; column < picture.width; ++column) {
      const auto found = table.find(line.substr(static_cast<std::size_t>(column) * cpp, cpp));
      if (found == table.end()) {
        Fail(path + ": a pixel of row " + std::to_string(row) + " has no colour");
      }
      picture.pixels.push_back(found->second);
    }
  }
  return picture;
}

void Put16(std::vector<std::uint8_t>& out, unsigned value) {
  out.push_back(static_cast<std::uint8_t>(value & 0xFFU));
  out.push_back(static_cast<std::uint8_t>((value >> 8U) & 0xFFU));
}

void Put32(std::vector<std::uint8_t>& out, std::uint32_t value) {
  Put16(out, value & 0xFFFFU);
  Put16(out, value >> 16U);
}

// One icon image: a 4-bit bitmap with its 16-colour palette and the mask of transparent pixels,
// both stored bottom row first. A transparent pixel shows black XORed with the screen: nothing.
std::vector<std::uint8_t> IconImage(const Picture& picture, const std::string& path) {
  std::vector<Colour> palette;
  if (std::find(picture.pixels.begin(), picture.pixels.end(), std::nullopt) !=
      picture.pixels.end()) {
    palette.push_back({0, 0, 0});
  }
  for (const auto& pixel : picture.pixels) {
    if (pixel && std::find(palette.begin(), palette.end(), *pixel) == palette.end()) {
      palette.push_back(*pixel);
    }
  }
  if (palette.size() > kPaletteSize) {
    Fail(path + ": more than 16 colours");
  }
  palette.resize(kPaletteSize, Colour{0, 0, 0});

  const auto width = static_cast<std::size_t>(picture.width);
  const auto height = static_cast<std::size_t>(picture.height);
  const std::size_t colourRow = (width * 4 + 31) / 32 * 4;
  const std::size_t maskRow = (width + 31) / 32 * 4;
  std::vector<std::uint8_t> colours(colourRow * height, 0);
  std::vector<std::uint8_t> mask(maskRow * height, 0);
  for (std::size_t y = 0; y < height; ++y) {
    const std::size_t stored = height - 1 - y;
    for (std::size_t x = 0; x < width; ++x) {
      const auto& pixel = picture.pixels[y * width + x];
      const auto index = static_cast<std::uint8_t>(
          pixel ? std::find(palette.begin(), palette.end(), *pixel) - palette.begin() : 0);
      colours[stored * colourRow + x / 2] |=
          static_cast<std::uint8_t>(x % 2 == 0 ? index << 4U : index);
      if (!pixel) {
        mask[stored * maskRow + x / 8] |= static_cast<std::uint8_t>(0x80U >> (x % 8));
      }
    }
  }

  std::vector<std::uint8_t> image;
  Put32(image, 40);  // BITMAPINFOHEADER
  Put32(image, static_cast<std::uint32_t>(picture.width));
  Put32(image, static_cast<std::uint32_t>(picture.height * 2));  // the colours and the mask
  Put16(image, 1);
  Put16(image, 4);
  Put32(image, 0);
  Put32(image, static_cast<std::uint32_t>(colours.size() + mask.size()));
  for (int unused = 0; unused < 4; ++unused) {
    Put32(image, 0);
  }
  for (const Colour& colour : palette) {
    image.insert(image.end(), {colour.blue, colour.green, colour.red, 0});
  }
  image.insert(image.end(), colours.begin(), colours.end());
  image.insert(image.end(), mask.begin(), mask.end());
  return image;
}

std::vector<std::uint8_t> Icon(const std::vector<std::string>& paths) {
  std::vector<std::vector<std::uint8_t>> images;
  std::vector<Picture> pictures;
  for (const std::string& path : paths) {
    pictures.push_back(ReadXpm(path));
    images.push_back(IconImage(pictures.back(), path));
  }
  std::vector<std::uint8_t> icon;
  Put16(icon, 0);
  Put16(icon, 1);  // an icon, not a cursor
  Put16(icon, static_cast<unsigned>(images.size()));
  auto offset = static_cast<std::uint32_t>(6 + 16 * images.size());
  for (std::size_t i = 0; i < images.size(); ++i) {
    // 256 pixels is written as 0.
    icon.push_back(static_cast<std::uint8_t>(pictures[i].width % 256));
    icon.push_back(static_cast<std::uint8_t>(pictures[i].height % 256));
    icon.push_back(kPaletteSize);
    icon.push_back(0);
    Put16(icon, 1);
    Put16(icon, 4);
    Put32(icon, static_cast<std::uint32_t>(images[i].size()));
    Put32(icon, offset);
    offset += static_cast<std::uint32_t>(images[i].size());
  }
  for (const auto& image : images) {
    icon.insert(icon.end(), image.begin(), image.end());
  }
  return icon;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::cerr << "usage: xpm_to_ico OUTPUT.ico INPUT.xpm...\n";
    return 2;
  }
  try {
    const std::vector<std::uint8_t> icon = Icon({argv + 2, argv + argc});
    std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(icon.data()),
              static_cast<std::streamsize>(icon.size()));
    if (!out) {
      std::cerr << "xpm_to_ico: cannot write " << argv[1] << "\n";
      return 1;
    }
  } catch (const std::exception& error) {
    std::cerr << "xpm_to_ico: " << error.what() << "\n";
    return 1;
  }
  return 0;
}
