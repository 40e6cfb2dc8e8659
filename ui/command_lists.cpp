#include "ui/command_lists.h"

ImDrawList& CommandLists::next_list() {
  // Filled by hand, never drawn into through its own calls: it needs none of the context's
  // shared data, and so outlives the context safely.
  if (used_ == static_cast<int>(lists_.size())) lists_.push_back(std::make_unique<ImDrawList>(nullptr));
  ImDrawList& list = *lists_[static_cast<std::size_t>(used_++)];
  list.CmdBuffer.resize(0);  // resize, not clear: the storage stays for the next frame
  list.IdxBuffer.resize(0);
  list.VtxBuffer.resize(0);
  return list;
}

void CommandLists::add(ImDrawList& list) {
  data_.CmdLists.push_back(&list);
  data_.TotalVtxCount += list.VtxBuffer.Size;
  data_.TotalIdxCount += list.IdxBuffer.Size;
}

ImDrawData& CommandLists::split(const ImDrawData& gui) {
  used_ = 0;
  data_.Clear();
  data_.Valid = gui.Valid;
  data_.DisplayPos = gui.DisplayPos;
  data_.DisplaySize = gui.DisplaySize;
  data_.FramebufferScale = gui.FramebufferScale;
  data_.OwnerViewport = gui.OwnerViewport;
  data_.Textures = gui.Textures;
  for (const ImDrawList* source : gui.CmdLists) {
    const auto vertex_count = static_cast<std::size_t>(source->VtxBuffer.Size);
    seen_by_.assign(vertex_count, 0);
    moved_to_.resize(vertex_count);
    unsigned command_number = 0;
    for (const ImDrawCmd& command : source->CmdBuffer) {
      if (!command.UserCallback && command.ElemCount == 0) continue;
      ImDrawList& list = next_list();
      list.CmdBuffer.push_back(command);
      if (command.UserCallback) {
        add(list);
        continue;
      }
      // Each vertex the command uses, once, in the order its triangles first use it. Commands
      // need not use a run of their own: a split list's channels interleave their vertices.
      ++command_number;
      const ImDrawIdx* indices = source->IdxBuffer.Data + command.IdxOffset;
      list.IdxBuffer.resize(static_cast<int>(command.ElemCount));
      for (unsigned i = 0; i < command.ElemCount; ++i) {
        const std::size_t at = command.VtxOffset + indices[i];
        if (seen_by_[at] != command_number) {
          seen_by_[at] = command_number;
          moved_to_[at] = static_cast<ImDrawIdx>(list.VtxBuffer.Size);
          list.VtxBuffer.push_back(source->VtxBuffer.Data[at]);
        }
        list.IdxBuffer.Data[i] = moved_to_[at];
      }
      ImDrawCmd& own = list.CmdBuffer.back();
      own.VtxOffset = 0;
      own.IdxOffset = 0;
      add(list);
    }
  }
  return data_;
}
