#pragma once

#include <QTextBlock>

class QTextEdit;

// The block of a plain text view's document (all blocks in its root frame, as in the content field) that
// shows at a height of its viewport, found by halving over the laid-out blocks: a view's own hit test walks
// every block above the point, which near the top of a long note is most of the document, at every repaint
// (a blinking cursor included).
//
// The block whose slot holds `viewportY` (a block's lines may reach a pixel beyond it: a caller that paints
// from the point down starts there and loses nothing); the first block above the document, the last one
// laid out below it. User-interface thread.
QTextBlock blockAtHeight(const QTextEdit* view, int viewportY);
