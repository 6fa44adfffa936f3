#!/usr/bin/env bash
# Fails when code is not formatted as the committed configurations say (.clang-format,
# web/.prettierrc.json) or when the page's linter reports anything (web/eslint.config.js).
set -uo pipefail
cd "$(dirname "$0")/.."
status=0

echo "== clang-format"
git ls-files -z -- plugin editor platform tests benchmarks | grep -z -E '\.(cpp|h)$' \
    | xargs -0 -r clang-format --dry-run -Werror || status=1

echo "== prettier"
(cd web && npm run --silent format:check) || status=1

echo "== eslint"
(cd web && npm run --silent lint) || status=1

[ "$status" -eq 0 ] && echo "style: clean"
exit "$status"
