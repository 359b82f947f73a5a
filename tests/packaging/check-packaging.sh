#!/usr/bin/env bash
# check-packaging.sh CHECK BUILD_DIR VERSION: one packaging check; exit 77 when its tool is missing.
#   install   cmake --install into a throw-away prefix, run the programs there and from a moved copy
#   deb       cpack -G DEB, unpack with dpkg -x, run the programs from there
#   lintian   lintian on that package: no errors
#   desktop   desktop-file-validate on the desktop entry
#   metainfo  appstreamcli validate on the metainfo
#   mime      the type definition compiled, and .kvr files told by name and by their first bytes
#   man       man --warnings on both manual pages
set -euo pipefail
check=$1 build=$2 version=$3
share=$build/share
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# Programs run from an unpacked tree must not need a display.
unset DISPLAY WAYLAND_DISPLAY

need() {
  command -v "$1" >/dev/null 2>&1 || { echo "SKIPPED: $1 is not installed"; exit 77; }
}

fail() {
  echo "FAILED: $*" >&2
  exit 1
}

# run_programs BIN_DIR: --version and --help answer from the given tree, without a display.
run_programs() {
  local out
  out=$("$1/kelvora" --version) || fail "$1/kelvora --version"
  [ "$out" = "kelvora $version" ] || fail "kelvora --version said '$out'"
  # The whole text first: grep -q stops reading at its match, and a program still writing a long
  # help text would then die of a broken pipe.
  out=$("$1/kelvora" --help) || fail "$1/kelvora --help"
  grep -q '^Usage: kelvora' <<<"$out" || fail "kelvora --help"
  out=$("$1/kvrtool" --help) || fail "$1/kvrtool --help"
  grep -q '^Commands:' <<<"$out" || fail "kvrtool --help"
  out=$("$1/kvrtool" --version) || fail "$1/kvrtool --version"
  [ "$out" = "kvrtool $version" ] || fail "kvrtool --version said '$out'"
}

case $check in
install)
  cmake --install "$build" --prefix "$work/usr" >/dev/null
  root=$work/usr
  for f in bin/kelvora bin/kvrtool share/kelvora/lang/en/own.txt share/kelvora/lang/zh_TW/desktop.txt \
    share/applications/kelvora.desktop share/mime/packages/kelvora.xml \
    share/metainfo/org.kelvora.Kelvora.metainfo.xml \
    share/icons/hicolor/scalable/apps/kelvora.svg share/icons/hicolor/scalable/mimetypes/application-x-kelvora.svg \
    share/doc/kelvora/copyright share/doc/kelvora/changelog.Debian.gz; do
    [ -e "$root/$f" ] || fail "not installed: $f"
  done
  if command -v rsvg-convert >/dev/null; then
    for size in 16 32 48 256; do
      for f in apps/kelvora mimetypes/application-x-kelvora; do
        [ -s "$root/share/icons/hicolor/${size}x${size}/$f.png" ] || fail "no ${size}px icon $f"
      done
    done
  fi
  if command -v help2man >/dev/null; then
    [ -s "$root/share/man/man1/kelvora.1.gz" ] && [ -s "$root/share/man/man1/kvrtool.1.gz" ] || fail "no manual pages"
  fi
  run_programs "$root/bin"
  # The same tree moved elsewhere still runs.
  mkdir -p "$work/moved"
  mv "$root" "$work/moved/tree"
  run_programs "$work/moved/tree/bin"
  [ -d "$work/moved/tree/bin/../share/kelvora/lang/de" ] || fail "data not beside the moved programs"
  ;;
deb)
  need dpkg-deb
  need dpkg-shlibdeps
  # Kept in the build tree for the lintian check; gzip is quicker to make than the release's xz.
  out=$build/packaging-test
  rm -rf "$out"
  cpack -G DEB --config "$build/CPackConfig.cmake" -B "$out" -D CPACK_DEBIAN_COMPRESSION_TYPE=gzip \
    >"$work/cpack.log" 2>&1 || { cat "$work/cpack.log"; fail "cpack -G DEB"; }
  deb=$(ls "$out"/kelvora_*.deb)
  depends=$(dpkg-deb -f "$deb" Depends)
  echo "Depends: $depends"
  echo "Recommends: $(dpkg-deb -f "$deb" Recommends)"
  echo "Suggests: $(dpkg-deb -f "$deb" Suggests)"
  case $depends in *libqt6core6*) ;; *) fail "the computed dependencies lack Qt: $depends" ;; esac
  dpkg -x "$deb" "$work/root"
  run_programs "$work/root/usr/bin"
  [ -f "$work/root/usr/share/kelvora/lang/de/own.txt" ] || fail "no language tables in the package"
  ;;
lintian)
  need lintian
  deb=$(ls "$build"/packaging-test/kelvora_*.deb 2>/dev/null) ||
    { echo "SKIPPED: no package (packaging_deb was skipped)"; exit 77; }
  lintian --tag-display-limit 0 "$deb" 2>&1 | grep -v 'running with root privileges' | tee "$work/lintian.log"
  if grep -q '^E:' "$work/lintian.log"; then fail "lintian found errors"; fi
  ;;
desktop)
  need desktop-file-validate
  desktop-file-validate "$share/applications/kelvora.desktop"
  ;;
metainfo)
  need appstreamcli
  appstreamcli validate --no-net "$share/metainfo/org.kelvora.Kelvora.metainfo.xml"
  ;;
mime)
  need update-mime-database
  need mimetype
  mkdir -p "$work/data/mime/packages"
  cp "$share/mime/packages/kelvora.xml" "$work/data/mime/packages/"
  update-mime-database "$work/data/mime"
  grep -q '^application/x-kelvora' "$work/data/mime/types" || fail "type not compiled"
  export XDG_DATA_HOME=$work/data XDG_DATA_DIRS=/usr/share
  # By name; and by content alone: a plain and an encrypted knowledge base under another name.
  printf 'SQLite format 3\0' >"$work/named.kvr"
  "$build/bin/kvrtool" create "$work/plain.kvr" >/dev/null
  printf 'secret\n' | "$build/bin/kvrtool" create "$work/locked.kvr" --cipher aes256 --password-stdin >/dev/null
  cp "$work/plain.kvr" "$work/plain.bin"
  cp "$work/locked.kvr" "$work/locked.bin"
  printf 'SQLite format 3\0other database' >"$work/other.bin"
  for f in named.kvr plain.bin locked.bin; do
    type=$(mimetype --brief "$work/$f")
    [ "$type" = application/x-kelvora ] || fail "$f is $type"
  done
  type=$(mimetype --brief "$work/other.bin")
  [ "$type" != application/x-kelvora ] || fail "another SQLite file counts as a knowledge base"
  ;;
man)
  need man
  for page in kelvora kvrtool; do
    [ -f "$share/man/man1/$page.1.gz" ] || { echo "SKIPPED: $page.1 not built (help2man missing)"; exit 77; }
    warnings=$(MANWIDTH=80 man --warnings -l "$share/man/man1/$page.1.gz" 2>&1 >/dev/null)
    [ -z "$warnings" ] || fail "$page.1: $warnings"
  done
  ;;
*)
  fail "unknown check $check"
  ;;
esac
echo "passed: $check"
