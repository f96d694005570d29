#!/usr/bin/env bash
# Runs every benchmark area's run.sh (bench/<area>/run.sh BUILD_DIR) and collects the reports.
set -euo pipefail
build=${1:-build}
cd "$(dirname "$0")/.."
for script in bench/*/run.sh; do
  echo "== ${script%/run.sh}"
  bash "$script" "$build"
done
