#pragma once
// Page breaks in tables, after Qt's layout of the flow: a row that does not fit in what is left
// of a page is split at its cells' line boundaries (unless it is kept together), and the
// table's header rows are repeated at the top of every page it continues on.
#include <QTextDocument>

#include "render/TableLayout.h"

namespace vellumor::render {

// The document is laid out in pages of pageHeight (document units); its rows point into store.
void breakTableRows(QTextDocument& document, TableRowStore& store, qreal pageHeight);

}  // namespace vellumor::render
