#pragma once

class QAccessibleInterface;
class QObject;

// The preview's content area as a screen reader sees it, beside the text the preview reads as: its task
// boxes (toggled as a click toggles them), pictures (named by their alternative text, opened as a click
// opens them), links and the copy controls of code blocks, in the order they appear. Answers null for any
// widget other than a preview's viewport.
QAccessibleInterface* makeMarkdownPreviewPartsAccessible(QObject* viewport);
