#!/usr/bin/env bash
# Registers Tessarin2 with the user's desktop: the .tth file type, the program
# entry that opens it and the icon, under $XDG_DATA_HOME (~/.local/share).
# Usage: install-desktop.sh <path of the Tessarin2 executable>
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
exe="$(realpath "$1")"
data="${XDG_DATA_HOME:-$HOME/.local/share}"
src="$here/resources/desktop"

mkdir -p "$data/applications" "$data/mime/packages" "$data/icons/hicolor/scalable/apps"
# Exec needs a path without characters the desktop entry would reinterpret.
case "$exe" in
  *[[:space:]\"\'\\\$\`%]*) echo "install-desktop: cannot register a path with spaces or quotes: $exe" >&2; exit 1 ;;
esac
sed "s|@EXEC@|$exe|g" "$src/Tessarin2.desktop.in" > "$data/applications/Tessarin2.desktop.tmp"
mv "$data/applications/Tessarin2.desktop.tmp" "$data/applications/Tessarin2.desktop"
cp "$src/tessarin2-project.xml" "$data/mime/packages/tessarin2-project.xml"
cp "$src/tessarin2.svg" "$data/icons/hicolor/scalable/apps/tessarin2.svg"

update-mime-database "$data/mime"
update-desktop-database "$data/applications" 2>/dev/null || true
xdg-mime default Tessarin2.desktop application/x-tessarin2-project
