#!/usr/bin/env bash
# check-package.sh BUILD: list the Debian package's contents, check that its control file
# depends on the Qt libraries the programs link (found by shlibdeps, not written by hand), that
# it carries what a school's machine needs, and that lintian finds neither error nor warning.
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
         ./usr/share/man/man1/skelmar.1.gz \
         ./usr/share/doc/skelmar/copyright ./usr/share/doc/skelmar/changelog.gz \
         ./usr/share/bash-completion/completions/skelmarc \
         ./usr/share/bash-completion/completions/skelmar \
         ./usr/share/skelmar/doc/learners-guide.html ./usr/share/skelmar/doc/teachers-guide.html \
         ./usr/share/skelmar/fonts/LiberationSans-Regular.ttf ./usr/share/skelmar/fonts/LICENSE-Liberation; do
  grep -q -e " $f\$" <<<"$contents" || { echo "the package lacks $f" >&2; exit 1; }
done
maintainer=$(dpkg-deb -f "$deb" Maintainer)
echo "Maintainer: $maintainer"

# Lintian judges the package as Debian's archive would: every error and warning fails, and an
# override needs its reason in packaging/lintian-overrides.
echo "== lintian"
lintian --fail-on error,warning --tag-display-limit 0 "$deb"
echo "package ok"
