#include "images/png.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/error.h>
#include <libavutil/frame.h>
#include <libavutil/log.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "images/png_header.h"
#include "platform/utf8_file.h"

namespace KavriPng {

namespace {

// Empty, with the pixel storage handed back rather than kept for later.
void clear(Image& out) {
  out.w = 0;
  out.h = 0;
  std::vector<std::uint8_t>().swap(out.pixels);
}

// FFmpeg's own lines ("[png @ 0x...] ...") would stand beside ours on standard error, in
// another voice, about problems our own line reports anyway: every failure of a decode prints
// its "KAVRI PNG:" line or is one the caller can check itself. So they are dropped, all but the
// last words before FFmpeg gives up on the process (a failed internal assertion), which are
// worth keeping in our voice.
void fold_ffmpeg_log(void*, int level, const char* format, va_list args) {
  if (level > AV_LOG_FATAL) return;
  char text[1024];
  std::vsnprintf(text, sizeof text, format, args);
  size_t length = std::strlen(text);
  while (length > 0 && (text[length - 1] == '\n' || text[length - 1] == '\r')) text[--length] = '\0';
  std::fprintf(stderr, "KAVRI PNG: FFmpeg: %s\n", text);
}

// The FFmpeg objects of one decode. Nothing outlives the call, so no decoder state can leak
// from one picture into the next; they are freed frame, packet, context on every path.
struct DecodeSession {
  AVCodecContext* context = nullptr;
  AVPacket* packet = nullptr;
  AVFrame* frame = nullptr;

  DecodeSession() = default;
  DecodeSession(const DecodeSession&) = delete;
  DecodeSession& operator=(const DecodeSession&) = delete;
  ~DecodeSession() {
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&context);
  }
};

// Sends the one packet and takes the picture out. The PNG decoder may hold the frame back
// until it sees the end of the stream, hence the flush on EAGAIN.
int decode_one_frame(DecodeSession& s) {
  int result = avcodec_send_packet(s.context, s.packet);
  if (result >= 0) result = avcodec_receive_frame(s.context, s.frame);
  if (result == AVERROR(EAGAIN)) {
    result = avcodec_send_packet(s.context, nullptr);
    if (result >= 0) result = avcodec_receive_frame(s.context, s.frame);
  }
  return result;
}

// Whatever the decoder produced (grey, palette, 16-bit, with or without alpha) becomes
// 8-bit RGBA at the same size; a source without alpha comes out opaque.
bool convert_to_rgba(const AVFrame& frame, Image& out) {
  SwsContext* scaler = sws_getContext(frame.width, frame.height, static_cast<AVPixelFormat>(frame.format), frame.width,
                                      frame.height, AV_PIX_FMT_RGBA, SWS_POINT, nullptr, nullptr, nullptr);
  if (!scaler) return false;

  out.w = frame.width;
  out.h = frame.height;
  out.pixels.resize(static_cast<size_t>(out.w) * static_cast<size_t>(out.h) * 4);

  std::uint8_t* const planes[4] = {out.pixels.data(), nullptr, nullptr, nullptr};
  const int pitches[4] = {out.w * 4, 0, 0, 0};
  const int rows = sws_scale(scaler, frame.data, frame.linesize, 0, frame.height, planes, pitches);
  sws_freeContext(scaler);
  return rows == frame.height;
}

// FFmpeg's decoder leaves a tRNS grey level of a 1-, 2- or 4-bit greyscale picture unapplied:
// every pixel comes out opaque. Its grey levels are widened exactly (level x 255 / (2^depth - 1)),
// so the key's pixels are the ones whose widened level equals the widened key.
void apply_grey_key(const Header& header, Image& out) {
  if (!header.has_grey_key) return;
  const unsigned widen = 255u / ((1u << header.bit_depth) - 1);
  const std::uint8_t key = static_cast<std::uint8_t>(header.grey_key * widen);
  for (size_t at = 0; at < out.pixels.size(); at += 4) {
    std::uint8_t* px = &out.pixels[at];
    if (px[0] == key && px[1] == key && px[2] == key) px[3] = 0;
  }
}

// The AVERROR_INVALIDDATA FFmpeg itself gives bytes that are no PNG, for our own refusals.
constexpr int kNotPngError = AVERROR_INVALIDDATA;

bool decode(const std::uint8_t* data, std::uint64_t size, Image& out) {
  // The size is checked before FFmpeg sees a byte: its decoder allocates the whole frame from
  // the header alone, so a few kilobytes claiming 16000 x 16000 would cost gigabytes and
  // seconds before a check after decoding could refuse them.
  Header header;
  switch (read_header(data, size, header)) {
    case HeaderVerdict::kValid: break;
    case HeaderVerdict::kNotPng:
      std::fprintf(stderr, "KAVRI PNG: decoding failed (FFmpeg error %d, %zu input bytes)\n", kNotPngError,
                   static_cast<size_t>(size));
      return false;
    case HeaderVerdict::kSizeOutOfBounds:
      std::fprintf(stderr, "KAVRI PNG: invalid decoded image dimensions %dx%d\n", static_cast<int>(header.width),
                   static_cast<int>(header.height));
      return false;
  }

  av_log_set_callback(fold_ffmpeg_log);
  DecodeSession s;
  const AVCodec* codec = avcodec_find_decoder(AV_CODEC_ID_PNG);
  if (codec) s.context = avcodec_alloc_context3(codec);
  s.packet = av_packet_alloc();
  s.frame = av_frame_alloc();
  if (!codec || !s.context || !s.packet || !s.frame) return false;

  // FFmpeg skips chunk checksums unless asked. With the check on, a chunk whose CRC does not
  // match is dropped, as libpng does: a damaged header or image chunk makes the whole picture
  // fail instead of showing garbage, while a damaged text chunk costs nothing.
  s.context->err_recognition |= AV_EF_CRCCHECK;
  const int opened = avcodec_open2(s.context, codec, nullptr);
  if (opened < 0) {
    std::fprintf(stderr, "KAVRI PNG: failed to open PNG decoder (FFmpeg error %d)\n", opened);
    return false;
  }

  // The count is at most kMaxInputBytes here, so it fits the packet's int size.
  if (av_new_packet(s.packet, static_cast<int>(size)) < 0) return false;
  std::memcpy(s.packet->data, data, static_cast<size_t>(size));

  const int decoded = decode_one_frame(s);
  if (decoded < 0) {
    std::fprintf(stderr, "KAVRI PNG: decoding failed (FFmpeg error %d, %zu input bytes)\n", decoded,
                 static_cast<size_t>(size));
    return false;
  }

  const int w = s.frame->width;
  const int h = s.frame->height;
  if (w < 1 || w > kMaxSide || h < 1 || h > kMaxSide) {
    std::fprintf(stderr, "KAVRI PNG: invalid decoded image dimensions %dx%d\n", w, h);
    return false;
  }
  if (!convert_to_rgba(*s.frame, out)) return false;
  apply_grey_key(header, out);
  return true;
}

}  // namespace

