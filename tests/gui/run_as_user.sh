#!/usr/bin/env bash
# Runs a test program as an ordinary user, for the tests that need a folder
# the user may not write (root may write everywhere).
#   run_as_user.sh PROGRAM [ARGS...]
# As root the program and the icons are copied where any user can read them
# and run with setpriv as "nobody"; as an ordinary user it runs directly.
# Exits 77 (skipped) only when neither is possible.
set -euo pipefail
program=$1
shift
export KORVEL_EXPECT_READ_ONLY=1
if [ "$(id -u)" -ne 0 ]; then
  exec "$program" "$@"
fi
if ! command -v setpriv >/dev/null || ! id nobody >/dev/null 2>&1; then
  echo "neither setpriv nor the user nobody: cannot run as an ordinary user"
  exit 77
fi
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cp "$program" "$scratch/"
cp -r "$source_dir/icons" "$source_dir/icons_dark" "$scratch/"
mkdir "$scratch/home"
chmod -R a+rX "$scratch"
chown nobody "$scratch/home"
cd "$scratch"
export KORVEL_TEST_ICONS=$scratch HOME=$scratch/home TMPDIR=$scratch/home
unset XDG_DATA_HOME XDG_RUNTIME_DIR XDG_CONFIG_HOME XDG_CACHE_HOME
setpriv --reuid=nobody --regid="$(id -g nobody)" --clear-groups --reset-env -- \
  env HOME="$HOME" TMPDIR="$TMPDIR" KORVEL_TEST_ICONS="$KORVEL_TEST_ICONS" \
  KORVEL_EXPECT_READ_ONLY=1 QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}" \
  "$scratch/$(basename "$program")" "$@"
