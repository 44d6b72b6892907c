# Shared by the scripts: installs what the build needs, configures and builds.
# Everything comes from Debian's packages; a package is installed only when it is missing.

ZORVIK_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"

# Compiler and build, Qt 6 with print support, the test and benchmark libraries, the tools the
# tests use (clang for the fuzzers and sanitizers, Pillow and ImageMagick as independent BMP
# and PNG readers, Xvfb for looking at the program as a user does).
ZORVIK_PACKAGES=(
    g++ cmake ninja-build pkg-config
    qt6-base-dev qt6-base-dev-tools libgl1-mesa-dev libx11-dev  # X11: the lock-key indicators
    libgtest-dev libgmock-dev libbenchmark-dev
    clang libclang-rt-14-dev clang-format
    python3 python3-pil imagemagick
    xvfb xauth
    fonts-dejavu-core fonts-liberation fonts-noto-core  # the dialogs are tested in each family
    ghostscript  # an independent PDF reader for the print test
    libpng-dev zlib1g-dev  # the PNG export and the PDF export's compressed streams
    libgmp-dev  # exact positions, bounds and counts of any size in the engine
    librsvg2-bin poppler-utils  # independent SVG and PDF readers for the export tests
    libxml2-utils qpdf mupdf-tools  # xmllint, qpdf --check and mutool for the examples' files
    locales  # the sources from which the locale test makes a decimal-comma locale
    qt6-translations-l10n  # Qt's own dialogs and buttons in Russian
    desktop-file-utils appstream  # the desktop entry's and the metainfo's validators
    shared-mime-info libglib2.0-bin  # update-mime-database and gio read the MIME types back
    man-db  # man reads the manual pages back for their markup check
    dpkg-dev lintian  # cpack -G DEB (dpkg-shlibdeps) and the check of the package
)

zorvik_sudo() {
    if [ "$(id -u)" -eq 0 ]; then
        "$@"
    else
        sudo "$@"
    fi
}

zorvik_install_packages() {
    local missing=()
    local pkg
    for pkg in "${ZORVIK_PACKAGES[@]}"; do
        if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed"; then
            missing+=("$pkg")
        fi
    done
    if [ "${#missing[@]}" -gt 0 ]; then
        echo "Installing: ${missing[*]}"
        zorvik_sudo apt-get update -q
        DEBIAN_FRONTEND=noninteractive zorvik_sudo apt-get install -y -q "${missing[@]}"
    fi
}

# The repository's C++ sources, NUL-separated: the files git knows of, or every .cpp and .h
# outside the build folders in a copy without git.
zorvik_sources() {
    if git -C "$ZORVIK_ROOT" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
        git -C "$ZORVIK_ROOT" ls-files -z -- '*.cpp' '*.h' | sed -z "s|^|$ZORVIK_ROOT/|"
    else
        find "$ZORVIK_ROOT" -path "$ZORVIK_ROOT/build*" -prune -o \
            \( -name '*.cpp' -o -name '*.h' \) -print0
    fi
}

# Parallel jobs for builds and tests: ZORVIK_JOBS when set (on a machine shared with other
# builds), else every core.
zorvik_jobs() {
    if [ -n "${ZORVIK_JOBS:-}" ]; then
        echo "$ZORVIK_JOBS"
    else
        nproc 2>/dev/null || echo 2
    fi
}

# zorvik_build DIR [cmake options...]
zorvik_build() {
    local dir="$1"
    shift
    cmake -S "$ZORVIK_ROOT" -B "$ZORVIK_ROOT/$dir" -G Ninja "$@"
    cmake --build "$ZORVIK_ROOT/$dir" -j "$(zorvik_jobs)"
}
