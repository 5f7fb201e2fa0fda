#!/bin/bash
# `make install` and `make uninstall` staged in a temporary DESTDIR, for the
# prefixes /usr and /usr/local: the program, its manual page, the Python
# module where Debian's python3 looks for it under that prefix, and the list
# of what was installed; the installed program runs and the installed module
# imports and names a rock; `make uninstall` removes every file installed,
# the Python byte code and the folders the install created, and nothing
# else.  The install is CMake's rules
# (what `make install` runs after its build), so that the test builds
# nothing.
#
#   install.sh SOURCE_DIR BUILD_DIR [PYTHON]
#
# PYTHON, when the module is built, is the interpreter it was built for.
set -euo pipefail

source_dir=$1
build_dir=$2
python=${3:-}
work=$(mktemp -d /tmp/peloran_install_XXXXXX)
trap 'rm -rf "$work"' EXIT
failures=0

fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# make as a user types it, not as a part of the make that runs the tests.
user_make() { env -u MAKEFLAGS -u MAKELEVEL -u MFLAGS make --no-print-directory -C "$source_dir" "$@"; }

# The folder of the Python module under prefix, as the install rules choose
# it: Debian's own layout under /usr, the administrator's under any other.
python_site() {
  if [ "$1" = /usr ]; then
    echo /usr/lib/python3/dist-packages
  else
    echo "$1/lib/python$("$python" -c 'import sys; print("%d.%d" % sys.version_info[:2])')/dist-packages"
  fi
}

# The manual page is valid roff for the man macros.
if command -v groff >/dev/null; then
  warnings=$(groff -man -ww -z "$source_dir/docs/peloran.1" 2>&1)
  [ -z "$warnings" ] || fail "groff warns on docs/peloran.1: $warnings"
fi

# The Makefile hands PREFIX and DESTDIR to the install.
user_make -n install BUILD_DIR="$build_dir" PREFIX=/opt/x DESTDIR=/stage 2>/dev/null |
  grep -qF "DESTDIR='/stage' cmake --install $build_dir --prefix '/opt/x'" ||
  fail "make install does not pass PREFIX and DESTDIR to cmake --install"

# The files and folders under a staging folder.
contents() { find "$1" -mindepth 1 -printf '%P\n' | sort; }

# Under /usr/local twice, as an update does: the second install keeps the
# folders the first created on its list.
for prefix in /usr /usr/local; do
  stage=$work/stage${prefix//\//_}
  # A program of another package, in a folder that was there before.
  mkdir -p "$stage$prefix/bin"
  touch "$stage$prefix/bin/other-program"
  before=$(contents "$stage")
  installs=1
  [ "$prefix" = /usr ] || installs=2
  for _ in $(seq $installs); do
    DESTDIR=$stage cmake --install "$build_dir" --prefix "$prefix" \
      >"$work/install.log" 2>&1 ||
      fail "install under $prefix: $(tail -3 "$work/install.log")"
  done
  expected=("$prefix/bin/peloran" "$prefix/share/man/man1/peloran.1"
    "$prefix/share/peloran/install_manifest.txt")
  site=
  if [ -n "$python" ]; then
    site=$(python_site "$prefix")
    expected+=("$site/peloran/__init__.py")
    ls "$stage$site"/peloran/_engine.*.so >/dev/null 2>&1 ||
      fail "$prefix: no extension in $stage$site/peloran"
    # Debian's python3 looks there, with no PYTHONPATH.
    # The path is read whole first: grep -q would close the pipe early.
    path=$(env -u PYTHONPATH "$python" -c 'import sys; print("\n".join(sys.path))')
    grep -qxF "$site" <<<"$path" || fail "$prefix: $site is not on $python's path"
  fi
  for file in "${expected[@]}"; do
    [ -f "$stage$file" ] || fail "$prefix: $file not installed"
  done
  [ -x "$stage$prefix/bin/peloran" ] || fail "$prefix: the program is not executable"
  grep -qxF "$prefix/bin/peloran" "$stage$prefix/share/peloran/install_manifest.txt" ||
    fail "$prefix: the list of installed files does not name the program"

  # The installed program and module work from any folder.
  cd "$work"
  version=$("$stage$prefix/bin/peloran" --version) || fail "$prefix: --version failed"
  [ "${version%% *}" = peloran ] || fail "$prefix: --version says \"$version\""
  cp "$source_dir/examples/lavas.txt" lavas.txt
  [ "$("$stage$prefix/bin/peloran" name -q -o - lavas.txt | wc -l)" -eq 7 ] ||
    fail "$prefix: the installed program did not name the sample file"
  if [ -n "$python" ]; then
    # As a user's python3 does, it leaves byte code beside the module.
    imported=$(env -u PYTHONDONTWRITEBYTECODE PYTHONPATH="$stage$site" "$python" -c '
import peloran
rocks = peloran.name(peloran.read("lavas.txt"))
print(peloran.__file__)
print(rocks.loc[0, "root"])') || fail "$prefix: the installed module failed"
    [ "$imported" = "$stage$site/peloran/__init__.py"$'\n'"Basalt" ] ||
      fail "$prefix: the module imported is not the installed copy: $imported"
    [ -d "$stage$site/peloran/__pycache__" ] || fail "$prefix: no byte code written"
  fi

  # What was there before stays; all else goes.
  user_make uninstall DESTDIR="$stage" PREFIX="$prefix" >"$work/uninstall.log" ||
    fail "$prefix: make uninstall ended with $?"
  after=$(contents "$stage")
  [ "$after" = "$before" ] ||
    fail "$prefix: after uninstall the staging folder holds, beside what was there before:" \
      "$(comm -13 <(echo "$before") <(echo "$after"))" \
      "and lacks: $(comm -23 <(echo "$before") <(echo "$after"))"
  # Nothing installed: nothing to do, and no failure.
  user_make uninstall DESTDIR="$stage" PREFIX="$prefix" >/dev/null ||
    fail "$prefix: make uninstall of nothing ended with $?"
done

[ $failures -eq 0 ] || exit 1
echo "install and uninstall under /usr and /usr/local passed"