bool DecodeRgba(const std::uint8_t* data, std::uint64_t size, Image& out) {
  clear(out);
  if (!data || size == 0 || size > kMaxInputBytes) return false;
  if (decode(data, size, out)) return true;
  clear(out);
  return false;
}

bool LoadRgba(const char* path, Image& out) {
  clear(out);
  std::FILE* file = path ? platform::open_file_utf8(path, "rb") : nullptr;
  if (!file) {
    // A null path has no errno of its own; without this the line would end in a stale reason.
    if (!path) errno = EINVAL;
    std::perror("KAVRI PNG: could not open image");
    return false;
  }

  // Reading stops once more than the limit is held, so an endless or huge file costs at most
  // one chunk beyond it; DecodeRgba then refuses the oversized buffer. Capacity is capped the
  // same way, so the buffer never doubles past the limit.
  const size_t cap = static_cast<size_t>(kMaxInputBytes) + kReadChunkBytes;
  std::vector<std::uint8_t> bytes;
  for (;;) {
    const size_t held = bytes.size();
    if (held > kMaxInputBytes) break;
    if (bytes.capacity() < held + kReadChunkBytes)
      bytes.reserve(std::min(cap, std::max(held * 2, held + kReadChunkBytes)));
    bytes.resize(held + kReadChunkBytes);
    const size_t got = std::fread(bytes.data() + held, 1, kReadChunkBytes, file);
    bytes.resize(held + got);
    if (got == 0) break;
  }
  std::fclose(file);
  return DecodeRgba(bytes.data(), bytes.size(), out);
}

}  // namespace KavriPng
