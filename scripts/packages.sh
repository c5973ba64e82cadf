# The Debian packages the build and its tests need, and a way to get them.
NATIVE_PACKAGES=(cmake ninja-build g++ make libgtest-dev libgmock-dev googletest libbenchmark-dev
    clang-format clang-tidy valgrind man-db groff-base python3-numpy libhdf5-dev
    python3-soundfile sox python3-h5py acl)
# The native suite again under clang's sanitizers, and fuzzing with libFuzzer.
SANITIZE_PACKAGES=(clang libclang-rt-14-dev)
FUZZ_PACKAGES=(cmake ninja-build clang libclang-rt-14-dev libfuzzer-14-dev)
# The Windows build: mingw-w64 (posix threads, for GoogleTest) and Wine to
# run it; GoogleTest is compiled from the sources of the googletest package.
# clang and lld build a driver of the Microsoft C++ ABI for it.
WINDOWS_PACKAGES=(cmake ninja-build g++-mingw-w64-x86-64-posix googletest wine wine64 clang lld)

# Installs what is missing when run as root; otherwise names it and fails.
need_packages() {
    local missing=()
    for package in "$@"; do
        dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" ||
            missing+=("$package")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    if [ "$(id -u)" -eq 0 ] && command -v apt-get >/dev/null; then
        echo "== installing ${missing[*]}"
        if ! DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}" >/dev/null; then
            apt-get update >/dev/null
            DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}" >/dev/null
        fi
        return 0
    fi
    echo "Missing packages: ${missing[*]}" >&2
    echo "Install them with: sudo apt-get install --no-install-recommends ${missing[*]}" >&2
    return 1
}
