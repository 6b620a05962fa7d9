#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, where they are missing.
# Runs apt-get as root (or through sudo); otherwise names what to install.
set -eu
need=()
have_pkg() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q 'install ok installed'; }
# The run history: libsqlite3-dev (its database), nettle-dev (SHA-256 ids); its tests read
# it with sqlite3 and check the JUnit XML with python3.
for p in cmake make g++ pkg-config libncurses-dev libgtest-dev libbenchmark-dev libcsv-dev \
    nlohmann-json3-dev libvterm-dev libsqlite3-dev nettle-dev sqlite3 python3 tmux screen \
    groff-base clang-format; do
  have_pkg "$p" || need+=("$p")
done
[ ${#need[@]} -eq 0 ] && exit 0
echo "Installing: ${need[*]}"
if [ "$(id -u)" -eq 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq && apt-get install -y -qq "${need[@]}" >/dev/null
elif command -v sudo >/dev/null 2>&1; then
  sudo apt-get update -qq && sudo apt-get install -y -qq "${need[@]}" >/dev/null
else
  echo "Please install these Debian packages: ${need[*]}" >&2
  exit 1
fi
