#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, where they are missing.
# Runs apt-get as root (or through sudo); otherwise names what to install.
set -eu
have_pkg() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q 'install ok installed'; }
missing() {
    local p
    for p in "$@"; do have_pkg "$p" || echo "$p"; done
}
# apt_install [--no-install-recommends] PACKAGE...: as root or through sudo; 1 where neither.
apt_install() {
    local as=()
    if [ "$(id -u)" -ne 0 ]; then
        command -v sudo >/dev/null 2>&1 || return 1
        as=(sudo)
    fi
    "${as[@]}" apt-get update -qq && "${as[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "$@" >/dev/null
}
# The run history: libsqlite3-dev (its database), nettle-dev (SHA-256 ids); its tests read
# it with sqlite3 and check the JUnit XML with python3.
mapfile -t need < <(missing cmake make g++ pkg-config libncurses-dev libgtest-dev libbenchmark-dev \
    libcsv-dev nlohmann-json3-dev libvterm-dev libsqlite3-dev nettle-dev sqlite3 python3 tmux \
    screen groff-base clang-format)
# The fleet tests run the examples for real: Ansible (its core: the playbook uses only the
# built-in modules), Slurm's daemons and commands, and GNU parallel for the README's recipe.
# Without them those tests are skipped, so they are installed only where that needs no
# password.
mapfile -t fleet < <(missing ansible-core slurm-wlm parallel)
if [ ${#need[@]} -gt 0 ]; then
    echo "Installing: ${need[*]}"
    apt_install "${need[@]}" || {
        echo "Please install these Debian packages: ${need[*]}" >&2
        exit 1
    }
fi
if [ ${#fleet[@]} -gt 0 ]; then
    if [ "$(id -u)" -eq 0 ] || sudo -n true 2>/dev/null; then
        echo "Installing: ${fleet[*]}"
        apt_install --no-install-recommends "${fleet[@]}"
    else
        echo "Not installed (the fleet tests skip without them): ${fleet[*]}"
    fi
fi
