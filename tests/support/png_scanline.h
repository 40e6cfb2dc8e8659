// PNG scanlines as the tests and the fuzz seeds write them: samples packed big-endian at their
// bit depth, several to a byte below 8 bits, from the high bits down, the last byte padded.
#pragma once

#include <cstdint>
#include <string>

class ScanlinePacker {
 public:
  ScanlinePacker(std::string& out, int depth) : out_(out), depth_(depth) {}
  void add(std::uint16_t sample) {
    if (depth_ == 16) {
      out_.push_back(static_cast<char>(sample >> 8));
      out_.push_back(static_cast<char>(sample));
    } else if (depth_ == 8) {
      out_.push_back(static_cast<char>(sample));
    } else {
      pending_ = (pending_ << depth_) | sample;
      pending_bits_ += depth_;
      if (pending_bits_ == 8) flush();
    }
  }
  // Ends the row: a byte left part-filled goes out with its low bits zero.
  void finish() {
    if (pending_bits_) {
      pending_ <<= 8 - pending_bits_;
      flush();
    }
  }

 private:
  void flush() {
    out_.push_back(static_cast<char>(pending_));
    pending_ = 0;
    pending_bits_ = 0;
  }
  std::string& out_;
  int depth_;
  unsigned pending_ = 0;
  int pending_bits_ = 0;
};
