#!/usr/bin/env bash
# Installs the Debian packages Velmora needs to build and test. Nothing else is downloaded.
# As root it runs apt-get; otherwise it prints the exact apt-get line and stops.
#   scripts/setup.sh          build and test dependencies
#   scripts/setup.sh --ci     also what the CI run needs beyond them
set -euo pipefail

packages=(g++ cmake make pkg-config libutf8proc-dev libgtest-dev libgmock-dev libbenchmark-dev libmariadbd-dev
          qt6-base-dev fonts-dejavu-core tmux)
if [[ "${1:-}" == "--ci" ]]; then
  packages+=(mariadb-server mariadb-client)
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
((${#missing[@]} == 0)) && exit 0

line="apt-get install -y --no-install-recommends ${missing[*]}"
if [[ $(id -u) -ne 0 ]]; then
  echo "Velmora needs these Debian packages: ${missing[*]}" >&2
  echo "Run as root:  apt-get update && $line" >&2
  exit 1
fi
echo "Installing: ${missing[*]}" >&2
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
$line
