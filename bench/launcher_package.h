// What the benchmarks that start the launcher share: a package folder of their own with the
// built launcher's files in it, and SDL's headless drivers.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

// A temporary folder holding a copy of the built launcher's files, as the package lays them
// out, removed when the benchmark is done. Each bench adds what its scene needs.
struct LauncherPackage {
  std::filesystem::path root;
  explicit LauncherPackage(const std::string& name)
      : root(std::filesystem::temp_directory_path() /
             ("glimwick-" + name + "-" + std::to_string(::getpid()) + "-" + std::to_string(++created))) {
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root);
    std::filesystem::copy(GLIMWICK_PACKAGE_LAUNCHER_DIR, root / "launcher", std::filesystem::copy_options::recursive);
  }
  ~LauncherPackage() {
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
  }
  LauncherPackage(const LauncherPackage&) = delete;
  LauncherPackage& operator=(const LauncherPackage&) = delete;

 private:
  static inline int created = 0;
};

// Through the environment, so every SDL_Init of a run sees them (hints do not outlive SDL_Quit).
inline void use_headless_drivers() {
  ::setenv("SDL_VIDEO_DRIVER", "dummy", 1);
  ::setenv("SDL_RENDER_DRIVER", "software", 1);
}
