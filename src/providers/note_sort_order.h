#pragma once

// Order of the note list. Pinned notes always come first, whatever the order.
enum class NoteSortOrder { manual, updatedAtDesc, updatedAtAsc, titleAsc, titleDesc, createdAtDesc };
