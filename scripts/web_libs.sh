#!/usr/bin/env bash
# Builds the libraries of the web build with Debian's Emscripten, from
# Debian's own source packages: SDL2, SDL2_image (its bundled PNG and SVG
# decoders), SDL2_ttf with freetype, SDL2_mixer (its bundled OGG decoder),
# SQLite, zlib (the raster cache), and GoogleTest (from libgtest-dev's sources) for the unit tests
# under node; nlohmann-json is header-only and copied.
#
# Usage: scripts/web_libs.sh CACHE     (scripts/web.sh calls it)
# Installs into CACHE/<key>/prefix and prints that folder. The key names the
# Emscripten version, the source packages' versions and this recipe, so a
# prefix is built once and reused until one of them changes.
# WM_JOBS sets the parallel jobs (default: all cores).
set -euo pipefail
cd "$(dirname "$0")/.."
cache=$(realpath -m "${1:?usage: $0 CACHE}")
jobs=${WM_JOBS:-$(nproc)}
sources=(libsdl2 libsdl2-image libsdl2-ttf libsdl2-mixer freetype sqlite3 zlib)
sudo_cmd=""
[ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
lock=(-o DPkg::Lock::Timeout=600)

# The .dsc files apt would fetch name every source version.
dsc_names() {
  apt-get source -qq --print-uris "${sources[@]}" 2>/dev/null | awk '{print $2}' | grep '\.dsc$' || true
}

dscs=$(dsc_names)
if [ "$(wc -l <<<"$dscs")" -lt ${#sources[@]} ] || [ -z "$dscs" ]; then
  # No source entries yet: add deb-src beside every deb entry, same mirror and suites.
  list=/etc/apt/sources.list.d/wardmatch-deb-src.sources
  echo "web libraries: adding source entries for the configured mirror ($list)" >&2
  {
    for f in /etc/apt/sources.list.d/*.sources; do
      [ -f "$f" ] && [ "$f" != "$list" ] || continue
      # Stanza by stanza: a blank line ends one; its Types line becomes deb-src.
      awk '/^[ \t]*$/ {if (deb) printf "%s\n", stanza; stanza = ""; deb = 0; next}
           /^Types:/ {if ($0 ~ /[ \t]deb([ \t]|$)/) deb = 1; $0 = "Types: deb-src"}
           {stanza = stanza $0 "\n"}
           END {if (deb) printf "%s\n", stanza}' "$f"
    done
    if [ -f /etc/apt/sources.list ]; then
      sed -n 's/^deb \(\[[^]]*\] \)\?\([^ ]*\) \([^ ]*\) \(.*\)$/Types: deb-src\nURIs: \2\nSuites: \3\nComponents: \4\n/p' \
        /etc/apt/sources.list
    fi
  } | $sudo_cmd tee "$list.new" >/dev/null
  $sudo_cmd mv "$list.new" "$list"
  $sudo_cmd apt-get "${lock[@]}" update >&2
  dscs=$(dsc_names)
fi
[ "$(wc -l <<<"$dscs")" -ge ${#sources[@]} ] || { echo "web libraries: apt cannot find the source packages ${sources[*]}" >&2; exit 1; }

emver=$(dpkg-query -W -f='${Version}' emscripten)
gtestver=$(dpkg-query -W -f='${Version}' libgtest-dev)
jsonver=$(dpkg-query -W -f='${Version}' nlohmann-json3-dev)
# Raise when the recipe below changes what it builds.
recipe=2
key=$( { echo "recipe $recipe $emver $gtestver $jsonver"; echo "$dscs"; } | sha256sum | cut -c1-16)
out=$cache/$key
prefix=$out/prefix
if [ -f "$out/done" ]; then
  echo "$prefix"
  exit 0
fi

echo "web libraries: building into $out (emscripten $emver, -j$jobs)" >&2
# A build that stopped half way goes on from the last library it finished.
mkdir -p "$out/src" "$prefix/lib/pkgconfig" "$prefix/include"
if [ ! -f "$out/src/done" ]; then
  rm -rf "$out/src" && mkdir -p "$out/src"
  for p in "${sources[@]}"; do
    # A security update's source can lack its original tarball on the
    # mirror: then the newest version that can be fetched.
    (cd "$out/src" && apt-get source -qq "$p" >&2 2>/dev/null) && continue
    fetched=false
    for v in $(apt-cache showsrc "$p" | sed -n 's/^Version: //p' | sort -ruV); do
      (cd "$out/src" && apt-get source -qq "$p=$v" >&2) && { fetched=true; break; }
    done
    $fetched || { echo "web libraries: cannot fetch the source of $p" >&2; exit 1; }
  done
  touch "$out/src/done"
fi
src() { find "$out/src" -maxdepth 1 -mindepth 1 -type d -name "$1-[0-9]*" | head -1; }

# Release, static, into the prefix; the SDL2 config of the prefix, never
# the sysroot's, whose SDL2 asks for Emscripten's downloadable port.
common=(-G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" -DBUILD_SHARED_LIBS=OFF
  -DCMAKE_FIND_ROOT_PATH="$prefix" -DCMAKE_PREFIX_PATH="$prefix" -DSDL2_DIR="$prefix/lib/cmake/SDL2")
build() {  # build NAME SOURCE [cmake options...]
  local name=$1 dir=$2
  shift 2
  [ -f "$out/$name.done" ] && return
  echo "web libraries: $name" >&2
  rm -rf "$out/b/$name"
  emcmake cmake -S "$dir" -B "$out/b/$name" "${common[@]}" "$@" >"$out/$name.log" 2>&1 ||
    { tail -30 "$out/$name.log" >&2; exit 1; }
  { cmake --build "$out/b/$name" -j "$jobs" && cmake --install "$out/b/$name"; } >>"$out/$name.log" 2>&1 ||
    { tail -30 "$out/$name.log" >&2; exit 1; }
  touch "$out/$name.done"
}

zl=$(src zlib)
if [ ! -f "$out/zlib.done" ]; then
  echo "web libraries: zlib" >&2
  # Debian's tarball leaves out the Windows parts its CMake file names: the
  # library is its C files, with the configuration header as shipped.
  (cd "$zl" && cp zconf.h.in zconf.h && emcc -O2 -DHAVE_UNISTD_H -DHAVE_STDARG_H -c adler32.c compress.c crc32.c deflate.c gzclose.c gzlib.c gzread.c gzwrite.c \
    inflate.c infback.c inftrees.c inffast.c trees.c uncompr.c zutil.c && emar rcs "$prefix/lib/libz.a" ./*.o &&
    cp zlib.h zconf.h "$prefix/include/") >"$out/zlib.log" 2>&1 || { tail -30 "$out/zlib.log" >&2; exit 1; }
  touch "$out/zlib.done"
fi
build sdl2 "$(src libsdl2)" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF
# FreeType's own copy of zlib would clash with the one above: it takes that one.
build freetype "$(src freetype)" -DFT_REQUIRE_ZLIB=ON -DZLIB_LIBRARY="$prefix/lib/libz.a" \
  -DZLIB_INCLUDE_DIR="$prefix/include" -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
  -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
build sdl2_image "$(src libsdl2-image)" -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_VENDORED=OFF \
  -DSDL2IMAGE_DEPS_SHARED=OFF -DSDL2IMAGE_BACKEND_STB=ON -DSDL2IMAGE_SVG=ON -DSDL2IMAGE_PNG=ON \
  -DSDL2IMAGE_JPG=OFF -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_WEBP=OFF -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_JXL=OFF \
  -DSDL2IMAGE_BMP=OFF -DSDL2IMAGE_GIF=OFF -DSDL2IMAGE_LBM=OFF -DSDL2IMAGE_PCX=OFF -DSDL2IMAGE_PNM=OFF \
  -DSDL2IMAGE_QOI=OFF -DSDL2IMAGE_TGA=OFF -DSDL2IMAGE_XCF=OFF -DSDL2IMAGE_XPM=OFF -DSDL2IMAGE_XV=OFF
build sdl2_ttf "$(src libsdl2-ttf)" -Dfreetype_DIR="$prefix/lib/cmake/freetype" \
  -DFREETYPE_LIBRARY="$prefix/lib/libfreetype.a" -DFREETYPE_INCLUDE_DIRS="$prefix/include/freetype2" \
  -DSDL2TTF_SAMPLES=OFF -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF
build sdl2_mixer "$(src libsdl2-mixer)" -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_VENDORED=OFF \
  -DSDL2MIXER_DEPS_SHARED=OFF -DSDL2MIXER_CMD=OFF -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF \
  -DSDL2MIXER_MP3=OFF -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_VORBIS=STB -DSDL2MIXER_WAVE=ON
build gtest /usr/src/googletest -DBUILD_GMOCK=OFF -Dgtest_disable_pthreads=ON -DCMAKE_CXX_FLAGS=-fexceptions


sq=$(src sqlite3)
[ -f "$out/sqlite3.done" ] || {
echo "web libraries: sqlite3" >&2
(cd "$sq" && { [ -f sqlite3.c ] || { ./configure --disable-tcl >/dev/null && make -j "$jobs" sqlite3.c >/dev/null; }; }) \
  >"$out/sqlite3.log" 2>&1 || { tail -30 "$out/sqlite3.log" >&2; exit 1; }
emcc -O2 -c "$sq/sqlite3.c" -o "$out/sqlite3.o" -DSQLITE_THREADSAFE=0 -DSQLITE_OMIT_LOAD_EXTENSION \
  -DSQLITE_DEFAULT_MEMSTATUS=0
emar rcs "$prefix/lib/libsqlite3.a" "$out/sqlite3.o"
cp "$sq/sqlite3.h" "$prefix/include/"
touch "$out/sqlite3.done"
}

cp -r /usr/include/nlohmann "$prefix/include/"
mkdir -p "$prefix/share/cmake"
cp -r /usr/share/cmake/nlohmann_json "$prefix/share/cmake/"

# pkg-config files with the archives' full paths: the SDL2 family installs
# none that fit a static link, and "-lSDL2" on an emcc line would bring in
# Emscripten's own port.
pc() {  # pc NAME ARCHIVE REQUIRES [CFLAGS]
  cat >"$prefix/lib/pkgconfig/$1.pc" <<PC
Name: $1
Description: $1 for the web build
Version: 2
Requires: $3
Libs: $prefix/lib/$2
Cflags: -I$prefix/include -I$prefix/include/SDL2 ${4:-}
PC
}
pc sdl2 libSDL2.a "" "-D_REENTRANT"
pc SDL2_image libSDL2_image.a sdl2
pc SDL2_ttf libSDL2_ttf.a "sdl2 freetype2-web"
pc freetype2-web libfreetype.a "" "-I$prefix/include/freetype2"
pc SDL2_mixer libSDL2_mixer.a sdl2
touch "$out/done"
echo "$prefix"
