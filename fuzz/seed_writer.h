// What the seed corpus writers share: one file per seed, in the directory named on their
// command line.
#pragma once

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

struct Writer {
  std::filesystem::path dir;
  std::string extension;  // ".png", ".sfo"
  int count = 0;
  void operator()(const std::string& name, const std::string& bytes) {
    std::ofstream(dir / (name + extension), std::ios::binary) << bytes;
    ++count;
  }
};

// The whole of a seed writer's main: `write_seeds` writes every seed through the Writer.
inline int write_seed_corpus(int argc, char** argv, const std::string& extension, void (*write_seeds)(Writer&)) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <directory>\n", argv[0]);
    return 2;
  }
  Writer write{argv[1], extension};
  std::filesystem::create_directories(write.dir);
  write_seeds(write);
  std::printf("%d seeds in %s\n", write.count, argv[1]);
  return 0;
}
