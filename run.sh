#!/usr/bin/env bash
# Installs what the build needs (Debian 12), builds Kestrune in build/ and starts it.
# Your items and options go to ~/Documents/Hollowmere/Kestrune/ unless a ConfigDir.ini
# beside the executable says otherwise.
set -euo pipefail
cd "$(dirname "$0")"
./tools/install-packages.sh
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}" >/dev/null
cmake --build build -j "$(nproc)" --target kestrune kestrune-send
exec build/bin/kestrune "$@"
