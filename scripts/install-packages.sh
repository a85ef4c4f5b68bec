#!/bin/sh
# Installs every Debian package that building, running and testing Korvane needs.
# Only packages that are missing are installed; nothing is asked.
set -eu

PACKAGES="
  build-essential cmake ninja-build pkg-config clang libclang-rt-14-dev
  qt6-base-dev qt6-base-dev-tools libgl1-mesa-dev
  libcurl4-openssl-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  binutils-mingw-w64-i686 binutils-mingw-w64-x86-64
  dovecot-core dovecot-pop3d
  postfix
  python3 python3-aiosmtpd
  swaks
  libpython3.11-testsuite
  iproute2 util-linux procps netbase
  systemd
  fetchmail
"

missing=""
for p in $PACKAGES; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
        missing="$missing $p"
    fi
done

if [ -z "$missing" ]; then
    exit 0
fi

if [ "$(id -u)" -ne 0 ]; then
    echo "install-packages: missing packages:$missing (run as root to install them)" >&2
    exit 1
fi

export DEBIAN_FRONTEND=noninteractive
# postfix asks how to configure itself; the tests run their own private instances.
echo "postfix postfix/main_mailer_type select No configuration" | debconf-set-selections
apt-get update -q
# shellcheck disable=SC2086
apt-get install -y -q --no-install-recommends $missing
