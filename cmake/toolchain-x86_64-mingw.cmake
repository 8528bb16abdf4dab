# 64-bit Windows: the same sources, for running the tests on machines whose
# kernel cannot run 32-bit Linux programs (and so no 32-bit Wine).
set(TOOL_ARCH x86_64)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-common.cmake)
