# Wine environment of the build and its tests; sourced by the scripts in
# tools/. Never touches the user's own prefix: WINEPREFIX and HOME default to
# folders inside the build tree.
#
# GLIMMORA_ARCH says which build runs under Wine: i686 (the product) where
# this machine can run 32-bit Wine, otherwise x86_64, the same sources built
# for 64-bit Windows (some kernels run 64-bit user code only).

glimmora_can_run_32bit() {
    [ -x /usr/lib/wine/wine ] && /usr/lib/wine/wine --version >/dev/null 2>&1
}

if [ -z "${GLIMMORA_ARCH:-}" ]; then
    if glimmora_can_run_32bit; then GLIMMORA_ARCH=i686; else GLIMMORA_ARCH=x86_64; fi
fi
if [ "$GLIMMORA_ARCH" = i686 ]; then
    GLIMMORA_WINE=/usr/lib/wine/wine
    WINEARCH=win32
else
    GLIMMORA_WINE=/usr/lib/wine/wine64
    WINELOADER=$GLIMMORA_WINE
    WINEARCH=win64
    export WINELOADER
fi
WINESERVER=/usr/lib/wine/wineserver64
[ -x "$WINESERVER" ] || WINESERVER=/usr/lib/wine/wineserver32
export GLIMMORA_ARCH GLIMMORA_WINE WINEARCH WINESERVER
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
