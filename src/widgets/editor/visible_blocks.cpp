#include "widgets/editor/visible_blocks.h"

#include <QScrollBar>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextLayout>

QTextBlock blockAtHeight(const QTextEdit* view, int viewportY) {
    const QTextDocument* doc = view->document();
    const qreal y = qreal(viewportY) + view->verticalScrollBar()->value();
    // Blocks are laid out from the top down, so those with lines lie in order of their heights; a block
    // without lines counts as below the point.
    const auto above = [y](const QTextBlock& block) {
        const QTextLayout* layout = block.layout();
        return layout && layout->lineCount() > 0 && layout->position().y() <= y;
    };
    int low = 0;
    int high = doc->blockCount() - 1;
    while (low < high) {
        const int middle = low + (high - low + 1) / 2;
        if (above(doc->findBlockByNumber(middle)))
            low = middle;
        else
            high = middle - 1;
    }
    return doc->findBlockByNumber(low);
}
