#!/usr/bin/env bash
# check-package.sh BUILD: list the Debian package's contents and check that its control file
# depends on the Qt libraries the programs link (found by shlibdeps, not written by hand).
set -euo pipefail
build=${1:-build/release}
deb=$(ls "$build"/skelmar_*_amd64.deb | head -n 1)
echo "== $deb"
contents=$(dpkg-deb -c "$deb")
echo "$contents"
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
for lib in libqt6core6 libqt6gui6 libqt6widgets6 libqt6printsupport6 fonts-liberation2; do
  grep -q "$lib" <<<"$depends" || { echo "the package does not depend on $lib" >&2; exit 1; }
done
for f in ./usr/bin/skelmar ./usr/bin/skelmarc ./usr/share/applications/skelmar.desktop \
         ./usr/share/mime/packages/skelmar.xml ./usr/share/man/man1/skelmarc.1.gz \
         ./usr/share/skelmar/fonts/LiberationSans-Regular.ttf ./usr/share/skelmar/fonts/LICENSE-Liberation; do
  grep -q -e " $f\$" -e " ${f%.gz}\$" <<<"$contents" ||
    { echo "the package lacks $f" >&2; exit 1; }
done
echo "package ok"
