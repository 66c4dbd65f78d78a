#!/usr/bin/env bash
# Fails when a tracked C++ file differs from what clang-format makes of it with the
# committed .clang-format. Lists the files; `clang-format -i` on them mends it.
set -euo pipefail
cd "$(dirname "$0")/.."
bad=()
while IFS= read -r f; do
  clang-format --dry-run --Werror "$f" >/dev/null 2>&1 || bad+=("$f")
done < <(git ls-files '*.cpp' '*.h')
if [ ${#bad[@]} -gt 0 ]; then
  printf 'Not formatted: %s\n' "${bad[@]}"
  exit 1
fi
echo "format: all C++ files formatted"
