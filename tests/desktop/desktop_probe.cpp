// Screenshots and pixel checks for the real-display tier, in one small X11 program, so that a
// check polled every 100 ms costs milliseconds. scripts/test-desktop.sh compiles it.
//
//   desktop_probe grab WINDOW FILE          the window's area of the screen, as a user sees
//                                           it, saved as PNG; WINDOW "root": the whole screen
//   desktop_probe pixel FILE X Y [X Y...]   prints each pixel's colour as R,G,B, one a line
//   desktop_probe count FILE AREA R,G,B T   prints how many pixels of AREA lie within T of that
//                                           colour on every channel
//   desktop_probe diff FILE FILE AREA       prints how many pixels of AREA differ
//   desktop_probe edges FILE AREA           how sharp the text in AREA is: prints
//                                           "<grey pixels> <edges> <grey pixels per edge>"
//   desktop_probe stretch FILE AREA N OUT   AREA blown up N times with bilinear filtering, as
//                                           text rasterised small and stretched looks
//   desktop_probe psf FILE TITLE            writes a game's param.sfo titled TITLE (UTF-8),
//                                           of this game, at version 01.03
//   desktop_probe icon WINDOW FILE          the largest picture of the window's icon
//                                           (_NET_WM_ICON), saved as RGBA PNG; prints each
//                                           picture's size, largest first, as WxH
//   desktop_probe likeness FILE FILE        how far two RGBA pictures of one size lie apart:
//                                           prints the mean difference of a channel, 0..255
//
// Sharpness: along every row of the area, each pixel is ink (near the brightest of the area),
// paper (near the darkest) or grey (in between). Every change from paper to ink or back is an
// edge, and the grey pixels crossed on the way belong to it. Text rasterised for the pixels it
// is shown on has about one grey pixel per edge at any scale; text rasterised small and
// stretched has as many more as it was stretched.
//
// AREA is WxH+X+Y. Exit code 0 on success, 1 with a message on standard error otherwise.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <png.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "../support/psf_writing.h"

namespace {

struct Image {
  int width = 0, height = 0;
  std::vector<unsigned char> rgb;  // tightly packed rows, top to bottom
  const unsigned char* at(int x, int y) const { return &rgb[(static_cast<size_t>(y) * width + x) * 3]; }
};

struct Area {
  int w = 0, h = 0, x = 0, y = 0;
};

struct Colour {
  int r = 0, g = 0, b = 0;
};

[[noreturn]] void die(const std::string& why) { throw std::runtime_error(why); }

int x_error(Display* display, XErrorEvent* event) {
  char text[256] = {};
  XGetErrorText(display, event->error_code, text, sizeof text);
  std::fprintf(stderr, "desktop_probe: X error: %s\n", text);
  std::exit(1);
}

// The bits of `pixel` under `mask`, scaled to 0..255.
unsigned char channel(unsigned long pixel, unsigned long mask) {
  if (!mask) return 0;
  int shift = 0;
  while (!((mask >> shift) & 1)) ++shift;
  const unsigned long max = mask >> shift;
  return static_cast<unsigned char>(((pixel & mask) >> shift) * 255 / max);
}

Image grab(const char* window_text) {
  Display* display = XOpenDisplay(nullptr);
  if (!display) die("cannot open the display");
  XSetErrorHandler(x_error);
  const Window root = DefaultRootWindow(display);
  const Window window = std::string(window_text) == "root" ? root : std::strtoul(window_text, nullptr, 0);
  XWindowAttributes attributes{};
  if (!XGetWindowAttributes(display, window, &attributes)) die("no such window");
  int x = 0, y = 0;
  Window child = 0;
  XTranslateCoordinates(display, window, root, 0, 0, &x, &y, &child);
  XImage* shot = XGetImage(display, root, x, y, attributes.width, attributes.height, AllPlanes, ZPixmap);
  if (!shot) die("cannot read the screen");
  Image image{attributes.width, attributes.height, {}};
  image.rgb.reserve(static_cast<size_t>(image.width) * image.height * 3);
  for (int row = 0; row < image.height; ++row) {
    for (int col = 0; col < image.width; ++col) {
      const unsigned long pixel = XGetPixel(shot, col, row);
      image.rgb.push_back(channel(pixel, shot->red_mask));
      image.rgb.push_back(channel(pixel, shot->green_mask));
      image.rgb.push_back(channel(pixel, shot->blue_mask));
    }
  }
  XDestroyImage(shot);
  XCloseDisplay(display);
  return image;
}

void save(const Image& image, const char* file) {
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  png.width = image.width;
  png.height = image.height;
  png.format = PNG_FORMAT_RGB;
  if (!png_image_write_to_file(&png, file, 0, image.rgb.data(), 0, nullptr)) die(std::string("cannot write ") + file);
}

Image load(const char* file) {
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&png, file)) die(std::string("cannot read ") + file);
  png.format = PNG_FORMAT_RGB;
  Image image{static_cast<int>(png.width), static_cast<int>(png.height), {}};
  image.rgb.resize(PNG_IMAGE_SIZE(png));
  if (!png_image_finish_read(&png, nullptr, image.rgb.data(), 0, nullptr)) die(std::string("cannot decode ") + file);
  return image;
}

