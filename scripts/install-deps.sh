#!/usr/bin/env bash
# Installs the Debian packages that building and testing Kestrilon need,
# only those that are missing; given package names, those instead. Needs
# root (or sudo) when anything is missing.
set -euo pipefail
packages=(build-essential cmake pkg-config libncurses-dev libgtest-dev libgmock-dev portaudio19-dev tmux zsh)
[ $# -gt 0 ] && packages=("$@")
missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  # Another apt (on a fresh machine, typically the unattended upgrades) may
  # hold the package manager's lock: wait for it, up to ten minutes,
  # instead of failing at once.
  wait_for_lock=(-o DPkg::Lock::Timeout=600)
  echo "Installing: ${missing[*]}"
  "${sudo_cmd[@]}" apt-get "${wait_for_lock[@]}" update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get "${wait_for_lock[@]}" install -y -qq "${missing[@]}"
fi
