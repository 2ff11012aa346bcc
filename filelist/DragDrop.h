#pragma once
// Files dragged onto the list: only a drag that carries a file list may drop, and a drop
// appends every dropped path as it comes, folders as one entry each, nothing filtered.
#include "filelist/FileList.h"
#include "platform/DragData.h"

namespace vellumor {

// While a drag is over the list: a file list keeps the effect the drag source offered, anything
// else (or data that cannot be asked) gets 0, no drop.
void OLEDragOver(const DragData& data, int& effect);

// At the drop: the dropped paths appended in the drag source's order, unchanged. A drop whose
// paths cannot all be read is ignored whole; nothing thrown here ever leaves the handler, since
// the window has no one to report it to.
void OLEDragDrop(const DragData& data, FileList& list);

}  // namespace vellumor