// A picture with its transparency, for window icons.
struct RgbaImage {
  int width = 0, height = 0;
  std::vector<unsigned char> rgba;  // tightly packed rows, top to bottom
};

void save(const RgbaImage& image, const char* file) {
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  png.width = image.width;
  png.height = image.height;
  png.format = PNG_FORMAT_RGBA;
  if (!png_image_write_to_file(&png, file, 0, image.rgba.data(), 0, nullptr)) die(std::string("cannot write ") + file);
}

RgbaImage load_rgba(const char* file) {
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&png, file)) die(std::string("cannot read ") + file);
  png.format = PNG_FORMAT_RGBA;
  RgbaImage image{static_cast<int>(png.width), static_cast<int>(png.height), {}};
  image.rgba.resize(PNG_IMAGE_SIZE(png));
  if (!png_image_finish_read(&png, nullptr, image.rgba.data(), 0, nullptr)) die(std::string("cannot decode ") + file);
  return image;
}

// The pictures of the window's _NET_WM_ICON, largest first: each is its width, its height and
// that many ARGB pixels, one to a 32-bit item (which Xlib hands over in a long each).
std::vector<RgbaImage> window_icons(const char* window_text) {
  Display* display = XOpenDisplay(nullptr);
  if (!display) die("cannot open the display");
  XSetErrorHandler(x_error);
  const Window window = std::strtoul(window_text, nullptr, 0);
  const Atom net_wm_icon = XInternAtom(display, "_NET_WM_ICON", False);
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, left = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(display, window, net_wm_icon, 0, 1L << 24, False, XA_CARDINAL, &type, &format, &count, &left,
                         &data) != Success ||
      !data || format != 32) {
    if (data) XFree(data);
    XCloseDisplay(display);
    die("the window has no icon");
  }
  const auto* items = reinterpret_cast<const unsigned long*>(data);
  std::vector<RgbaImage> icons;
  for (unsigned long i = 0; i + 2 <= count;) {
    const unsigned long w = items[i], h = items[i + 1];
    if (w == 0 || h == 0 || w > 1024 || h > 1024 || i + 2 + w * h > count) break;
    RgbaImage icon{static_cast<int>(w), static_cast<int>(h), {}};
    for (unsigned long p = 0; p < w * h; ++p) {
      const unsigned long argb = items[i + 2 + p];
      icon.rgba.insert(icon.rgba.end(), {static_cast<unsigned char>(argb >> 16), static_cast<unsigned char>(argb >> 8),
                                         static_cast<unsigned char>(argb), static_cast<unsigned char>(argb >> 24)});
    }
    icons.push_back(std::move(icon));
    i += 2 + w * h;
  }
  XFree(data);
  XCloseDisplay(display);
  if (icons.empty()) die("the window's icon holds no picture");
  std::stable_sort(icons.begin(), icons.end(),
                   [](const RgbaImage& a, const RgbaImage& b) { return a.width > b.width; });
  return icons;
}

