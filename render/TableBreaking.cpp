#include "render/TableBreaking.h"

#include <QAbstractTextDocumentLayout>
#include <QElapsedTimer>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextLayout>

#include <cmath>

namespace vellumor::render {

namespace {

constexpr qint64 kTimeBudgetMs = 1500;
constexpr int kMostChanges = 2000;

class RowBreaker {
  public:
    RowBreaker(QTextDocument& document, TableRowStore& store, qreal pageHeight)
        : document_(document),
          layout_(document.documentLayout()),
          store_(store),
          pageHeight_(pageHeight) {}

    void run();

  private:
    int pageOf(qreal y) const { return static_cast<int>(std::floor(y / pageHeight_)); }
    qreal topOf(const QTextBlock& block) const;
    qreal bottomOf(const QTextBlock& block) const;
    static int pieceIndex(const QTextBlock& block);
    bool repeatHeaders(const QTextBlock& block, const QTextBlock& previous, const RowPiece& piece);
    bool split(const QTextBlock& block, qreal room);
    void setPiece(const QTextBlock& block, int index);

    QTextDocument& document_;
    QAbstractTextDocumentLayout* layout_;
    TableRowStore& store_;
    qreal pageHeight_;
};

qreal RowBreaker::topOf(const QTextBlock& block) const {
    const QRectF rect = layout_->blockBoundingRect(block);
    const QTextLayout* lines = block.layout();
    return rect.top() + (lines->lineCount() > 0 ? lines->lineAt(0).y() : 0);
}

qreal RowBreaker::bottomOf(const QTextBlock& block) const {
    const QRectF rect = layout_->blockBoundingRect(block);
    const QTextLayout* lines = block.layout();
    if (lines->lineCount() == 0) return rect.top();
    const QTextLine last = lines->lineAt(lines->lineCount() - 1);
    return rect.top() + last.y() + last.height();
}

int RowBreaker::pieceIndex(const QTextBlock& block) {
    const QTextBlockFormat format = block.blockFormat();
    return format.hasProperty(kTableRowPieceProperty) ? format.intProperty(kTableRowPieceProperty)
                                                      : -1;
}

void RowBreaker::setPiece(const QTextBlock& block, int index) {
    QTextBlockFormat format = block.blockFormat();
    format.setProperty(kTableRowPieceProperty, index);
    QTextCursor cursor(block);
    cursor.setBlockFormat(format);
    cursor.setPosition(block.position() + 1, QTextCursor::KeepAnchor);
    QTextCharFormat object = cursor.charFormat();
    object.setProperty(kTableRowPieceProperty, index);
    cursor.setCharFormat(object);
}

// Splits the block's row so that its first part fits in room; the rest follows in a block of
// its own.
bool RowBreaker::split(const QTextBlock& block, qreal room) {
    const int index = pieceIndex(block);
    RowPiece first = *store_.pieces[static_cast<std::size_t>(index)];
    std::optional<RowPiece> rest = splitPiece(first, room);
    if (!rest) return false;
    const int firstIndex = static_cast<int>(store_.pieces.size());
    store_.pieces.push_back(std::make_shared<RowPiece>(std::move(first)));
    store_.pieces.push_back(std::make_shared<RowPiece>(std::move(*rest)));
    QTextCursor cursor(block);
    cursor.setPosition(block.position() + 1);
    QTextBlockFormat restBlock = block.blockFormat();
    restBlock.setProperty(kTableRowPieceProperty, firstIndex + 1);
    restBlock.clearProperty(QTextFormat::PageBreakPolicy);
    QTextCursor objectCursor(block);
    objectCursor.setPosition(block.position() + 1, QTextCursor::KeepAnchor);
    QTextCharFormat object = objectCursor.charFormat();
    object.setProperty(kTableRowPieceProperty, firstIndex + 1);
    cursor.insertBlock(restBlock, block.charFormat());
    cursor.insertText(QString(QChar::ObjectReplacementCharacter), object);
    setPiece(block, firstIndex);
    return true;
}

// At the top of a page a table goes on to, its header rows come first again.
bool RowBreaker::repeatHeaders(const QTextBlock& block, const QTextBlock& previous,
                               const RowPiece& piece) {
    const int before = pieceIndex(previous);
    if (piece.header || before < 0) return false;
    const RowPiece& above = *store_.pieces[static_cast<std::size_t>(before)];
    if (above.table != piece.table || above.header) return false;
    const std::vector<int>& headers = store_.headersOfTable[static_cast<std::size_t>(piece.table)];
    if (headers.empty()) return false;
    QTextCursor cursor(previous);
    cursor.movePosition(QTextCursor::EndOfBlock);
    QTextCursor objectCursor(block);
    objectCursor.setPosition(block.position() + 1, QTextCursor::KeepAnchor);
    QTextCharFormat object = objectCursor.charFormat();
    bool first = true;
    for (int header : headers) {
        QTextBlockFormat format = block.blockFormat();
        // The headers start the page the row went on to, never the foot of the one before.
        format.setPageBreakPolicy(first ? QTextFormat::PageBreak_AlwaysBefore
                                        : QTextFormat::PageBreak_Auto);
        first = false;
        format.setProperty(kTableRowPieceProperty, header);
        object.setProperty(kTableRowPieceProperty, header);
        cursor.insertBlock(format, block.charFormat());
        cursor.insertText(QString(QChar::ObjectReplacementCharacter), object);
    }
    return true;
}

void RowBreaker::run() {
    QElapsedTimer timer;
    timer.start();
    int changes = 0;
    QTextBlock previous;
    for (QTextBlock block = document_.begin(); block.isValid(); block = block.next()) {
        if (timer.elapsed() > kTimeBudgetMs || changes > kMostChanges) return;
        const int index = pieceIndex(block);
        if (index < 0 || index >= static_cast<int>(store_.pieces.size())) {
            previous = block;
            continue;
        }
        const RowPiece& piece = *store_.pieces[static_cast<std::size_t>(index)];
        const qreal top = topOf(block);
        const int page = pageOf(top + 0.5);
        const qreal previousBottom = previous.isValid() ? bottomOf(previous) : -1;
        const bool pushed = previous.isValid() && pageOf(previousBottom - 0.5) < page;
        const bool splittable = !piece.keepTogether && !piece.clipped && !piece.header;
        const bool forced =
            block.blockFormat().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore;
        // A row pushed to the next page first fills what is left of this one; its rest, pushed
        // in turn, gets the header rows in front of it.
        if (pushed && splittable && !forced &&
            split(block, (pageOf(previousBottom - 0.5) + 1) * pageHeight_ - previousBottom)) {
            ++changes;
            previous = block;
            continue;
        }
        if (pushed && repeatHeaders(block, previous, piece)) {
            ++changes;
            block = previous;  // the loop goes on with the repeated headers, then this row
            continue;
        }
        if (splittable && piece.height > (page + 1) * pageHeight_ - top + 0.5 &&
            split(block, (page + 1) * pageHeight_ - top))
            ++changes;
        previous = block;
    }
}

}  // namespace

void breakTableRows(QTextDocument& document, TableRowStore& store, qreal pageHeight) {
    if (pageHeight <= 0) return;
    RowBreaker(document, store, pageHeight).run();
}

}  // namespace vellumor::render
