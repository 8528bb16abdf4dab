# Wine environment of the build and its tests; sourced by the scripts in
# tools/. Never touches the user's own prefix: WINEPREFIX and HOME default to
# folders inside the build tree.
#
# GLIMMORA_ARCH says which build runs under Wine: i686 (the product) where
# this machine can run 32-bit Wine, otherwise x86_64, the same sources built
# for 64-bit Windows (some kernels run 64-bit user code only).
#
# GLIMMORA_WOW64 says how this machine starts a 32-bit program in a 64-bit
# prefix, as 64-bit Windows runs the shipped setup (tools/wine32-run does
# it): "native" where 32-bit Wine runs; "emulated" where it cannot, through
# qemu-i386 user emulation of the 32-bit Wine loader, with WINELOADERNOEXEC=1
# so that the loader does not exec its preloader (one process at a time; the
# prefix's wineserver and helper processes stay 64-bit and native); "none"
# when neither works. Nothing is registered with the kernel (binfmt_misc): a
# registered emulator would make every script here believe that 32-bit Wine
# runs, and run everything emulated, many times slower.

glimmora_can_run_32bit() {
    [ -x /usr/lib/wine/wine ] && /usr/lib/wine/wine --version >/dev/null 2>&1
}

glimmora_wow64_mode() {
    if glimmora_can_run_32bit; then
        echo native
    elif [ -x /usr/lib/wine/wine ] && command -v qemu-i386 >/dev/null 2>&1; then
        echo emulated
    else
        echo none
    fi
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
[ -n "${GLIMMORA_WOW64:-}" ] || GLIMMORA_WOW64=$(glimmora_wow64_mode)
GLIMMORA_WINE64=/usr/lib/wine/wine64
export GLIMMORA_ARCH GLIMMORA_WINE GLIMMORA_WINE64 GLIMMORA_WOW64 WINEARCH WINESERVER
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
