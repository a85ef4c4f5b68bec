#!/bin/sh
# Installs the Debian packages that Korvane needs for one purpose; only missing ones, without asking.
#   install-packages.sh run     building and running Korvane (make run)
#   install-packages.sh test    and the test peers and tools (make test, make fuzz)
#   install-packages.sh bench   and the benchmarks' peers (make bench)
# The mail servers among the peers are for the tests' own private instances only: a server package that
# this script installs is left disabled and stopped as a system service, so installing it opens no port
# on the machine. A server that was installed before is the machine owner's and is left as it is.
set -eu

RUN_PACKAGES="
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools libgl1-mesa-dev
  libcurl4-openssl-dev
"

TEST_PACKAGES="
  clang libclang-rt-14-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  binutils-mingw-w64-i686 binutils-mingw-w64-x86-64
  dovecot-core dovecot-pop3d
  postfix
  python3 python3-aiosmtpd
  swaks
  libpython3.11-testsuite
  iproute2 util-linux procps netbase
  systemd
"

BENCH_PACKAGES="
  fetchmail strace
"

# The system services that a server package brings: "package:systemd units:SysV script".
SERVERS="
  dovecot-core:dovecot.service,dovecot.socket:dovecot
  postfix:postfix.service:postfix
  fetchmail:fetchmail.service:fetchmail
"

case "${1:-}" in
    run) wanted=$RUN_PACKAGES ;;
    test) wanted="$RUN_PACKAGES $TEST_PACKAGES" ;;
    bench) wanted="$RUN_PACKAGES $TEST_PACKAGES $BENCH_PACKAGES" ;;
    *)
        echo "usage: $0 run|test|bench" >&2
        exit 2
        ;;
esac

installed() {
    dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q 'install ok installed'
}

missing=""
for p in $wanted; do
    installed "$p" || missing="$missing $p"
done

if [ -z "$missing" ]; then
    exit 0
fi

if [ "$(id -u)" -ne 0 ]; then
    echo "install-packages: missing packages:$missing (run as root to install them)" >&2
    exit 1
fi

# No service may start while the packages are unpacked: a policy that refuses every start, unless the
# machine has a policy of its own, which then decides.
policy=/usr/sbin/policy-rc.d
if [ ! -e "$policy" ]; then
    printf '#!/bin/sh\n# Left by Korvane'"'"'s install-packages.sh while it installs; removed when it ends.\nexit 101\n' >"$policy"
    chmod 755 "$policy"
    trap 'rm -f "$policy"' EXIT
    trap 'exit 1' HUP INT TERM
fi

export DEBIAN_FRONTEND=noninteractive
# postfix asks how to configure itself; the tests run their own private instances.
echo "postfix postfix/main_mailer_type select No configuration" | debconf-set-selections
apt-get update -q
# shellcheck disable=SC2086
apt-get install -y -q --no-install-recommends $missing

# Servers installed now are disabled for every boot and stopped where they run anyway.
systemd_running=false
[ -d /run/systemd/system ] && systemd_running=true
for entry in $SERVERS; do
    package=${entry%%:*}
    rest=${entry#*:}
    units=$(echo "${rest%%:*}" | tr ',' ' ')
    script=${rest#*:}
    case " $missing " in
        *" $package "*) ;;
        *) continue ;;
    esac
    if command -v systemctl >/dev/null 2>&1; then
        # shellcheck disable=SC2086
        if $systemd_running; then
            systemctl disable --now --quiet $units 2>/dev/null || true
        else
            systemctl disable --quiet $units 2>/dev/null || true
        fi
    fi
    if [ -x "/etc/init.d/$script" ]; then
        update-rc.d "$script" disable >/dev/null 2>&1 || true
        if ! $systemd_running; then
            "/etc/init.d/$script" stop >/dev/null 2>&1 || true
        fi
    fi
    echo "install-packages: $package is installed for the tests only; its system service is disabled" >&2
done
