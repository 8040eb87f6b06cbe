# qv_require_packages PKG...: installs the Debian packages that are not installed yet.
# apt-get runs only when something is missing, and then as root (directly or through sudo).
qv_require_packages() {
  local missing=()
  local pkg
  for pkg in "$@"; do
    if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed"; then
      missing+=("$pkg")
    fi
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "== installing: ${missing[*]}"
  local sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# qv_enable_i386: lets apt install 32-bit x86 packages (Wine's 32-bit half runs the i686 helper).
# Changes nothing when i386 is already enabled; the next qv_require_packages refreshes the lists.
qv_enable_i386() {
  dpkg --print-foreign-architectures | grep -qx i386 && return 0
  echo "== enabling the i386 architecture for apt"
  local sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo dpkg --add-architecture i386
}
