#pragma once

class QAccessibleInterface;
class QObject;

// The note list as a screen reader sees it: one entry per card (its title, selected or not, pressed to
// open it), and in each card its tag badges and the buttons it can show, each pressed as a click would.
QAccessibleInterface* makeNoteListAccessible(QObject* noteListView);
