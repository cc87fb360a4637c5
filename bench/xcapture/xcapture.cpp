// bench_xcapture: captures the banner's strip from the X server many times at irregular moments
// and counts the frames that are not whole.
//
//   bench_xcapture N X Y W H OUTDIR [SEED]
//
// Each capture is one XGetImage of the root window (the X server answers it between two of its
// requests, so it sees exactly what is on the screen at that moment), taken after a random pause
// of 1 to 37 ms. A frame is whole when
//   - every pixel of the dot pattern has the dot colour 91,0,0, and
//   - every other pixel is the strip colour 128,0,0, the text colour 255,0,0, or a blend of the
//     two that anti-aliasing makes at glyph edges: green and blue 0, red from 128 to 255.
// The dot pattern is fixed (the overlay never moves), so it is taken from the captures
// themselves: the pixels that have the dot colour in more than half of them. A frame missing
// dots anywhere, showing dots elsewhere, or showing any other colour (a half-drawn or uncovered
// area, the desktop, another window) is broken.
//
// Prints frames=, broken=, the size of the dot pattern, the rows that hold dots, and the colours
// seen; writes OUTDIR/frame-first.ppm and up to five broken frames as OUTDIR/broken-K.ppm.
//
//   bench_xcapture first X Y W H TIMEOUT_MS
//
// Waits for the first frame of a starting program: captures the area every 2 ms until every
// pixel in it is a red of the strip (green and blue 0, red at least that of the dots, 91: the
// strip, its dots, the text and their blends, or the floor program's picture), then prints
// t=SECONDS, the wall-clock time (CLOCK_REALTIME, as bash's EPOCHREALTIME) of that capture.
// Before the window is mapped the area shows the black root window.
//
//   bench_xcapture rate X Y W SECONDS
//
// How often the screen changes: reads one row of W pixels at (X, Y) as fast as the X server
// answers, for SECONDS, and prints polls= and changes= per second (a change is a read that
// differs from the one before). A program that puts every tick's frame on the screen shows as
// many changes a second as it has ticks.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

struct Rgb {
  int r = 0;
  int g = 0;
  int b = 0;
};

using Frame = std::vector<std::uint32_t>;  // 0xRRGGBB

Rgb Split(std::uint32_t pixel) {
  return {static_cast<int>((pixel >> 16) & 0xFF), static_cast<int>((pixel >> 8) & 0xFF),
          static_cast<int>(pixel & 0xFF)};
}

constexpr std::uint32_t kDot = 0x5B0000;

bool IsStripOrText(std::uint32_t pixel) {
  const Rgb c = Split(pixel);
  return c.g == 0 && c.b == 0 && c.r >= 128;
}

void WritePpm(const std::string& path, const Frame& frame, int width, int height) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) {
    return;
  }
  std::fprintf(file, "P6\n%d %d\n255\n", width, height);
  for (const std::uint32_t pixel : frame) {
    const Rgb c = Split(pixel);
    std::fputc(c.r, file);
    std::fputc(c.g, file);
    std::fputc(c.b, file);
  }
  std::fclose(file);
}

std::size_t PixelIndex(int row, int column, int width) {
  return static_cast<std::size_t>(row) * static_cast<std::size_t>(width) +
         static_cast<std::size_t>(column);
}

bool IsRed(std::uint32_t pixel) {
  const Rgb c = Split(pixel);
  return c.g == 0 && c.b == 0 && c.r >= Split(kDot).r;
}

double RealTimeSeconds() {
  return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}

