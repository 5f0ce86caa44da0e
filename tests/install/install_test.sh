#!/usr/bin/env bash
# install_test.sh BUILD PREFIX VERSION: install BUILD into PREFIX, run the installed skelmarc on
# a program and validate the desktop entry and the MIME types.
set -euo pipefail
build=$1 prefix=$2 version=$3
fail() { echo "FAIL: $*" >&2; exit 1; }

rm -rf "$prefix"
cmake --install "$build" --prefix "$prefix" >/dev/null

for f in bin/skelmarc share/man/man1/skelmarc.1.gz share/man/man1/skelmar.1.gz share/skelmar/installed \
         share/doc/skelmar/copyright share/doc/skelmar/changelog.gz share/skelmar/doc/learners-guide.html \
         share/skelmar/doc/teachers-guide.html share/bash-completion/completions/skelmarc \
         share/skelmar/fonts/LiberationSans-Regular.ttf share/skelmar/fonts/LICENSE-Liberation; do
  [ -e "$prefix/$f" ] || fail "$f not installed"
done
zcat "$prefix/share/man/man1/skelmarc.1.gz" | grep -q "Skelmar $version" || fail "man page without the version"
zcat "$prefix/share/doc/skelmar/changelog.gz" | head -n 1 | grep -q "^skelmar ($version)" ||
  fail "the changelog's first entry is not this version"

[ "$("$prefix/bin/skelmarc" --version)" = "skelmarc $version" ] || fail "skelmarc --version"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
printf 'PROGRAM hello;\r\nBEGIN\r\n  writeln(\047hello\047)\r\nEND.\r\n' >"$work/hello.skp"
out=$("$prefix/bin/skelmarc" run "$work/hello.skp")
[ "$out" = "hello" ] || fail "installed skelmarc printed '$out'"
# Drawing, and text on the canvas in the installed fonts.
printf 'PROGRAM line;\r\nBEGIN\r\n  forward(100);\r\n  print(\047Hi\047, 14, 20)\r\nEND.\r\n' >"$work/line.skp"
"$prefix/bin/skelmarc" run "$work/line.skp" --canvas "$work/line.png" || fail "installed skelmarc cannot draw"
[ -s "$work/line.png" ] || fail "installed skelmarc wrote no picture"

if [ -e "$prefix/bin/skelmar" ]; then
  [ "$("$prefix/bin/skelmar" --version)" = "skelmar $version" ] || fail "skelmar --version"
  desktop=$prefix/share/applications/skelmar.desktop
  [ -e "$desktop" ] || fail "no desktop entry"
  desktop-file-validate "$desktop" || fail "desktop entry does not validate"
  mime=$prefix/share/mime/packages/skelmar.xml
  xmllint --noout "$mime" || fail "MIME types are not well-formed XML"
  # update-mime-database reads the file as a desktop would and says so when it cannot.
  mkdir -p "$work/mime/packages"
  cp "$mime" "$work/mime/packages/"
  errors=$(XDG_DATA_DIRS="$work" XDG_DATA_HOME="$work" update-mime-database "$work/mime" 2>&1 ||
           echo "update-mime-database failed")
  [ -z "$errors" ] || fail "update-mime-database: $errors"
  for ext in skp skb sky skj skx skc; do
    grep -q "\*\.$ext" "$work/mime/globs2" || fail "no MIME type for .$ext"
  done
  # Every type the entry claims is one the MIME file defines, and the other way round.
  claimed=$(sed -n 's/^MimeType=//p' "$desktop" | tr ';' '\n' | sed '/^$/d' | sort)
  defined=$(sed -n 's/.*<mime-type type="\([^"]*\)".*/\1/p' "$mime" | sort)
  [ "$claimed" = "$defined" ] || fail "desktop entry and MIME types disagree"
  for size in 16 32 48 64 128 256; do
    [ -e "$prefix/share/icons/hicolor/${size}x${size}/apps/skelmar.png" ] || fail "no ${size}px icon"
  done
  [ -e "$prefix/share/icons/hicolor/scalable/apps/skelmar.svg" ] || fail "no scalable icon"
fi
echo "installed layout ok"
