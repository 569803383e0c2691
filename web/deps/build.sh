#!/usr/bin/env bash
# GMP, MPFR and the part of FLINT that the rational normal form links,
# compiled to WebAssembly by emscripten from Debian's own source packages and
# installed into PREFIX (include/, include/flint/, lib/). FLINT's factoring
# needs MPFR (LLL's check of a reduced basis).
#
#   web/deps/build.sh PREFIX WORKDIR
#
# The build takes minutes, so it is made once per machine: kept in a cache
# (DERIVE_WEB_DEPS_CACHE, by default ~/.cache/derive/web-deps) under a key of
# the packages' versions, emscripten's version and this folder's files, and
# copied from there. DERIVE_WEB_DEPS_CACHE=off builds without the cache.
# CMAKE_BUILD_PARALLEL_LEVEL sets the jobs (default: the cores there are);
# DERIVE_FLINT_SOURCES another list of FLINT's files (for flint_sources.py).
set -euo pipefail
prefix=$1
work=$2
here=$(cd "$(dirname "$0")" && pwd)
jobs=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}
flint_sources=${DERIVE_FLINT_SOURCES:-$here/flint-sources.txt}

# The source packages, at the versions this folder was made for.
suite=bookworm
gmp_version=2:6.2.1+dfsg1-1.1
mpfr_version=4.2.0-1
flint_version=2.9.0-5

# Read whole: with head closing the pipe early, emcc fails on the rest.
emcc_version=$(emcc --version)
emcc_version=${emcc_version%%$'\n'*}
key=$( {
  echo "$suite $gmp_version $mpfr_version $flint_version"
  echo "$emcc_version"
  cat "$here/build.sh" "$here/flint-config.h" "$flint_sources"
} | sha256sum | cut -c 1-16)
cache=${DERIVE_WEB_DEPS_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/derive/web-deps}

install_from() {
  rm -rf "$prefix"
  mkdir -p "$(dirname "$prefix")"
  cp -R "$1" "$prefix"
}

[ -f "$prefix/key" ] && [ "$(cat "$prefix/key")" = "$key" ] && exit 0
if [ "$cache" != off ] && [ -f "$cache/$key/key" ]; then
  install_from "$cache/$key"
  echo "web-deps: GMP, MPFR and FLINT from $cache/$key"
  exit 0
fi

rm -rf "$work"
mkdir -p "$work/apt/lists/partial" "$work/apt/cache/archives/partial" "$work/src"
out=$work/out
log=$work/log
mkdir -p "$out/include/flint" "$out/lib" "$log"
echo "web-deps: building GMP, MPFR and FLINT for WebAssembly in $work (logs in $log)"
trap 'echo "web-deps: failed; the logs are in $log" >&2; kill $(jobs -p) 2>/dev/null' ERR

# apt checks the Release file's signature with the machine's Debian keys and
# every file of a package against the hashes it signs; dpkg-source checks them
# again against the .dsc.
echo "deb-src http://deb.debian.org/debian $suite main" >"$work/apt/sources.list"
apt=(apt-get -q -o "Dir::Etc::SourceList=$work/apt/sources.list" -o Dir::Etc::SourceParts=/dev/null
  -o "Dir::State::Lists=$work/apt/lists" -o "Dir::Cache=$work/apt/cache")
"${apt[@]}" update >"$log/apt.log" 2>&1
(cd "$work/src" && "${apt[@]}" source --download-only "gmp=$gmp_version" "mpfr4=$mpfr_version" \
  "flint=$flint_version") >>"$log/apt.log" 2>&1
unpack() { (cd "$work/src" && dpkg-source -x "$1" "$2") >>"$log/apt.log" 2>&1; }
unpack "gmp_${gmp_version#*:}.dsc" gmp
unpack "mpfr4_$mpfr_version.dsc" mpfr
unpack "flint_$flint_version.dsc" flint

# emcc compiles each file through Python; clang with emcc's own flags does the
# same at a fraction of the time, which FLINT's 1,500 files feel.
clang=$(em-config LLVM_ROOT)/clang
read -r -a cflags <<<"$(emcc --cflags) -O2"
fast_cc="$clang ${cflags[*]}"

# GMP in C alone. Debian drops its manual from the tarball and regenerates
# the configure script without it; this configure, not regenerated, still
# writes doc/Makefile, so it gets one that does nothing.
gmp=$work/src/gmp
mkdir -p "$gmp/doc" "$work/gmp"
printf 'all install check clean distclean:\n\t@:\n' >"$gmp/doc/Makefile.in"
(cd "$work/gmp" && emconfigure "$gmp/configure" --host=none --disable-assembly --disable-cxx \
  --enable-static --disable-shared --prefix="$out" CFLAGS=-O2) >"$log/gmp.log" 2>&1
make -C "$work/gmp" -j"$jobs" CC="$fast_cc" >>"$log/gmp.log" 2>&1
make -C "$work/gmp" install >>"$log/gmp.log" 2>&1

# FLINT: its headers, the ones its configure would write (32-bit limbs), and
# the files of the list compiled into libflint.a (their folders in the path,
# for the template files they include). It needs MPFR's header alone, so it
# is compiled while MPFR's configure, which takes one core, runs.
flint=$work/src/flint
cp "$flint"/*.h "$out/include/flint/"
cp "$here/flint-config.h" "$out/include/flint/flint-config.h"
cp "$flint/fmpz-conversions-single.in" "$out/include/flint/fmpz-conversions.h"
cp "$flint/fft_tuning32.in" "$out/include/flint/fft_tuning.h"
mkdir -p "$work/flint/include" "$work/flint/obj"
cp "$work/src/mpfr/src/mpfr.h" "$work/flint/include/"
# The Conway polynomials' table, as FLINT's build makes it from its text.
sed -e 's/ /,/g' -e 's/$/,/' "$flint/qadic/CPimport.txt" >"$work/flint/include/CPimport.h"
export FLINT_CC="$fast_cc" FLINT_SRC=$flint FLINT_OBJ=$work/flint/obj
export FLINT_INCLUDES="-I$out/include/flint -I$work/flint/include -I$out/include -I$flint"
# shellcheck disable=SC2016
grep -v '^#' "$flint_sources" | xargs -P "$jobs" -n 16 sh -c '
  for f; do
    $FLINT_CC $FLINT_INCLUDES -c "$FLINT_SRC/$f" -o "$FLINT_OBJ/$(echo "$f" | tr / _).o" || exit 255
  done' sh 2>"$log/flint.log" &
flint_compile=$!

mkdir -p "$work/mpfr"
(cd "$work/mpfr" && emconfigure "$work/src/mpfr/configure" --host=none --with-gmp="$out" \
  --enable-static --disable-shared --prefix="$out" CFLAGS=-O2) >"$log/mpfr.log" 2>&1
make -C "$work/mpfr/src" -j"$jobs" CC="$fast_cc" >>"$log/mpfr.log" 2>&1
make -C "$work/mpfr/src" install >>"$log/mpfr.log" 2>&1
wait "$flint_compile"
emar rcs "$out/lib/libflint.a" "$work/flint/obj"/*.o
echo "$key" >"$out/key"

if [ "$cache" != off ] && mkdir -p "$cache" 2>/dev/null; then
  # Into the cache whole or not at all, should two builds finish together.
  staged=$(mktemp -d "$cache/.$key.XXXXXX")
  cp -R "$out/." "$staged/"
  mv -T "$staged" "$cache/$key" 2>/dev/null || rm -rf "$staged"
fi
install_from "$out"
echo "web-deps: GMP, MPFR and FLINT built"
