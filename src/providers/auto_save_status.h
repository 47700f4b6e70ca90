#pragma once

// State of the editor's save indicator. `failed` means the last write did not reach the disk; the store
// keeps retrying until one does.
enum class AutoSaveStatus { idle, saving, saved, failed };