// The mean difference of one channel (alpha too) between two pictures of one size.
double likeness(const RgbaImage& a, const RgbaImage& b) {
  if (a.width != b.width || a.height != b.height) {
    die("the pictures differ in size: " + std::to_string(a.width) + "x" + std::to_string(a.height) + " and " +
        std::to_string(b.width) + "x" + std::to_string(b.height));
  }
  double total = 0;
  for (size_t i = 0; i < a.rgba.size(); ++i) total += std::abs(a.rgba[i] - b.rgba[i]);
  return a.rgba.empty() ? 0 : total / a.rgba.size();
}

Area parse_area(const char* text, const Image& image) {
  Area a;
  if (std::sscanf(text, "%dx%d+%d+%d", &a.w, &a.h, &a.x, &a.y) != 4) die(std::string("bad area ") + text);
  if (a.x < 0 || a.y < 0 || a.w < 0 || a.h < 0 || a.x + a.w > image.width || a.y + a.h > image.height) {
    die(std::string("area ") + text + " lies outside the picture");
  }
  return a;
}

Colour parse_colour(const char* text) {
  Colour c;
  if (std::sscanf(text, "%d,%d,%d", &c.r, &c.g, &c.b) != 3) die(std::string("bad colour ") + text);
  return c;
}

bool near(const unsigned char* p, const Colour& c, int tolerance) {
  return std::abs(p[0] - c.r) <= tolerance && std::abs(p[1] - c.g) <= tolerance && std::abs(p[2] - c.b) <= tolerance;
}

// Prints "<grey pixels> <edges> <grey pixels per edge>" for the text in `a` (see the top).
void print_sharpness(const Image& image, const Area& a) {
  std::vector<int> level(static_cast<size_t>(a.w) * a.h);
  int darkest = 255, brightest = 0;
  for (int y = 0; y < a.h; ++y) {
    for (int x = 0; x < a.w; ++x) {
      const unsigned char* p = image.at(a.x + x, a.y + y);
      const int luma = (p[0] * 299 + p[1] * 587 + p[2] * 114) / 1000;
      level[static_cast<size_t>(y) * a.w + x] = luma;
      darkest = std::min(darkest, luma);
      brightest = std::max(brightest, luma);
    }
  }
  const int span = brightest - darkest;
  if (span < 64) die("no text in the area (contrast " + std::to_string(span) + ")");
  const int paper_below = darkest + span / 5, ink_above = brightest - span / 5;
  long grey_pixels = 0, edge_count = 0;
  for (int y = 0; y < a.h; ++y) {
    int last = 0;  // -1 paper, +1 ink, 0 nothing seen yet on this row
    int between = 0;
    for (int x = 0; x < a.w; ++x) {
      const int luma = level[static_cast<size_t>(y) * a.w + x];
      const int kind = luma <= paper_below ? -1 : luma >= ink_above ? 1 : 0;
      if (kind == 0) {
        ++between;
        continue;
      }
      if (last != 0 && kind != last) {
        ++edge_count;
        grey_pixels += between;
      }
      last = kind;
      between = 0;
    }
  }
  if (edge_count == 0) die("no edges in the area");
  std::printf("%ld %ld %.3f\n", grey_pixels, edge_count, static_cast<double>(grey_pixels) / edge_count);
}

