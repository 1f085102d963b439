#!/usr/bin/env bash
# scripts/windows-deps.sh: GoogleTest and a static OpenSSL 3 for 64-bit Windows (MinGW-w64),
# built once and kept outside the clone, keyed by their versions; prints the folder they are
# installed in. OpenSSL is built from Debian's source package, of the version pinned here:
# the one Debian 12's main archive serves whole (the security archive's newer sources are
# not all reachable from here). GoogleTest is built from the sources libgtest-dev installs.
set -euo pipefail
cd "$(dirname "$0")/.."

openssl_version=3.0.20-1~deb12u2
cache=${VARNOW_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/varno-writer}
gtest_version=$(dpkg-query -W -f='${Version}' libgtest-dev)
deps="$cache/windows-openssl-$openssl_version-gtest-$gtest_version"
if [ -f "$deps/.complete" ]; then
    echo "$deps"
    exit 0
fi

work="$cache/windows-work"
rm -rf "$work" "$deps"
mkdir -p "$work" "$deps"
jobs=$(nproc)
log="$work/build.log"
# Runs a build step with its output in the log: only a failure shows it (its end).
quietly() {
    if ! "$@" >> "$log" 2>&1; then
        echo "windows-deps: failed: $*" >&2
        tail -40 "$log" >&2
        exit 1
    fi
}

# Debian's source package of OpenSSL, through a private list of source archives: the
# machine's own apt settings stay as they are.
apt_dir="$work/apt"
mkdir -p "$apt_dir/lists/partial"
{
    echo "deb-src http://deb.debian.org/debian bookworm main"
    echo "deb-src http://deb.debian.org/debian bookworm-updates main"
    echo "deb-src http://deb.debian.org/debian-security bookworm-security main"
} > "$apt_dir/sources.list"
apt_options=(-o "Dir::Etc::SourceList=$apt_dir/sources.list" -o "Dir::Etc::SourceParts=/dev/null"
             -o "Dir::State::Lists=$apt_dir/lists" -o "Debug::NoLocking=1")
echo "windows-deps: fetching Debian's source of OpenSSL $openssl_version" >&2
quietly apt-get "${apt_options[@]}" -q update
if ! (cd "$work" && apt-get "${apt_options[@]}" -q source --download-only \
        "openssl=$openssl_version" >> "$log" 2>&1); then
    echo "windows-deps: Debian no longer serves OpenSSL $openssl_version; pin the version" \
        "'apt-cache showsrc openssl' lists in scripts/windows-deps.sh" >&2
    exit 1
fi
(cd "$work" && quietly dpkg-source -x openssl_*.dsc openssl-src)

echo "windows-deps: building OpenSSL for mingw64 (about five minutes on two cores, once)" >&2
(
    cd "$work/openssl-src"
    quietly ./Configure mingw64 no-shared no-module no-tests \
        --cross-compile-prefix=x86_64-w64-mingw32- --prefix="$deps" --libdir=lib
    quietly make -j"$jobs" build_libs
    quietly make install_dev
)

echo "windows-deps: building GoogleTest for mingw64" >&2
quietly cmake -S /usr/src/googletest -B "$work/gtest" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/mingw-w64.cmake" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$deps" -DBUILD_GMOCK=OFF
quietly cmake --build "$work/gtest"
quietly cmake --install "$work/gtest"

rm -rf "$work"
touch "$deps/.complete"
echo "$deps"
