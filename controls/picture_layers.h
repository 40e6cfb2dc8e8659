// The still part of the CONTROLS tab's picture side, kept between frames as pictures: under a
// software renderer, the panel's translucent face, the scaled controller picture and the
// captions' rounded boxes cost many times more to draw than to copy.
#pragma once

#include <imgui.h>

#include <string>
#include <vector>

#include "ui/blits.h"

namespace KavriControls {

// A caption's box and text as it looks at rest (neither hovered nor waiting for a key).
struct CaptionBox {
  ImVec2 lo, hi;
  std::string text;
  bool operator==(const CaptionBox& other) const {
    return lo.x == other.lo.x && lo.y == other.lo.y && hi.x == other.hi.x && hi.y == other.hi.y && text == other.text;
  }
};

enum class CaptionState { kResting, kHovered, kWaiting };

// A caption as this frame draws it, and as it would look at rest.
struct CaptionLook {
  CaptionBox now, rest;
  ImVec2 text_pos;  // where its text starts
  CaptionState state = CaptionState::kResting;
};

// What the kept pictures were read from besides the captions: where the panel and the picture
// lie and at what output size and scale.
struct PictureScene {
  ImVec2 panel_lo, panel_hi, display_size, pixel_scale;
  const void* picture = nullptr;
  bool operator==(const PictureScene& other) const {
    auto same = [](ImVec2 a, ImVec2 b) { return a.x == b.x && a.y == b.y; };
    return same(panel_lo, other.panel_lo) && same(panel_hi, other.panel_hi) &&
           same(display_size, other.display_size) && same(pixel_scale, other.pixel_scale) && picture == other.picture;
  }
};

struct PictureLayers {
  KeptPixels bare;       // the panel's face with the controller picture on it
  KeptPixels captioned;  // the same with every caption at rest on top
  PictureScene scene;    // what both were read from
  std::vector<CaptionBox> captions;  // the captions `captioned` holds
};

// Lets go of both pictures, as when the renderer lost its textures; the next CONTROLS frame
// reads them again.
inline void forget_picture_layers(PictureLayers& layers) {
  forget_kept_pixels(layers.bare);
  forget_kept_pixels(layers.captioned);
  layers.captions.clear();
  layers.scene = {};
}

}  // namespace KavriControls
