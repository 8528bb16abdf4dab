# The payload: stand-ins for the viewer's programs and libraries, built with
# this tree's toolchain, packed by tools/make_payload.py into the archive that
# the setup carries as resource "ZIP" 1974, together with the what's-new
# notes ("TXT" 217). PAYLOAD_RESOURCES names the resource script to add to
# the setup. Included from the top-level list, so that its generated files
# belong to the same directory as the setup.
#
# With GLIMMORA_RELEASE_PAYLOAD on (tools/build-release), the archive and the
# notes of a real release are packed into PAYLOAD_DIR by tools/build-release
# itself, after it has built (and signed) the uninstaller; no stand-ins.
option(GLIMMORA_RELEASE_PAYLOAD "archive and notes are put into the payload folder by tools/build-release" OFF)
set(PAYLOAD_DIR ${CMAKE_BINARY_DIR}/payload)
set(PAYLOAD_PYTHON /usr/bin/python3)
set(PAYLOAD_TOOL ${CMAKE_SOURCE_DIR}/tools/make_payload.py)

# Programs and libraries of the payload, apart from the setup's own output.
function(payload_binary target)
  set_target_properties(${target} PROPERTIES
    RUNTIME_OUTPUT_DIRECTORY ${PAYLOAD_DIR}/bin
    ARCHIVE_OUTPUT_DIRECTORY ${PAYLOAD_DIR}/lib)
endfunction()

# The real uninstaller of the viewer, payload_uninstaller, is built by
# uninstall/CMakeLists.txt (added after this file) into the same folder.

if(GLIMMORA_RELEASE_PAYLOAD)
  execute_process(COMMAND ${PAYLOAD_PYTHON} ${PAYLOAD_TOOL} script --out-dir ${PAYLOAD_DIR}
                  COMMAND_ERROR_IS_FATAL ANY)
  set(PAYLOAD_RESOURCES ${PAYLOAD_DIR}/payload.rc)
  set_source_files_properties(${PAYLOAD_RESOURCES} PROPERTIES
    OBJECT_DEPENDS "${PAYLOAD_DIR}/payload.zip;${PAYLOAD_DIR}/whats_new.txt")
  return()
endif()

add_executable(payload_viewer WIN32 payload/standins/viewer.cpp payload/standins/viewer.rc)
set_target_properties(payload_viewer PROPERTIES OUTPUT_NAME glimmora32)
target_link_options(payload_viewer PRIVATE -municode)
payload_binary(payload_viewer)

add_executable(payload_slideshow WIN32 payload/standins/slideshow.cpp)
set_target_properties(payload_slideshow PROPERTIES OUTPUT_NAME Slideshow)
target_link_options(payload_slideshow PRIVATE -municode)
payload_binary(payload_slideshow)

add_library(payload_plugin SHARED payload/standins/plugin.cpp payload/standins/plugin.rc)
set_target_properties(payload_plugin PROPERTIES OUTPUT_NAME PlugIn PREFIX "")
payload_binary(payload_plugin)

# The icons plug-in has the size of its release: 370176 bytes.
add_library(payload_icons SHARED payload/standins/plugin.cpp payload/standins/icons.rc)
set_target_properties(payload_icons PROPERTIES OUTPUT_NAME Icons PREFIX "")
payload_binary(payload_icons)
add_custom_command(TARGET payload_icons POST_BUILD
  COMMAND ${PAYLOAD_PYTHON} ${PAYLOAD_TOOL} pad $<TARGET_FILE:payload_icons> 370176
  VERBATIM)

file(GLOB_RECURSE PAYLOAD_CONTENT CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/payload/content/*)
add_custom_command(
  OUTPUT ${PAYLOAD_DIR}/payload.zip ${PAYLOAD_DIR}/payload.rc ${PAYLOAD_DIR}/whats_new.txt
  COMMAND ${PAYLOAD_PYTHON} ${PAYLOAD_TOOL} archive
          --out-dir ${PAYLOAD_DIR}
          --content ${CMAKE_SOURCE_DIR}/payload/content
          --notes ${CMAKE_SOURCE_DIR}/res/whats_new.txt
          --viewer $<TARGET_FILE:payload_viewer>
          --uninstaller $<TARGET_FILE:payload_uninstaller>
          --slideshow $<TARGET_FILE:payload_slideshow>
          --icons $<TARGET_FILE:payload_icons>
          --plugin $<TARGET_FILE:payload_plugin>
  DEPENDS payload_viewer payload_uninstaller payload_slideshow payload_icons payload_plugin
          ${PAYLOAD_TOOL} ${CMAKE_SOURCE_DIR}/res/whats_new.txt ${PAYLOAD_CONTENT}
  COMMENT "Packing the payload archive"
  VERBATIM)
set(PAYLOAD_RESOURCES ${PAYLOAD_DIR}/payload.rc)
