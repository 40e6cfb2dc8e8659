// Screenshots and text-sharpness figures for the scaled-display checks of the real-display
// tier (scripts/test-desktop-scale.sh). Compiled by that script; needs Xlib and libpng.
//
//   scale_probe grab WINDOW FILE.png      the window's area of the screen, as a user sees it
//   scale_probe edges FILE.png WxH+X+Y    how sharp the text in that area is: prints
//                                         "<grey pixels> <edges> <grey pixels per edge>"
//   scale_probe pixel FILE.png X Y...     the colour of each point as "R,G,B", one a line
//
// Sharpness: along every row of the area, each pixel is ink (near the brightest of the area),
// paper (near the darkest) or grey (in between). Every change from paper to ink or back is an
// edge, and the grey pixels crossed on the way belong to it. Text rasterised for the pixels it
// is shown on has about one grey pixel per edge at any scale; text rasterised small and
// stretched has as many more as it was stretched.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

struct Image {
  int w = 0, h = 0;
  std::vector<unsigned char> rgb;  // 3 bytes a pixel, rows top to bottom
};

int usage() {
  std::fprintf(stderr, "usage: scale_probe grab WINDOW FILE.png | edges FILE.png WxH+X+Y | pixel FILE.png X Y...\n");
  return 2;
}

bool write_png(const char* path, const Image& img) {
  FILE* f = std::fopen(path, "wb");
  if (!f) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
    return false;
  }
  png_init_io(png, f);
  png_set_IHDR(png, info, img.w, img.h, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < img.h; ++y) png_write_row(png, const_cast<png_bytep>(&img.rgb[static_cast<size_t>(y) * img.w * 3]));
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return std::fclose(f) == 0;
}

bool read_png(const char* path, Image& img) {
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&png, path)) return false;
  png.format = PNG_FORMAT_RGB;
  img.w = static_cast<int>(png.width);
  img.h = static_cast<int>(png.height);
  img.rgb.resize(PNG_IMAGE_SIZE(png));
  return png_image_finish_read(&png, nullptr, img.rgb.data(), 0, nullptr) != 0;
}

// The window's area as composed on the screen (the root window), so what the window manager
// and the shape of the window leave visible is what is captured.
int grab(const char* window_id, const char* path) {
  Display* dpy = XOpenDisplay(nullptr);
  if (!dpy) return std::fprintf(stderr, "scale_probe: no X display\n"), 1;
  const Window window = std::strtoul(window_id, nullptr, 0);
  XWindowAttributes attrs{};
  Window child = 0;
  int x = 0, y = 0;
  if (!XGetWindowAttributes(dpy, window, &attrs) ||
      !XTranslateCoordinates(dpy, window, DefaultRootWindow(dpy), 0, 0, &x, &y, &child)) {
    return std::fprintf(stderr, "scale_probe: no window %s\n", window_id), 1;
  }
  XImage* shot = XGetImage(dpy, DefaultRootWindow(dpy), x, y, attrs.width, attrs.height, AllPlanes, ZPixmap);
  if (!shot) return std::fprintf(stderr, "scale_probe: could not read the screen\n"), 1;
  Image img;
  img.w = attrs.width;
  img.h = attrs.height;
  img.rgb.reserve(static_cast<size_t>(img.w) * img.h * 3);
  for (int row = 0; row < img.h; ++row) {
    for (int col = 0; col < img.w; ++col) {
      const unsigned long p = XGetPixel(shot, col, row);
      img.rgb.push_back(static_cast<unsigned char>((p & shot->red_mask) >> 16));
      img.rgb.push_back(static_cast<unsigned char>((p & shot->green_mask) >> 8));
      img.rgb.push_back(static_cast<unsigned char>(p & shot->blue_mask));
    }
  }
  XDestroyImage(shot);
  XCloseDisplay(dpy);
  if (!write_png(path, img)) return std::fprintf(stderr, "scale_probe: could not write %s\n", path), 1;
  return 0;
}

int edges(const char* path, const char* area) {
  Image img;
  if (!read_png(path, img)) return std::fprintf(stderr, "scale_probe: cannot read %s\n", path), 1;
  int w = 0, h = 0, x0 = 0, y0 = 0;
  if (std::sscanf(area, "%dx%d+%d+%d", &w, &h, &x0, &y0) != 4 || w <= 0 || h <= 0 || x0 < 0 || y0 < 0 ||
      x0 + w > img.w || y0 + h > img.h) {
    return std::fprintf(stderr, "scale_probe: area %s is not inside the %dx%d picture\n", area, img.w, img.h), 1;
  }
  std::vector<int> grey(static_cast<size_t>(w) * h);
  int darkest = 255, brightest = 0;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const unsigned char* p = &img.rgb[(static_cast<size_t>(y0 + y) * img.w + (x0 + x)) * 3];
      const int level = (p[0] * 299 + p[1] * 587 + p[2] * 114) / 1000;
      grey[static_cast<size_t>(y) * w + x] = level;
      if (level < darkest) darkest = level;
      if (level > brightest) brightest = level;
    }
  }
  const int span = brightest - darkest;
  if (span < 64) return std::fprintf(stderr, "scale_probe: no text in %s (contrast %d)\n", area, span), 1;
  const int paper_below = darkest + span / 5, ink_above = brightest - span / 5;
  long grey_pixels = 0, edge_count = 0;
  for (int y = 0; y < h; ++y) {
    int last = 0;  // -1 paper, +1 ink, 0 nothing seen yet on this row
    int between = 0;
    for (int x = 0; x < w; ++x) {
      const int level = grey[static_cast<size_t>(y) * w + x];
      const int kind = level <= paper_below ? -1 : level >= ink_above ? 1 : 0;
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
  if (edge_count == 0) return std::fprintf(stderr, "scale_probe: no edges in %s\n", area), 1;
  std::printf("%ld %ld %.3f\n", grey_pixels, edge_count, static_cast<double>(grey_pixels) / edge_count);
  return 0;
}

int pixels(const char* path, int count, char** coords) {
  Image img;
  if (!read_png(path, img)) return std::fprintf(stderr, "scale_probe: cannot read %s\n", path), 1;
  for (int i = 0; i + 1 < count; i += 2) {
    const int x = std::atoi(coords[i]), y = std::atoi(coords[i + 1]);
    if (x < 0 || y < 0 || x >= img.w || y >= img.h) {
      return std::fprintf(stderr, "scale_probe: %d,%d is outside the %dx%d picture\n", x, y, img.w, img.h), 1;
    }
    const unsigned char* p = &img.rgb[(static_cast<size_t>(y) * img.w + x) * 3];
    std::printf("%d,%d,%d\n", p[0], p[1], p[2]);
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::string(argv[1]) == "grab") return grab(argv[2], argv[3]);
  if (argc == 4 && std::string(argv[1]) == "edges") return edges(argv[2], argv[3]);
  if (argc >= 5 && argc % 2 == 1 && std::string(argv[1]) == "pixel") return pixels(argv[2], argc - 3, argv + 3);
  return usage();
}