// `a` of `image` blown up `factor` times, each output pixel sampled bilinearly between the
// source pixel centres, the way a picture drawn small and scaled up by a GPU looks.
Image stretched(const Image& image, const Area& a, int factor) {
  if (factor < 1 || a.w < 1 || a.h < 1) die("bad stretch");
  Image out{a.w * factor, a.h * factor, {}};
  out.rgb.reserve(static_cast<size_t>(out.width) * out.height * 3);
  for (int y = 0; y < out.height; ++y) {
    const double sy = std::clamp((y + 0.5) / factor - 0.5, 0.0, a.h - 1.0);
    const int y0 = static_cast<int>(sy), y1 = std::min(y0 + 1, a.h - 1);
    for (int x = 0; x < out.width; ++x) {
      const double sx = std::clamp((x + 0.5) / factor - 0.5, 0.0, a.w - 1.0);
      const int x0 = static_cast<int>(sx), x1 = std::min(x0 + 1, a.w - 1);
      const double fx = sx - x0, fy = sy - y0;
      for (int c = 0; c < 3; ++c) {
        const double top = image.at(a.x + x0, a.y + y0)[c] * (1 - fx) + image.at(a.x + x1, a.y + y0)[c] * fx;
        const double bottom = image.at(a.x + x0, a.y + y1)[c] * (1 - fx) + image.at(a.x + x1, a.y + y1)[c] * fx;
        out.rgb.push_back(static_cast<unsigned char>(top * (1 - fy) + bottom * fy + 0.5));
      }
    }
  }
  return out;
}

int run(int argc, char** argv) {
  const std::string command = argc > 1 ? argv[1] : "";
  if (command == "grab" && argc == 4) {
    save(grab(argv[2]), argv[3]);
  } else if (command == "pixel" && argc >= 5 && argc % 2 == 1) {
    const Image image = load(argv[2]);
    for (int i = 3; i + 1 < argc; i += 2) {
      const int x = std::atoi(argv[i]), y = std::atoi(argv[i + 1]);
      if (x < 0 || y < 0 || x >= image.width || y >= image.height) die("the pixel lies outside the picture");
      const unsigned char* p = image.at(x, y);
      std::printf("%d,%d,%d\n", p[0], p[1], p[2]);
    }
  } else if (command == "count" && argc == 6) {
    const Image image = load(argv[2]);
    const Area a = parse_area(argv[3], image);
    const Colour colour = parse_colour(argv[4]);
    const int tolerance = std::atoi(argv[5]);
    long count = 0;
    for (int y = a.y; y < a.y + a.h; ++y) {
      for (int x = a.x; x < a.x + a.w; ++x) count += near(image.at(x, y), colour, tolerance);
    }
    std::printf("%ld\n", count);
  } else if (command == "diff" && argc == 5) {
    const Image first = load(argv[2]), second = load(argv[3]);
    if (first.width != second.width || first.height != second.height) die("the pictures differ in size");
    const Area a = parse_area(argv[4], first);
    long count = 0;
    for (int y = a.y; y < a.y + a.h; ++y) {
      for (int x = a.x; x < a.x + a.w; ++x) {
        const unsigned char* p = first.at(x, y);
        count += !near(second.at(x, y), Colour{p[0], p[1], p[2]}, 0);
      }
    }
    std::printf("%ld\n", count);
  } else if (command == "edges" && argc == 4) {
    const Image image = load(argv[2]);
    print_sharpness(image, parse_area(argv[3], image));
  } else if (command == "stretch" && argc == 6) {
    const Image image = load(argv[2]);
    save(stretched(image, parse_area(argv[3], image), std::atoi(argv[4])), argv[5]);
  } else if (command == "icon" && argc == 4) {
    const std::vector<RgbaImage> icons = window_icons(argv[2]);
    save(icons.front(), argv[3]);
    for (const RgbaImage& icon : icons) std::printf("%dx%d\n", icon.width, icon.height);
  } else if (command == "likeness" && argc == 4) {
    std::printf("%.2f\n", likeness(load_rgba(argv[2]), load_rgba(argv[3])));
  } else if (command == "psf" && argc == 4) {
    std::ofstream(argv[2], std::ios::binary)
        << psf_writing::bytes_of(psf_writing::game_table(argv[3], "QPRD40917", "01.03"));
  } else {
    die("usage: desktop_probe grab WINDOW FILE | pixel FILE X Y... | count FILE AREA R,G,B T | diff FILE FILE AREA"
        " | edges FILE AREA | stretch FILE AREA N OUT | psf FILE TITLE | icon WINDOW FILE | likeness FILE FILE");
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    return run(argc, argv);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "desktop_probe: %s\n", e.what());
    return 1;
  }
}
