#pragma once
// Automatic note numbers: their text in each numbering format, and footnotes numbered again
// on each page once the pages are known.
#include <QString>
#include <QTextDocument>

#include <vector>

#include "render/FlowBuilder.h"
#include "render/FootnotePlacement.h"
#include "rtf/Document.h"

namespace vellumor::render {

// The mark of the count-th note (from 1) since its numbering started or restarted.
QString noteNumberText(int count, const rtf::NoteNumbering& numbering);

// Footnotes whose numbering restarts on each page (\ftnrstpg) count from the page's first
// note: their marks in the body (at markPositions, as the placement left them) or in their
// table cell, and in `notes`, change to their page's numbers. Returns the indexes of the notes
// whose mark changed.
std::vector<std::size_t> numberNotesPerPage(QTextDocument& body, std::vector<CollectedNote>& notes,
                                            const std::vector<int>& markPositions,
                                            const std::vector<FootnoteArea>& pages);

}  // namespace vellumor::render