int FirstFrame(Display* display, int x, int y, int width, int height, int timeoutMs) {
  const Window root = DefaultRootWindow(display);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (std::chrono::steady_clock::now() < deadline) {
    const double when = RealTimeSeconds();
    XImage* image = XGetImage(display, root, x, y, static_cast<unsigned>(width),
                              static_cast<unsigned>(height), AllPlanes, ZPixmap);
    if (image == nullptr) {
      std::fprintf(stderr, "XGetImage failed\n");
      return 1;
    }
    bool whole = true;
    for (int row = 0; row < height && whole; ++row) {
      for (int column = 0; column < width && whole; ++column) {
        whole = IsRed(static_cast<std::uint32_t>(XGetPixel(image, column, row) & 0xFFFFFF));
      }
    }
    XDestroyImage(image);
    if (whole) {
      std::printf("t=%.4f\n", when);
      return 0;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  std::printf("error=no frame within %d ms\n", timeoutMs);
  return 1;
}

int Rate(Display* display, int x, int y, int width, double seconds) {
  const Window root = DefaultRootWindow(display);
  std::vector<std::uint32_t> previous(static_cast<std::size_t>(width));
  std::vector<std::uint32_t> current(previous.size());
  long long polls = 0;
  long long changes = 0;
  const auto start = std::chrono::steady_clock::now();
  const auto end = start + std::chrono::duration<double>(seconds);
  while (std::chrono::steady_clock::now() < end) {
    XImage* image =
        XGetImage(display, root, x, y, static_cast<unsigned>(width), 1, AllPlanes, ZPixmap);
    if (image == nullptr) {
      std::fprintf(stderr, "XGetImage failed\n");
      return 1;
    }
    for (int column = 0; column < width; ++column) {
      current[static_cast<std::size_t>(column)] =
          static_cast<std::uint32_t>(XGetPixel(image, column, 0) & 0xFFFFFF);
    }
    XDestroyImage(image);
    if (polls > 0 && current != previous) {
      ++changes;
    }
    ++polls;
    previous.swap(current);
  }
  const double elapsed =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("polls=%.0f changes=%.1f\n", static_cast<double>(polls) / elapsed,
              static_cast<double>(changes) / elapsed);
  return 0;
}

int Integrity(int argc, char** argv) {
  if (argc < 7) {
    std::fprintf(stderr, "usage: bench_xcapture N X Y W H OUTDIR [SEED]\n");
    return 2;
  }
  const int count = std::atoi(argv[1]);
  const int x = std::atoi(argv[2]);
  const int y = std::atoi(argv[3]);
  const int width = std::atoi(argv[4]);
  const int height = std::atoi(argv[5]);
  const std::string outdir = argv[6];
  const unsigned seed = argc > 7 ? static_cast<unsigned>(std::atoi(argv[7])) : 1U;
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    std::fprintf(stderr, "cannot open the display\n");
    return 1;
  }
  const Window root = DefaultRootWindow(display);
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> pause(1000, 37000);  // microseconds

  std::vector<Frame> frames;
  frames.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    std::this_thread::sleep_for(std::chrono::microseconds(pause(random)));
    XImage* image = XGetImage(display, root, x, y, static_cast<unsigned>(width),
                              static_cast<unsigned>(height), AllPlanes, ZPixmap);
    if (image == nullptr) {
      std::fprintf(stderr, "XGetImage failed\n");
      return 1;
    }
    Frame frame(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    for (int row = 0; row < height; ++row) {
      for (int column = 0; column < width; ++column) {
        frame[PixelIndex(row, column, width)] =
            static_cast<std::uint32_t>(XGetPixel(image, column, row) & 0xFFFFFF);
      }
    }
    XDestroyImage(image);
    frames.push_back(std::move(frame));
  }
  XCloseDisplay(display);

  const std::size_t pixels = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
  std::vector<int> dotVotes(pixels, 0);
  for (const Frame& frame : frames) {
    for (std::size_t i = 0; i < pixels; ++i) {
      dotVotes[i] += frame[i] == kDot ? 1 : 0;
    }
  }
  std::vector<bool> pattern(pixels);
  std::size_t patternSize = 0;
  std::string dotRows;
  for (int row = 0; row < height; ++row) {
    bool any = false;
    for (int column = 0; column < width; ++column) {
      const std::size_t i = PixelIndex(row, column, width);
      pattern[i] = 2 * dotVotes[i] > count;
      patternSize += pattern[i] ? 1 : 0;
      any = any || pattern[i];
    }
    if (any) {
      dotRows += (dotRows.empty() ? "" : ",") + std::to_string(row);
    }
  }

  int broken = 0;
  int missingDots = 0;
  int strayDots = 0;
  int foreign = 0;
  std::map<std::uint32_t, long long> colours;
  for (std::size_t f = 0; f < frames.size(); ++f) {
    const Frame& frame = frames[f];
    bool missing = false;
    bool stray = false;
    bool other = false;
    for (std::size_t i = 0; i < pixels; ++i) {
      ++colours[frame[i]];
      if (pattern[i]) {
        missing = missing || frame[i] != kDot;
      } else if (frame[i] == kDot) {
        stray = true;
      } else if (!IsStripOrText(frame[i])) {
        other = true;
      }
    }
    missingDots += missing ? 1 : 0;
    strayDots += stray ? 1 : 0;
    foreign += other ? 1 : 0;
    if (missing || stray || other) {
      if (broken < 5) {
        WritePpm(outdir + "/broken-" + std::to_string(broken) + ".ppm", frame, width, height);
      }
      ++broken;
    }
  }
  if (!frames.empty()) {
    WritePpm(outdir + "/frame-first.ppm", frames.front(), width, height);
  }
  std::printf("frames=%d broken=%d missing_dots=%d stray_dots=%d other_colour=%d\n", count, broken,
              missingDots, strayDots, foreign);
  std::printf("dot_pixels=%zu dot_rows=%s\n", patternSize, dotRows.c_str());
  std::printf("colours=%zu", colours.size());
  int shown = 0;
  for (const auto& [pixel, seen] : colours) {
    if (shown++ < 40) {
      std::printf(" %06X:%lld", pixel, seen);
    }
  }
  std::printf("\n");
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  if (mode == "first" || mode == "rate") {
    if (argc != (mode == "first" ? 7 : 6)) {
      std::fprintf(stderr, "usage: bench_xcapture first X Y W H TIMEOUT_MS | rate X Y W SECONDS\n");
      return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
      std::fprintf(stderr, "cannot open the display\n");
      return 1;
    }
    const int x = std::atoi(argv[2]);
    const int y = std::atoi(argv[3]);
    const int width = std::atoi(argv[4]);
    const int result =
        mode == "first" ? FirstFrame(display, x, y, width, std::atoi(argv[5]), std::atoi(argv[6]))
                        : Rate(display, x, y, width, std::atof(argv[5]));
    XCloseDisplay(display);
    return result;
  }
  return Integrity(argc, argv);
}
