# 32-bit Windows, the product's target.
set(TOOL_ARCH i686)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-common.cmake)
