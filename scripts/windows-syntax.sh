#!/usr/bin/env bash
# scripts/windows-syntax.sh: compiles every line of src/ that only Windows builds (the files
# made for Windows, and every file with a Q_OS_WIN or _WIN32 branch) with MinGW-w64 against
# the Qt headers at hand, syntax only: Qt for Windows cannot be had here, but a mistake in
# Windows-only code fails here all the same. Warnings as in the project's own builds.
set -euo pipefail
cd "$(dirname "$0")/.."

compiler=x86_64-w64-mingw32-g++-posix
qt=$(dirname "$(dpkg -L qt6-base-dev | grep '/QtCore/qglobal.h$' | head -1)")/..
includes=()
for module in "" QtCore QtGui QtWidgets QtSerialPort QtSql; do
    includes+=(-isystem "$qt/$module")
done
for folder in $(find src -type d); do
    includes+=(-I "$folder")
done
flags=(-std=c++20 -fsyntax-only -Wall -Wextra -Wpedantic -Wshadow -Wconversion
       -Wno-sign-conversion -Wno-missing-field-initializers -Wno-restrict -Werror)

mapfile -t files < <({
    find src -name '*Windows*.cpp'
    grep -rlE 'Q_OS_WIN|_WIN32' src --include='*.cpp'
} | sort -u)

failed=0
for file in "${files[@]}"; do
    if ! "$compiler" "${flags[@]}" "${includes[@]}" "$file"; then
        echo "windows-syntax: $file does not compile for Windows" >&2
        failed=$((failed + 1))
    fi
done
echo "windows-syntax: ${#files[@]} files with Windows-only code, $failed failed"
[ "$failed" -eq 0 ]
