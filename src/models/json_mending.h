#pragma once

#include <QByteArray>

#include <optional>

// JSON allows what the document parser cannot hold: integers beyond the 64-bit range, numbers beyond a
// double's range (1e400) and \u escapes of lone surrogates. A data file holding one of them, even under a
// key nobody reads, would otherwise count as damaged as a whole.
//
// Rewrites a text the parser refused so that it can be read with the same meaning:
// - a number the parser cannot hold becomes null (a key holding it counts as missing), except as an element
//   of a note's "tags", where it becomes a string of its JSON text (a number tag reads as its JSON text);
// - a \u escape of a lone surrogate becomes \ufffd, the replacement character.
// Answers none when the text holds nothing of the kind: it is then damaged. Everything else, including
// whatever is not valid JSON, is copied as it is for the parser to judge.
std::optional<QByteArray> mendUnreadableJson(const QByteArray& utf8);
