#!/usr/bin/env bash
# Writes pictures of the screens (dark and light, English and Japanese) into OUTDIR for a person to look at.
# They are made offscreen by the render functions of the window tests, built apart from the suite.
set -euo pipefail
if [ $# -ne 1 ]; then
  echo "usage: $0 OUTDIR" >&2
  exit 2
fi
mkdir -p "$1"
out="$(cd "$1" && pwd)"
cd "$(dirname "$0")/.."
cmake --preset test >/dev/null
cmake --build --preset test --target pictures
bin=build/test/tests
export QT_QPA_PLATFORM=offscreen LC_ALL=C.UTF-8 TZ=Europe/Berlin ZELTROVA_RENDER_DIR="$out"
"$bin/pictures_tst_first_minutes" render
"$bin/pictures_tst_note_links_screen" render_darkLightEnglishJapanese
"$bin/pictures_tst_note_list_panel" render
"$bin/pictures_tst_note_editor_panel" render_darkLightEnglishJapanese render_findBarSpellingMenuAndChoice
"$bin/pictures_tst_folder_sidebar" render
"$bin/pictures_tst_markdown_preview" render
"$bin/pictures_tst_note_history_dialog" render
echo "pictures in $out"
