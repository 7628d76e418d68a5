#!/usr/bin/env bash
# Tries the Debian package on a fresh Debian 12 root (as root, with network):
# mmdebstrap makes the root, apt-get installs build/korvel_*.deb there, an
# ordinary user starts korvel under xvfb-run (screenshots go to SHOTS),
# switches the theme, starts it again with a project made by korvel-batch and
# with a missing file, and the package is removed again.
#   sudo bash scripts/try_package.sh [SHOTS]      # SHOTS defaults to build/try_package
set -euo pipefail
cd "$(dirname "$0")/.."
shots=$(realpath -m "${1:-build/try_package}")
deb=$(ls build/korvel_*_amd64.deb | tail -1)
command -v mmdebstrap >/dev/null || apt-get install -y --no-install-recommends mmdebstrap
work=$(mktemp -d)
root=$work/root
cleanup() {
  umount "$root/proc" "$root/dev" 2>/dev/null || true
  mountpoint -q "$root/dev" || rm -rf "$work"
}
trap cleanup EXIT
mmdebstrap --variant=apt --include=xvfb,xauth,x11-apps,imagemagick,xdotool bookworm "$root"
cp /etc/resolv.conf "$root/etc/resolv.conf"
mount -t proc proc "$root/proc"
mount --bind /dev "$root/dev"
cp "$deb" samples/survey_points.txt "$root/tmp/"
chmod 644 "$root/tmp/"*
chroot "$root" sh -c "apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y /tmp/$(basename "$deb")"
chroot "$root" useradd -m surveyor
cat >"$root/tmp/session.sh" <<'SESSION'
#!/bin/sh
# One user's session: three starts of the window, the batch tool between.
set -e
cd ~
shot() { xwd -root -silent | convert xwd:- "/tmp/$1.png"; }
korvel & pid=$!; sleep 7; shot 1-first-start
xdotool mousemove 1232 40 click 1; sleep 2; shot 2-theme-switched   # the theme button
kill $pid
korvel-batch import /tmp/survey_points.txt -o demo/demo.json --scale 500 --interval 0.5
korvel-batch boundary demo/demo.json --hull
korvel-batch tin demo/demo.json
korvel-batch export demo/demo.json --pdf demo/plan.pdf --dxf demo/plan.dxf
korvel demo/demo.json & pid=$!; sleep 8; shot 3-restart-with-project; kill $pid
korvel missing.json & pid=$!; sleep 6; shot 4-missing-file; kill $pid
korvel --version
echo "settings: $(tr -d ' \n' < ~/.local/share/korvel/korvel_settings.json)"
ls ~/.local/share/korvel ~/demo
SESSION
chmod 755 "$root/tmp/session.sh"
chroot "$root" runuser -u surveyor -- xvfb-run -a -s "-screen 0 1600x1000x24" /tmp/session.sh
mkdir -p "$shots"
cp "$root"/tmp/[0-9]-*.png "$shots/"
chroot "$root" sh -c "DEBIAN_FRONTEND=noninteractive apt-get remove -y korvel >/dev/null && ! test -e /usr/bin/korvel && ! test -e /usr/share/korvel && echo 'removed: no korvel files left'"
echo "screenshots in $shots"
