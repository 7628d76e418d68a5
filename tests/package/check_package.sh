#!/usr/bin/env bash
# Checks the Debian package CPack built: its file list, its control fields
# (Depends from dpkg-shlibdeps), the desktop entry and the AppStream file
# (validated with desktop-file-validate and appstreamcli), the programs
# unpacked from it, and lintian without errors.
#   check_package.sh FOLDER VERSION
set -euo pipefail
folder=$1 version=$2
deb=$folder/korvel_${version}_amd64.deb
status=0
fail() { echo "FAIL: $*"; status=1; }

[ -f "$deb" ] || { echo "FAIL: no $deb"; exit 1; }

# File list: the programs in bin/, the data in share/korvel/, the desktop
# integration files, the Debian documents; nothing else beside the programs.
files=$(dpkg-deb --fsys-tarfile "$deb" | tar -t | sed 's|^\./||; s|/$||')
for f in usr/bin/korvel usr/bin/korvel-batch \
    usr/share/korvel/banner.png usr/share/korvel/icons/logo.svg usr/share/korvel/icons/open_file.svg \
    usr/share/korvel/icons_dark/open_file.svg \
    usr/share/applications/korvel.desktop usr/share/icons/hicolor/scalable/apps/korvel.svg \
    usr/share/metainfo/org.korvel.korvel.metainfo.xml \
    usr/share/doc/korvel/copyright usr/share/doc/korvel/changelog.gz \
    usr/share/man/man1/korvel.1.gz usr/share/man/man1/korvel-batch.1.gz; do
  grep -qxF "$f" <<<"$files" || fail "$f is not in the package"
done
extra=$(grep '^usr/bin/.' <<<"$files" | grep -vxE 'usr/bin/(korvel|korvel-batch)' || true)
[ -z "$extra" ] || fail "unexpected files in usr/bin: $extra"
outside=$(grep -vE '^(usr|usr/bin(/.*)?|usr/share|usr/share/(korvel|applications|icons|metainfo|doc|man)(/.*)?)$' <<<"$files" || true)
[ -z "$outside" ] || fail "files outside the layout: $outside"

# Control fields.
[ "$(dpkg-deb -f "$deb" Package)" = korvel ] || fail "Package is not korvel"
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "Version is not $version"
[ "$(dpkg-deb -f "$deb" Architecture)" = amd64 ] || fail "Architecture is not amd64"
depends=$(dpkg-deb -f "$deb" Depends)
for lib in libc6 libqt5widgets5 libqt5svg5 libgeos-c1v5 libqhull-r8.0 libpangocairo-1.0-0; do
  grep -qE "(^|, )$lib( |,|$)" <<<"$depends" || fail "Depends lacks $lib: $depends"
done

# The desktop entry and the AppStream file, as installed.
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
dpkg-deb -x "$deb" "$root"
desktop=$root/usr/share/applications/korvel.desktop
for line in 'Type=Application' 'Name=Korvel' 'Exec=korvel %f' 'Icon=korvel' 'Terminal=false'; do
  grep -qxF "$line" "$desktop" || fail "korvel.desktop lacks '$line'"
done
for key in 'Name[ru]' 'Name[zh_TW]' 'Name[zh_CN]' 'Comment' 'Comment[ru]' 'Comment[zh_TW]' 'Comment[zh_CN]' 'Categories'; do
  grep -qE "^${key//[/\\[}=.+" "$desktop" || fail "korvel.desktop lacks $key"
done
desktop-file-validate "$desktop" || fail "desktop-file-validate"
appstreamcli validate --no-net "$root/usr/share/metainfo/org.korvel.korvel.metainfo.xml" || fail "appstreamcli validate"
grep -q "<release version=\"$version\"" "$root/usr/share/metainfo/org.korvel.korvel.metainfo.xml" ||
  fail "the AppStream release is not $version"
cmp -s "$root/usr/share/icons/hicolor/scalable/apps/korvel.svg" "$root/usr/share/korvel/icons/logo.svg" ||
  fail "korvel.svg is not the logo"

# The unpacked programs run (no display needed for these).
out=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$root/usr/bin/korvel" --version) || fail "korvel --version"
[ "$out" = "korvel $version" ] || fail "korvel --version printed '$out'"
"$root/usr/bin/korvel-batch" --help >/dev/null || fail "korvel-batch --help"

# The unpacked program's folders, as an ordinary user: with the data folder
# read-only the window's start creates Project/ in $XDG_DATA_HOME/korvel and
# writes nothing into share/korvel; a writable copy keeps it beside its data.
as_user=()
if [ "$(id -u)" -eq 0 ]; then
  if command -v setpriv >/dev/null && id nobody >/dev/null 2>&1; then
    as_user=(setpriv --reuid=nobody --regid="$(id -g nobody)" --clear-groups --)
  else
    as_user=(skip)
  fi
fi
start_window() {  # start_window PREFIX USERHOME: runs the window for a few seconds
  timeout 4 "${as_user[@]}" env -i PATH=/usr/bin:/bin HOME="$2" XDG_DATA_HOME="$2/data" QT_QPA_PLATFORM=offscreen \
    "$1/usr/bin/korvel" >/dev/null 2>&1 || true
}
if [ "${as_user[0]:-}" = skip ]; then
  echo "neither setpriv nor the user nobody: the start as an ordinary user is not checked"
else
  chmod 755 "$root"
  home=$root/home
  mkdir -p "$home"
  [ "$(id -u)" -eq 0 ] && chown nobody "$home"
  chmod -R a-w "$root/usr/share/korvel"
  before=$(find "$root/usr/share/korvel" | sort)
  start_window "$root" "$home"
  [ -d "$home/data/korvel/Project" ] || fail "a read-only data folder: no Project/ in \$XDG_DATA_HOME/korvel"
  [ "$(find "$root/usr/share/korvel" | sort)" = "$before" ] || fail "the start wrote into the read-only data folder"
  chmod -R u+w "$root/usr/share/korvel"
  portable=$root/portable
  cp -r "$root/usr" "$portable.tmp" && mkdir -p "$portable" && mv "$portable.tmp" "$portable/usr"
  [ "$(id -u)" -eq 0 ] && chown -R nobody "$portable/usr/share/korvel"
  start_window "$portable" "$home/portable"
  [ -d "$portable/usr/share/korvel/Project" ] || fail "a writable data folder: no Project/ beside the data"
  [ ! -e "$home/portable/data/korvel" ] || fail "a writable data folder: the user's folder was used"
fi

if lintian --version >/dev/null 2>&1; then
  lintian --fail-on error "$deb" || fail "lintian reports errors"
else
  fail "lintian is not installed (scripts/setup.sh installs it)"
fi
[ $status -eq 0 ] && echo "package $deb: OK"
exit $status
