// Large shapes drawn so that a software rasteriser gets through them cheaply, looking the same
// as Dear ImGui's own. SDL's software renderer fills every triangle by scanning its whole
// bounding box: a rectangle or an image that Dear ImGui sends as one fan of triangles, or as
// textured triangles, costs it many times its area; plain rectangles and copies are blits there,
// and the same quads on any other renderer.
#pragma once

#include <imgui.h>

struct SDL_Texture;

// A picture as one plain copy of its texture by the renderer: adds to `draw` a copy of the whole
// of `texture` stretched to the rectangle `min`..`max` (GUI coordinates), at this point of the
// draw list and under its current clip rectangle. Looks the same as ImDrawList::AddImage with
// the default UVs and tint. Nothing is drawn when `texture` is null or the GUI is not drawn
// through the SDL renderer backend.
void add_texture_copy(ImDrawList* draw, SDL_Texture* texture, const ImVec2& min, const ImVec2& max);

// Fills the rectangle `min`..`max` with the `corners` (ImDrawFlags_RoundCorners*) rounded by
// `rounding`, pixel for pixel as ImDrawList::AddRectFilled does: Dear ImGui's own shape clipped
// to the corners and to thin strips along the edges, and plain rectangles inside. When the edges
// do not lie on whole output pixels, or the rectangle is small, it is Dear ImGui's shape as it
// stands.
void fill_rounded_rect(ImDrawList* draw, const ImVec2& min, const ImVec2& max, ImU32 colour, float rounding,
                       ImDrawFlags corners = ImDrawFlags_RoundCornersAll);

// A part of the output kept as a picture: what a frame had drawn within a rectangle up to some
// point of its draw lists, read back once and later shown again as one plain copy, for layers
// that stay the same from frame to frame. Its texture belongs to the renderer it was read from.
struct KeptPixels {
  SDL_Texture* texture = nullptr;
  ImVec2 min, max;         // the rectangle it holds, in GUI coordinates, grown to whole pixels
  ImVec2 pixel_scale;      // output pixels per GUI unit it was read at
  bool failed = false;     // the renderer could not read or keep it
};

// Adds to `draw` a read-back of what the output holds within `min`..`max` (GUI coordinates,
// grown to whole output pixels) at this point of the draw list, into `kept`, replacing its
// picture. Nothing is read when the GUI is not drawn through the SDL renderer backend; a
// renderer that cannot read its output leaves `kept` without texture and marked `failed`.
void add_pixel_capture(ImDrawList* draw, KeptPixels* kept, const ImVec2& min, const ImVec2& max);

// Adds to `draw` a copy, with no blending, of the part `min`..`max` (GUI coordinates, grown to
// whole output pixels) of `kept`'s picture to the same place of the output: those pixels become
// what they were when it was read. `kept` must outlive the frame; nothing is drawn when it
// holds no picture.
void add_kept_pixels(ImDrawList* draw, const KeptPixels* kept, const ImVec2& min, const ImVec2& max);

// Lets go of `kept`'s picture (its texture is destroyed) and of its failure: it holds nothing.
void forget_kept_pixels(KeptPixels& kept);
