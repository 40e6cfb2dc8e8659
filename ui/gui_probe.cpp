// The test probe: Dear ImGui's item hooks and its log have no public door, so this one file
// reaches them through the library's internal header.
#include "ui/gui_probe.h"

#include <imgui_internal.h>

namespace {
GuiItemSink g_sink = nullptr;
void* g_sink_user = nullptr;

void tell_sink(ImGuiContext& ctx, ImGuiID id, const char* label, TextCut cut) {
  if (!g_sink || !label) return;
  const ImRect& r = ctx.LastItemData.Rect;
  const ImRect& clip = ctx.CurrentWindow->ClipRect;
  g_sink(g_sink_user, GuiItem{id, label, r.Min, r.Max, clip.Min, clip.Max, cut});
}
}  // namespace

void set_gui_item_sink(GuiItemSink sink, void* user) {
  g_sink = sink;
  g_sink_user = user;
  if (ImGuiContext* ctx = ImGui::GetCurrentContext()) ctx->TestEngineHookItems = sink != nullptr;
}

void announce_last_item(const char* label, TextCut cut) {
  ImGuiContext& g = *GImGui;
  if (g.TestEngineHookItems) tell_sink(g, g.LastItemData.ID, label, cut);
}

void log_button_text(std::string_view text, const ImVec2& at) {
  if (!GImGui->LogEnabled) return;
  ImGui::LogSetNextTextDecoration("[", "]");
  ImGui::LogRenderedText(&at, text.data(), text.data() + text.size());
}

// Dear ImGui's item hooks, compiled in with IMGUI_ENABLE_TEST_ENGINE.
void ImGuiTestEngineHook_ItemAdd(ImGuiContext*, ImGuiID, const ImRect&, const ImGuiLastItemData*) {}

void ImGuiTestEngineHook_ItemInfo(ImGuiContext* ctx, ImGuiID id, const char* label, ImGuiItemStatusFlags) {
  tell_sink(*ctx, id, label, TextCut::kWhole);
}

void ImGuiTestEngineHook_Log(ImGuiContext*, const char*, ...) {}

const char* ImGuiTestEngine_FindItemDebugLabel(ImGuiContext*, ImGuiID) { return nullptr; }
