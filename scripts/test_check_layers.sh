#!/usr/bin/env bash
# The layering check on a small tree: it passes a sound tree and names each fault planted in it.
set -u
here=$(cd "$(dirname "$0")" && pwd)
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT

for folder in platform kiv kivfx tavrel uninstaller tools/kivreg examples/gallery; do
  mkdir -p "$tree/$folder"
done
printf '#include <unistd.h>\n#include <QDBusMessage>\n#include "platform/A.h"\n' > "$tree/platform/A.cpp"
printf '#include "platform/A.h"\n#include "kiv/B.h"\n#include "B.moc"\n#include <QWidget>\n' > "$tree/kiv/B.cpp"
printf '#include "kiv/B.h"\n#include "kivfx/C.h"\n' > "$tree/kivfx/C.cpp"
printf '#include "kiv/B.h"\n' > "$tree/tavrel/D.cpp"
printf '#include "kivfx/C.h"\n' > "$tree/uninstaller/E.cpp"
printf '#include "platform/A.h"\n#include "tools/kivreg/F.h"\n' > "$tree/tools/kivreg/F.cpp"
printf '#include "kivfx/C.h"\n' > "$tree/examples/gallery/G.cpp"
printf 'target_link_libraries(platform PRIVATE Qt6::DBus)\n' > "$tree/platform/CMakeLists.txt"

failed=0
if ! out=$(bash "$here/check_layers.sh" "$tree"); then
  echo "a sound tree was refused:"
  echo "$out"
  failed=1
fi

# Each planted fault, and the text the check must report for it.
plant() {
  local file=$1 line=$2 expected=$3
  cp "$tree/$file" "$tree/$file.orig"
  printf '%s\n' "$line" >> "$tree/$file"
  local out
  if out=$(bash "$here/check_layers.sh" "$tree"); then
    echo "not caught: $line in $file"
    failed=1
  elif ! grep -qF "$expected" <<<"$out"; then
    echo "caught without naming it: $line in $file:"
    echo "$out"
    failed=1
  fi
  mv "$tree/$file.orig" "$tree/$file"
}
plant kiv/B.cpp '#include "kivfx/C.h"' 'kiv includes "kivfx/C.h"'
plant platform/A.cpp '#include "kiv/B.h"' 'platform includes "kiv/B.h"'
plant tavrel/D.cpp '#include "kivfx/C.h"' 'tavrel includes "kivfx/C.h"'
plant tavrel/D.cpp '#include "uninstaller/E.h"' 'tavrel includes "uninstaller/E.h"'
plant tools/kivreg/F.cpp '#include "kiv/B.h"' 'tools/kivreg includes "kiv/B.h"'
plant kivfx/C.cpp '#include <QDBusConnection>' '<QDBusConnection>: D-Bus'
plant uninstaller/E.cpp '  #  include <sys/stat.h>' '<sys/stat.h> is a system header'
plant tavrel/D.cpp '#include <unistd.h>' '<unistd.h> is a system header'
plant examples/gallery/G.cpp '#include <windows.h>' '<windows.h> is a system header'
printf 'target_link_libraries(kivfx PUBLIC Qt6::DBus)\n' > "$tree/kivfx/CMakeLists.txt"
if bash "$here/check_layers.sh" "$tree" >/dev/null; then
  echo "not caught: kivfx links Qt6::DBus"
  failed=1
fi

[ $failed = 0 ] && echo "the layering check catches every planted fault"
exit $failed
