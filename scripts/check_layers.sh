#!/usr/bin/env bash
# Checks the include layering of the source folders: a folder includes only from itself and the
# layers below it (platform < kiv < kivfx < the programs, each program on what its CMake target
# links), and system headers and D-Bus stay in platform/.
# Usage: check_layers.sh [source root]   (the default is the repository holding this script)
set -u
root=${1:-$(cd "$(dirname "$0")/.." && pwd)}
cd "$root" || exit 2

# folder -> the top-level folders of quoted includes it may use
declare -A allowed=(
  [platform]="platform"
  [kiv]="platform kiv"
  [kivfx]="platform kiv kivfx"
  [tavrel]="platform kiv tavrel"
  [uninstaller]="platform kiv kivfx uninstaller"
  [tools/kivreg]="platform tools"
  [examples]="platform kiv kivfx examples"
)
# system headers of one operating system, and the system crypto library: only platform/ includes them
os_headers='unistd\.h|sys/[a-z_/]+\.h|windows\.h|winreg\.h|shlobj\.h|pwd\.h|grp\.h|dirent\.h|fcntl\.h|poll\.h|termios\.h|dlfcn\.h|spawn\.h|mntent\.h|linux/[a-z_/]+\.h|openssl/[a-z_/]+\.h|X11/[A-Za-z_/]+\.h'

failures=0
fail() {
  echo "$1"
  failures=$((failures + 1))
}

for folder in "${!allowed[@]}"; do
  [ -d "$folder" ] || { fail "$folder: missing"; continue; }
  while IFS= read -r -d '' file; do
    while IFS= read -r line; do
      number=${line%%:*}
      text=${line#*:}
      if [[ $text =~ ^[[:space:]]*#[[:space:]]*include[[:space:]]*\"([^\"]+)\" ]]; then
        target=${BASH_REMATCH[1]}
        top=${target%%/*}
        # A name without a folder is a generated file of the same target (moc, ui).
        [ "$top" = "$target" ] && continue
        ok=0
        for layer in ${allowed[$folder]}; do
          [ "$top" = "$layer" ] && ok=1
        done
        [ $ok = 1 ] || fail "$file:$number: $folder includes \"$target\" from a layer it may not use"
      elif [[ $text =~ ^[[:space:]]*#[[:space:]]*include[[:space:]]*\<([^\>]+)\> ]]; then
        target=${BASH_REMATCH[1]}
        [ "$folder" = platform ] && continue
        if [[ $target =~ ^($os_headers)$ ]]; then
          fail "$file:$number: <$target> is a system header; it belongs in platform/"
        elif [[ $target =~ ^(QtDBus/|QDBus) ]]; then
          fail "$file:$number: <$target>: D-Bus belongs in platform/"
        fi
      fi
    done < <(grep -n '^[[:space:]]*#[[:space:]]*include' "$file")
  done < <(find "$folder" -type f \( -name '*.cpp' -o -name '*.h' -o -name '*.c' \) -print0)
done

# The link lines say the same: D-Bus is linked by platform alone, and privately.
while IFS= read -r line; do
  case $line in
    platform/CMakeLists.txt:*PRIVATE*) ;;
    *) fail "$line: only platform links Qt6::DBus, privately" ;;
  esac
done < <(grep -rn --include=CMakeLists.txt 'Qt6::DBus' platform kiv kivfx tavrel uninstaller tools examples)

if [ $failures -gt 0 ]; then
  echo "$failures layering fault(s)"
  exit 1
fi
echo "layering holds"
